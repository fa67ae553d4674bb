// Runs the real program on the test's own X display (Xvfb) with a temporary
// configuration folder and ends it with signals, as a session logout, a
// closed terminal or Ctrl+C would.
#include "platform/settings.h"
#include "support/realprogram.h"
#include "support/temporarysettings.h"
#include "support/warnings.h"

#include <csignal>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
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

private:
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
};

QTEST_GUILESS_MAIN(SignalsTest)
#include "tst_signals.moc"
