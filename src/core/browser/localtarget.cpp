/*
 * Sorts an address in steps, each returning early: what is not a local file passes through
 * unchanged, a folder is refused, and a shortcut is read for its target.
 */
#include "core/browser/localtarget.h"

#include "core/browser/addressrules.h"
#include "core/favorites/shortcutfile.h"

#include <QDir>
#include <QFileInfo>

LocalTarget ResolveLocalTarget(const QString& address)
{
    const QUrl url = AddressRules::FromUserText(address);
    if (!url.isLocalFile())
        return {address, QString()};
    const QFileInfo file(url.toLocalFile());
    // Tested before the suffix, so a folder named "a.url" is still refused as a folder.
    if (file.isDir())
        return {QString(), QStringLiteral("「%1」はフォルダーのため開けません")
                               .arg(QDir::toNativeSeparators(file.filePath()))};
    if (file.suffix().compare(QLatin1String("url"), Qt::CaseInsensitive) != 0 || !file.exists())
        return {address, QString()};
    const ShortcutFile::Reading reading = ShortcutFile::Read(file.filePath());
    if (reading.outcome == ShortcutFile::Reading::Outcome::Address && !reading.url.isEmpty())
        return {reading.url, QString()};
    return {QString(), ShortcutFile::ProblemText(reading.outcome, file.fileName())};
}
