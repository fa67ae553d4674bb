#pragma once

#include "options/preferencessection.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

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
