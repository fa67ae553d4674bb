/*
 * Gives tests a settings file with a store on it, a way to read the file apart from that store,
 * and an endless device to plant in place of a file. The store follows m_path: WriteFile moves on
 * to a new name, and Reopen builds a store on whatever m_path then holds. A reference taken from
 * Store() is therefore dead after either call.
 */
#include "support/core/temporarysettings.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

TemporarySettings::TemporarySettings()
    : m_path(m_dir.filePath(QStringLiteral("TAVROLIN.ini"))),
      m_store(std::make_unique<QSettingsStore>(m_path))
{}

// QSettings caches parsed files by name and may not notice a rewrite within
// the same millisecond at the same size, so each rewrite gets a new name.
void TemporarySettings::WriteFile(const QByteArray& text)
{
    m_store.reset();
    m_path = m_dir.filePath(QStringLiteral("TAVROLIN-%1.ini").arg(++m_generation));
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    // Closing flushes the buffered text, so the store opened next finds the whole file.
    file.close();
    Reopen();
}

QByteArray TemporarySettings::FileBytes() const
{
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QString> ReadIniEntries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> entries;
    QString section;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty())
            continue;
        // "[Main]" has six characters, and the four after the bracket give "Main".
        if (line.startsWith(u'[')) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        // Only the first '=' splits: under [Main], "a=b=c" becomes the key "Main/a" with the value
        // "b=c". A key that comes twice keeps its last value.
        const qsizetype equals = line.indexOf(u'=');
        entries.insert(section + u'/' + line.left(equals), line.mid(equals + 1));
    }
    return entries;
}

void TemporarySettings::Reopen()
{
    // A plain assignment would build the new store while the old one still existed; this way the
    // old one is gone first.
    m_store.reset();
    m_store = std::make_unique<QSettingsStore>(m_path);
}

QString ZeroDevice(const QString& folder)
{
    const QString standard = QStringLiteral("/dev/zero");
    if (::geteuid() != 0)
        return standard;
    const QString path = QDir(folder).filePath(QStringLiteral("zero-device"));
    struct stat zero;
    if (::stat("/dev/zero", &zero) != 0)
        return standard;
    const QByteArray name = QFile::encodeName(path);
    struct stat made;
    // lstat does not follow links, so a link to a device is not taken for the node. A node left by
    // an earlier call is reused, since mknod fails on a name that exists.
    if (::lstat(name.constData(), &made) == 0 && S_ISCHR(made.st_mode))
        return path;
    // Where nodes cannot be made (no right to), the machine's own serves.
    return ::mknod(name.constData(), S_IFCHR | 0666, zero.st_rdev) == 0 ? path : standard;
}
