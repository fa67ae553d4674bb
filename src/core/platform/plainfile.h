#pragma once

#include <QByteArray>
#include <QString>

// Reading the program's own small files (lists, lock files) and the files it
// is handed, so that nothing planted in their place can block the program or
// fill its memory: FIFOs, devices, sockets and links to them are not opened
// for reading, and no more than a bound is read.
namespace PlainFile {

struct Reading
{
    enum class Outcome
    {
        Read,       // bytes hold the whole file
        Missing,    // no file of that name
        NotRegular, // not a regular file; left unopened or unread
        TooLarge,   // larger than the bound; left unread
        Unreadable, // no permission, read error
    };
    Outcome outcome = Outcome::Unreadable;
    QByteArray bytes;
};

// True for a regular file, after following links.
bool IsRegularFile(const QString& path);

// Never blocks: the file is opened without waiting and read only once it
// shows itself to be a regular file of at most `maximumSize` bytes.
Reading Read(const QString& path, qint64 maximumSize);

// Lock files hold a few short lines; a larger one is none that QLockFile
// wrote.
inline constexpr qint64 kMaximumLockSize = 4096;

// Whether QLockFile may work on `path`: nothing is there, or a regular file
// (not a link) of at most kMaximumLockSize bytes. QLockFile reads what it
// finds there, and would wait on a FIFO, or for ever on a folder it cannot
// remove.
bool LockUsable(const QString& path);

} // namespace PlainFile
