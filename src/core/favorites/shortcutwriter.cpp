/*
 * Works out where a shortcut goes and writes it there. ShortcutPath cleans each typed folder part
 * and the name with SafeFileName and joins them to the root; Write takes such a finished path,
 * creates its folder and stores the text from FileText. Folders looks the other way and lists what
 * already exists below the root.
 */
#include "core/favorites/shortcutwriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
// Long titles make names some file systems refuse (255 bytes).
constexpr int kMaximumNameLength = 80;
} // namespace

namespace ShortcutWriter {

QString SafeFileName(const QString& title)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString name;
    name.reserve(title.size());
    for (const QChar c : title)
        name.append(c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c) ? QChar(u'_')
                                                                                       : c);
    // Cutting comes before trimming, because the cut itself can leave a blank or dot at the end.
    // The limit counts UTF-16 units of at most three UTF-8 bytes each: 80 make 240, and ".url"
    // brings that to 244, below 255.
    name = name.left(kMaximumNameLength);
    // Windows drops trailing dots and blanks; a leading dot hides the file.
    while (!name.isEmpty() && (name.front().isSpace() || name.front() == u'.'))
        name.remove(0, 1);
    while (!name.isEmpty() && (name.back().isSpace() || name.back() == u'.'))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("無題") : name;
}

QByteArray FileText(const QString& address)
{
    return "[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n";
}

QStringList Folders(const QString& root)
{
    QStringList folders{QString()};
    const QDir base(root);
    // Without the FollowSymlinks flag the iterator does not descend into linked folders, so a link
    // back to a parent cannot make it loop.
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(base.relativeFilePath(it.next()));
    folders.sort(Qt::CaseInsensitive);
    return folders;
}

QString ShortcutPath(const QString& root, const QString& folder, const QString& name)
{
    QString path = QDir::cleanPath(root);
    const QStringList parts =
        folder.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
    // A part of dots alone is trimmed to nothing and becomes "無題", so "../News" ends up as
    // "無題/News" below the root instead of climbing out of it.
    for (const QString& part : parts)
        path += QLatin1Char('/') + SafeFileName(part);
    return path + QLatin1Char('/') + SafeFileName(name) + QStringLiteral(".url");
}

bool Write(const QString& path, const QString& address, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error =
                QStringLiteral("フォルダーを作れません: %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    QSaveFile file(path);
    // The order matters: commit moves the finished temporary file onto `path`. When an earlier
    // step fails it is not reached, and a file already there keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(FileText(address)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace ShortcutWriter
