// Runs the real program on the test's own X display (Xvfb) with a temporary
// configuration folder and ends it with signals, as a session logout, a
// closed terminal or Ctrl+C would.
#include "core/platform/settings.h"
#include "support/app/httpserver.h"
#include "support/app/realprogram.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <csignal>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Puts at `path` what `kind` names: a link to the device `zero`, a FIFO,
// or a folder with something inside.
bool Plant(const QString& path, const QString& kind, const QString& zero)
{
    QFile::remove(path);
    if (kind == QLatin1String("zero"))
        return QFile::link(zero, path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    return QDir().mkpath(path + QStringLiteral("/inside"));
}

} // namespace

class SignalsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        if (const QString missing = ProgramCannotBeWatched(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        QDir home(m_home->path());
        QVERIFY(home.mkpath(QStringLiteral("runtime")));
        QVERIFY(home.mkpath(QStringLiteral("config/TAVROLIN")));
        QVERIFY(home.mkpath(QStringLiteral("data/TAVROLIN/TAVROLIN/Favorites")));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        m_ini = home.filePath(QStringLiteral("config/TAVROLIN/TAVROLIN.ini"));
        WriteFile(m_ini, "[Config]\nVersion=100\nStart Page=about:blank\nMax Form=1\n"
                         "Open Page=0\n");
        // What killed runs left: a lock of no readable owner and its chain.
        for (const char* debris : {".lock", ".lock.rmlock", ".lock.rmlock.rmlock"}) {
            const QString path = m_ini + QLatin1String(debris);
            WriteFile(path, QByteArray());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                     QFileDevice::FileModificationTime));
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath("cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath("runtime"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_program = std::make_unique<QProcess>();
        m_program->setProcessEnvironment(environment);
        m_program->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    void cleanup()
    {
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished();
        }
        if (!m_mounted.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_mounted});
        m_mounted.clear();
        m_program.reset();
        m_home.reset();
    }

    // As the close box: the placement is saved and the program ends with 0,
    // also from inside a modal dialog's loop.
    void closesAsTheCloseBox_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("dialogOpen");
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGHUP") << SIGHUP << false;
        QTest::newRow("SIGINT") << SIGINT << false;
        QTest::newRow("SIGTERM over the favourites dialog") << SIGTERM << true;
    }
    void closesAsTheCloseBox()
    {
        QFETCH(int, signal);
        QFETCH(bool, dialogOpen);
        StartUntilTheFrame();
        if (QTest::currentTestFailed())
            return;
        if (dialogOpen) {
            QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_frame}));
            // Ctrl+U: the favourites command. A key before the frame takes
            // input is lost, so try again.
            const QString title = QStringLiteral("お気に入りを開く");
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+u")});
                             return QTest::qWaitFor(
                                 [&] { return !VisibleWindows(title).isEmpty(); }, 2000);
                         },
                         30000),
                     "the favourites dialog did not open");
        }
        QCOMPARE(::kill(pid_t(m_program->processId()), signal), 0);
        QVERIFY2(m_program->waitForFinished(60000), "the program did not end");
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 0);

        const QMap<QString, QString> entries = ReadIniEntries(m_ini);
        QCOMPARE(entries.value("Config/Max Form"), QString("1"));
        for (const char* key : {"Status/Form Top", "Status/Form Left"})
            QVERIFY2(ToSingle(entries.value(key)).has_value(), key);
        // The maximised frame: at least half the 1280 x 1024 screen.
        QVERIFY(ToSingle(entries.value("Status/Form Width")).value_or(0) > 640 * 15);
        QVERIFY(ToSingle(entries.value("Status/Form Height")).value_or(0) > 512 * 15);
        QCOMPARE(entries.size(), 8);
        QCOMPARE(LockDebris(), QStringList());
    }

    // Before the frame was first shown there is no placement to save.
    void duringTheSplashEndsWithNothingSaved()
    {
        StartProgram();
        QVERIFY2(QTest::qWaitFor([] { return !VisibleFrameWindows().isEmpty(); }, 30000),
                 "no window of the program showed");
        QCOMPARE(::kill(pid_t(m_program->processId()), SIGTERM), 0);
        QVERIFY2(m_program->waitForFinished(60000), "the program did not end");
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 0);
        QVERIFY(!ReadIniEntries(m_ini).contains("Status/Form Width"));
    }

    // Held stopped, the program gets two requests before its event loop
    // can act on the first: the second ends it at once, by the signal.
    void aSecondSignalEndsAtOnce()
    {
        StartUntilTheFrame();
        if (QTest::currentTestFailed())
            return;
        const pid_t pid = pid_t(m_program->processId());
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        QCOMPARE(::kill(pid, SIGTERM), 0);
        QCOMPARE(::kill(pid, SIGHUP), 0);
        QCOMPARE(::kill(pid, SIGCONT), 0);
        QVERIFY2(m_program->waitForFinished(60000), "the program did not end");
        QCOMPARE(m_program->exitStatus(), QProcess::CrashExit);
        QVERIFY(!ReadIniEntries(m_ini).contains("Status/Form Width"));
    }

    // Something other than a plain file where the program keeps its lists
    // and locks: nothing blocks or floods the program, and a signal still
    // ends it as the close box does.
    void ownFilesThatAreNoFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("placementSaved");
        const QString list = QStringLiteral("data/TAVROLIN/TAVROLIN/open-windows.txt");
        const QString lock = QStringLiteral("config/TAVROLIN/TAVROLIN.ini.lock");
        QTest::newRow("list links to /dev/zero") << list << "zero" << true;
        QTest::newRow("list is a FIFO") << list << "fifo" << true;
        QTest::newRow("list's lock is a FIFO") << list + ".lock"
                                               << "fifo" << true;
        QTest::newRow("settings lock is a FIFO") << lock << "fifo" << false;
        QTest::newRow("settings lock is a folder") << lock << "folder" << false;
    }
    void ownFilesThatAreNoFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, placementSaved);
        const QString path = QDir(m_home->path()).filePath(name);
        const QString zero = ZeroDevice(m_home->path());
        QVERIFY(Plant(path, kind, zero));
        const QByteArray before = FileBytes(m_ini);
        m_program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        StartUntilTheFrame();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(::kill(pid_t(m_program->processId()), SIGTERM), 0);
        QVERIFY2(m_program->waitForFinished(30000), "the program did not end");
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 0);
        const QByteArray said = m_program->readAllStandardError();
        if (placementSaved) {
            QVERIFY2(ReadIniEntries(m_ini).contains("Status/Form Width"), said.constData());
        } else {
            // Said why, and the file stays as it was.
            QVERIFY2(said.contains(QFile::encodeName(path)), said.constData());
            QCOMPARE(FileBytes(m_ini), before);
        }
        // Nothing planted was written through: the device is one still.
        QVERIFY(!QFileInfo(zero).isFile());
    }

    // Files the program reads as it starts, as something that is no file:
    // the settings file itself, the history database's journal, the
    // index of saved sign-ins and the file dialogs' record. The program
    // starts and answers, says so where the user loses something, neither
    // reads nor replaces what is there, and a signal still ends it.
    void readFilesThatAreNoFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shows");
        const QString ini = QStringLiteral("config/TAVROLIN/TAVROLIN.ini");
        const QString data = QStringLiteral("data/TAVROLIN/TAVROLIN/");
        QTest::newRow("settings file is a FIFO") << ini << "fifo"
                                                 << "notice";
        QTest::newRow("settings file links to /dev/zero") << ini << "zero"
                                                          << "notice";
        QTest::newRow("settings file is a folder") << ini << "folder"
                                                   << "notice";
        QTest::newRow("history's journal is a FIFO") << data + "tavrolin.sqlite-wal"
                                                     << "fifo"
                                                     << "notice";
        QTest::newRow("sign-ins index is a FIFO") << data + "signins.json"
                                                  << "fifo"
                                                  << "page";
        QTest::newRow("sign-ins index links to /dev/zero") << data + "signins.json"
                                                           << "zero"
                                                           << "page";
        QTest::newRow("file dialogs' record is a FIFO") << "config/TAVROLIN/QtProject.conf"
                                                        << "fifo"
                                                        << "dialog";
    }
    void readFilesThatAreNoFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, shows);
        HttpServer server;
        QVERIFY(server.Start());
        server.Route("/start", [](const HttpServer::Request&) {
            return HttpServer::Response::Html("<title>Start</title>start");
        });
        WriteFile(m_ini, "[Config]\nVersion=100\nStart Page=" +
                             server.url(QStringLiteral("/start")).toEncoded() +
                             "\nMax Form=1\nOpen Page=1\n");
        const QString path = QDir(m_home->path()).filePath(name);
        const QString zero = ZeroDevice(m_home->path());
        QVERIFY(Plant(path, kind, zero));
        struct stat before;
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);
        m_program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        StartProgram();
        if (shows == QLatin1String("notice")) {
            const bool shown = QTest::qWaitFor([&] { return !FrameDialog().isEmpty(); }, 60000);
            QVERIFY2(
                shown,
                qPrintable(QStringLiteral("no message showed; program %1; said: %2")
                               .arg(m_program->state() == QProcess::Running
                                        ? QStringLiteral("runs")
                                        : QStringLiteral("ended with %1")
                                              .arg(m_program->exitStatus() == QProcess::NormalExit
                                                       ? m_program->exitCode()
                                                       : -1),
                                    QString::fromUtf8(m_program->readAllStandardError()))));
        } else {
            // The start page is asked for once the engine, and with it the
            // sign-ins, has loaded.
            QVERIFY2(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 60000),
                     "the start page was not loaded");
        }
        if (shows == QLatin1String("dialog")) {
            // File, then its open item; keys lost before the frame takes
            // input are sent again.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             const QString frame =
                                 VisibleFrameWindows(m_program->processId()).value(0);
                             if (!frame.isEmpty())
                                 Xdotool({QStringLiteral("windowfocus"), frame});
                             Xdotool({QStringLiteral("key"), QStringLiteral("--delay"),
                                      QStringLiteral("300"), QStringLiteral("alt+f"),
                                      QStringLiteral("o")});
                             return QTest::qWaitFor(
                                 [&] {
                                     for (const QString& window : VisibleWindows(
                                              QStringLiteral(".+"), m_program->processId())) {
                                         if (IsDialogWindow(window))
                                             return true;
                                     }
                                     return false;
                                 },
                                 2000);
                         },
                         30000),
                     "the open dialog did not show");
        }
        QCOMPARE(::kill(pid_t(m_program->processId()), SIGTERM), 0);
        QVERIFY2(m_program->waitForFinished(30000), "the program did not end");
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 0);
        if (name.endsWith(QLatin1String(".ini"))) {
            const QByteArray said = m_program->readAllStandardError();
            QVERIFY2(said.contains(QFile::encodeName(path)), said.constData());
        }
        // Left as it was, and nothing was written through it.
        struct stat after;
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
        QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(!QFileInfo(zero).isFile());
    }

    // Closed from its menu, a program that cannot save its placement says so
    // once, in a message, and ends; the settings file is as it was.
    void saveFailureIsSaidAtClose_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("settings lock is a folder") << "lock folder";
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("full disk") << "full";
    }
    void saveFailureIsSaidAtClose()
    {
        QFETCH(QString, cause);
        const QString folder = QFileInfo(m_ini).path();
        const QByteArray before = FileBytes(m_ini);
        const bool root = ::geteuid() == 0;
        if (cause == QLatin1String("lock folder")) {
            QFile::remove(m_ini + QStringLiteral(".lock"));
            QVERIFY(QDir().mkpath(m_ini + QStringLiteral(".lock")));
        } else if (cause == QLatin1String("read-only")) {
            if (root) {
                // Root writes past the mode bits: a read-only mount stops it.
                QCOMPARE(QProcess::execute("mount", {"--bind", folder, folder}), 0);
                m_mounted = folder;
                QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro,bind", folder}), 0);
            } else {
                QVERIFY(
                    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
        } else {
            if (!root)
                QSKIP("needs root to mount a small file system");
            QCOMPARE(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}),
                     0);
            m_mounted = folder;
            WriteFile(m_ini, before);
            // Fills what is left.
            QProcess::execute("dd", {"if=/dev/zero", "of=" + folder + "/filler", "bs=4k"});
        }
        m_program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        StartUntilTheFrame();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_frame}));
        // File, then its end item; keys lost before the frame takes input are
        // sent again.
        QString message;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         Xdotool({QStringLiteral("key"), QStringLiteral("--delay"),
                                  QStringLiteral("300"), QStringLiteral("alt+f"),
                                  QStringLiteral("e")});
                         return QTest::qWaitFor(
                             [&] {
                                 message = FrameDialog();
                                 return !message.isEmpty();
                             },
                             3000);
                     },
                     30000),
                 "no message at close");
        QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), message}));
        QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(m_program->waitForFinished(30000), "the program did not end");
        QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program->exitCode(), 0);
        const QByteArray said = m_program->readAllStandardError();
        QCOMPARE(said.count("tavrolin: "), 1);
        QCOMPARE(FileBytes(m_ini), before);
    }

private:
    // A message box of the program, if one shows.
    QString FrameDialog() const
    {
        for (const QString& window : VisibleFrameWindows(m_program->processId())) {
            if (IsDialogWindow(window))
                return window;
        }
        return QString();
    }

    static QByteArray FileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void StartProgram()
    {
        m_program->start(QStringLiteral(TAVROLIN_EXECUTABLE), {});
        QVERIFY2(m_program->waitForStarted(), qPrintable(m_program->errorString()));
    }

    // The splash comes first; the frame is the window that stays once it is
    // gone. Its window id goes to m_frame.
    void StartUntilTheFrame()
    {
        StartProgram();
        QString splash;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         splash = VisibleFrameWindows().value(0);
                         return !splash.isEmpty();
                     },
                     30000),
                 "no window of the program showed");
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QStringList windows = VisibleFrameWindows();
                         m_frame = windows.size() == 1 && windows.first() != splash
                                       ? windows.first()
                                       : QString();
                         return !m_frame.isEmpty();
                     },
                     30000),
                 "the splash did not give way to the frame");
    }

    QStringList LockDebris() const
    {
        return QFileInfo(m_ini).dir().entryList({QStringLiteral("*.lock*")},
                                                QDir::Files | QDir::System | QDir::Hidden);
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_ini;
    std::unique_ptr<QProcess> m_program;
    QString m_frame;
    QString m_mounted;
};

QTEST_GUILESS_MAIN(SignalsTest)
#include "tst_signals_engine.moc"
