#include "app/platform/instancechannel.h"
#include "support/core/warnings.h"

#include <memory>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace InstanceChannel;

Q_DECLARE_METATYPE(InstanceChannel::HandOver)

namespace {

QByteArray Length(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray String(const QByteArray& utf8)
{
    return Length(static_cast<quint32>(utf8.size())) + utf8;
}

QByteArray Message(const QByteArray& payload)
{
    return "TVROPEN2" + Length(static_cast<quint32>(payload.size())) + payload;
}

// A socket file bound and listened on by nobody, as a killed program leaves it.
bool LeaveStaleSocket(const QString& path, bool keepListening, int* descriptor = nullptr)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return false;
    if (keepListening) {
        ::listen(fd, 4);
        *descriptor = fd;
        return true;
    }
    ::close(fd);
    return true;
}

// Sends `bytes` on a fresh connection and waits until the program closes it;
// gives back what it answered.
QByteArray SendRaw(const QString& path, const QByteArray& bytes)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(5000))
        return "not connected";
    socket.write(bytes);
    QByteArray answer;
    const bool closed = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState;
        },
        10000);
    return closed ? answer + socket.readAll() : QByteArray("left open");
}

} // namespace

class InstanceChannelTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("tavrolin/x"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<HandOver>("message");
        QTest::newRow("none") << HandOver{QStringLiteral("/home/u"), {}};
        QTest::newRow("several") << HandOver{QStringLiteral("/home/u"),
                                             {"a.htm", "https://example.org/?q=1#x", ""}};
        QTest::newRow("Japanese and blanks")
            << HandOver{QStringLiteral("/home/u/ページ"), {"新しい フォルダー/a.htm", " "}};
        QTest::newRow("X11 startup id")
            << HandOver{QStringLiteral("/w"), {"a"}, "launcher-1234-host-tavrolin-0_TIME567890"};
        QTest::newRow("Wayland token")
            << HandOver{QStringLiteral("/w"), {}, QString(kMaxTokenBytes, u'x')};
    }
    void roundTrip()
    {
        QFETCH(HandOver, message);
        const std::optional<HandOver> back = Decode(Encode(message));
        QVERIFY(back);
        QCOMPARE(*back, message);
    }

    void refusesMalformedMessages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = String("/w") + Length(1) + String("a") + String("t_TIME1");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("other header") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("short payload") << QByteArray(Message(good).chopped(1));
        QTest::newRow("length says more") << QByteArray("TVROPEN2" + Length(99) + good);
        QTest::newRow("earlier format")
            << QByteArray("TVROPEN1" + Length(15) + String("/w") + Length(1) + String("a"));
        QTest::newRow("trailing bytes") << QByteArray(Message(good + "z"));
        QTest::newRow("string past the end")
            << Message(String("/w") + Length(1) + Length(50) + "a");
        QTest::newRow("count past the end") << Message(String("/w") + Length(0x7fffffff));
        QTest::newRow("invalid UTF-8") << Message(String("/w") + Length(1) + String("\xff\xfe"));
        QTest::newRow("NUL in an address")
            << Message(String("/w") + Length(1) + String(QByteArray("a\0b", 3)));
        QTest::newRow("no count") << Message(String("/w"));
        QTest::newRow("no token") << Message(String("/w") + Length(1) + String("a"));
        QTest::newRow("token too long")
            << Message(String("/w") + Length(0) + String(QByteArray(kMaxTokenBytes + 1, 'x')));
        QTest::newRow("line break in the token")
            << Message(String("/w") + Length(0) + String("a\nb"));
        QTest::newRow("non-ASCII token") << Message(String("/w") + Length(0) + String("ト"));
    }
    void refusesMalformedMessages()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!Decode(bytes));
        QVERIFY(Decode(Message(String("/w") + Length(1) + String("a") + String("t_TIME1"))));
    }

    // A start never sends a token the program would refuse: it goes
    // without one.
    void unfitTokenIsLeftOut()
    {
        const std::optional<HandOver> back =
            Decode(Encode({QStringLiteral("/w"), {"a"}, QStringLiteral("a\nb")}));
        QVERIFY(back);
        QCOMPARE(back->arguments, QStringList{"a"});
        QCOMPARE(back->activationToken, QString());
    }

    void socketPathNamesDisplayAndSettings()
    {
        const QString a = SocketPath("/run/user/1", "xcb-:0", "/home/u/.config");
        QCOMPARE(a, SocketPath("/run/user/1", "xcb-:0", "/home/u/.config/"));
        QVERIFY(a.startsWith("/run/user/1/tavrolin/xcb-:0-"));
        QVERIFY(a != SocketPath("/run/user/1", "xcb-:1", "/home/u/.config"));
        QVERIFY(a != SocketPath("/run/user/1", "xcb-:0", "/tmp/other"));
        // A Wayland socket given as a path stays one file name.
        QVERIFY(!SocketPath("/r", "wayland-/run/w/0", "/c").mid(3).contains("/run/"));
    }

    void privateFolder()
    {
        const QString folder = m_dir->filePath("open");
        QVERIFY(QDir().mkpath(folder));
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        QVERIFY(MakePrivateFolder(folder));
        struct stat info = {};
        ::stat(QFile::encodeName(folder).constData(), &info);
        QCOMPARE(info.st_mode & 0777, 0700u);
        // A link in the folder's place is never followed.
        const QString link = m_dir->filePath("link");
        QVERIFY(QFile::link(folder, link));
        QVERIFY(!MakePrivateFolder(link));
    }

    void secondStartHandsOverToTheFirst()
    {
        Server first;
        QSignalSpy received(&first, &Server::HandedOver);
        QCOMPARE(first.Start(m_path, {"/w", {"ignored"}}, 3000), Outcome::Serving);
        first.Open();
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(QFileInfo(m_path).path()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0700u);

        Server second;
        const HandOver message{"/home/u", {"c.htm", "https://example.org/"}};
        // The answer needs the first one's event loop, which Start does not
        // run; a helper thread stands in for the second process.
        Outcome outcome = Outcome::Unavailable;
        QThread* sender = QThread::create([&] { outcome = second.Start(m_path, message, 5000); });
        sender->start();
        QTRY_VERIFY(sender->isFinished());
        delete sender;
        QCOMPARE(outcome, Outcome::HandedOver);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().value<HandOver>(), message);
        QVERIFY(!second.isListening());
    }

    // A start that gave up on a stopped program must not reach it later: the
    // program would open the addresses the start has opened on its own.
    void startThatGaveUpIsNotActedOnLater()
    {
        Server first;
        QSignalSpy received(&first, &Server::HandedOver);
        QCOMPARE(first.Start(m_path, {}, 3000), Outcome::Serving);
        first.Open();
        Server second;
        Outcome outcome = Outcome::Unavailable;
        QThread* sender = QThread::create([&] {
            outcome = second.Start(m_path, {"/w", {"a"}}, 500);
        });
        sender->start();
        // The first one's event loop stands still, as a stopped program's.
        QVERIFY(sender->wait(10000));
        delete sender;
        QCOMPARE(outcome, Outcome::NoAnswer);
        QTest::qWait(200);
        QCOMPARE(received.size(), 0);
    }

    // Until the program runs, a start waits ungreeted; its addresses come
    // once the program opens the channel.
    void startWaitsUntilTheProgramRuns()
    {
        Server first;
        QSignalSpy received(&first, &Server::HandedOver);
        QCOMPARE(first.Start(m_path, {}, 3000), Outcome::Serving);
        Server second;
        Outcome outcome = Outcome::Unavailable;
        QThread* sender = QThread::create([&] {
            outcome = second.Start(m_path, {"/w", {"a"}}, 20000);
        });
        sender->start();
        QTRY_COMPARE(first.findChildren<QLocalSocket*>().size(), 1);
        QVERIFY(!sender->isFinished());
        QCOMPARE(received.size(), 0);
        first.Open();
        QTRY_VERIFY(sender->isFinished());
        delete sender;
        QCOMPARE(outcome, Outcome::HandedOver);
        QCOMPARE(received.size(), 1);
    }

    // Read while the program is about to run (its splash shows), a start's
    // message is announced at once, and answered and handed over only when
    // the program runs, before those that come later.
    void startReadEarlyIsTakenWhenTheProgramRuns()
    {
        Server first;
        QSignalSpy announced(&first, &Server::Announced);
        QSignalSpy received(&first, &Server::HandedOver);
        QCOMPARE(first.Start(m_path, {}, 3000), Outcome::Serving);
        first.ReadEarly();
        const HandOver early{"/w", {"a"}};
        Server second;
        Outcome outcome = Outcome::Unavailable;
        QThread* sender = QThread::create([&] { outcome = second.Start(m_path, early, 20000); });
        sender->start();
        QTRY_COMPARE(announced.size(), 1);
        QCOMPARE(announced.first().first().value<HandOver>(), early);
        QTest::qWait(200);
        QVERIFY(!sender->isFinished());
        QCOMPARE(received.size(), 0);
        first.Open();
        QTRY_VERIFY(sender->isFinished());
        delete sender;
        QCOMPARE(outcome, Outcome::HandedOver);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().value<HandOver>(), early);
        QCOMPARE(announced.size(), 1);
    }

    // A program that stops on a start-up error steps aside before it
    // reports: a start waiting on it, or coming later, runs in its place and
    // nothing is handed to the program that ends, even when it had read
    // the start's message.
    void programThatStopsSendsStartsOnTheirOwn_data()
    {
        QTest::addColumn<bool>("readEarly");
        QTest::newRow("ungreeted") << false;
        QTest::newRow("read early") << true;
    }
    void programThatStopsSendsStartsOnTheirOwn()
    {
        QFETCH(bool, readEarly);
        Server first;
        QSignalSpy received(&first, &Server::HandedOver);
        QSignalSpy announced(&first, &Server::Announced);
        QCOMPARE(first.Start(m_path, {}, 3000), Outcome::Serving);
        if (readEarly)
            first.ReadEarly();
        // The start in a thread of its own, as another process; its server
        // goes with the thread.
        Outcome outcome = Outcome::Unavailable;
        bool listened = false;
        QThread* sender = QThread::create([&] {
            Server second;
            outcome = second.Start(m_path, {"/w", {"a"}}, 20000);
            listened = second.isListening();
        });
        sender->start();
        QTRY_COMPARE(first.findChildren<QLocalSocket*>().size(), 1);
        QTRY_COMPARE(announced.size(), readEarly ? 1 : 0);
        first.StepAside();
        QVERIFY(!first.isListening());
        QTRY_VERIFY(sender->isFinished());
        delete sender;
        QCOMPARE(outcome, Outcome::Serving);
        QVERIFY(listened);
        QCOMPARE(received.size(), 0);
    }

    void crashedRunsSocketIsReplaced()
    {
        QVERIFY(MakePrivateFolder(QFileInfo(m_path).path()));
        QVERIFY(LeaveStaleSocket(m_path, false));
        Server server;
        QCOMPARE(server.Start(m_path, {}, 3000), Outcome::Serving);
        QVERIFY(server.isListening());
        server.Open();
        QSignalSpy received(&server, &Server::HandedOver);
        QCOMPARE(SendRaw(m_path, Encode({"/w", {"a"}})), QByteArray("HI\nOK\n"));
        QCOMPARE(received.size(), 1);
    }

    // A program that runs (it holds the lock) but does not greet is tried
    // until the time is up; the start neither listens nor removes its socket.
    void silentProgramIsLeftAlone()
    {
        QVERIFY(MakePrivateFolder(QFileInfo(m_path).path()));
        QLockFile held(m_path + ".lock");
        QVERIFY(held.tryLock(0));
        int listening = -1;
        // Listens but never accepts, as a hung program does.
        QVERIFY(LeaveStaleSocket(m_path, true, &listening));
        Server server;
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(server.Start(m_path, {"/w", {"a"}}, 1500), Outcome::NoAnswer);
        QVERIFY(waited.elapsed() >= 1400);
        QCOMPARE(server.HolderPid(), QCoreApplication::applicationPid());
        QVERIFY(!server.isListening());
        QVERIFY(QFileInfo::exists(m_path));
        ::close(listening);
    }

    // While the program ends, its lock stays and nobody listens: a start
    // keeps trying and takes over once the lock is gone, never before.
    void startWaitsForAProgramThatEnds()
    {
        QVERIFY(MakePrivateFolder(QFileInfo(m_path).path()));
        auto held = std::make_unique<QLockFile>(m_path + ".lock");
        QVERIFY(held->tryLock(0));
        Outcome outcome = Outcome::Unavailable;
        bool listened = false;
        QThread* sender = QThread::create([&] {
            Server second;
            outcome = second.Start(m_path, {"/w", {"a"}}, 20000);
            listened = second.isListening();
        });
        sender->start();
        QTest::qWait(700);
        QVERIFY(!sender->isFinished());
        held.reset();
        QVERIFY(sender->wait(10000));
        delete sender;
        QCOMPARE(outcome, Outcome::Serving);
        QVERIFY(listened);
    }

    // Over the size the program takes, nothing is sent: the start says so
    // at once instead of waiting for an answer that cannot come.
    void overLongMessageIsNotSent()
    {
        Server first;
        QSignalSpy received(&first, &Server::HandedOver);
        QCOMPARE(first.Start(m_path, {}, 3000), Outcome::Serving);
        first.Open();
        QStringList arguments;
        for (int i = 0; i < 10; ++i)
            arguments.append(QString(120 * 1024, QChar(u'a' + i)));
        Server second;
        Outcome outcome = Outcome::Unavailable;
        QThread* sender = QThread::create([&] {
            outcome = second.Start(m_path, {"/w", arguments}, 20000);
        });
        sender->start();
        QVERIFY(sender->wait(5000));
        delete sender;
        QCOMPARE(outcome, Outcome::TooLong);
        QTest::qWait(100);
        QCOMPARE(received.size(), 0);
        QVERIFY(first.findChildren<QLocalSocket*>().isEmpty());
    }

    void refusesFloodsAndGarbage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("10 MiB") << Message(QByteArray(10 << 20, 'a'));
        QTest::newRow("garbage") << QByteArray(4096, '\xa5');
        QTest::newRow("malformed") << Message(String("/w") + Length(3));
    }
    void refusesFloodsAndGarbage()
    {
        QFETCH(QByteArray, bytes);
        Server server;
        QCOMPARE(server.Start(m_path, {}, 3000), Outcome::Serving);
        server.Open();
        QSignalSpy received(&server, &Server::HandedOver);
        // Greeted, then dropped without an answer.
        QCOMPARE(SendRaw(m_path, bytes), QByteArray("HI\n"));
        QCOMPARE(received.size(), 0);
        // And the channel still serves.
        QCOMPARE(SendRaw(m_path, Encode({"/w", {"a"}})), QByteArray("HI\nOK\n"));
        QCOMPARE(received.size(), 1);
    }

    void refusesOtherUsers()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to connect as another user");
        // A folder anybody may enter, so that only the credential check stands.
        const QString path = m_dir->filePath("open.socket");
        ::chmod(QFile::encodeName(m_dir->path()).constData(), 0777);
        Server server;
        QVERIFY(server.Listen(path));
        server.Open();
        ::chmod(QFile::encodeName(path).constData(), 0777);
        QSignalSpy received(&server, &Server::HandedOver);
        const QByteArray bytes = Encode({"/w", {"a"}});
        const QByteArray socketPath = QFile::encodeName(path);
        const pid_t child = ::fork();
        if (child == 0) {
            // Only system calls from here: nobody connects and reports
            // whether the program answered.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            qstrncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                ::_exit(4);
            if (::write(fd, bytes.constData(), bytes.size()) != bytes.size())
                ::_exit(0);
            char answer[6];
            ::_exit(::read(fd, answer, sizeof answer) > 0 ? 1 : 0);
        }
        QVERIFY(child > 0);
        int status = -1;
        // Once: a reaped child cannot be asked again.
        QVERIFY(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }));
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(received.size(), 0);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(InstanceChannelTest)
#include "tst_instancechannel.moc"
