#include "core/platform/stalelocks.h"

#include "core/platform/plainfile.h"

#include <algorithm>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

namespace StaleLocks {

namespace {

// A live QLockFile owner writes its lines right after creating the file.
constexpr qint64 kUnreadableGraceMs = 5000;

// The lines QLockFile writes: process id, process name, host name, machine
// id, boot id (older Qt versions stop after the host name).
struct Owner
{
    qint64 pid = 0;
    QString name;
    QString host;
    QByteArray machine;
    QByteArray boot;
};

bool ReadOwner(const QString& path, Owner* owner)
{
    const PlainFile::Reading file = PlainFile::Read(path, PlainFile::kMaximumLockSize);
    if (file.outcome != PlainFile::Reading::Outcome::Read)
        return false;
    const QList<QByteArray> lines = file.bytes.split('\n');
    if (lines.size() < 3)
        return false;
    bool ok = false;
    owner->pid = lines[0].toLongLong(&ok);
    if (!ok || owner->pid <= 0)
        return false;
    owner->name = QString::fromUtf8(lines[1]);
    owner->host = QString::fromUtf8(lines[2]);
    owner->machine = lines.value(3);
    owner->boot = lines.value(4);
    return true;
}

// The program's file name, as QLockFile names a process.
QString ProcessName(qint64 pid)
{
#ifdef Q_OS_LINUX
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return exe.isEmpty() ? QString() : QFileInfo(exe).fileName();
#else
    Q_UNUSED(pid);
    return QString();
#endif
}

bool Runs(qint64 pid)
{
#ifdef Q_OS_UNIX
    // EPERM: it runs, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

bool OwnerIsGone(const Owner& owner)
{
    if (!owner.host.isEmpty() && owner.host != QSysInfo::machineHostName())
        return false;
    const QByteArray machine = QSysInfo::machineUniqueId();
    if (!owner.machine.isEmpty() && !machine.isEmpty() && owner.machine != machine)
        return false;
    const QByteArray boot = QSysInfo::bootUniqueId();
    if (!owner.boot.isEmpty() && !boot.isEmpty() && owner.boot != boot)
        return true;
    if (owner.pid == QCoreApplication::applicationPid())
        return true;
    if (!Runs(owner.pid))
        return true;
    // The id was given to another program since.
    const QString name = ProcessName(owner.pid);
    return !name.isEmpty() && !owner.name.isEmpty() && name != owner.name;
}

bool IsStale(const QString& path)
{
    Owner owner;
    if (ReadOwner(path, &owner))
        return OwnerIsGone(owner);
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() &&
           qAbs(modified.msecsTo(QDateTime::currentDateTime())) > kUnreadableGraceMs;
}

} // namespace

int Remove(const QString& file)
{
    const QFileInfo settings(file);
    const QDir folder = settings.absoluteDir();
    const QString lock = settings.fileName() + QStringLiteral(".lock");
    const QRegularExpression chain(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(lock) + QStringLiteral("(\\.rmlock)*")));
    QStringList names =
        folder.entryList({lock + QLatin1Char('*')}, QDir::Files | QDir::System | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString& name) { return !chain.match(name).hasMatch(); }),
                names.end());
    // The far end of the chain first, as its owner would have removed it.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    int removed = 0;
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        // A FIFO, a link or a large file is no lock QLockFile made: it is
        // neither read nor removed (saving says why it cannot lock).
        if (PlainFile::LockUsable(path) && IsStale(path) && QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace StaleLocks
