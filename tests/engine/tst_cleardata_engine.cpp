#include "engine/engineprofile.h"
#include "engine/engineversion.h"
#include "engineapi/engine.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QDir>
#include <QNetworkCookie>
#include <QtTest>
#include <QWebEngineCookieStore>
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
            // One that lasts, one for the session, one the site removes.
            for (const char* cookie :
                 {"visit=1; Max-Age=3600; Path=/", "session=2; Path=/", "gone=3; Max-Age=3600"})
                response.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray(cookie)));
            return response;
        });
        m_server.Route("/drop", [](const HttpServer::Request&) {
            HttpServer::Response response = HttpServer::Response::Html("<title>drop</title>");
            response.headers.append(
                qMakePair(QByteArray("Set-Cookie"), QByteArray("gone=; Max-Age=0")));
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
            QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/drop"))));
            QCOMPARE(CookieOfCheck(page), kKept);
            profile.refusals().Remember(QUrl(QStringLiteral("http://127.0.0.1/")), 1);

            // The cache and the answers go; the cookies and the storage stay,
            // also the session's and those set just now, which the engine
            // loses when it has cleared its cache; the one removed stays
            // removed.
#if TAVROLIN_ENGINE_AT_LEAST(6, 7)
            QSignalSpy cleared(profile.profile(), &QWebEngineProfile::clearHttpCacheCompleted);
            QSignalSpy added(profile.profile()->cookieStore(), &QWebEngineCookieStore::cookieAdded);
#endif
            profile.ClearData(EngineData::Cache | EngineData::Permissions);
            QVERIFY(!profile.refusals().Refused(QUrl(QStringLiteral("http://127.0.0.1/")), 1));
#if TAVROLIN_ENGINE_AT_LEAST(6, 7)
            // A load while the engine clears may never finish: the engine
            // says when it is done, and the cookies are set again then.
            QVERIFY(!cleared.isEmpty() || cleared.wait(kEngineTimeout));
            const auto sessionAdded = [&added] {
                for (const QList<QVariant>& args : std::as_const(added)) {
                    if (args.at(0).value<QNetworkCookie>().name() == "session")
                        return true;
                }
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(sessionAdded(), kEngineTimeout);
#endif
            // The cache is cleared in the background, and a load meanwhile
            // may never finish: tried again until one does. A cookie lost
            // fails at once rather than being asked for until the time runs
            // out; but an engine before 6.7 does not say when it has
            // cleared, and the cookies it loses then come back a moment
            // later, so there a check without them is tried again.
            QByteArray cookie = kNotLoaded;
            for (int tries = 0; tries < 18; ++tries) {
                cookie = CookieOfCheck(page, 5000);
                if (cookie == kKept || (TAVROLIN_ENGINE_AT_LEAST(6, 7) && cookie != kNotLoaded))
                    break;
                if (cookie != kNotLoaded)
                    QTest::qWait(500);
            }
            QCOMPARE(cookie, kKept);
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
    static constexpr const char* kKept = "session=2; visit=1";
    // The Cookie header of a fresh request to /check, its cookies sorted:
    // cookies set again come in another order.
    QByteArray CookieOfCheck(QWebEnginePage& page, int timeoutMs = kEngineTimeout)
    {
        m_server.ClearRequests();
        // A new address each time: a load of the address already shown may
        // be answered by the page itself.
        if (!LoadAndWait(&page, m_server.url(QStringLiteral("/check?%1").arg(++m_checks)),
                         timeoutMs))
            return kNotLoaded;
        for (const HttpServer::Request& request : m_server.requests()) {
            if (request.path == "/check") {
                QList<QByteArray> cookies = request.headers.value("cookie").split(';');
                for (QByteArray& cookie : cookies)
                    cookie = cookie.trimmed();
                cookies.removeAll(QByteArray());
                std::sort(cookies.begin(), cookies.end());
                return cookies.join("; ");
            }
        }
        return "(no request)";
    }

    HttpServer m_server;
    int m_checks = 0;
};

TAVROLIN_ENGINE_TEST_MAIN(EngineClearDataTest)
#include "tst_cleardata_engine.moc"
