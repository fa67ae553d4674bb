#pragma once

#include "core/platform/settings.h"

#include <QGroupBox>

class QCheckBox;
class SettingsStore;

// One framed group of the settings dialog's pages: it fills its controls from
// the store and writes them back. A page is a column of sections; a new one is
// a class deriving from this and one row of the dialog's section table.
class PreferencesSection : public QGroupBox
{
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

    virtual void Load(const SettingsStore& store) = 0;
    // Before any section writes: when a value cannot be taken, sets *problem
    // to a Japanese sentence for the user and returns the control to put
    // right; nullptr when all can be.
    virtual QWidget* Check(QString* problem) const
    {
        Q_UNUSED(problem);
        return nullptr;
    }
    virtual void Save(SettingsStore& store) = 0;
};

// A section of one check box bound to a yes/no key.
class CheckSection : public PreferencesSection
{
    Q_OBJECT

public:
    CheckSection(const QString& title, const QString& caption, const SettingKey& key,
                 QWidget* parent);

    void Load(const SettingsStore& store) override;
    void Save(SettingsStore& store) override;

    QCheckBox* box() const { return m_box; }

private:
    QCheckBox* m_box = nullptr;
    const SettingKey& m_key;
};
