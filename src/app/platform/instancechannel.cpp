#include "app/platform/instancechannel.h"

#include "core/platform/plainfile.h"

#include <cerrno>
#include <functional>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace InstanceChannel {

namespace {

// The running program greets every connection; a start sends its message
// only once greeted, so that a program that was stopped and goes on later
// finds no message from a start that gave up and ran on its own.
constexpr QByteArrayView kGreeting = "HI\n";
constexpr QByteArrayView kAnswer = "OK\n";
// Connections still delivering at one time; more are turned away and try
// again.
constexpr int kMaxPending = 64;
constexpr int kMaxDisplayName = 40;
// Pauses between a start's tries, growing up to the longest.
constexpr int kFirstRetryMs = 20;
constexpr int kLongestRetryMs = 250;

// One incoming connection: it reads at most one message within the time
// allowed and answers once. A message read before the program runs is
// given to `held` and answered only when the server says so.
class Connection : public QObject
{
public:
    using Held = std::function<void(Connection*, const HandOver&)>;
    Connection(QLocalSocket* socket, Server& server, QObject* parent, Held held)
        : QObject(parent), m_socket(socket), m_held(std::move(held))
    {
        socket->setParent(this);
        m_timeout.setSingleShot(true);
        connect(&m_timeout, &QTimer::timeout, this, &Connection::Drop);
        m_timeout.start(kReceiveTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, &server] { Read(server); });
        connect(socket, &QLocalSocket::disconnected, this, &Connection::Drop);
        socket->write(kGreeting.data(), kGreeting.size());
        socket->flush();
        Read(server);
    }

private:
    void Read(Server& server)
    {
        if (m_done)
            return;
        const qint64 wanted = m_expected ? HeaderSize() + *m_expected : HeaderSize();
        m_buffer += m_socket->read(wanted - m_buffer.size());
        if (!m_expected && m_buffer.size() >= HeaderSize()) {
            m_expected = AnnouncedLength(m_buffer);
            if (!m_expected || *m_expected > kMaxMessageBytes - HeaderSize()) {
                Drop();
                return;
            }
            m_buffer += m_socket->read(HeaderSize() + *m_expected - m_buffer.size());
        }
        if (!m_expected || m_buffer.size() < HeaderSize() + *m_expected)
            return;
        // Bytes beyond the announced length make the message a fault.
        if (m_socket->bytesAvailable() > 0) {
            Drop();
            return;
        }
        const std::optional<HandOver> message = Decode(m_buffer);
        if (!message) {
            Drop();
            return;
        }
        m_done = true;
        m_timeout.stop();
        if (!server.isOpen()) {
            m_held(this, *message);
            return;
        }
        Answer();
        emit server.HandedOver(*message);
    }

public:
    void Answer()
    {
        m_socket->write(kAnswer.data(), kAnswer.size());
        m_socket->flush();
        m_socket->disconnectFromServer();
    }

private:
    void Drop()
    {
        m_done = true;
        m_timeout.stop();
        m_socket->disconnect(this);
        m_socket->abort();
        deleteLater();
    }

    QLocalSocket* m_socket;
    Held m_held;
    QTimer m_timeout;
    QByteArray m_buffer;
    std::optional<qint64> m_expected;
    bool m_done = false;
};

} // namespace

QString SocketPath(const QString& runtimeDir, const QString& display, const QString& settingsDir)
{
    QString name;
    for (const QChar c : display.left(kMaxDisplayName))
        name += c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':' ? c : QChar(u'_');
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(settingsDir).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(12);
    return QDir(runtimeDir).filePath(QStringLiteral("tavrolin/%1-%2").arg(name, hash));
}

bool MakePrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info = {};
    // lstat: a link planted in its place must not be followed.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

bool PeerIsThisUser(qintptr socketDescriptor)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) !=
            0 ||
        size != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}

Delivery Send(const QString& path, const HandOver& message, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError ||
            error == QLocalSocket::ConnectionRefusedError)
            return Delivery::NobodyListens;
        return Delivery::NoAnswer;
    }
    QByteArray greeting;
    while (greeting.size() < kGreeting.size()) {
        if (!socket.bytesAvailable() &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return socket.state() == QLocalSocket::UnconnectedState && !deadline.hasExpired()
                       ? Delivery::Closed
                       : Delivery::NoAnswer;
        greeting += socket.read(kGreeting.size() - greeting.size());
    }
    if (greeting != kGreeting)
        return Delivery::NoAnswer;
    socket.write(Encode(message));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return Delivery::NoAnswer;
    }
    QByteArray answer;
    while (answer.size() < kAnswer.size()) {
        if (!socket.bytesAvailable() &&
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return Delivery::NoAnswer;
        answer += socket.read(kAnswer.size() - answer.size());
    }
    return answer == kAnswer ? Delivery::Delivered : Delivery::NoAnswer;
}

Server::Server(QObject* parent) : QObject(parent), m_connections(new QObject(this)) {}

Server::~Server()
{
    // The socket file goes with the program, so that the next start needs
    // no clean-up.
    if (m_server)
        m_server->close();
}

bool Server::isListening() const
{
    return m_server && m_server->isListening();
}

Outcome Server::Start(const QString& path, const HandOver& message, int waitMs)
{
    if (!MakePrivateFolder(QFileInfo(path).absolutePath()))
        return Outcome::Unavailable;
    const QString lockPath = path + QStringLiteral(".lock");
    if (!PlainFile::LockUsable(lockPath))
        return Outcome::Unavailable;
    m_lock = std::make_unique<QLockFile>(lockPath);
    // A live holder's lock never ages; a dead one's is taken over at once.
    m_lock->setStaleLockTime(0);
    const bool fits = Encode(message).size() <= kMaxMessageBytes;
    const QDeadlineTimer deadline(waitMs);
    int pause = kFirstRetryMs;
    for (;;) {
        if (m_lock->tryLock(0)) {
            // Nobody runs: the socket, if any, is a crashed run's.
            QLocalServer::removeServer(path);
            return Listen(path) ? Outcome::Serving : Outcome::Unavailable;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return Outcome::Unavailable;
        if (!fits)
            return Outcome::TooLong;
        // A program that is starting greets once its frame shows; one that
        // is crowded or ending turns the start away, and it looks again.
        if (Send(path, message, static_cast<int>(qMax<qint64>(deadline.remainingTime(), 1))) ==
            Delivery::Delivered)
            return Outcome::HandedOver;
        if (deadline.hasExpired())
            return Outcome::NoAnswer;
        QThread::msleep(static_cast<unsigned long>(
            qMin<qint64>(pause, qMax<qint64>(deadline.remainingTime(), 1))));
        pause = qMin(pause * 2, kLongestRetryMs);
    }
}

qint64 Server::HolderPid() const
{
    qint64 pid = 0;
    QString host;
    QString name;
    if (m_lock && !m_lock->isLocked() && m_lock->getLockInfo(&pid, &host, &name))
        return pid;
    return 0;
}

bool Server::Listen(const QString& path)
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &Server::Accept);
    }
    m_path = path;
    return m_server->listen(path);
}

void Server::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        const bool crowded = m_connections->children().size() >= kMaxPending;
        if (crowded || !PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_open || m_reading) {
            Greet(socket);
            continue;
        }
        socket->setParent(m_connections);
        m_waiting.append(socket);
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_waiting.removeOne(socket);
            socket->deleteLater();
        });
    }
}

void Server::Greet(QLocalSocket* socket)
{
    new Connection(socket, *this, m_connections, [this](Connection* from, const HandOver& message) {
        m_held.append({from, message});
        emit Announced(message);
    });
}

void Server::GreetWaiting()
{
    for (QLocalSocket* socket : std::exchange(m_waiting, {})) {
        socket->disconnect(this);
        Greet(socket);
    }
}

void Server::ReadEarly()
{
    m_reading = true;
    GreetWaiting();
}

void Server::Open()
{
    m_open = true;
    // In the order they came; a start that gave up meanwhile has gone.
    for (const HeldMessage& held : std::exchange(m_held, {})) {
        if (held.from) {
            static_cast<Connection*>(held.from.data())->Answer();
            emit HandedOver(held.message);
        }
    }
    GreetWaiting();
}

void Server::Close()
{
    m_open = false;
    m_reading = false;
    // Never answered: those starts try again and run on their own.
    m_held.clear();
    if (m_server)
        m_server->close();
    m_waiting.clear();
    // Aborting closes the sockets at once; their objects go with the loop.
    for (QLocalSocket* socket : m_connections->findChildren<QLocalSocket*>()) {
        socket->disconnect();
        socket->abort();
    }
    for (QObject* child : m_connections->children())
        child->deleteLater();
}

void Server::StepAside()
{
    Close();
    m_lock.reset();
}

} // namespace InstanceChannel
