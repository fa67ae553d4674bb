#pragma once

#include <functional>
#include <memory>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the engine tests. Routes are
// matched by path; a response may trickle its body out in timed chunks to
// stand in for a slow page or a long download.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;                       // without the query
        QByteArray query;                      // after '?', may be empty
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Response
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // When chunkSize > 0 the body is sent chunkSize bytes at a time,
        // chunkDelayMs apart, after the headers.
        int chunkSize = 0;
        int chunkDelayMs = 0;
        // Close the connection once the body (or the first dropAfter bytes
        // of it, when above 0) has gone out: a server that fails midway.
        bool dropConnection = false;
        int dropAfter = 0;
        // When 0 or more (and no chunks), only that many bytes of the body
        // go out; the rest waits for ReleaseHeld(): a page that loads for as
        // long as the test needs.
        int holdAfter = -1;
        // The whole response, headers too, waits for ReleaseHeld(): a server
        // that has not answered yet.
        bool holdHead = false;

        static Response Html(const QByteArray& html);
    };

    using Handler = std::function<Response(const Request&)>;

    explicit HttpServer(QObject* parent = nullptr);
    ~HttpServer() override;

    // Listens on 127.0.0.1 at a free port; false when it could not.
    bool Start();
    quint16 port() const;
    QUrl url(const QString& path) const;

    void Route(const QByteArray& path, Handler handler);
    // Sends the rest of every held body.
    void ReleaseHeld();
    // Responses now waiting for ReleaseHeld().
    int heldCount() const;
    // Requests seen so far, in order.
    const QList<Request>& requests() const { return m_requests; }
    void ClearRequests() { m_requests.clear(); }

signals:
    void RequestSeen(const QByteArray& path);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void Respond(QTcpSocket* socket, const Response& response);

    QTcpServer* m_server = nullptr;
    QHash<QByteArray, Handler> m_routes;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
};
