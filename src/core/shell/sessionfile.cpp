#include "core/shell/sessionfile.h"

#include "core/platform/plainfile.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
// A list longer than this is no list the program wrote.
constexpr qint64 kMaximumSize = 4 * 1024 * 1024;
// Free list numbers tried beyond the highest one in the folder, should
// programs starting at the same time take them first.
constexpr int kSpareSlots = 64;

std::unique_ptr<QLockFile> TryLock(const QString& list)
{
    const QString path = list + QStringLiteral(".lock");
    // QLockFile would read a FIFO or a device found there, and wait.
    if (!PlainFile::LockUsable(path))
        return nullptr;
    auto lock = std::make_unique<QLockFile>(path);
    // A live holder's lock never ages: a program may run for weeks.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// The highest list number that a list or a lock in the folder names.
int HighestSlot(const QString& folder)
{
    static const QRegularExpression name(
        QStringLiteral(R"(^open-windows(?:-(\d+))?\.txt(?:\.lock)?$)"));
    int highest = 0;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("open-windows*")}, QDir::Files | QDir::Hidden);
    for (const QString& entry : names) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        const int slot = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
        highest = std::max(highest, slot);
    }
    return highest;
}
} // namespace

namespace SessionFile {

QString AtEndPathIn(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("windows-at-end.txt"));
}

QString PathIn(const QString& dataFolder, int slot)
{
    const QString name = slot <= 1 ? QStringLiteral("open-windows.txt")
                                   : QStringLiteral("open-windows-%1.txt").arg(slot);
    return QDir(dataFolder).filePath(name);
}

QStringList Read(const QString& path)
{
    // Never waits on a FIFO nor reads a device without end.
    const PlainFile::Reading file = PlainFile::Read(path, kMaximumSize);
    if (file.outcome != PlainFile::Reading::Outcome::Read)
        return {};
    QStringList addresses;
    const QList<QByteArray> lines = file.bytes.split('\n');
    for (const QByteArray& line : lines) {
        const QString address = QString::fromUtf8(line).trimmed();
        if (!address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

bool Write(const QString& path, const QStringList& addresses)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes through a link to where it points: a FIFO or a device
    // planted there would be replaced. Such a list is no list; it goes.
    const QFileInfo existing(path);
    if ((existing.exists() || existing.isSymLink()) && !PlainFile::IsRegularFile(path) &&
        !existing.isDir() && !QFile::remove(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& address : addresses)
        file.write(address.toUtf8() + '\n');
    return file.commit();
}

void Remove(const QString& path)
{
    QFile::remove(path);
}

Lists::Lists(QString dataFolder) : m_folder(std::move(dataFolder)) {}

// The locks go with this object; the lists stay unless removed.
Lists::~Lists() = default;

QStringList Lists::TakeLeft()
{
    if (!QDir().mkpath(m_folder))
        return {};
    QStringList addresses;
    const int highest = HighestSlot(m_folder);
    for (int slot = 1; slot <= highest + kSpareSlots; ++slot) {
        const QString path = PathIn(m_folder, slot);
        const bool listed = QFile::exists(path);
        if (slot > highest && !m_own.isEmpty())
            break;
        if (!listed && !m_own.isEmpty())
            continue;
        std::unique_ptr<QLockFile> lock = TryLock(path);
        if (!lock)
            continue;
        if (listed)
            addresses += Read(path);
        if (m_own.isEmpty()) {
            m_own = path;
            m_ownLock = std::move(lock);
        } else {
            m_left.push_back({path, std::move(lock)});
        }
    }
    return addresses;
}

QString Lists::Own() const
{
    return m_own;
}

void Lists::DropLeft()
{
    for (Held& held : m_left)
        Remove(held.path);
    m_left.clear();
}

void Lists::RemoveOwn()
{
    if (m_own.isEmpty())
        return;
    Remove(m_own);
    m_ownLock.reset();
    m_own.clear();
}

} // namespace SessionFile
