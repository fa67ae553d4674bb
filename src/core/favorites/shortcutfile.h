#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

// Reading the address out of an internet shortcut file (*.url).
namespace ShortcutFile {

// A shortcut is a few hundred bytes; anything beyond this is not one.
inline constexpr qint64 kMaximumSize = 1024 * 1024;

// Shortcut files carry no encoding mark: UTF-8 where the bytes are valid
// UTF-8, otherwise Shift-JIS, the code page of Japanese systems.
QString DecodeText(const QByteArray& bytes);

// The rest of the first line that begins with exactly "URL=", untrimmed.
// Lines end at CR, CRLF or a lone LF (files written on Linux).
std::optional<QString> UrlFromText(const QString& text);

// True for a regular file, after following links. FIFOs, devices and
// sockets are not shortcuts: opening or reading them can block or never end.
bool IsRegularFile(const QString& path);

struct Reading
{
    enum class Outcome
    {
        Address,    // url holds the address
        NoAddress,  // a shortcut without an address line
        NotRegular, // not a regular file; left unopened or unread
        TooLarge,   // larger than kMaximumSize; left unread
        Unreadable, // missing, no permission, read error
    };
    Outcome outcome = Outcome::Unreadable;
    QString url;
};

// Never blocks: the file is opened without waiting and read only once it
// shows itself to be a regular file of at most kMaximumSize bytes.
Reading Read(const QString& path);

// The status text for a shortcut `name` that gave no address; empty for
// Address.
QString ProblemText(Reading::Outcome outcome, const QString& name);

// nullopt when the file cannot be read or holds no address line.
std::optional<QString> ReadUrl(const QString& path);

} // namespace ShortcutFile
