#pragma once

#include "core/platform/settingsstore.h"

#include <memory>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// The keys ("Section/Key") and values of a settings file, read with a parser
// of its own rather than through the store.
QMap<QString, QString> ReadIniEntries(const QString& path);

// A device that reads zeros without end, to plant where the program keeps a
// file. As root it is a node of its own in `folder`: a fault that wrote
// through a link would replace only that node, never the machine's
// /dev/zero, which a normal user cannot replace.
QString ZeroDevice(const QString& folder);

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
    QMap<QString, QString> FileEntries() const { return ReadIniEntries(m_path); }
    // Reopens the store, as a new run of the program would.
    void Reopen();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<QSettingsStore> m_store;
    int m_generation = 0;
};
