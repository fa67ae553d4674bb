// The real program, started as a user starts it, blocks what the system's
// lists name in the pages it opens, and lets it through when the settings
// file says so: for every site (Block Content=0) or for the page's own.
#include "support/app/httpserver.h"
#include "support/app/realprogram.h"
#include "support/core/warnings.h"

#include <QProcess>
#include <QtTest>

namespace {

constexpr int kStartTimeout = 60000;

// EasyPrivacy's rules name both.
const char* const kTrackers[] = {"/adstrack.js", "/pixel.track"};

} // namespace

class AdblockProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void initTestCase();
    void cleanup();
    void settingsDecide_data();
    void settingsDecide();

private:
    QProcess* Start(const QStringList& arguments);

    std::unique_ptr<ProgramHome> m_home;
    HttpServer m_server;
    QList<QProcess*> m_started;
};

void AdblockProgramTest::initTestCase()
{
    if (const QString missing = ProgramCannotBeWatched(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    m_server.Route("/page", [](const HttpServer::Request&) {
        return HttpServer::Response::Html("<title>Trackers</title>"
                                          "<script src='/adstrack.js'></script>"
                                          "<img src='/pixel.track'><img src='/last.png'>");
    });
    QVERIFY(m_server.Start());
}

void AdblockProgramTest::cleanup()
{
    for (QProcess* program : m_started) {
        if (program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(10000);
        }
        delete program;
    }
    m_started.clear();
    m_home.reset();
}

QProcess* AdblockProgramTest::Start(const QStringList& arguments)
{
    auto* program = new QProcess;
    m_started.append(program);
    program->setProcessEnvironment(m_home->environment());
    program->setWorkingDirectory(m_home->path());
    program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program->start(QStringLiteral(TAVROLIN_EXECUTABLE), arguments);
    program->waitForStarted();
    return program;
}

void AdblockProgramTest::settingsDecide_data()
{
    QTest::addColumn<QByteArray>("browser");
    QTest::addColumn<bool>("blocked");
    QTest::newRow("on by default") << QByteArray() << true;
    QTest::newRow("switched on") << QByteArray("Block Content=1\n") << true;
    QTest::newRow("switched off") << QByteArray("Block Content=0\n") << false;
    QTest::newRow("off for the site")
        << QByteArray("Block Content Off Sites=a.test 127.0.0.1\n") << false;
    QTest::newRow("off for another site") << QByteArray("Block Content Off Sites=a.test\n") << true;
}

void AdblockProgramTest::settingsDecide()
{
    QFETCH(QByteArray, browser);
    QFETCH(bool, blocked);
    m_home = std::make_unique<ProgramHome>();
    QByteArray settings = "[Config]\nVersion=100\nStart Page=\nMax Form=1\nOpen Page=0\n";
    if (!browser.isEmpty())
        settings += "[Browser]\n" + browser;
    QVERIFY(m_home->WriteSettings(settings));
    m_server.ClearRequests();
    // The page comes through a second start once the frame is up: the lists
    // are read behind the splash, so that the first page meets them.
    QProcess* first = Start({});
    // Looked at once a turn: the splash bears the frame's title and is gone a
    // moment before the frame shows, so a second look may find neither.
    QVERIFY(QTest::qWaitFor([&] { return !VisibleFrameWindows(first->processId()).isEmpty(); },
                            kStartTimeout));
    QProcess* second = Start({m_server.url(QStringLiteral("/page")).toString()});
    QVERIFY(second->waitForFinished(kStartTimeout));
    QCOMPARE(second->exitCode(), 0);
    const auto seen = [this](const char* path) {
        for (const HttpServer::Request& request : m_server.requests()) {
            if (request.path == path)
                return true;
        }
        return false;
    };
    // The last picture comes after the others in the page.
    QTRY_VERIFY_WITH_TIMEOUT(seen("/last.png"), kStartTimeout);
    QTest::qWait(500);
    for (const char* path : kTrackers)
        QVERIFY2(seen(path) != blocked, path);
}

QTEST_GUILESS_MAIN(AdblockProgramTest)
#include "tst_adblock_program_engine.moc"
