/*
 * Serves scripted HTTP responses from the event loop of the thread it lives in. Each connection's
 * bytes collect in m_buffers until onReadyRead can cut out a whole request, which is recorded,
 * announced and matched to a handler by path. Respond then sends the answer at once, trickles it
 * by timer, or parks all or part of it in m_held until ReleaseHeld. Start has to succeed before
 * port() and url() give a usable address.
 */
#include "support/app/httpserver.h"

#include <algorithm>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

HttpServer::Response HttpServer::Response::Html(const QByteArray& html)
{
    Response r;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
    r.body = html;
    return r;
}

HttpServer::HttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpServer::onNewConnection);
}

HttpServer::~HttpServer() = default;

bool HttpServer::Start()
{
    // Port 0 lets the system pick a free one, so parallel test runs don't collide.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 HttpServer::port() const
{
    return m_server->serverPort();
}

QUrl HttpServer::url(const QString& path) const
{
    // The path goes in last, so a %20 inside it isn't taken for a placeholder.
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void HttpServer::Route(const QByteArray& path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

void HttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may hold part of a request or several; an incomplete rest stays in the buffer for
    // the next readyRead.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        // "GET /a?x=1 HTTP/1.1" gives method GET, path /a and query x=1; the trim drops the \r
        // left by splitting at \n.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const int q = target.indexOf('?');
        request.path = q < 0 ? target : target.left(q);
        request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // Without the header this is 0. With headerEnd 60 and length 5, 69 bytes must have
        // arrived, 4 of them the separator.
        const int length = request.headers.value("content-length").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);

        // Recorded before the signal and the handler, so both find this request last in
        // requests().
        m_requests.append(request);
        emit RequestSeen(request.path);
        const auto route = m_routes.constFind(request.path);
        Response response;
        if (route != m_routes.constEnd()) {
            response = (*route)(request);
        } else {
            response = Response::Html("<html><head><title>Not Found</title></head></html>");
            response.status = 404;
        }
        Respond(socket, response);
    }
}

void HttpServer::Respond(QTcpSocket* socket, const Response& response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
        // A route may state its own length, which then stands even if it differs from the body's
        // size.
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    if (!hasLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\n\r\n";
    // Head and body wait together and go out in one write; the chunk, hold and drop settings below
    // don't apply.
    if (response.holdHead) {
        m_held.append(qMakePair(QPointer<QTcpSocket>(socket), head + response.body));
        return;
    }
    socket->write(head);
    // The default Content-Length counts the whole body: with 1000 bytes and dropAfter 300, the
    // client is promised 1000 and gets 300 before the close.
    const QByteArray body = response.dropConnection && response.dropAfter > 0
                                ? response.body.left(response.dropAfter)
                                : response.body;
    const bool drop = response.dropConnection;
    if (response.chunkSize <= 0 && response.holdAfter >= 0) {
        socket->write(body.left(response.holdAfter));
        m_held.append(qMakePair(QPointer<QTcpSocket>(socket), body.mid(response.holdAfter)));
        return;
    }
    if (response.chunkSize <= 0) {
        socket->write(body);
        if (drop)
            socket->disconnectFromHost();
        return;
    }
    // Trickle the body; stop quietly if the peer goes away.
    QPointer<QTcpSocket> guarded(socket);
    // Shared, because the slot holds its captures as const copies and must carry the position from
    // tick to tick.
    auto offset = std::make_shared<int>(0);
    auto* timer = new QTimer(socket);
    timer->setInterval(response.chunkDelayMs);
    const int chunk = response.chunkSize;
    connect(timer, &QTimer::timeout, socket, [guarded, offset, timer, body, chunk, drop] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        guarded->write(body.mid(*offset, chunk));
        *offset += chunk;
        // 10 bytes in chunks of 4 go out as 4, 4 and 2; the offset is then 12 and the timer stops.
        if (*offset >= body.size()) {
            timer->stop();
            if (drop)
                guarded->disconnectFromHost();
        }
    });
    timer->start();
}

void HttpServer::ReleaseHeld()
{
    // Emptied first, so a second call can't send the same rest twice.
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, rest] : held) {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            socket->write(rest);
    }
}

int HttpServer::heldCount() const
{
    // An entry whose socket has been deleted stays in the list until the next release but isn't
    // counted.
    return static_cast<int>(std::count_if(m_held.cbegin(), m_held.cend(),
                                          [](const auto& held) { return !held.first.isNull(); }));
}
