#pragma once

#include "core/platform/handovermessage.h"

#include <memory>
#include <optional>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The private channel through which a second start hands its addresses to
// the program already running for the same user, display and settings: a
// local socket in a folder of the user's runtime folder that only the user
// may enter.
namespace InstanceChannel {

// How long a connection may take to deliver its message.
constexpr int kReceiveTimeoutMs = 5000;

// <runtimeDir>/tavrolin/<display>-<hash of the settings folder>.
QString SocketPath(const QString& runtimeDir, const QString& display, const QString& settingsDir);
// Makes the socket's folder, private to the user; false when it exists and
// is not a folder of the user's own that only the user can enter.
bool MakePrivateFolder(const QString& folder);
// True when the process at the other end of a connected local socket runs
// as this process's user.
bool PeerIsThisUser(qintptr socketDescriptor);

enum class Outcome
{
    // The running program took the message; this start is done.
    HandedOver,
    // No program was running: this one holds the channel and listens now.
    Serving,
    // A program runs but did not take the message in the time allowed.
    NoAnswer,
    // A program runs, and the message is over the size it would take.
    TooLong,
    // The channel could not be set up (no private folder, no socket).
    Unavailable,
};

enum class Delivery
{
    // The program took the message.
    Delivered,
    // Nobody listens there (no socket, or a stale one).
    NobodyListens,
    // The program closed the connection before it greeted: it is ending.
    Closed,
    // No greeting or answer in time, or the connection broke after the greeting.
    NoAnswer,
};

// Connects to a program listening at `path` and hands `message` over.
Delivery Send(const QString& path, const HandOver& message, int timeoutMs);

// The listening end: one per program. Every well-formed message from the
// same user comes out as HandedOver; anything else is dropped. Connections
// wait ungreeted until ReadEarly or Open, and a message read before Open is
// only announced: a program that might still stop on a start-up error
// answers, and so takes, no addresses it would lose.
class Server : public QObject
{
    Q_OBJECT

public:
    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    // Hands `message` to a program running at `path`, or starts listening
    // there when none does, replacing a socket left by a run that crashed.
    // The program holds a lock file beside the socket for as long as it
    // runs: a start that finds it held tries again until the holder takes
    // the message or its process is gone, within `waitMs`.
    Outcome Start(const QString& path, const HandOver& message, int waitMs);
    bool Listen(const QString& path);
    bool isListening() const;
    // The program is about to run: greet the connections that wait and
    // those to come, read their messages and announce them, answering none.
    void ReadEarly();
    // The program runs: the messages announced are answered and handed over
    // in the order they came, then every connection is greeted and answered.
    void Open();
    bool isOpen() const { return m_open; }
    // The program ends: stop listening and drop every connection. The lock
    // stays until this object goes, so that no start runs a frame while
    // this program still ends.
    void Close();
    // The program stops before it ran (a start-up error): it closes and
    // gives the lock up, so that a start meanwhile runs in its place.
    void StepAside();
    // The process that holds the channel's lock, 0 when unknown.
    qint64 HolderPid() const;

signals:
    void HandedOver(const InstanceChannel::HandOver& message);
    // Read after ReadEarly; HandedOver follows at Open, unless the start
    // has gone by then or the program stops.
    void Announced(const InstanceChannel::HandOver& message);

private:
    void Accept();
    void Greet(QLocalSocket* socket);
    void GreetWaiting();

    QLocalServer* m_server = nullptr;
    // Parent of the connections still delivering.
    QObject* m_connections;
    // Ungreeted sockets, children of m_connections until Open.
    QList<QLocalSocket*> m_waiting;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_open = false;
    bool m_reading = false;
    struct HeldMessage
    {
        QPointer<QObject> from;
        HandOver message;
    };
    // Read before Open, answered then.
    QList<HeldMessage> m_held;
};

} // namespace InstanceChannel
