// The frame minimised, on the real engine: every page is frozen with what
// was typed into it and thawed when the frame shows again; a page that
// plays sound or fills the screen runs on.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/scriptedprompts.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>
#include <QWebEngineView>

namespace {
using State = QWebEnginePage::LifecycleState;

// The title doubles as the signal that a page has loaded, since OpenAndWait waits for it in the
// window's caption. The body goes in unescaped, so callers can pass scripts and markup.
HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}

// The counts live on the window object, so they last only as long as the document does. A page
// that was discarded and loaded again would report 0 and 0, which is how the test tells a thawed
// page from a reloaded one.
const char kCounters[] = "<script>window.frozen = 0; window.resumed = 0;"
                         " document.addEventListener('freeze', () => ++window.frozen);"
                         " document.addEventListener('resume', () => ++window.resumed);"
                         "</script>";
} // namespace

// The server and the engine profile are set up once and serve both tests, while init and cleanup
// give each test a frame of its own. Members are destroyed in reverse order, so the windows go
// before the profile they draw with, and the profile before the prompts whose address it was
// given.
class tst_EngineIdle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void minimisedFrameFreezesEveryPage();
    void soundAndFullScreenRunOn();

private:
    frmBrowser* OpenAndWait(const QString& path, const QString& title);
    void Activate(frmBrowser* form);

    HttpServer m_server;
    ScriptedPrompts m_prompts;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
};

void tst_EngineIdle::initTestCase()
{
    m_server.Route("/form", [](const HttpServer::Request&) {
        return Page("Form", QByteArray("<input id='f' style='width:300px'>") + kCounters);
    });
    // The query becomes part of the title, so one route serves distinguishable windows:
    // /page?other shows "Page other".
    m_server.Route("/page",
                   [](const HttpServer::Request& r) { return Page("Page " + r.query, kCounters); });
    // The oscillator is created only in the click handler, so the page is silent until the test
    // clicks the button.
    m_server.Route("/sound", [](const HttpServer::Request&) {
        return Page("Sound", "<button id='b' style='width:200px;height:60px' onclick=\""
                             "const c = new AudioContext(); const o = c.createOscillator();"
                             " o.connect(c.destination); o.start();\">play</button>");
    });
    // A browser grants requestFullscreen only in answer to a user's action, so the request sits in
    // a click handler and the test has to send a real click.
    m_server.Route("/video", [](const HttpServer::Request&) {
        return Page("Video", "<div id='v' style='width:200px;height:60px;background:#888'"
                             " onclick='this.requestFullscreen()'>play</div>");
    });
    QVERIFY(m_server.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/idle"));
    m_engine->setPrompts(&m_prompts);
}

void tst_EngineIdle::init()
{
    FailOnUnexpectedWarnings();
    m_fixture = std::make_unique<FrameFixture>(EngineWebViews(*m_engine));
    m_fixture->frame().resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
}

void tst_EngineIdle::cleanup()
{
    m_fixture.reset();
}

// Opens a window at the server's path and waits until its caption shows the title. If the wait
// times out, the failure is recorded but the form is still returned.
frmBrowser* tst_EngineIdle::OpenAndWait(const QString& path, const QString& title)
{
    frmBrowser* form = m_fixture->Open(m_server.url(path).toString());
    // The QTRY macros leave the enclosing function with a bare return, which does not compile in a
    // function that returns a pointer. The lambda gives them a void function to leave.
    [&] {
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), title, kEngineTimeout);
    }();
    return form;
}

// Brings the frame to the front first and then the form's document window inside it, because the
// window that gets the input must be current at both levels. The form's parent widget is its MDI
// subwindow.
void tst_EngineIdle::Activate(frmBrowser* form)
{
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
    m_fixture->frame().mdiArea()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(form->parentWidget()));
}

void tst_EngineIdle::minimisedFrameFreezesEveryPage()
{
    frmBrowser* form = OpenAndWait(QStringLiteral("/form"), QStringLiteral("Form"));
    frmBrowser* other = OpenAndWait(QStringLiteral("/page?other"), QStringLiteral("Page other"));
    EnginePage* page = PageOf(form);
    QWebEngineView* view = QWebEngineView::forPage(page);
    Activate(form);
    // The web view hands its keyboard focus to an inner widget, its focus proxy. Focus set before
    // that widget exists would not reach the page, and the typed text would be lost.
    QTRY_VERIFY(view->focusProxy());
    view->setFocus();
    TypeIntoField(view, QStringLiteral("f"), QStringLiteral("typed"));
    // A failed check inside a helper leaves only the helper, so the test has to ask whether it
    // should go on.
    if (QTest::currentTestFailed())
        return;
    const QString value = QStringLiteral("document.getElementById('f').value");

    m_fixture->frame().showMinimized();
    for (frmBrowser* each : {form, other}) {
        // The state is polled because freezing follows the minimising with a delay.
        QTRY_COMPARE_WITH_TIMEOUT(PageOf(each)->lifecycleState(), State::Frozen, kEngineTimeout);
        QVERIFY(!PageOf(each)->isVisible());
    }
    m_fixture->frame().showNormal();
    for (frmBrowser* each : {form, other}) {
        // The page has to be active before it is asked for its counts, as a frozen page runs no
        // script.
        QTRY_COMPARE_WITH_TIMEOUT(PageOf(each)->lifecycleState(), State::Active, kEngineTimeout);
        // A window system may show the frame's windows once more while it
        // is minimised; their pages are frozen again then.
        const QVariantList counts =
            EvaluateJs(PageOf(each), QStringLiteral("[window.frozen, window.resumed]")).toList();
        // A script that failed gives an empty list, and the indexing below needs both entries.
        QCOMPARE(counts.size(), 2);
        QVERIFY(counts[0].toInt() >= 1);
        // Each freeze must have been followed by a resume, however many there were: 2 and 2 pass,
        // 2 and 1 do not.
        QCOMPARE(counts[1], counts[0]);
    }
    // The text was never sent to the server, so it can only still be there if the document itself
    // survived.
    QCOMPARE(EvaluateJs(page, value).toString(), QStringLiteral("typed"));
    QTRY_COMPARE(EvaluateJs(page, QStringLiteral("document.visibilityState")).toString(),
                 QStringLiteral("visible"));
}

// Each page is told in the same pass, so once the plain one is frozen the
// others have been told too.
void tst_EngineIdle::soundAndFullScreenRunOn()
{
    frmBrowser* sound = OpenAndWait(QStringLiteral("/sound"), QStringLiteral("Sound"));
    Activate(sound);
    ClickElement(QWebEngineView::forPage(PageOf(sound)), QStringLiteral("#b"));
    // The skip ends the whole test, so on a machine without sound the full-screen half is not run
    // either.
    if (!QTest::qWaitFor([&] { return PageOf(sound)->recentlyAudible(); }, kEngineTimeout))
        QSKIP("the engine hears no sound on this machine");
    frmBrowser* video = OpenAndWait(QStringLiteral("/video"), QStringLiteral("Video"));
    Activate(video);
    // The cast is unchecked and relies on the fixture having been built with the engine's views in
    // init.
    auto* web = static_cast<EngineWebView*>(video->brwWebBrowser);
    ClickElement(web->view(), QStringLiteral("#v"));
    QTRY_VERIFY_WITH_TIMEOUT(web->fullScreenWindow(), kEngineTimeout);
    frmBrowser* plain = OpenAndWait(QStringLiteral("/page?plain"), QStringLiteral("Page plain"));

    m_fixture->frame().showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(PageOf(plain)->lifecycleState(), State::Frozen, kEngineTimeout);
    QCOMPARE(PageOf(sound)->lifecycleState(), State::Active);
    QCOMPARE(PageOf(video)->lifecycleState(), State::Active);
    // The full-screen page has a window of its own, so it stays visible while the frame is
    // minimised.
    QVERIFY(PageOf(video)->isVisible());

    // Out of full screen, the page goes the way of its minimised frame.
    PageOf(video)->triggerAction(QWebEnginePage::ExitFullScreen);
    QTRY_VERIFY_WITH_TIMEOUT(!web->fullScreenWindow(), kEngineTimeout);
    // The frame is still minimised here, so leaving full screen alone has to bring the freeze.
    QTRY_COMPARE_WITH_TIMEOUT(PageOf(video)->lifecycleState(), State::Frozen, kEngineTimeout);
    m_fixture->frame().showNormal();
    // The sound page is not waited for, since it was never to leave the active state.
    QTRY_COMPARE_WITH_TIMEOUT(PageOf(video)->lifecycleState(), State::Active, kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(PageOf(plain)->lifecycleState(), State::Active, kEngineTimeout);
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineIdle)
#include "tst_idle_engine.moc"
