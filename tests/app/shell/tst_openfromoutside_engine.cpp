// The real program, started as a user, a desktop or another program would
// start it: addresses on the command line, a second start that hands its
// addresses to the first, the options, and the channel between them.
#include "support/app/httpserver.h"
#include "support/app/realprogram.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <algorithm>
#include <csignal>
#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <QtTest>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr int kStartTimeout = 60000;

// Counts the times a file in one folder was replaced by a new version, as
// QSettings writes it (through QSaveFile: a new file renamed into place).
class WriteWatch
{
public:
    explicit WriteWatch(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO))
    {}
    ~WriteWatch() { ::close(m_fd); }
    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }

    int WritesOf(const QString& name)
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t length;
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && (event->mask & IN_MOVED_TO))
                    m_seen.append(QFile::decodeName(event->name));
                at += sizeof(inotify_event) + event->len;
            }
        }
        return static_cast<int>(m_seen.count(name));
    }

private:
    int m_fd;
    int m_watch;
    QStringList m_seen;
};

QString XdotoolOutput(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
    return QString::fromLatin1(tool.readAllStandardOutput()).trimmed();
}

QString FocusedWindow()
{
    return XdotoolOutput({QStringLiteral("getwindowfocus")});
}

// The top-level window that holds `window` (the window itself when it is
// one): X may give the focus to a native child of the frame.
QString TopLevelOf(const QString& window)
{
    static const QRegularExpression parent(QStringLiteral("Parent window id: (0x[0-9a-f]+)"));
    static const QRegularExpression root(QStringLiteral("Root window id: (0x[0-9a-f]+)"));
    bool number = false;
    qulonglong current = window.toULongLong(&number);
    for (int depth = 0; number && depth < 16; ++depth) {
        QProcess xwininfo;
        xwininfo.start(
            QStringLiteral("xwininfo"),
            {QStringLiteral("-children"), QStringLiteral("-id"), QString::number(current)});
        if (!xwininfo.waitForFinished(10000))
            break;
        const QString out = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
        const QRegularExpressionMatch up = parent.match(out);
        const QRegularExpressionMatch top = root.match(out);
        if (!up.hasMatch() || !top.hasMatch())
            break;
        if (up.captured(1) == top.captured(1))
            return QString::number(current);
        current = up.captured(1).toULongLong(&number, 16);
    }
    return window;
}

QString RootWindow()
{
    return XdotoolOutput({QStringLiteral("search"), QStringLiteral("--maxdepth"),
                          QStringLiteral("0"), QStringLiteral("--name"), QString()});
}

} // namespace

class OpenFromOutsideTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void initTestCase();
    void cleanup();
    void optionsAnswerWithoutAWindow_data();
    void optionsAnswerWithoutAWindow();
    void secondStartHandsOverToTheFirst();
    void handOverDuringTheSplashLoadsBehindIt();
    void crashedRunLeavesNoObstacle();
    void channelRefusesFloodsAndGarbage();
    void silentProgramIsLeftAlone();
    void overLongHandOverIsRefused();
    void startStormHandsEverythingToOne();
    void manyWindowsAreAskedAboutFirst();
    void lostPageProcessesRestartTheProgram();

private:
    // Starts the program in the pages folder; `debugPort` 0 leaves the
    // engine's page list off.
    QProcess* Start(const QStringList& arguments, quint16 debugPort);
    // Runs a second start to its end; its exit code, or -1 if it hung.
    int RunToEnd(const QStringList& arguments, QByteArray* errors = nullptr);
    bool WaitForPages(quint16 port, const QStringList& files, int timeoutMs = kStartTimeout);
    QStringList PageFiles(quint16 port) const;
    QString SocketFile() const;
    // Closes every document window and then the frame, from the menus.
    bool CloseFromMenus(QProcess& program);

    std::unique_ptr<ProgramHome> m_home;
    QTemporaryDir m_pages;
    HttpServer m_server;
    QList<QProcess*> m_started;
    // A program the program started again, not by the test.
    qint64 m_restarted = 0;
};

void OpenFromOutsideTest::initTestCase()
{
    if (const QString missing = ProgramCannotBeWatched(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    for (const char* name : {"a", "b", "c", "d"}) {
        QFile page(m_pages.filePath(QStringLiteral("%1.htm").arg(QLatin1String(name))));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(QByteArray("<title>Page ") + name + "</title>" + name);
    }
    m_server.Route("/start", [](const HttpServer::Request&) {
        return HttpServer::Response::Html("<title>Start</title>start page");
    });
    QVERIFY(m_server.Start());
}

void OpenFromOutsideTest::cleanup()
{
    for (QProcess* program : m_started) {
        if (program->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(program->processId()), SIGCONT);
            program->kill();
            program->waitForFinished(10000);
        }
        delete program;
    }
    m_started.clear();
    if (m_restarted > 0) {
        ::kill(static_cast<pid_t>(m_restarted), SIGKILL);
        QTest::qWait(500);
        m_restarted = 0;
    }
    m_home.reset();
}

QProcess* OpenFromOutsideTest::Start(const QStringList& arguments, quint16 debugPort)
{
    auto* program = new QProcess;
    m_started.append(program);
    QProcessEnvironment environment = m_home->environment();
    if (debugPort)
        environment.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"),
                           QStringLiteral("127.0.0.1:%1").arg(debugPort));
    else
        environment.remove(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"));
    program->setProcessEnvironment(environment);
    program->setWorkingDirectory(m_pages.path());
    program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program->start(QStringLiteral(TAVROLIN_EXECUTABLE), arguments);
    program->waitForStarted();
    return program;
}

int OpenFromOutsideTest::RunToEnd(const QStringList& arguments, QByteArray* errors)
{
    QProcess* second = Start(arguments, 0);
    if (!second->waitForFinished(kStartTimeout))
        return -1;
    if (errors)
        *errors = second->readAllStandardError();
    return second->exitStatus() == QProcess::NormalExit ? second->exitCode() : -1;
}

// The file names of the pages the engine shows, sorted.
QStringList OpenFromOutsideTest::PageFiles(quint16 port) const
{
    QStringList files;
    for (const ListedPage& page : ListedPages(port).value_or(QList<ListedPage>())) {
        const QUrl url(page.url);
        if (url.isLocalFile())
            files.append(QFileInfo(url.toLocalFile()).fileName() + u' ' + page.title);
        else if (url.path() == QLatin1String("/start"))
            files.append(QStringLiteral("start ") + page.title);
    }
    files.sort();
    return files;
}

bool OpenFromOutsideTest::WaitForPages(quint16 port, const QStringList& files, int timeoutMs)
{
    QStringList seen;
    const bool found = QTest::qWaitFor(
        [&] {
            seen = PageFiles(port);
            return seen == files;
        },
        timeoutMs);
    if (!found) {
        qWarning("pages shown: %s", qPrintable(seen.join(u", ")));
        for (const ListedPage& page : ListedPages(port).value_or(QList<ListedPage>()))
            qWarning("listed: %s %s", qPrintable(page.url), qPrintable(page.title));
    }
    return found;
}

QString OpenFromOutsideTest::SocketFile() const
{
    const QDir folder(m_home->filePath(QStringLiteral("runtime/tavrolin")));
    const QStringList sockets = folder.entryList(QDir::System | QDir::Files);
    for (const QString& name : sockets)
        if (!name.endsWith(QLatin1String(".lock")))
            return folder.filePath(name);
    return {};
}

bool OpenFromOutsideTest::CloseFromMenus(QProcess& program)
{
    const QString frame = ShownFrame(program.processId());
    if (frame.isEmpty() ||
        !Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), frame})) {
        qWarning("no frame to focus: %s", qPrintable(frame));
        return false;
    }
    // A document window's File menu closes it with C; the frame's own ends
    // the program with E. Keys lost before a popup is up are sent again.
    for (int attempt = 0; attempt < 20 && program.state() != QProcess::NotRunning; ++attempt) {
        Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300"),
                 QStringLiteral("alt+f"), QStringLiteral("c"), QStringLiteral("Escape"),
                 QStringLiteral("alt+f"), QStringLiteral("e"), QStringLiteral("Escape")});
        program.waitForFinished(1000);
    }
    if (program.state() != QProcess::NotRunning && !program.waitForFinished(5000))
        qWarning("the program did not close from its menus");
    return program.state() == QProcess::NotRunning &&
           program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

void OpenFromOutsideTest::optionsAnswerWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // The engine's lines come from the plugin, which has the engine's
    // library this test links.
    const QString versions =
        QStringLiteral("Tavrolin 1.0.1\nQt WebEngine %1\nChromium %2\n"
                       "セキュリティ修正: Chromium %3 まで\n")
            .arg(QLatin1String(qWebEngineVersion()), QLatin1String(qWebEngineChromiumVersion()),
                 QLatin1String(qWebEngineChromiumSecurityPatchVersion()));
    QTest::newRow("--version") << QStringList{"--version"} << 0 << versions << "";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "使い方: tavrolin"
                            << "";
    QTest::newRow("unknown") << QStringList{"a.htm", "--bogus"} << 2 << ""
                             << "tavrolin: 不明なオプションです: --bogus\n\n使い方: tavrolin";
}

void OpenFromOutsideTest::optionsAnswerWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    m_home = std::make_unique<ProgramHome>();
    QProcess program;
    QProcessEnvironment environment = m_home->environment();
    // Without a display the X platform would end the program at once.
    environment.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TAVROLIN_EXECUTABLE), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
    // The help text follows the error line.
    if (exitCode == 2)
        QVERIFY(stdErr.contains(QLatin1String("--version")));
    // Nothing was set up: no settings, no channel.
    QVERIFY(!QFileInfo::exists(m_home->settingsFile()));
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("runtime/tavrolin"))));
}

void OpenFromOutsideTest::secondStartHandsOverToTheFirst()
{
    m_home = std::make_unique<ProgramHome>();
    // Open Page 1 would add a start page window of its own.
    const QByteArray settings =
        "[Config]\nVersion=100\nStart Page=" + m_server.url(QStringLiteral("/start")).toEncoded() +
        "\nMax Form=1\nOpen Page=1\n";
    QVERIFY(m_home->WriteSettings(settings));
    WriteWatch writes(QFileInfo(m_home->settingsFile()).path());
    QVERIFY(writes.isValid());

    const quint16 port = FreeLocalPort();
    QProcess* first = Start({"a.htm", "b.htm"}, port);
    QVERIFY(WaitForPages(port, {"a.htm Page a", "b.htm Page b"}));
    const QString frame = ShownFrame(first->processId());
    QVERIFY(!frame.isEmpty());
    // The user is elsewhere; the hand-over brings the frame to the front.
    QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), RootWindow()}));
    QVERIFY(FocusedWindow() != frame);

    // From another folder: the path is made absolute from the second
    // start's own working folder.
    QProcess* second = new QProcess;
    m_started.append(second);
    second->setProcessEnvironment(m_home->environment());
    second->setWorkingDirectory(m_home->path());
    second->start(QStringLiteral(TAVROLIN_EXECUTABLE), {m_pages.filePath("c.htm")});
    QVERIFY(second->waitForFinished(kStartTimeout));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(WaitForPages(port, {"a.htm Page a", "b.htm Page b", "c.htm Page c"}));
    QTRY_COMPARE(TopLevelOf(FocusedWindow()), frame);
    // Nothing handed over: one window at the start page.
    QCOMPARE(RunToEnd({}), 0);
    QVERIFY(WaitForPages(port, {"a.htm Page a", "b.htm Page b", "c.htm Page c", "start Start"}));
    QCOMPARE(VisibleFrameWindows(first->processId()).size(), 1);

    // Only the one program writes the settings, once, when it closes.
    QCOMPARE(writes.WritesOf(QStringLiteral("TAVROLIN.ini")), 0);
    QVERIFY(CloseFromMenus(*first));
    QCOMPARE(writes.WritesOf(QStringLiteral("TAVROLIN.ini")), 1);
    QVERIFY(ReadIniEntries(m_home->settingsFile()).contains(QStringLiteral("Status/Form Width")));
    QVERIFY(!QFileInfo::exists(SocketFile()));
}

// A start while the splash shows hands its address over at once: its page
// loads behind the splash with the command line's, and the window that
// opens for it when the frame runs takes that page instead of loading it
// again.
void OpenFromOutsideTest::handOverDuringTheSplashLoadsBehindIt()
{
    m_home = std::make_unique<ProgramHome>();
    QVERIFY(m_home->WriteSettings(
        "[Config]\nVersion=100\nStart Page=" + m_server.url(QStringLiteral("/start")).toEncoded() +
        "\nMax Form=1\nOpen Page=1\n"));
    const quint16 port = FreeLocalPort();
    QProcess* first = Start({"a.htm"}, port);
    // The first start holds the channel before the second comes.
    QTRY_VERIFY_WITH_TIMEOUT(!SocketFile().isEmpty(), kStartTimeout);
    QProcess* second = Start({"c.htm"}, 0);

    // Read before the frame is looked for: a page seen loaded while no
    // frame shows afterwards loaded behind the splash.
    QStringList behind;
    QString frame;
    QVERIFY(QTest::qWaitFor(
        [&] {
            QStringList loaded;
            for (const ListedPage& page : ListedPages(port).value_or(QList<ListedPage>()))
                if (page.title.startsWith(QLatin1String("Page ")))
                    loaded.append(page.title);
            frame = ShownFrame(first->processId(), 0);
            if (frame.isEmpty()) {
                for (const QString& title : std::as_const(loaded))
                    if (!behind.contains(title))
                        behind.append(title);
            }
            return !frame.isEmpty();
        },
        kStartTimeout));
    if (!behind.contains(QStringLiteral("Page a")))
        QSKIP("the engine came up only after the splash: nothing could load behind it");
    QVERIFY2(behind.contains(QStringLiteral("Page c")), qPrintable(behind.join(u", ")));

    QVERIFY(second->state() == QProcess::NotRunning || second->waitForFinished(kStartTimeout));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // The command line's window in place of the start page's, then the
    // handed over one; each page once.
    QVERIFY(WaitForPages(port, {"a.htm Page a", "c.htm Page c"}));
    QTest::qWait(500);
    QVERIFY(WaitForPages(port, {"a.htm Page a", "c.htm Page c"}, 1000));
    QCOMPARE(VisibleFrameWindows(first->processId()).size(), 1);
}

void OpenFromOutsideTest::crashedRunLeavesNoObstacle()
{
    m_home = std::make_unique<ProgramHome>();
    QVERIFY(m_home->WriteSettings("[Config]\nVersion=100\nStart Page=about:blank\n"
                                  "Max Form=1\nOpen Page=0\n"));
    QProcess* crashed = Start({"a.htm"}, 0);
    QVERIFY(QTest::qWaitFor([&] { return !SocketFile().isEmpty(); }, kStartTimeout));
    const QString socket = SocketFile();
    crashed->kill();
    QVERIFY(crashed->waitForFinished(10000));
    QVERIFY(QFileInfo::exists(socket));

    const quint16 port = FreeLocalPort();
    Start({"b.htm"}, port);
    QVERIFY(WaitForPages(port, {"b.htm Page b"}));
    // The new program took the socket over and answers on it.
    QCOMPARE(RunToEnd({"c.htm"}), 0);
    QVERIFY(WaitForPages(port, {"b.htm Page b", "c.htm Page c"}));
}

void OpenFromOutsideTest::channelRefusesFloodsAndGarbage()
{
    m_home = std::make_unique<ProgramHome>();
    QVERIFY(m_home->WriteSettings("[Config]\nVersion=100\nStart Page=about:blank\n"
                                  "Max Form=1\nOpen Page=0\n"));
    const quint16 port = FreeLocalPort();
    QProcess* program = Start({"a.htm"}, port);
    QVERIFY(WaitForPages(port, {"a.htm Page a"}));

    char length[4];
    qToBigEndian<quint32>(10 << 20, length);
    const QList<QByteArray> messages{
        QByteArray("TVROPEN1") + QByteArray(length, 4) + QByteArray(10 << 20, 'x'),
        QByteArray(64 * 1024, '\x9c'),
    };
    for (const QByteArray& message : messages) {
        QLocalSocket socket;
        socket.connectToServer(SocketFile());
        QVERIFY(socket.waitForConnected(5000));
        // Read as it comes: once the program drops the line the socket is
        // closed, and what it said can no longer be read.
        QByteArray answer;
        connect(&socket, &QLocalSocket::readyRead, this, [&] { answer += socket.readAll(); });
        socket.write(message);
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; },
                                10000));
        // Greeted, then dropped without an answer.
        QCOMPARE(answer, QByteArray("HI\n"));
    }
    QCOMPARE(program->state(), QProcess::Running);
    QCOMPARE(RunToEnd({"d.htm"}), 0);
    QVERIFY(WaitForPages(port, {"a.htm Page a", "d.htm Page d"}));
}

void OpenFromOutsideTest::silentProgramIsLeftAlone()
{
    m_home = std::make_unique<ProgramHome>();
    QVERIFY(m_home->WriteSettings("[Config]\nVersion=100\nStart Page=about:blank\n"
                                  "Max Form=1\nOpen Page=0\n"));
    const quint16 port = FreeLocalPort();
    QProcess* hung = Start({"a.htm"}, port);
    QVERIFY(WaitForPages(port, {"a.htm Page a"}));
    ::kill(static_cast<pid_t>(hung->processId()), SIGSTOP);

    // The second start tries for a while, says so and ends: no frame of its
    // own on the profile the stopped program holds.
    QProcess* second = Start({"b.htm"}, 0);
    QVERIFY(second->waitForFinished(kStartTimeout));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 4);
    const QByteArray said = second->readAllStandardError();
    QVERIFY2(said.contains("応答しない"), said.constData());
    QVERIFY2(said.contains(QByteArray::number(hung->processId())), said.constData());
    // Gone on, the program is not handed what the start gave up on.
    ::kill(static_cast<pid_t>(hung->processId()), SIGCONT);
    QTest::qWait(2000);
    QVERIFY(WaitForPages(port, {"a.htm Page a"}));
    QCOMPARE(VisibleFrameWindows().size(), 1);
}

void OpenFromOutsideTest::overLongHandOverIsRefused()
{
    m_home = std::make_unique<ProgramHome>();
    QVERIFY(m_home->WriteSettings("[Config]\nVersion=100\nStart Page=about:blank\n"
                                  "Max Form=1\nOpen Page=0\n"));
    const quint16 port = FreeLocalPort();
    Start({"a.htm"}, port);
    QVERIFY(WaitForPages(port, {"a.htm Page a"}));
    // Ten addresses of 120 KB: over the 1 MiB the running program takes.
    QStringList arguments;
    for (int i = 0; i < 10; ++i)
        arguments.append(QStringLiteral("http://127.0.0.1/") + QString(120 * 1024, u'x'));
    QByteArray said;
    QCOMPARE(RunToEnd(arguments, &said), 3);
    QVERIFY2(said.contains("1 MiB"), said.constData());
    QVERIFY2(!said.contains("応答しない"), said.constData());
    QCOMPARE(VisibleFrameWindows().size(), 1);
    // What fits is handed over as ever.
    QCOMPARE(RunToEnd({"b.htm"}), 0);
    QVERIFY(WaitForPages(port, {"a.htm Page a", "b.htm Page b"}));
}

void OpenFromOutsideTest::startStormHandsEverythingToOne()
{
    m_home = std::make_unique<ProgramHome>();
    QVERIFY(m_home->WriteSettings("[Config]\nVersion=100\nStart Page=about:blank\n"
                                  "Max Form=1\nOpen Page=0\n"));
    constexpr int kStarts = 60;
    // Counted where they arrive: the engine's own page list answers too slowly
    // with sixty pages on a loaded machine of two cores.
    QSet<QByteArray> expected;
    for (int i = 0; i < kStarts; ++i) {
        const QByteArray path = "/storm" + QByteArray::number(i);
        m_server.Route(path, [i](const HttpServer::Request&) {
            return HttpServer::Response::Html("<title>Storm " + QByteArray::number(i) + "</title>");
        });
        expected.insert(path);
    }
    const auto arrived = [&] {
        QSet<QByteArray> paths;
        for (const HttpServer::Request& request : m_server.requests())
            if (expected.contains(request.path))
                paths.insert(request.path);
        return paths;
    };
    m_server.ClearRequests();
    // All at once, as a desktop does when many links are opened together.
    QList<QProcess*> starts;
    for (int i = 0; i < kStarts; ++i)
        starts.append(Start({m_server.url(QStringLiteral("/storm%1").arg(i)).toString()}, 0));
    const auto ended = [&] {
        return std::count_if(starts.cbegin(), starts.cend(), [](const QProcess* start) {
            return start->state() == QProcess::NotRunning;
        });
    };
    // One of them is the program; every other hands over and ends.
    QVERIFY2(QTest::qWaitFor([&] { return ended() == kStarts - 1; }, 3 * kStartTimeout),
             qPrintable(QStringLiteral("%1 of %2 ended").arg(ended()).arg(kStarts)));
    QProcess* program = nullptr;
    for (QProcess* start : starts) {
        if (start->state() != QProcess::NotRunning) {
            program = start;
            continue;
        }
        const QByteArray said = start->readAllStandardError();
        QVERIFY2(start->exitStatus() == QProcess::NormalExit && start->exitCode() == 0,
                 said.constData());
        QVERIFY2(said.isEmpty(), said.constData());
    }
    QVERIFY2(
        QTest::qWaitFor([&] { return arrived() == expected; }, 3 * kStartTimeout),
        qPrintable(QStringLiteral("%1 of %2 pages asked for").arg(arrived().size()).arg(kStarts)));
    QVERIFY(program);
    QCOMPARE(VisibleFrameWindows().size(), 1);
    QCOMPARE(VisibleFrameWindows(program->processId()).size(), 1);
}

// More than 20 windows from one start ask first, over the frame: on the
// command line and handed over alike.
void OpenFromOutsideTest::manyWindowsAreAskedAboutFirst()
{
    m_home = std::make_unique<ProgramHome>();
    QVERIFY(m_home->WriteSettings("[Config]\nVersion=100\nStart Page=about:blank\n"
                                  "Max Form=1\nOpen Page=0\n"));
    QStringList arguments;
    QStringList expected;
    for (int i = 0; i < 25; ++i) {
        QFile page(m_pages.filePath(QStringLiteral("many%1.htm").arg(i)));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(QStringLiteral("<title>Many %1</title>%1").arg(i).toUtf8());
        arguments.append(QFileInfo(page).fileName());
        expected.append(QStringLiteral("many%1.htm Many %1").arg(i));
    }
    expected.sort();
    const quint16 port = FreeLocalPort();
    QProcess* program = Start(arguments, port);
    const auto question = [&] {
        QString found;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                for (const QString& window : VisibleFrameWindows(program->processId()))
                    if (IsDialogWindow(window))
                        found = window;
                return !found.isEmpty();
            },
            kStartTimeout);
        return found;
    };
    // Keys sent before the dialog takes input are lost: sent again until it
    // has gone.
    const auto answer = [&](const QString& dialog, const QString& key) {
        return QTest::qWaitFor(
            [&] {
                Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
                Xdotool({QStringLiteral("key"), key});
                return QTest::qWaitFor(
                    [&] { return !VisibleFrameWindows(program->processId()).contains(dialog); },
                    1000);
            },
            kStartTimeout);
    };
    const QString first = question();
    QVERIFY2(!first.isEmpty(), "no question before 25 windows");
    QCOMPARE(PageFiles(port), QStringList());
    // No: nothing opens.
    QVERIFY(answer(first, QStringLiteral("alt+n")));
    QTest::qWait(1000);
    QCOMPARE(PageFiles(port), QStringList());

    // Handed over, the same question; Yes opens all 25.
    QProcess* second = Start(arguments, 0);
    QVERIFY(second->waitForFinished(kStartTimeout));
    QCOMPARE(second->exitCode(), 0);
    const QString again = question();
    QVERIFY2(!again.isEmpty(), "no question before 25 handed-over windows");
    QVERIFY(answer(again, QStringLiteral("alt+y")));
    QVERIFY(WaitForPages(port, expected));
    // The frame went on answering: a start meanwhile is handed over.
    QCOMPARE(RunToEnd({"a.htm"}), 0);
    QVERIFY(WaitForPages(port, QStringList{"a.htm Page a"} + expected));
}

// The engine's zygote, which every page process comes from, killed: the
// program says it can open no more pages and, asked to, starts again with
// its windows.
void OpenFromOutsideTest::lostPageProcessesRestartTheProgram()
{
    m_home = std::make_unique<ProgramHome>();
    QVERIFY(m_home->WriteSettings("[Config]\nVersion=100\nStart Page=about:blank\n"
                                  "Max Form=1\nOpen Page=0\n"));
    const quint16 port = FreeLocalPort();
    QProcess* program = Start({"a.htm", "b.htm"}, port);
    QVERIFY(WaitForPages(port, {"a.htm Page a", "b.htm Page b"}));
    const qint64 pid = program->processId();
    // The pages load behind the splash: their windows are there once the
    // frame is.
    QVERIFY(!ShownFrame(pid).isEmpty());
    const QList<qint64> zygotes = ZygotesOf(pid);
    QVERIFY2(!zygotes.isEmpty(), "the engine has no zygote");
    for (const qint64 zygote : zygotes)
        QCOMPARE(::kill(static_cast<pid_t>(zygote), SIGKILL), 0);

    QString question;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     for (const QString& window : VisibleFrameWindows(pid))
                         if (IsDialogWindow(window))
                             question = window;
                     return !question.isEmpty();
                 },
                 kStartTimeout),
             "no word of the lost page processes");
    // Yes, as keys: sent again until the question has gone.
    QVERIFY(QTest::qWaitFor(
        [&] {
            Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
            Xdotool({QStringLiteral("key"), QStringLiteral("alt+y")});
            return QTest::qWaitFor([&] { return !VisibleFrameWindows(pid).contains(question); },
                                   1000);
        },
        kStartTimeout));
    QVERIFY(program->waitForFinished(kStartTimeout));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);

    // Another program shows the same windows, and opens new pages.
    QString frame;
    QVERIFY(QTest::qWaitFor(
        [&] {
            frame = VisibleFrameWindows().value(0);
            return !frame.isEmpty() && VisibleFrameWindows().size() == 1;
        },
        kStartTimeout));
    bool isNumber = false;
    const qint64 restarted =
        XdotoolOutput({QStringLiteral("getwindowpid"), frame}).toLongLong(&isNumber);
    QVERIFY(isNumber && restarted != pid);
    m_restarted = restarted;
    // Its list of open windows, as it keeps it while it runs.
    const QString kept =
        m_home->filePath(QStringLiteral("data/TAVROLIN/TAVROLIN/open-windows.txt"));
    const auto keptFiles = [&] {
        QFile file(kept);
        QStringList names;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    names.append(QFileInfo(QUrl(QString::fromUtf8(line)).toLocalFile()).fileName());
        return names;
    };
    QTRY_COMPARE_WITH_TIMEOUT(keptFiles(), QStringList({"a.htm", "b.htm"}), kStartTimeout);
    QCOMPARE(RunToEnd({"c.htm"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(keptFiles(), QStringList({"a.htm", "b.htm", "c.htm"}), kStartTimeout);
}

QTEST_GUILESS_MAIN(OpenFromOutsideTest)
#include "tst_openfromoutside_engine.moc"
