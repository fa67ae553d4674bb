#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writing internet shortcut files (*.url) that the favourites dialog reads.
namespace ShortcutWriter {

// A file name made of a page title: the characters no file name on Linux or
// Windows can hold become '_', blanks and dots at the ends go, and an empty
// result becomes "無題".
QString SafeFileName(const QString& title);

// "[InternetShortcut]", then "URL=" and the address, lines ending in CRLF,
// in UTF-8.
QByteArray FileText(const QString& address);

// The folders under `root` that a shortcut can go into, as relative paths
// ("" for the root itself, then "News", "News/Local", ...), sorted.
QStringList Folders(const QString& root);

// The full path of shortcut `name` in `folder` (relative to `root`, as
// typed: every part made safe, never leaving root).
QString ShortcutPath(const QString& root, const QString& folder, const QString& name);

// Writes the file atomically, making its folder; false with `error` set
// when it cannot.
bool Write(const QString& path, const QString& address, QString* error);

} // namespace ShortcutWriter
