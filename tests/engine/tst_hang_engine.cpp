// A page that stops answering, on the real engine: the user acting on it is
// asked whether to stop it; stopping ends the renderer that the windows of
// its site share, and each of them loads again on F5.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "engine/enginehangwatch.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/pagetexts.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/scriptedprompts.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>
#include <QWebEngineView>

namespace {
HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}

// The program's question whether to stop a page, while it is shown.
QMessageBox* StopQuestion()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box && box->isVisible() && box->text() == StopPageQuestion())
            return box;
    }
    return nullptr;
}

// The title changes in the task that loops: once it shows, no script of the
// page's (nor a check) runs before the loop, however late the timer fires.
const QString kBusyLoop =
    QStringLiteral("setTimeout(() => { document.title = 'looping'; for (;;) {} }, 0)");
} // namespace

class tst_EngineHang : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answeringPageIsNotAsked();
    void hungPageStoppedFromTheKeyboard();
    void realQuestionStopsOnEnter();
    void pageThatAnswersAgainIsNotStopped();

private:
    // Opens the window that will hang and one of the same site.
    void OpenSite();
    // A key press in the page, as the user types.
    void TypeInto(frmBrowser* form);

    HttpServer m_server;
    ScriptedPrompts m_prompts;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
    QPointer<frmBrowser> m_hung;
    QPointer<frmBrowser> m_sibling;
};

void tst_EngineHang::initTestCase()
{
    m_server.Route("/page", [](const HttpServer::Request& r) { return Page("Page " + r.query); });
    m_server.Route("/held", [](const HttpServer::Request&) {
        auto r = Page("Held", QByteArray(4000, 'x'));
        r.holdAfter = 100;
        return r;
    });
    QVERIFY(m_server.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/hang"));
    m_engine->setPrompts(&m_prompts);
}

void tst_EngineHang::init()
{
    FailOnUnexpectedWarnings();
    m_prompts = ScriptedPrompts();
    m_engine->setPrompts(&m_prompts);
    m_fixture = std::make_unique<FrameFixture>(EngineWebViews(*m_engine));
    m_fixture->frame().resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
}

void tst_EngineHang::cleanup()
{
    m_server.ReleaseHeld();
    m_fixture.reset();
    m_engine->setPrompts(&m_prompts);
}

void tst_EngineHang::OpenSite()
{
    const QString site = m_server.url(QStringLiteral("/page")).toString();
    m_sibling = m_fixture->Open(site + "?sibling");
    m_hung = m_fixture->Open(site + "?hung");
    QTRY_COMPARE_WITH_TIMEOUT(m_hung->windowTitle(), QStringLiteral("Page hung"), kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_sibling->windowTitle(), QStringLiteral("Page sibling"),
                              kEngineTimeout);
    QVERIFY(PageOf(m_hung)->renderProcessPid() > 0);
    QCOMPARE(PageOf(m_sibling)->renderProcessPid(), PageOf(m_hung)->renderProcessPid());
}

void tst_EngineHang::TypeInto(frmBrowser* form)
{
    QWebEngineView* view = QWebEngineView::forPage(PageOf(form));
    QVERIFY(view);
    QTRY_VERIFY(view->focusProxy());
    QTest::keyClick(view->focusProxy(), Qt::Key_A);
}

// A key in a page that answers sends a check, which is answered: nothing
// is asked.
void tst_EngineHang::answeringPageIsNotAsked()
{
    OpenSite();
    EngineHangWatch& watch = PageOf(m_hung)->hangWatch();
    TypeInto(m_hung);
    QVERIFY(watch.Waiting());
    QTRY_VERIFY_WITH_TIMEOUT(!watch.Waiting(), kEngineTimeout);
    QCOMPARE(m_prompts.count(QStringLiteral("stoppage")), 0);
}

// Waiting keeps the page; the next key asks again, and stopping shows the
// crash page in both windows of the site, which load again on F5.
void tst_EngineHang::hungPageStoppedFromTheKeyboard()
{
    OpenSite();
    EnginePage* page = PageOf(m_hung);
    page->runJavaScript(kBusyLoop);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("looping"), kEngineTimeout);

    m_prompts.stopPageAnswer = false;
    TypeInto(m_hung);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("stoppage")), 1, kEngineTimeout);
    QCOMPARE(m_prompts.questions.constLast().site,
             QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    QVERIFY(page->hangWatch().Waiting());
    QVERIFY(page->crashedUrl().isEmpty());

    m_prompts.stopPageAnswer = true;
    TypeInto(m_hung);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("stoppage")), 2, kEngineTimeout);
    for (frmBrowser* form : {m_hung.data(), m_sibling.data()})
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), CrashPageTitle(), kEngineTimeout);
    QVERIFY(!page->hangWatch().Waiting());
    for (frmBrowser* form : {m_hung.data(), m_sibling.data()}) {
        const QString before = form->brwWebBrowser->LocationURL();
        form->brwWebBrowser->Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), "Page " + QUrl(before).query(),
                                  kEngineTimeout);
    }
    QCOMPARE(m_prompts.count(QStringLiteral("stoppage")), 2);
}

// The program's own question: not modal, and Enter stops the page.
void tst_EngineHang::realQuestionStopsOnEnter()
{
    m_engine->setPrompts(nullptr);
    OpenSite();
    EnginePage* page = PageOf(m_hung);
    page->runJavaScript(kBusyLoop);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("looping"), kEngineTimeout);
    // The designed Stop command (Ctrl+S) on the page asks too.
    m_hung->brwWebBrowser->Stop();
    QTRY_VERIFY_WITH_TIMEOUT(StopQuestion(), kEngineTimeout);
    QMessageBox* box = StopQuestion();
    QCOMPARE(box->windowTitle(), QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    QCOMPARE(box->informativeText(), StopPageDetail());
    QVERIFY(!QApplication::activeModalWidget());
    QTest::keyClick(box, Qt::Key_Return);
    for (frmBrowser* form : {m_hung.data(), m_sibling.data()})
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), CrashPageTitle(), kEngineTimeout);
    QVERIFY(!StopQuestion());
}

// A page held up by a load of its own answers once the load is through:
// the question goes away and nothing is stopped.
void tst_EngineHang::pageThatAnswersAgainIsNotStopped()
{
    m_engine->setPrompts(nullptr);
    // The engine warns on its console of the synchronous request.
    QLoggingCategory::setFilterRules(QStringLiteral("js.warning=false"));
    auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    OpenSite();
    EnginePage* page = PageOf(m_hung);
    // A synchronous request blocks the page's script until the server
    // answers it.
    page->runJavaScript(QStringLiteral(
        "document.title = 'waiting'; setTimeout(() => { const r = new XMLHttpRequest();"
        " r.open('GET', '/held', false); r.send(); document.title = 'answered'; }, 0)"));
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("waiting"), kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.heldCount(), 1, kEngineTimeout);
    TypeInto(m_hung);
    QTRY_VERIFY_WITH_TIMEOUT(StopQuestion(), kEngineTimeout);
    m_server.ReleaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("answered"), kEngineTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!StopQuestion(), kEngineTimeout);
    QVERIFY(!page->hangWatch().Waiting());
    QVERIFY(page->crashedUrl().isEmpty());
    QCOMPARE(m_sibling->windowTitle(), QStringLiteral("Page sibling"));
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineHang)
#include "tst_hang_engine.moc"
