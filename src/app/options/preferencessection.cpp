/*
 * Implements a settings section with a single check box that reads and writes one yes/no key of
 * the store.
 */
#include "app/options/preferencessection.h"

#include "core/platform/settingsstore.h"

#include <QCheckBox>
#include <QVBoxLayout>

CheckSection::CheckSection(const QString& title, const QString& caption, const SettingKey& key,
                           QWidget* parent)
    : PreferencesSection(title, parent), m_key(key)
{
    auto* layout = new QVBoxLayout(this);
    m_box = new QCheckBox(caption, this);
    // The object name is the key without its spaces: "Ab Cd" gives "AbCd".
    m_box->setObjectName(QString::fromLatin1(key.key).remove(u' '));
    layout->addWidget(m_box);
}

void CheckSection::Load(const SettingsStore& store)
{
    m_box->setChecked(ReadFlag(store, m_key));
}

void CheckSection::Save(SettingsStore& store)
{
    WriteFlag(store, m_key, m_box->isChecked());
}
