/*
 * Lets a test watch the real program from outside: its windows through xdotool and xprop, its
 * pages over HTTP, its processes through /proc. ProgramHome supplies folders and an environment
 * for the child process; the free functions then work from its process id or debugging port.
 * Window lookups build on one another: ShownFrame polls VisibleFrameWindows, which is
 * VisibleWindows with a fixed title, and then checks the type of what it found. The external tools
 * are run synchronously, with ten seconds allowed for each, and a failing tool shows up as an
 * empty or false result.
 */
#include "support/app/realprogram.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

ProgramHome::ProgramHome()
{
    // These names must match the ones environment() hands out. The settings file's own folder is
    // made as well, because WriteSettings opens the file without creating its parent.
    for (const char* folder : {"config/TAVROLIN", "data", "cache", "runtime"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
    // The runtime folder has to be open to its owner alone; Qt complains about XDG_RUNTIME_DIR
    // with wider permissions.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString ProgramHome::settingsFile() const
{
    // Lies under the folder that environment() exports as XDG_CONFIG_HOME, so the two paths have
    // to change together.
    return m_dir.filePath(QStringLiteral("config/TAVROLIN/TAVROLIN.ini"));
}

bool ProgramHome::WriteSettings(const QByteArray& text) const
{
    QFile file(settingsFile());
    // A short write counts as a failure too, and so does the -1 that write returns on an error.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QProcessEnvironment ProgramHome::environment() const
{
    // Starting from the test's own environment keeps DISPLAY and PATH; the inserts below replace
    // inherited values of the same name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       m_dir.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The engine tests' --disable-gpu, passed on, counts as the user's own
    // rendering choice, and the program would then compose its pages through
    // Mesa's software OpenGL, which it never does for a user without a GPU:
    // with sixty windows that kept the frame drawing for a minute and more.
    // Qt Quick's software backend is what its own software path draws with.
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return environment;
}

QString ProgramCannotBeWatched()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("needs an X display (tests/support/owndisplay.sh)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("needs xdotool (tools/install-deps.sh)");
    return QString();
}

QStringList VisibleWindows(const QString& title, qint64 pid)
{
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible")};
    // Conditions are or'ed unless --all is given.
    if (pid > 0)
        arguments << QStringLiteral("--all") << QStringLiteral("--pid") << QString::number(pid);
    // The name is matched as a regular expression, so the anchors tie it to the whole title:
    // without them "Tavrolin" would also find "About Tavrolin".
    arguments << QStringLiteral("--name") << u'^' + title + u'$';
    QProcess search;
    search.start(QStringLiteral("xdotool"), arguments);
    search.waitForFinished(10000);
    // One window id stands on each line, so "4194311\n4194320\n" gives two entries. No match, or a
    // tool that did not start, gives an empty list.
    return QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList VisibleFrameWindows(qint64 pid)
{
    return VisibleWindows(QStringLiteral("Tavrolin"), pid);
}

namespace {

// The window's types as X holds them ("_NET_WM_WINDOW_TYPE_DIALOG, ..."),
// empty when the window is gone or has none.
QByteArray WindowTypes(const QString& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
    // The exit code is read only once the process has finished; a window that is gone makes xprop
    // exit with an error.
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return {};
    const QByteArray shown = xprop.readAllStandardOutput();
    const qsizetype values = shown.indexOf(" = ");
    // From "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" this keeps what follows the
    // three characters " = ". A window without the property gives a line with no " = ", hence the
    // empty result.
    return values >= 0 ? shown.mid(values + 3).trimmed() : QByteArray();
}

} // namespace

bool IsDialogWindow(const QString& window)
{
    // A window may list several types in order of preference, so the dialog type is looked for
    // anywhere in the list.
    return WindowTypes(window).contains("_NET_WM_WINDOW_TYPE_DIALOG");
}

QString ShownFrame(qint64 pid, int timeoutMs)
{
    QString frame;
    // The clock is looked at between calls of the condition, and each call may block on the tools,
    // so the wait can run past `timeoutMs`.
    const bool shown = QTest::qWaitFor(
        [&] {
            const QStringList windows = VisibleFrameWindows(pid);
            // While splash and frame both show, two windows bear the title and neither can be
            // picked, so the wait goes on.
            if (windows.size() != 1)
                return false;
            // Asked positively: the splash may be gone by the time its type
            // is read, and a window that is gone has no type.
            const QByteArray types = WindowTypes(windows.first());
            if (types != "_NET_WM_WINDOW_TYPE_NORMAL")
                return false;
            frame = windows.first();
            return true;
        },
        timeoutMs);
    return shown ? frame : QString();
}

bool Xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

std::optional<QList<ListedPage>> ListedPages(quint16 port)
{
    QNetworkAccessManager network;
    // The request must go straight to the loopback address, whatever proxy the application has
    // set.
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)));
    // A port that accepts the connection but never answers would otherwise keep the loop below
    // running; the timeout aborts the reply, which then emits finished.
    request.setTransferTimeout(5000);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // This only schedules the deletion, so `reply` can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    QList<ListedPage> pages;
    // An answer that is not a JSON array yields an empty list, which callers can tell from the
    // nullopt of a failed request.
    for (const QJsonValue& entry : QJsonDocument::fromJson(reply->readAll()).array()) {
        const QJsonObject page = entry.toObject();
        if (page.value(QStringLiteral("type")).toString() == QLatin1String("page"))
            pages.append({page.value(QStringLiteral("url")).toString(),
                          page.value(QStringLiteral("title")).toString()});
    }
    return pages;
}

quint16 FreeLocalPort()
{
    QTcpServer probe;
    // With no port named, the system picks a free one. The probe stops listening when it is
    // destroyed on return, which frees the port for the caller; 0 means that listening failed.
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

QList<qint64> ZygotesOf(qint64 parent)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // Passes over entries that are not processes and processes that ended since the folder was
        // listed.
        if (!stat.open(QIODevice::ReadOnly) || !command.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name stands in brackets and may itself hold spaces or brackets, so fields
        // are counted from the last ')'. "4321 (a b) S 1234 ..." leaves "S 1234 ...", where field
        // 0 is the state and field 1 the parent.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1).toLongLong() == parent && command.readAll().contains("--type=zygote"))
            found.append(entry.toLongLong());
    }
    return found;
}
