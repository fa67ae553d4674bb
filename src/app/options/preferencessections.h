#pragma once

#include "app/options/preferencessection.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SavedSignIns;

// The search engine of the address box and of the search command.
class SearchSection : public PreferencesSection
{
    Q_OBJECT

public:
    explicit SearchSection(QWidget* parent);

    void Load(const SettingsStore& store) override;
    QWidget* Check(QString* problem) const override;
    void Save(SettingsStore& store) override;

    QComboBox* engines() const { return m_engines; }
    QLineEdit* address() const { return m_address; }

private:
    void UpdateAddress();

    QComboBox* m_engines = nullptr;
    QLineEdit* m_address = nullptr;
};

// Where downloads go, and whether to ask first.
class DownloadSection : public PreferencesSection
{
    Q_OBJECT

public:
    explicit DownloadSection(QWidget* parent);

    void Load(const SettingsStore& store) override;
    QWidget* Check(QString* problem) const override;
    void Save(SettingsStore& store) override;

    QLineEdit* folder() const { return m_folder; }
    QCheckBox* ask() const { return m_ask; }
    // The desktop's download folder, which an empty setting means.
    static QString DesktopFolder();

private:
    void Browse();

    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_ask = nullptr;
};

// Whether to offer to keep sites' passwords, and the sites that have a kept
// sign-in, listed by user name; deleting one takes it out of the secret
// store at once.
class PasswordSection : public CheckSection
{
    Q_OBJECT

public:
    PasswordSection(SavedSignIns* signIns, QWidget* parent);

    QListWidget* list() const { return m_list; }
    QLabel* status() const { return m_status; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* removeAllButton() const { return m_removeAll; }

private:
    void Refresh();

    SavedSignIns* m_signIns = nullptr;
    QLabel* m_status = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
};
