#include "platform/settingsstore.h"

#include <QSettings>

namespace {
const QString kApplication = QStringLiteral("TAVROLIN");

QString Path(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QSettingsStore::QSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             kApplication, kApplication))
{}

QSettingsStore::QSettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{}

QSettingsStore::~QSettingsStore() = default;

QString QSettingsStore::GetSetting(const QString& section, const QString& key,
                                   const QString& defaultValue) const
{
    return m_settings->value(Path(section, key), defaultValue).toString();
}

void QSettingsStore::SaveSetting(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(Path(section, key), value);
}

bool QSettingsStore::Flush()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString QSettingsStore::Location() const
{
    return m_settings->fileName();
}
