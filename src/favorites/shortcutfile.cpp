#include "favorites/shortcutfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ShortcutFile {

QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8;
    QStringDecoder shiftJis("Shift_JIS");
    // Without ICU there is no Shift-JIS; the UTF-8 reading keeps the ASCII
    // parts, which is where addresses live.
    if (!shiftJis.isValid())
        return asUtf8;
    return shiftJis.decode(bytes);
}

std::optional<QString> UrlFromText(const QString& text)
{
    static const QString kPrefix = QStringLiteral("URL=");
    const qsizetype length = text.size();
    qsizetype start = 0;
    while (start < length) {
        qsizetype end = start;
        while (end < length && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (line.startsWith(kPrefix))
            return line.mid(kPrefix.size()).toString();
        start = end + 1;
        if (end + 1 < length && text[end] == u'\r' && text[end + 1] == u'\n')
            ++start;
    }
    return std::nullopt;
}

namespace {

Reading Found(const QByteArray& bytes)
{
    Reading reading;
    const std::optional<QString> url = UrlFromText(DecodeText(bytes));
    reading.outcome = url ? Reading::Outcome::Address : Reading::Outcome::NoAddress;
    reading.url = url.value_or(QString());
    return reading;
}

Reading Failed(Reading::Outcome outcome)
{
    Reading reading;
    reading.outcome = outcome;
    return reading;
}

#ifdef Q_OS_UNIX
// Closes the descriptor on every way out.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};
#endif

} // namespace

bool IsRegularFile(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

Reading Read(const QString& path)
{
    // Devices are not even opened: opening some of them acts on the device.
    if (!IsRegularFile(path))
        return Failed(QFileInfo::exists(path) ? Reading::Outcome::NotRegular
                                              : Reading::Outcome::Unreadable);
#ifdef Q_OS_UNIX
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer. The type is checked again on what was opened, so a file swapped
    // for a FIFO since the look above is caught too.
    Descriptor file;
    do
        file.fd = ::open(QFile::encodeName(path).constData(),
                         O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0)
        return Failed(errno == ENXIO ? Reading::Outcome::NotRegular : Reading::Outcome::Unreadable);
    struct stat status;
    if (::fstat(file.fd, &status) != 0)
        return Failed(Reading::Outcome::Unreadable);
    if (!S_ISREG(status.st_mode))
        return Failed(Reading::Outcome::NotRegular);
    if (status.st_size > kMaximumSize)
        return Failed(Reading::Outcome::TooLarge);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Failed(Reading::Outcome::Unreadable);
    // The file may grow while it is read: one byte more than allowed tells.
    QByteArray bytes;
    char chunk[16384];
    while (bytes.size() <= kMaximumSize) {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failed(Reading::Outcome::Unreadable);
        if (got == 0)
            break;
        bytes.append(chunk, got);
    }
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failed(Reading::Outcome::Unreadable);
    if (file.size() > kMaximumSize)
        return Failed(Reading::Outcome::TooLarge);
    const QByteArray bytes = file.read(kMaximumSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Failed(Reading::Outcome::Unreadable);
#endif
    if (bytes.size() > kMaximumSize)
        return Failed(Reading::Outcome::TooLarge);
    return Found(bytes);
}

std::optional<QString> ReadUrl(const QString& path)
{
    const Reading reading = Read(path);
    if (reading.outcome != Reading::Outcome::Address)
        return std::nullopt;
    return reading.url;
}

QString ProblemText(Reading::Outcome outcome, const QString& name)
{
    switch (outcome) {
    case Reading::Outcome::Address:
        return QString();
    case Reading::Outcome::NoAddress:
        return QStringLiteral("「%1」にはアドレスがありません").arg(name);
    case Reading::Outcome::NotRegular:
        return QStringLiteral("「%1」は通常のファイルではないため読み込みませんでした").arg(name);
    case Reading::Outcome::TooLarge:
        return QStringLiteral("「%1」は 1 MB を超えるため読み込みませんでした").arg(name);
    case Reading::Outcome::Unreadable:
        break;
    }
    return QStringLiteral("「%1」を読み込めませんでした").arg(name);
}

} // namespace ShortcutFile
