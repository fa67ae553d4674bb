#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringList>

// The one message of the channel between a second start and the running
// program (app/platform/instancechannel), read from bytes anybody of the same
// user may send.
namespace InstanceChannel {

// What a start hands over: its working folder, its arguments, as given, and
// the desktop's token for the window it was started to show
// (XDG_ACTIVATION_TOKEN or DESKTOP_STARTUP_ID), empty when there is none.
struct HandOver
{
    QString workingDir;
    QStringList arguments;
    QString activationToken = QString();
    bool operator==(const HandOver& other) const
    {
        return workingDir == other.workingDir && arguments == other.arguments &&
               activationToken == other.activationToken;
    }
};

// A larger message is refused before it is read.
constexpr qint64 kMaxMessageBytes = 1 << 20;
// Desktops make tokens of a few dozen characters; a longer one, or one with
// other than printable ASCII, makes the message a fault.
constexpr int kMaxTokenBytes = 256;

// Header, payload length and the strings, each with its length.
QByteArray Encode(const HandOver& message);
// The payload length a message announces in its first bytes; nullopt when
// they are not this channel's header. Needs HeaderSize() bytes.
std::optional<qint64> AnnouncedLength(const QByteArray& start);
int HeaderSize();
// The whole message, header included; nullopt unless it is well formed.
std::optional<HandOver> Decode(const QByteArray& message);

} // namespace InstanceChannel
