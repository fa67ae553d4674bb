#include "browser/engine.h"
#include "browser/engineprofile.h"
#include "browser/engineversion.h"
#include "support/enginetest.h"
#include "support/httpserver.h"
#include "support/warnings.h"

#include <QDir>
#include <QtTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

// Clearing the engine's data on a real profile removes what it says and
// nothing else.
class EngineClearDataTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route("/set", [](const HttpServer::Request&) {
            HttpServer::Response response = HttpServer::Response::Html(
                "<title>set</title><script>localStorage.setItem('kept', 'yes');</script>");
            response.headers.append(
                qMakePair(QByteArray("Set-Cookie"), QByteArray("visit=1; Max-Age=3600; Path=/")));
            return response;
        });
        m_server.Route("/check", [](const HttpServer::Request&) {
            return HttpServer::Response::Html("<title>check</title>");
        });
    }
    void init() { FailOnUnexpectedWarnings(); }

    void clearsWhatItSaysAndNothingElse()
    {
        // Within the test's own folder, which goes when the process ends:
        // the engine may still be writing the profile's files for a moment
        // after its last page and profile have gone.
        const QString root = EngineTestRoot() + QStringLiteral("/cleardata");
        QString storage;
        {
            EngineProfile profile(root);
            storage = profile.storagePath();
            QWebEnginePage page(profile.profile());
            QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/set"))));
            QCOMPARE(EvaluateJs(&page, QStringLiteral("localStorage.getItem('kept')")).toString(),
                     QStringLiteral("yes"));
            QCOMPARE(CookieOfCheck(page), QByteArray("visit=1"));
            profile.refusals().Remember(QUrl(QStringLiteral("http://127.0.0.1/")), 1);

            // The cache and the answers go; the cookie and the storage stay.
#if TAVROLIN_ENGINE_AT_LEAST(6, 7)
            QSignalSpy cleared(profile.profile(), &QWebEngineProfile::clearHttpCacheCompleted);
#endif
            profile.ClearData(EngineData::Cache | EngineData::Permissions);
            QVERIFY(!profile.refusals().Refused(QUrl(QStringLiteral("http://127.0.0.1/")), 1));
#if TAVROLIN_ENGINE_AT_LEAST(6, 7)
            // A load while the engine clears may never finish: the engine
            // says when it is done.
            QVERIFY(!cleared.isEmpty() || cleared.wait(kEngineTimeout));
#endif
            // The cache is cleared in the background, and a load meanwhile
            // may never finish: tried again until one does. A cookie lost
            // fails at once rather than being asked for until the time runs
            // out.
            QByteArray cookie = kNotLoaded;
            for (int tries = 0; tries < 18 && cookie == kNotLoaded; ++tries)
                cookie = CookieOfCheck(page, 5000);
            QCOMPARE(cookie, QByteArray("visit=1"));
            QVERIFY(!QFile::exists(
                QDir(storage).filePath(QLatin1String(EngineProfile::kClearSiteDataNote))));

            // The cookies go at once, the storage at the next start.
            profile.ClearData(EngineData::CookiesAndSiteData);
            QTRY_COMPARE_WITH_TIMEOUT(CookieOfCheck(page), QByteArray(), kEngineTimeout);
            QVERIFY(QFile::exists(
                QDir(storage).filePath(QLatin1String(EngineProfile::kClearSiteDataNote))));
            QVERIFY(QDir(storage).exists(QStringLiteral("Local Storage")));
        }
        EngineProfile again(root);
        again.profile();
        QVERIFY(!QDir(storage).exists(QStringLiteral("Local Storage")));
        QVERIFY(!QFile::exists(
            QDir(storage).filePath(QLatin1String(EngineProfile::kClearSiteDataNote))));
        QWebEnginePage page(again.profile());
        QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/check"))));
        QCOMPARE(
            EvaluateJs(&page, QStringLiteral("String(localStorage.getItem('kept'))")).toString(),
            QStringLiteral("null"));
    }

private:
    static constexpr const char* kNotLoaded = "(not loaded)";
    // The Cookie header of a fresh request to /check.
    QByteArray CookieOfCheck(QWebEnginePage& page, int timeoutMs = kEngineTimeout)
    {
        m_server.ClearRequests();
        // A new address each time: a load of the address already shown may
        // be answered by the page itself.
        if (!LoadAndWait(&page, m_server.url(QStringLiteral("/check?%1").arg(++m_checks)),
                         timeoutMs))
            return kNotLoaded;
        for (const HttpServer::Request& request : m_server.requests()) {
            if (request.path == "/check")
                return request.headers.value("cookie");
        }
        return "(no request)";
    }

    HttpServer m_server;
    int m_checks = 0;
};

TAVROLIN_ENGINE_TEST_MAIN(EngineClearDataTest)
#include "tst_engine_cleardata.moc"
