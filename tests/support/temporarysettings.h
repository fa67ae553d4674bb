#pragma once

#include "platform/settingsstore.h"

#include <memory>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// A settings file in a fresh temporary folder, and a store on it.
class TemporarySettings
{
public:
    TemporarySettings();

    QString Path() const { return m_path; }
    SettingsStore& Store() { return *m_store; }
    // Replaces the file with `text` and reopens the store on it.
    void WriteFile(const QByteArray& text);
    QByteArray FileBytes() const;
    // The file's keys ("Section/Key") and values, read with a parser of its
    // own rather than through the store.
    QMap<QString, QString> FileEntries() const;
    // Reopens the store, as a new run of the program would.
    void Reopen();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<QSettingsStore> m_store;
    int m_generation = 0;
};
