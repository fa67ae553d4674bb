#include "engine/zygotewatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <utility>
#ifdef Q_OS_LINUX
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

constexpr int kLookMs = 2000;

// The state letter and parent of a process, from /proc/<pid>/stat: "pid
// (name) S ppid ...", where the name may hold blanks and parentheses.
bool ReadStat(qint64 pid, char* state, qint64* parent)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.read(4096);
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return false;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    if (fields.size() < 2 || fields[0].isEmpty())
        return false;
    *state = fields[0].at(0);
    bool ok = false;
    *parent = fields[1].toLongLong(&ok);
    return ok;
}

// The zygote that page processes come from; the other one, unsandboxed,
// starts the engine's utility processes.
bool IsPageZygote(qint64 pid)
{
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!command.open(QIODevice::ReadOnly))
        return false;
    // The engine may have rewritten its title into one line of blanks.
    QByteArray arguments = command.read(64 * 1024);
    arguments.replace('\0', ' ');
    arguments.append(' ');
    return arguments.contains(" --type=zygote ") && !arguments.contains(" --no-zygote-sandbox ");
}

// A process of ours that has not ended (a zombie has).
bool Runs(qint64 pid, qint64 ours)
{
    char state = 0;
    qint64 parent = 0;
    return ReadStat(pid, &state, &parent) && parent == ours && state != 'Z' && state != 'X';
}

QList<qint64> Zygotes(qint64 ours)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && Runs(pid, ours) && IsPageZygote(pid))
            found.append(pid);
    }
    return found;
}

// A descriptor that becomes readable once the process has ended (Linux 5.3
// on); -1 where the kernel has none.
int OpenEndNotice(qint64 pid)
{
#if defined(Q_OS_LINUX) && defined(SYS_pidfd_open)
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

} // namespace

ZygoteWatch::ZygoteWatch(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(kLookMs);
    connect(&m_timer, &QTimer::timeout, this, &ZygoteWatch::Look);
}

void ZygoteWatch::Start()
{
#ifdef Q_OS_LINUX
    // The engine forks them as it starts, before its first page: known from
    // here, their end cannot go unseen.
    if (m_zygotes.isEmpty())
        Found(Zygotes(QCoreApplication::applicationPid()));
    if (!m_timer.isActive() && !m_lost && !m_noticed)
        m_timer.start();
#endif
}

ZygoteWatch::~ZygoteWatch()
{
    CloseNotices();
}

void ZygoteWatch::Found(const QList<qint64>& zygotes)
{
    m_zygotes = zygotes;
    if (m_zygotes.isEmpty())
        return;
    // Told by the kernel as they end, nothing wakes the program while they
    // run; without that, a look every few seconds.
    for (const qint64 zygote : zygotes) {
        const int fd = OpenEndNotice(zygote);
        if (fd < 0) {
            CloseNotices();
            return;
        }
        auto* notice = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notice, &QSocketNotifier::activated, this, &ZygoteWatch::Look);
        m_notices.append(notice);
    }
    m_noticed = true;
    m_timer.stop();
    // One that ended before its descriptor was open is told by this look.
    Look();
}

void ZygoteWatch::CloseNotices()
{
    // Possibly from inside one's own signal: each goes once the loop is back.
    for (QSocketNotifier* notice : std::as_const(m_notices)) {
        notice->setEnabled(false);
#ifdef Q_OS_LINUX
        ::close(int(notice->socket()));
#endif
        notice->deleteLater();
    }
    m_notices.clear();
    m_noticed = false;
}

void ZygoteWatch::Look()
{
    const qint64 ours = QCoreApplication::applicationPid();
    if (m_zygotes.isEmpty()) {
        Found(Zygotes(ours));
        return;
    }
    for (const qint64 zygote : std::as_const(m_zygotes)) {
        if (!Runs(zygote, ours)) {
            m_timer.stop();
            CloseNotices();
            if (!std::exchange(m_lost, true))
                emit Lost();
            return;
        }
    }
}
