/*
 * Picks the folder a download goes to and a name in it that is not taken. Chosen prefers the
 * setting and leaves an empty one to Desktop, which asks an external tool; FreePath works on
 * whatever folder it is handed. No state is kept between calls, and no folder is created or
 * checked for existence.
 */
#include "core/browser/downloadfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace DownloadFolder {

namespace {
constexpr int kAskTimeoutMs = 3000;
constexpr int kMostTries = 999;
} // namespace

QString Desktop(const QString& fallback)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
    if (tool.isEmpty())
        return fallback;
    QProcess ask;
    ask.start(tool, {QStringLiteral("DOWNLOAD")});
    // Blocks for up to three seconds; a tool that cannot start fails here too.
    if (!ask.waitForFinished(kAskTimeoutMs) || ask.exitStatus() != QProcess::NormalExit ||
        ask.exitCode() != 0) {
        ask.kill();
        ask.waitForFinished(kAskTimeoutMs);
        return fallback;
    }
    const QString folder =
        QString::fromLocal8Bit(ask.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
    // Both sides are cleaned, so "/home/u/" still counts as the home folder.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) ||
        QDir::cleanPath(folder) == QDir::cleanPath(QDir::homePath()))
        return fallback;
    return QDir::cleanPath(folder);
}

QString Chosen(const QString& setting, const QString& fallback)
{
    QString folder = setting.trimmed();
    if (folder.isEmpty())
        return Desktop(fallback);
    // mid(1) drops only the tilde: "~/dl" becomes home plus "/dl", while "~bob" falls through to a
    // folder of that name in home.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    if (!QDir::isAbsolutePath(folder))
        folder = QDir::home().filePath(folder);
    return QDir::cleanPath(folder);
}

QString FreePath(const QString& folder, const QString& name,
                 const std::function<bool(const QString& path)>& taken)
{
    const QDir dir(folder);
    QString path = dir.filePath(name);
    if (!taken(path))
        return path;
    // "report (2).pdf"; "archive (2).tar.gz" keeps its double extension.
    const QFileInfo info(name);
    QString suffix = info.suffix();
    const QString completeSuffix = info.completeSuffix();
    if (completeSuffix.startsWith(QLatin1String("tar."), Qt::CaseInsensitive))
        suffix = completeSuffix;
    QString base = name;
    // The extra one is the dot: "report.pdf" loses four characters, leaving "report".
    if (!suffix.isEmpty() && suffix.size() < name.size())
        base.chop(suffix.size() + 1);
    else
        suffix.clear();
    for (int n = 2; n <= kMostTries; ++n) {
        QString candidate = QStringLiteral("%1 (%2)").arg(base).arg(n);
        if (!suffix.isEmpty())
            candidate += u'.' + suffix;
        path = dir.filePath(candidate);
        if (!taken(path))
            return path;
    }
    return QString();
}

} // namespace DownloadFolder
