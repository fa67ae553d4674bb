#include "core/platform/plainfile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PlainFile {

namespace {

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

Reading Read(const QString& path, qint64 maximumSize)
{
    // Devices are not even opened: opening some of them acts on the device.
    if (!IsRegularFile(path))
        return Failed(QFileInfo::exists(path) ? Reading::Outcome::NotRegular
                                              : Reading::Outcome::Missing);
#ifdef Q_OS_UNIX
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer. The type is checked again on what was opened, so a file swapped
    // for a FIFO since the look above is caught too.
    Descriptor file;
    do
        file.fd = ::open(QFile::encodeName(path).constData(),
                         O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) {
        if (errno == ENOENT)
            return Failed(Reading::Outcome::Missing);
        return Failed(errno == ENXIO ? Reading::Outcome::NotRegular : Reading::Outcome::Unreadable);
    }
    struct stat status;
    if (::fstat(file.fd, &status) != 0)
        return Failed(Reading::Outcome::Unreadable);
    if (!S_ISREG(status.st_mode))
        return Failed(Reading::Outcome::NotRegular);
    if (status.st_size > maximumSize)
        return Failed(Reading::Outcome::TooLarge);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Failed(Reading::Outcome::Unreadable);
    // The file may grow while it is read: one byte more than allowed tells.
    QByteArray bytes;
    char chunk[16384];
    while (bytes.size() <= maximumSize) {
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
    if (file.size() > maximumSize)
        return Failed(Reading::Outcome::TooLarge);
    const QByteArray bytes = file.read(maximumSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Failed(Reading::Outcome::Unreadable);
#endif
    if (bytes.size() > maximumSize)
        return Failed(Reading::Outcome::TooLarge);
    Reading reading;
    reading.outcome = Reading::Outcome::Read;
    reading.bytes = bytes;
    return reading;
}

bool LockUsable(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT;
    return S_ISREG(status.st_mode) && status.st_size <= kMaximumLockSize;
#else
    const QFileInfo info(path);
    return !info.exists() ||
           (info.isFile() && !info.isSymLink() && info.size() <= kMaximumLockSize);
#endif
}

} // namespace PlainFile
