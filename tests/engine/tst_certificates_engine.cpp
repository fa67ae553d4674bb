/*
 * Checks that a real engine page refuses to load from an HTTPS server whose certificate no
 * authority has signed. The setup step makes a key and certificate with the openssl tool, hands
 * both to a local server and starts it listening, so they must be in place before the first
 * connection. The test then loads the server's address twice in one page and compares what the
 * engine reports with the request count kept on the server's side.
 */
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "support/app/scriptedprompts.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEngineCertificateError>

namespace {
// HTTPS on 127.0.0.1 with a self-signed certificate made for the test.
class TlsServer : public QTcpServer
{
public:
    QSslCertificate certificate;
    QSslKey key;
    int requests = 0;
    int handshakes = 0;

protected:
    // QTcpServer calls this for each new connection. The socket is a child of the server, so one
    // still open is deleted with it.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(certificate);
        socket->setPrivateKey(key);
        connect(socket, &QSslSocket::encrypted, this, [this] { ++handshakes; });
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            // Only decrypted bytes arrive here, so a client that gives up over the certificate
            // leaves the count at 0.
            ++requests;
            const QByteArray body = "<html><head><title>Secret</title></head></html>";
            // The connection stays open after the reply, so the length tells the client where the
            // body ends.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
        });
        // Deletion is deferred because the socket is still emitting its own signal.
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }
};
} // namespace

class tst_EngineCertificates : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void initTestCase();
    void selfSignedIsRefused();

private:
    QTemporaryDir m_keys;
    TlsServer m_server;
};

void tst_EngineCertificates::initTestCase()
{
    QVERIFY(QSslSocket::supportsSsl());
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    QVERIFY2(!openssl.isEmpty(), "the test makes its certificate with the openssl tool");
    const QString keyPath = m_keys.filePath(QStringLiteral("key.pem"));
    const QString certPath = m_keys.filePath(QStringLiteral("cert.pem"));
    QProcess make;
    // The address is also given as subjectAltName, so the name matches and the unknown issuer is
    // left as the error. With -nodes the key is written unencrypted and loads without a
    // passphrase.
    make.start(openssl,
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath});
    QVERIFY(make.waitForFinished(60000));
    QCOMPARE(make.exitCode(), 0);
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    QVERIFY(certFile.open(QIODevice::ReadOnly));
    QVERIFY(keyFile.open(QIODevice::ReadOnly));
    m_server.certificate = QSslCertificate(&certFile, QSsl::Pem);
    m_server.key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    // A file that does not parse gives a null object, not an error.
    QVERIFY(!m_server.certificate.isNull());
    QVERIFY(!m_server.key.isNull());
    // Port 0 lets the system pick a free port, read back later through serverPort().
    QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
}

// Nothing is accepted silently and nobody is asked: the engine shows its
// error page and the server never sees the request.
void tst_EngineCertificates::selfSignedIsRefused()
{
    ScriptedPrompts prompts;
    // Locals are destroyed in reverse order: the page goes before its profile, and the profile
    // before the prompts it was given.
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/certificates"));
    engine.setPrompts(&prompts);
    EnginePage page(engine);
    QList<QPair<QUrl, QWebEngineCertificateError::Type>> errors;
    connect(&page, &QWebEnginePage::certificateError, this,
            [&errors](const QWebEngineCertificateError& error) {
                // Only records the error; it neither accepts nor rejects it.
                errors.append({error.url(), error.type()});
            });
    const QUrl address(QStringLiteral("https://127.0.0.1:%1/").arg(m_server.serverPort()));
    QVERIFY(!LoadAndWait(&page, address));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(errors.first().second, QWebEngineCertificateError::CertificateAuthorityInvalid);
    QCOMPARE(m_server.requests, 0);
    QVERIFY(page.title() != QStringLiteral("Secret"));
    const QString shown = EvaluateJs(&page, QStringLiteral("document.body.innerText")).toString();
    QVERIFY2(shown.contains(QStringLiteral("ERR_CERT_AUTHORITY_INVALID")), qPrintable(shown));
    QVERIFY(prompts.questions.isEmpty());

    // Asking again does not slip through on a remembered answer.
    errors.clear();
    QVERIFY(!LoadAndWait(&page, address));
    // The list was emptied first, so this one error comes from the second load.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(m_server.requests, 0);
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineCertificates)
#include "tst_certificates_engine.moc"
