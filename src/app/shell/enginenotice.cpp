#include "app/shell/enginenotice.h"

#include "core/buildinfo.h"
#include "widgets/messageboxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace EngineNotice {

bool Installed(const QString& programDir)
{
    // CMake's own folder lies beside the program in a build tree only.
    return !QFileInfo(QDir(programDir).filePath(QStringLiteral("CMakeFiles"))).isDir();
}

QString Text(const EngineVersions& engine, const QString& current)
{
    return QStringLiteral(
               "この Tavrolin がページの表示に使っているエンジン (Qt WebEngine %1) には、"
               "もうセキュリティ修正が届きません。入っている修正は Chromium %2 の分までで、"
               "Debian の chromium (%3) より 2 年以上古いものです。\n\n"
               "Debian 13 では、trixie-backports の Qt WebEngine が新しいエンジンです。"
               "くわしくは、ヘルプの「ページを表示するエンジン」をご覧ください。")
        .arg(engine.webEngine, engine.securityPatch, current);
}

bool ShowIfDue(MessageBoxes& messages, QWidget* parent, const EngineVersions& engine,
               const QString& current, const QString& dataFolder, const QString& programDir)
{
    if (!Installed(programDir) || !EngineAge::FixesOutdated(engine.securityPatch, current))
        return false;
    const QString record = QDir(dataFolder).filePath(QString::fromLatin1(kFileName));
    if (QFileInfo::exists(record))
        return false;
    // Written first: a program ended while the notice is up has shown it.
    // A folder that cannot take it gets the notice again next time.
    QDir().mkpath(dataFolder);
    QFile file(record);
    if (file.open(QIODevice::WriteOnly))
        file.write(EngineAge::VersionLines(engine).join(u'\n').toUtf8() + '\n');
    messages.Show(parent, QString::fromLatin1(BuildInfo::kTitle), Text(engine, current),
                  MessageBoxes::Icon::Warning);
    return true;
}

} // namespace EngineNotice
