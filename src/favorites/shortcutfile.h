#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

// Reading the address out of an internet shortcut file (*.url).
namespace ShortcutFile {

// Shortcut files carry no encoding mark: UTF-8 where the bytes are valid
// UTF-8, otherwise Shift-JIS, the code page of Japanese systems.
QString DecodeText(const QByteArray& bytes);

// The rest of the first line that begins with exactly "URL=", untrimmed.
// Lines end at CR, CRLF or a lone LF (files written on Linux).
std::optional<QString> UrlFromText(const QString& text);

// nullopt when the file cannot be read or holds no address line.
std::optional<QString> ReadUrl(const QString& path);

} // namespace ShortcutFile
