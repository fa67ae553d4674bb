/*
 * Runs real engine profiles and pages on temporary files and a local HTTP server, to settle what a
 * profile keeps and what a page opened from disk may do. The profile tests look at creation,
 * folders, and cookies and local storage across a restart. The local page tests write a page to
 * disk, load it through an EnginePage on an EngineProfile, and question it by script. A refusal
 * shows as an exception name, a zero width or a request the server did not record. The profile is
 * declared before its page, so that the page is destroyed first.
 */
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/engineversion.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEngineProfile>

namespace {
// False also when the file cannot be opened, so it can be polled for a file that does not exist
// yet.
bool FileContains(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text);
}

// A 1x1 GIF.
QByteArray Gif()
{
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
}

// A second of 8-bit mono silence at 8 kHz.
QByteArray Wav()
{
    // Lowest byte first, as RIFF files store numbers: le(8000, 4) is 0x1F40 and gives the bytes 40
    // 1F 00 00.
    const auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char(value >> (8 * i));
        return out;
    };
    // 8-bit samples are unsigned, so silence is the midpoint 0x80 and not zero. 8000 of them at
    // 8000 a second make the duration of 1 that localPageReadsNoOtherFile expects.
    const QByteArray samples(8000, '\x80');
    // The RIFF size counts what follows its own 8 bytes: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data header make 36, plus 8000 samples gives 8036. The format fields are PCM, one
    // channel, 8000 samples and 8000 bytes a second, 1 byte per frame, 8 bits per sample.
    return "RIFF" + le(36 + samples.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
           le(8000, 4) + le(8000, 4) + le(1, 2) + le(8, 2) + "data" + le(samples.size(), 4) +
           samples;
}

// Creates the parent folders as needed. A failed check here returns from this helper only: the
// failure is recorded, but the calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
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
    void localPageLearnsNothingFromScriptsAndStyles();
    void localPageCannotReadItsPicturesBack_data();
    void localPageCannotReadItsPicturesBack();
    void localPageSendsNothingToTheWeb_data();
    void localPageSendsNothingToTheWeb();
};

void tst_EngineProfile::createdOnFirstUse()
{
    // Under the test's own folder: the engine writes to it a while after
    // the profile has gone.
    QTemporaryDir root(EngineTestRoot() + QStringLiteral("/profile-XXXXXX"));
    // QTemporaryDir would otherwise delete the folder as this function returns.
    root.setAutoRemove(false);
    EngineProfile engine(root.path());
    // Constructing an EngineProfile creates no engine profile yet; the first call of profile()
    // does, and later calls return that same object.
    QVERIFY(!engine.isCreated());
    QWebEngineProfile* profile = engine.profile();
    QVERIFY(engine.isCreated());
    QCOMPARE(engine.profile(), profile);
    // A storage name is what makes a Qt WebEngine profile persistent; one without a name is off
    // the record.
    QCOMPARE(profile->storageName(), QStringLiteral("Tavrolin"));
    QVERIFY(!profile->isOffTheRecord());
    QCOMPARE(profile->persistentStoragePath(), root.filePath(QStringLiteral("data")));
    QCOMPARE(profile->cachePath(), root.filePath(QStringLiteral("cache")));
    // Cookies with a lifetime go to disk and session cookies stay in memory, the difference
    // siteDataSurvivesRestart observes.
    QCOMPARE(profile->persistentCookiesPolicy(), QWebEngineProfile::AllowPersistentCookies);
    QCOMPARE(profile->downloadPath(),
             QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

void tst_EngineProfile::standardFolders()
{
    // Built without a folder, it falls back to the platform's standard locations. Only paths are
    // asked for, and the last check shows that asking does not create the profile.
    const EngineProfile engine;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QVERIFY(data.contains(QStringLiteral("TAVROLIN")));
    // The added slash demands a folder below the standard one, not that folder itself or a
    // neighbour whose name merely begins the same.
    QVERIFY(engine.storagePath().startsWith(data + QLatin1Char('/')));
    QVERIFY(engine.cachePath().startsWith(cache + QLatin1Char('/')));
    QVERIFY(!engine.isCreated());
}

void tst_EngineProfile::siteDataSurvivesRestart()
{
    // Qt WebEngine warns in these words when a profile is released while a page still uses it, so
    // a wrong order of destruction fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Release of profile")));
    HttpServer server;
    QVERIFY(server.Start());
    server.Route("/set", [](const HttpServer::Request&) {
        auto r = HttpServer::Response::Html(
            "<html><body><script>localStorage.setItem('kept', 'yes');</script></body></html>");
        // A lifetime of 86400 seconds, one day, makes this cookie persistent. The next one has
        // none and must end with the first profile. Each needs a Set-Cookie header of its own.
        r.headers.append(
            qMakePair(QByteArray("Set-Cookie"), QByteArray("lasting=1; Max-Age=86400; Path=/")));
        r.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=1; Path=/")));
        return r;
    });
    // Sets neither cookie nor storage, so whatever the second page has was kept from the first
    // run.
    server.Route("/check", [](const HttpServer::Request&) {
        return HttpServer::Response::Html("<html><body>check</body></html>");
    });

    QTemporaryDir root(EngineTestRoot() + QStringLiteral("/profile-XXXXXX"));
    root.setAutoRemove(false);
    {
        // The block stands for the first run of the program: at its end the page goes, then the
        // profile.
        EngineProfile engine(root.path());
        EnginePage page(engine);
        QVERIFY(LoadAndWait(&page, server.url(QStringLiteral("/set"))));
        // Confirms that the value was stored at all, so that a miss after the restart means it was
        // not kept.
        QCOMPARE(EvaluateJs(&page, QStringLiteral("localStorage.getItem('kept')")).toString(),
                 QStringLiteral("yes"));
    }
    // The engine writes its cookie file in the background after the
    // profile goes; a real restart waits for that when the process exits.
    QTRY_VERIFY_WITH_TIMEOUT(FileContains(root.filePath(QStringLiteral("data/Cookies")), "lasting"),
                             20000);
    // Opened on the same folder, and only once the cookie has reached the file; a profile that
    // read the folder earlier could start without it.
    EngineProfile engine(root.path());
    EnginePage page(engine);
    QVERIFY(LoadAndWait(&page, server.url(QStringLiteral("/check"))));
    // The cookies are judged by what the browser sent with the request for /check.
    const QByteArray cookies = server.requests().last().headers.value("cookie");
    QVERIFY2(cookies.contains("lasting=1"), cookies.constData());
    QVERIFY2(!cookies.contains("session=1"), cookies.constData());
    // Local storage belongs to an origin, port included. The same server runs through both halves,
    // so the second page has the origin of the first.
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
    // Unlike WriteFile it creates no folders, so they are made above.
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
    // The same bytes as the picture beside the page, so only the place can explain a different
    // outcome.
    write(QStringLiteral("secret/pic.gif"), gif);
    write(QStringLiteral("page/page_files/sound.wav"), Wav());
    const QString pagePath = dir.filePath(QStringLiteral("page/index.htm"));
    WriteTestPage(pagePath, "reader",
                  "<link rel=stylesheet href='page_files/style.css'>"
                  "<img id=own src='page_files/pic.gif'><img id=other src='../secret/pic.gif'>"
                  "<iframe id=frame src='page_files/key.txt'></iframe>"
                  "<audio id=sound src='page_files/sound.wav' preload=auto></audio>");

    // Without a folder of its own this uses the standard locations, as do the other profiles built
    // this way here.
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
    // naturalWidth is 0 for a picture that did not load, while the page's own picture reports 1.
    QCOMPARE(js(QStringLiteral("String(document.getElementById('other').naturalWidth)")),
             QStringLiteral("0"));
    // Its media plays as well.
    QTRY_COMPARE_WITH_TIMEOUT(
        js(QStringLiteral("String(document.getElementById('sound').duration)")),
        QStringLiteral("1"), kEngineTimeout);
    // For a frame of another origin contentDocument is null, so reaching for its body throws and
    // the script returns an empty string. That passes, as does a readable frame without the secret
    // text.
    QVERIFY(!js(QStringLiteral("(function () { try {"
                               "  return document.getElementById('frame').contentDocument"
                               "      .body.innerText; } catch (e) { return ''; } })()"))
                 .contains(QStringLiteral("TOPSECRET")));
    // The request is synchronous, so the script can return its outcome directly. A blocked send()
    // throws and gives 'refused'; a successful one would put the text it read into the failure
    // message.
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

// A page opened from disk runs scripts and applies style sheets of other
// files, but cannot read them: a script's errors say only "Script error.",
// and a style sheet from outside its folder does not list its rules.
void tst_EngineProfile::localPageLearnsNothingFromScriptsAndStyles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Run as a script, the text is a lone undeclared name. The ReferenceError quotes that name, so
    // a page shown the full message would learn the file's content.
    WriteFile(dir.filePath(QStringLiteral("secret/secret.txt")), "TOPSECRET");
    // Here the secret is the selector: the rule takes effect on the paragraph of that class, but
    // listing the sheet's rules would give the name away.
    WriteFile(dir.filePath(QStringLiteral("secret/leak.css")),
              ".TOPSECRET { color: rgb(4, 5, 6); }");
    // Lies in the page's own folder, to show that being beside the page does not open a script's
    // errors to it either.
    WriteFile(dir.filePath(QStringLiteral("page/beside.txt")), "BESIDESECRET");
    WriteFile(dir.filePath(QStringLiteral("page/app.js")), "window.ran = 1;");
    WriteFile(dir.filePath(QStringLiteral("page/own.css")), "body { color: rgb(1, 2, 3); }");
    const QString pagePath = dir.filePath(QStringLiteral("page/index.htm"));
    // The error handler comes before the scripts it is to catch. app.js comes last and shows that
    // scripts still run after the two failures.
    WriteTestPage(pagePath, "reader",
                  "<link rel=stylesheet href='../secret/leak.css'>"
                  "<link rel=stylesheet href='own.css'>"
                  "<p id=p class=TOPSECRET>text</p>"
                  "<script>window.errors = [];"
                  " window.onerror = (message) => { window.errors.push(String(message)); };"
                  "</script>"
                  "<script src='../secret/secret.txt'></script>"
                  "<script src='beside.txt'></script>"
                  "<script src='app.js'></script>");

    // Newer engines quote the errors whole on the program's console, which
    // the page does not see.
    if (EngineVersion::QuotesForeignScriptErrorsOnConsole()) {
        // Announced before the load that prints them, and only for engines that do, since an
        // announced message that does not arrive fails the test.
        for (const char* name : {"TOPSECRET", "BESIDESECRET"})
            QTest::ignoreMessage(QtCriticalMsg,
                                 qPrintable(QStringLiteral("Uncaught ReferenceError: %1 is not "
                                                           "defined")
                                                .arg(QLatin1String(name))));
    }
    EngineProfile engine;
    EnginePage page(engine);
    QVERIFY(LoadAndWait(&page, QUrl::fromLocalFile(pagePath)));
    const auto js = [&](const QString& script) {
        return EvaluateJs(&page, script).toString();
    };
    // One entry for each text file, neither with its name in it; app.js adds none.
    QCOMPARE(js(QStringLiteral("window.errors.join('|')")),
             QStringLiteral("Script error.|Script error."));
    QCOMPARE(js(QStringLiteral("String(window.ran)")), QStringLiteral("1"));
    // Both sheets apply; only the page's own lists its rules.
    QCOMPARE(js(QStringLiteral("getComputedStyle(document.body).color + ' ' +"
                               " getComputedStyle(document.getElementById('p')).color")),
             QStringLiteral("rgb(1, 2, 3) rgb(4, 5, 6)"));
    // Gives each sheet as its file name followed by its rules, or by the exception's name when
    // cssRules is refused. Sheets come in the order they are linked. An inline sheet has a null
    // href and would throw outside the try, so the page must have linked sheets only.
    const QString rules = QStringLiteral(
        "Array.from(document.styleSheets).map(sheet => {"
        "  const name = sheet.href.split('/').pop();"
        "  try { return name + ': ' + Array.from(sheet.cssRules).map(r => r.cssText).join(); }"
        "  catch (e) { return name + ': ' + e.name; }"
        "}).join(' | ')");
    QCOMPARE(js(rules), QStringLiteral("leak.css: SecurityError | own.css: body { color: rgb(1, 2, "
                                       "3); }"));
}

void tst_EngineProfile::localPageCannotReadItsPicturesBack_data()
{
    QTest::addColumn<QString>("picture"); // {folder}: the page's folder as an address path
    QTest::addColumn<QString>("readBack");
    // The rows cover both ways out of a canvas, the encoded picture and the raw pixels.
    QTest::newRow("beside it, as an address") << "pic.gif"
                                              << "canvas.toDataURL()";
    QTest::newRow("below it, as pixels") << "page_files/pic.gif"
                                         << "context.getImageData(0, 0, 1, 1)";
    // The host its pictures are shown from.
    QTest::newRow("named with a loopback host") << "file://127.0.0.1{folder}/pic.gif"
                                                << "context.getImageData(0, 0, 1, 1)";
}
void tst_EngineProfile::localPageCannotReadItsPicturesBack()
{
    // A page opened from disk shows the pictures beside it but cannot read
    // them back through a canvas, so it cannot read the user's pictures.
    QFETCH(QString, picture);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    WriteFile(dir.filePath(QStringLiteral("page/pic.gif")), Gif());
    WriteFile(dir.filePath(QStringLiteral("page/page_files/pic.gif")), Gif());
    const QString pagePath = dir.filePath(QStringLiteral("page/index.htm"));
    picture.replace(QLatin1String("{folder}"),
                    QUrl::fromLocalFile(dir.filePath(QStringLiteral("page"))).path());
    WriteTestPage(pagePath, "pictures", "<img id=pic src='" + picture.toUtf8() + "'>");

    EngineProfile engine;
    EnginePage page(engine);
    QVERIFY(LoadAndWait(&page, QUrl::fromLocalFile(pagePath)));
    // The picture must really be there: the refusal below means something only if the canvas
    // received a loaded picture.
    QCOMPARE(
        EvaluateJs(&page, QStringLiteral("String(document.getElementById('pic').naturalWidth)"))
            .toString(),
        QStringLiteral("1"));
    // Drawing a picture of a foreign origin is allowed but taints the canvas, so drawImage stands
    // outside the try and only the attempt to read back is caught. The row's expression takes the
    // place of %1.
    const QString result =
        EvaluateJs(&page,
                   QStringLiteral("(function () {"
                                  "  const canvas = document.createElement('canvas');"
                                  "  canvas.width = canvas.height = 1;"
                                  "  const context = canvas.getContext('2d');"
                                  "  context.drawImage(document.getElementById('pic'), 0, 0);"
                                  "  try {"
                                  "    %1;"
                                  "    return 'read';"
                                  "  } catch (e) {"
                                  "    return e.name;"
                                  "  }"
                                  "})()")
                       .arg(readBack))
            .toString();
    // 'read' here would mean that the page got hold of the pixels.
    QCOMPARE(result, QStringLiteral("SecurityError"));
}

void tst_EngineProfile::localPageSendsNothingToTheWeb_data()
{
    // Script that tries to reach {web} and sets the title to "done" once the
    // try has run its course.
    QTest::addColumn<QString>("script");
    // Turns the server's http address into a ws one; replace() with a string changes the first
    // match only.
    QTest::newRow("socket") << "const s = new WebSocket('{web}/socket'.replace('http', 'ws'));"
                               "s.onerror = s.onclose = () => { document.title = 'done'; };";
    // The request comes from a worker's own script, not the page's. The worker reports back
    // whether its fetch succeeds or fails, so the wait ends either way.
    QTest::newRow("worker's request")
        << "const w = new Worker('data:text/javascript,' + encodeURIComponent("
           "  \"fetch('{web}/worker').then(() => postMessage(0), () => postMessage(0))\"));"
           "w.onmessage = () => { document.title = 'done'; };";
    // Loading and failing both end the try; the server's record, not the script, decides whether
    // anything got out.
    QTest::newRow("picture") << "const i = new Image();"
                                "i.onload = i.onerror = () => { document.title = 'done'; };"
                                "i.src = '{web}/picture';";
    // In no-cors mode a fetch needs no consent from the server to be sent, so a missing CORS
    // header cannot be what holds it back.
    QTest::newRow("fetch") << "const done = () => { document.title = 'done'; };"
                              "fetch('{web}/fetch', {mode: 'no-cors'}).then(done, done);";
    // The frame is attached before the form names it as target. Its onload is set only after that,
    // because inserting the frame fires a load for its empty first document, which would set the
    // title too early.
    QTest::newRow("form into a frame") << "const f = document.createElement('iframe');"
                                          "f.name = 'sink';"
                                          "document.body.appendChild(f);"
                                          "f.onload = () => { document.title = 'done'; };"
                                          "const form = document.createElement('form');"
                                          "form.method = 'post';"
                                          "form.target = 'sink';"
                                          "form.action = '{web}/form';"
                                          "document.body.appendChild(form);"
                                          "form.submit();";
}
void tst_EngineProfile::localPageSendsNothingToTheWeb()
{
    // Whatever a page opened from disk has read, it cannot send to a site;
    // only the user's own navigations leave it.
    QFETCH(QString, script);
    HttpServer server;
    QVERIFY(server.Start());
    server.Route("/after", [](const HttpServer::Request&) {
        return HttpServer::Response::Html("<title>after</title>");
    });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pagePath = dir.filePath(QStringLiteral("sender.htm"));
    // Without the trailing slash, "{web}/socket" gets exactly one slash between port and path.
    const QString web = server.url(QString()).toString(QUrl::StripTrailingSlash);
    WriteTestPage(pagePath, "sender",
                  "<script>" + script.replace(QLatin1String("{web}"), web).toUtf8() + "</script>");

    EngineProfile engine;
    EnginePage page(engine);
    QVERIFY(LoadAndWait(&page, QUrl::fromLocalFile(pagePath)));
    // The try must have ended before the page is left: navigating away sooner could cancel a
    // pending request and hide it.
    QTRY_COMPARE_WITH_TIMEOUT(page.title(), QStringLiteral("done"), kEngineTimeout);
    // A navigation from outside the page does go through. It also proves the server reachable, so
    // the absence of other requests is no accident of a dead server.
    QVERIFY(LoadAndWait(&page, server.url(QStringLiteral("/after"))));
    QStringList seen;
    for (const HttpServer::Request& request : server.requests())
        seen << QString::fromLatin1(request.path);
    // The whole list is compared, so a single recorded /socket, /worker, /picture, /fetch or /form
    // fails the row.
    QCOMPARE(seen, QStringList{QStringLiteral("/after")});
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineProfile)
#include "tst_profile_engine.moc"
