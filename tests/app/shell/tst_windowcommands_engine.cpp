// Private windows and reopened windows over the real engine: a private page
// leaves nothing in the program's folders, its cookies reach no normal
// window and end with the last private window; a closed window comes back
// at its page.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "engine/enginepage.h"
#include "engine/qtengine.h"
#include "engineapi/webview.h"
#include "support/app/fakesavedialog.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>
#include <QWebEngineView>

namespace {

HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}

// Every file under `root` by its path, with its size and a digest of its
// contents; but the graphics driver's shader cache, which is the system's
// (mesa_shader_cache/, or mesa_shader_cache_db/ from Debian 13's Mesa on).
QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/mesa_shader_cache")))
            continue;
        QFile file(path);
        QByteArray digest = QByteArray::number(it.fileInfo().size()) + ' ';
        if (file.open(QIODevice::ReadOnly))
            digest += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        files.insert(QDir(root).relativeFilePath(path), digest);
    }
    return files;
}

// Requests for `path` so far, and whether the last one carried the cookie.
int RequestsFor(const HttpServer& server, const QByteArray& path, bool* cookie = nullptr)
{
    int count = 0;
    for (const HttpServer::Request& request : server.requests()) {
        if (request.path != path)
            continue;
        ++count;
        if (cookie)
            *cookie = request.headers.value("cookie").contains("kept=");
    }
    return count;
}

} // namespace

class tst_EngineWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void privateWindowLeavesNoTrace();
    void closedWindowComesBack();

private:
    void Activate();

    HttpServer m_server;
    RecordingMessageBoxes m_messages;
    FakeSaveDialog m_saves;
    std::unique_ptr<QtEngine> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
};

void tst_EngineWindowCommands::initTestCase()
{
    m_server.Route("/plain", [](const HttpServer::Request& r) { return Page("Plain " + r.query); });
    // Leaves what a site can leave: a lasting cookie, a cached picture,
    // local storage and a database.
    m_server.Route("/set", [](const HttpServer::Request&) {
        HttpServer::Response r =
            Page("Set", "<img src='/picture.svg'><script>"
                        "localStorage.setItem('kept', 'private');"
                        "const open = indexedDB.open('kept', 1);"
                        "open.onupgradeneeded = () => open.result.createObjectStore('s');"
                        "open.onsuccess = () => {"
                        "  const t = open.result.transaction('s', 'readwrite');"
                        "  t.objectStore('s').put('private', 'k');"
                        "  t.oncomplete = () => { document.title = 'Stored'; };"
                        "};</script>");
        r.headers.append(
            qMakePair(QByteArray("Set-Cookie"), QByteArray("kept=private; Max-Age=86400; Path=/")));
        return r;
    });
    m_server.Route("/picture.svg", [](const HttpServer::Request&) {
        HttpServer::Response r;
        r.headers = {{"Content-Type", "image/svg+xml"}, {"Cache-Control", "max-age=86400"}};
        r.body = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
        return r;
    });
    m_server.Route("/show", [](const HttpServer::Request&) { return Page("Show"); });
    QVERIFY(m_server.Start());
    Engine::Host host;
    host.messages = &m_messages;
    host.saveDialog = &m_saves;
    m_engine = std::make_unique<QtEngine>(host);
}

void tst_EngineWindowCommands::init()
{
    FailOnUnexpectedWarnings();
    m_fixture = std::make_unique<FrameFixture>(
        [this](QObject* owner) { return m_engine->NewWebView(owner); },
        [this](QObject* owner) { return m_engine->NewPrivateWebView(owner); });
    m_fixture->frame().resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
}

void tst_EngineWindowCommands::cleanup()
{
    m_fixture.reset();
}

void tst_EngineWindowCommands::Activate()
{
    // Without a window manager the frame can lose the X focus while the
    // engine sets up its widgets.
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
}

void tst_EngineWindowCommands::privateWindowLeavesNoTrace()
{
    // The normal profile has written what it writes on its first page.
    frmBrowser* normal = m_fixture->Open(m_server.url(QStringLiteral("/show")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(normal->windowTitle(), QStringLiteral("Show"), kEngineTimeout);
    // The engine writes the normal profile's preferences some seconds after
    // they change, and its own data soon after a page.
    const bool written = QTest::qWaitFor(
        [] {
            return QFile::exists(
                EngineTestRoot() +
                QStringLiteral("/data/TAVROLIN/TAVROLIN/WebEngine/user_prefs.json"));
        },
        15000);
    Q_UNUSED(written);
    QTest::qWait(2000);
    const QMap<QString, QByteArray> before = Snapshot(EngineTestRoot());
    QVERIFY(!before.isEmpty());

    // Ctrl+Shift+N from the normal page opens the start page privately.
    m_fixture->module().StartPage = m_server.url(QStringLiteral("/set")).toString();
    Activate();
    normal->brwWebBrowser->widget()->setFocus();
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_N,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_fixture->Forms().size(), 2);
    QPointer<frmBrowser> secret = m_fixture->Forms().last();
    QVERIFY(secret->IsPrivate());
    // The page retitles itself once its data is stored, which can be before
    // the first look.
    QTRY_VERIFY2_WITH_TIMEOUT(secret->windowTitle() == QStringLiteral("Set (プライベート)") ||
                                  secret->windowTitle() == QStringLiteral("Stored (プライベート)"),
                              qPrintable(secret->windowTitle()), kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(
        EvaluateJs(PageOf(secret), QStringLiteral("document.title")).toString(),
        QStringLiteral("Stored"), kEngineTimeout);
    QCOMPARE(EvaluateJs(PageOf(secret), QStringLiteral("document.cookie")).toString(),
             QStringLiteral("kept=private"));

    // A normal window sees none of it (reloaded, it keeps its own record
    // of the pages visited as it was).
    bool cookie = true;
    const int shown = RequestsFor(m_server, "/show");
    normal->brwWebBrowser->Refresh();
    QTRY_COMPARE_WITH_TIMEOUT(RequestsFor(m_server, "/show", &cookie), shown + 1, kEngineTimeout);
    QVERIFY(!cookie);
    QTRY_VERIFY_WITH_TIMEOUT(!normal->brwWebBrowser->Busy(), kEngineTimeout);
    QCOMPARE(EvaluateJs(PageOf(normal), QStringLiteral("String(localStorage.getItem('kept'))"))
                 .toString(),
             QStringLiteral("null"));

    // A second private window shares the first one's session.
    QPointer<frmBrowser> second =
        m_fixture->module().NewPrivateWindow(m_server.url(QStringLiteral("/show")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(second->windowTitle(), QStringLiteral("Show (プライベート)"),
                              kEngineTimeout);
    QCOMPARE(RequestsFor(m_server, "/show", &cookie), shown + 2);
    QVERIFY(cookie);

    // With the last private window its cookies end.
    secret->parentWidget()->close();
    second->parentWidget()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!secret && !second, kEngineTimeout);
    QTest::qWait(3000);
    const int seen = int(m_server.requests().size());
    QPointer<frmBrowser> third = m_fixture->module().NewPrivateWindow(
        m_server.url(QStringLiteral("/plain")).toString() + QStringLiteral("?third"));
    QTRY_COMPARE_WITH_TIMEOUT(third->windowTitle(), QStringLiteral("Plain third (プライベート)"),
                              kEngineTimeout);
    for (int i = seen; i < m_server.requests().size(); ++i)
        QVERIFY(!m_server.requests().at(i).headers.value("cookie").contains("kept="));
    third->parentWidget()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!third, kEngineTimeout);

    // Nothing of it reached the disk: not the cookie, the picture, the
    // storage or the database.
    QTest::qWait(2000);
    const QMap<QString, QByteArray> after = Snapshot(EngineTestRoot());
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed.append(it.key());
    }
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join(u' ')));
}

void tst_EngineWindowCommands::closedWindowComesBack()
{
    frmBrowser* stays = m_fixture->Open(m_server.url(QStringLiteral("/plain")).toString() +
                                        QStringLiteral("?stays"));
    QPointer<frmBrowser> closing = m_fixture->Open(
        m_server.url(QStringLiteral("/plain")).toString() + QStringLiteral("?first"));
    QTRY_COMPARE_WITH_TIMEOUT(closing->windowTitle(), QStringLiteral("Plain first"),
                              kEngineTimeout);
    // The page the window went to is the one that comes back.
    closing->OpenFirstAddress(m_server.url(QStringLiteral("/plain")).toString() +
                              QStringLiteral("?moved"));
    QTRY_COMPARE_WITH_TIMEOUT(closing->windowTitle(), QStringLiteral("Plain moved"),
                              kEngineTimeout);
    closing->parentWidget()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!closing, kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(stays->windowTitle(), QStringLiteral("Plain stays"), kEngineTimeout);

    // The key works from inside the other window's page.
    Activate();
    stays->brwWebBrowser->widget()->setFocus();
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_T,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_fixture->Forms().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().last()->windowTitle(),
                              QStringLiteral("Plain moved"), kEngineTimeout);
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineWindowCommands)
#include "tst_windowcommands_engine.moc"
