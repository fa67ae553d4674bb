/*
 * Converts a HandOver to bytes and back. A message is the magic, the payload length, then the
 * working folder, the argument count, the arguments and the token; lengths and counts are 32-bit
 * big-endian, and each string follows its length in UTF-8. Encode and Decode must keep to the same
 * order. Decode moves one offset through the message, mostly by TakeString, and gives up at the
 * first thing that does not fit.
 */
#include "core/platform/handovermessage.h"

#include <QStringDecoder>
#include <QtEndian>

namespace InstanceChannel {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'R', 'O', 'P', 'E', 'N', '2'};
constexpr int kLengthBytes = 4;

void AppendLength(QByteArray& out, quint32 value)
{
    char bytes[kLengthBytes];
    qToBigEndian(value, bytes);
    out.append(bytes, kLengthBytes);
}

quint32 LengthAt(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Reads the string at `at` and moves `at` past it. On nullopt `at` may already have moved, so the
// caller has to stop there.
std::optional<QString> TakeString(const QByteArray& bytes, qsizetype& at)
{
    if (bytes.size() - at < kLengthBytes)
        return std::nullopt;
    const quint32 length = LengthAt(bytes, at);
    at += kLengthBytes;
    // The length comes from the message, so it is compared with the bytes left, in 64 bits, before
    // it is used: 0xFFFFFFFF is refused here instead of wrapping round.
    if (length > static_cast<quint64>(bytes.size() - at))
        return std::nullopt;
    const QByteArray utf8 = bytes.mid(at, length);
    at += length;
    if (utf8.contains('\0'))
        return std::nullopt;
    // Stateless makes a character cut off at the end an error; otherwise the decoder would hold
    // its bytes back, waiting for more.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(utf8);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool IsToken(const QString& token)
{
    // Characters can be counted as bytes, since the loop below admits only ASCII.
    if (token.size() > kMaxTokenBytes)
        return false;
    for (const QChar c : token) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

} // namespace

int HeaderSize()
{
    return static_cast<int>(sizeof kMagic) + kLengthBytes;
}

QByteArray Encode(const HandOver& message)
{
    QByteArray payload;
    const auto add = [&payload](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        AppendLength(payload, static_cast<quint32>(utf8.size()));
        payload += utf8;
    };
    add(message.workingDir);
    AppendLength(payload, static_cast<quint32>(message.arguments.size()));
    for (const QString& argument : message.arguments)
        add(argument);
    // Decode refuses a whole message for a bad token, so such a token is sent as an empty one and
    // the arguments still arrive.
    add(IsToken(message.activationToken) ? message.activationToken : QString());

    QByteArray out(kMagic, sizeof kMagic);
    // For folder "/a", the one argument "b" and no token the payload is 6 + 4 + 5 + 4 = 19 bytes,
    // and the message with its 12-byte header is 31.
    AppendLength(out, static_cast<quint32>(payload.size()));
    return out + payload;
}

std::optional<qint64> AnnouncedLength(const QByteArray& start)
{
    if (start.size() < HeaderSize() || !start.startsWith(QByteArrayView(kMagic, sizeof kMagic)))
        return std::nullopt;
    return LengthAt(start, sizeof kMagic);
}

std::optional<HandOver> Decode(const QByteArray& message)
{
    const std::optional<qint64> length = AnnouncedLength(message);
    // The length must match exactly, so a message cut short and one with bytes added both fail
    // before a string is read.
    if (!length || *length != message.size() - HeaderSize())
        return std::nullopt;
    qsizetype at = HeaderSize();
    HandOver result;
    const std::optional<QString> workingDir = TakeString(message, at);
    if (!workingDir || message.size() - at < kLengthBytes)
        return std::nullopt;
    result.workingDir = *workingDir;
    const quint32 count = LengthAt(message, at);
    // Skipping the count first leaves just the strings to measure: with 10 bytes left at most 2
    // can follow, so a count of 3 is refused before the loop.
    at += kLengthBytes;
    // Each string takes at least its length field.
    if (count > static_cast<quint64>(message.size() - at) / kLengthBytes)
        return std::nullopt;
    for (quint32 i = 0; i < count; ++i) {
        const std::optional<QString> argument = TakeString(message, at);
        if (!argument)
            return std::nullopt;
        result.arguments.append(*argument);
    }
    const std::optional<QString> token = TakeString(message, at);
    if (!token || !IsToken(*token))
        return std::nullopt;
    result.activationToken = *token;
    // The outer length can be right while the strings inside end early; leftover bytes make the
    // message malformed.
    if (at != message.size())
        return std::nullopt;
    return result;
}

} // namespace InstanceChannel
