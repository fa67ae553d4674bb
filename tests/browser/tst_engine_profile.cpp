#include "browser/enginepage.h"
#include "browser/engineprofile.h"
#include "support/enginetest.h"
#include "support/httpserver.h"
#include "support/warnings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEngineProfile>

namespace {
bool FileContains(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}
} // namespace

class tst_EngineProfile : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void createdOnFirstUse();
    void standardFolders();
    void siteDataSurvivesRestart();
    void localPageReadsNoOtherFile();
};

void tst_EngineProfile::createdOnFirstUse()
{
    // Under the test's own folder: the engine writes to it a while after
    // the profile has gone.
    QTemporaryDir root(EngineTestRoot() + QStringLiteral("/profile-XXXXXX"));
    root.setAutoRemove(false);
    EngineProfile engine(root.path());
    QVERIFY(!engine.isCreated());
    QWebEngineProfile* profile = engine.profile();
    QVERIFY(engine.isCreated());
    QCOMPARE(engine.profile(), profile);
    QCOMPARE(profile->storageName(), QStringLiteral("Tavrolin"));
    QVERIFY(!profile->isOffTheRecord());
    QCOMPARE(profile->persistentStoragePath(), root.filePath(QStringLiteral("data")));
    QCOMPARE(profile->cachePath(), root.filePath(QStringLiteral("cache")));
    QCOMPARE(profile->persistentCookiesPolicy(), QWebEngineProfile::AllowPersistentCookies);
    QCOMPARE(profile->downloadPath(),
             QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

void tst_EngineProfile::standardFolders()
{
    const EngineProfile engine;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QVERIFY(data.contains(QStringLiteral("TAVROLIN")));
    QVERIFY(engine.storagePath().startsWith(data + QLatin1Char('/')));
    QVERIFY(engine.cachePath().startsWith(cache + QLatin1Char('/')));
    QVERIFY(!engine.isCreated());
}

void tst_EngineProfile::siteDataSurvivesRestart()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Release of profile")));
    HttpServer server;
    QVERIFY(server.Start());
    server.Route("/set", [](const HttpServer::Request&) {
        auto r = HttpServer::Response::Html(
            "<html><body><script>localStorage.setItem('kept', 'yes');</script></body></html>");
        r.headers.append(
            qMakePair(QByteArray("Set-Cookie"), QByteArray("lasting=1; Max-Age=86400; Path=/")));
        r.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=1; Path=/")));
        return r;
    });
    server.Route("/check", [](const HttpServer::Request&) {
        return HttpServer::Response::Html("<html><body>check</body></html>");
    });

    QTemporaryDir root(EngineTestRoot() + QStringLiteral("/profile-XXXXXX"));
    root.setAutoRemove(false);
    {
        EngineProfile engine(root.path());
        EnginePage page(engine);
        QVERIFY(LoadAndWait(&page, server.url(QStringLiteral("/set"))));
        QCOMPARE(EvaluateJs(&page, QStringLiteral("localStorage.getItem('kept')")).toString(),
                 QStringLiteral("yes"));
    }
    // The engine writes its cookie file in the background after the
    // profile goes; a real restart waits for that when the process exits.
    QTRY_VERIFY_WITH_TIMEOUT(FileContains(root.filePath(QStringLiteral("data/Cookies")), "lasting"),
                             20000);
    EngineProfile engine(root.path());
    EnginePage page(engine);
    QVERIFY(LoadAndWait(&page, server.url(QStringLiteral("/check"))));
    const QByteArray cookies = server.requests().last().headers.value("cookie");
    QVERIFY2(cookies.contains("lasting=1"), cookies.constData());
    QVERIFY2(!cookies.contains("session=1"), cookies.constData());
    QCOMPARE(EvaluateJs(&page, QStringLiteral("localStorage.getItem('kept')")).toString(),
             QStringLiteral("yes"));
}

void tst_EngineProfile::localPageReadsNoOtherFile()
{
    // A saved page or mail attachment opened from disk shows what lies beside
    // it, but must not read the user's other files and send them away.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("page/page_files")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("secret")));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // A 1x1 GIF.
    const QByteArray gif =
        QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    write(QStringLiteral("page/page_files/pic.gif"), gif);
    write(QStringLiteral("page/page_files/style.css"), "body { color: rgb(1, 2, 3); }");
    write(QStringLiteral("secret/key.txt"), "TOPSECRET");
    // Even beside it: a page lying in the home folder has all of it below.
    write(QStringLiteral("page/page_files/key.txt"), "TOPSECRET");
    write(QStringLiteral("secret/pic.gif"), gif);
    const QString pagePath = dir.filePath(QStringLiteral("page/index.htm"));
    WriteTestPage(pagePath, "reader",
                  "<link rel=stylesheet href='page_files/style.css'>"
                  "<img id=own src='page_files/pic.gif'><img id=other src='../secret/pic.gif'>"
                  "<iframe id=frame src='page_files/key.txt'></iframe>");

    EngineProfile engine;
    EnginePage page(engine);
    QVERIFY(LoadAndWait(&page, QUrl::fromLocalFile(pagePath)));
    const auto js = [&](const QString& script) {
        return EvaluateJs(&page, script).toString();
    };
    QCOMPARE(js(QStringLiteral("getComputedStyle(document.body).color")),
             QStringLiteral("rgb(1, 2, 3)"));
    QCOMPARE(js(QStringLiteral("String(document.getElementById('own').naturalWidth)")),
             QStringLiteral("1"));
    QCOMPARE(js(QStringLiteral("String(document.getElementById('other').naturalWidth)")),
             QStringLiteral("0"));
    QVERIFY(!js(QStringLiteral("(function () { try {"
                               "  return document.getElementById('frame').contentDocument"
                               "      .body.innerText; } catch (e) { return ''; } })()"))
                 .contains(QStringLiteral("TOPSECRET")));
    const QString read =
        js(QStringLiteral("(function () {"
                          "  const x = new XMLHttpRequest();"
                          "  try {"
                          "    x.open('GET', %1, false);"
                          "    x.send();"
                          "    return 'read: ' + x.responseText;"
                          "  } catch (e) {"
                          "    return 'refused';"
                          "  }"
                          "})()")
               .arg(QLatin1Char('\'') +
                    QUrl::fromLocalFile(dir.filePath(QStringLiteral("secret/key.txt"))).toString() +
                    QLatin1Char('\'')));
    QCOMPARE(read, QStringLiteral("refused"));
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineProfile)
#include "tst_engine_profile.moc"
