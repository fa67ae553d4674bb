#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/browser/loadfeedback.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "engine/pagetexts.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/scriptedprompts.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <csignal>
#include <memory>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <QWebEngineView>
#include <sys/types.h>

namespace {

HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}

int RequestsFor(const HttpServer& server, const QByteArray& path, const QByteArray& query)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += r.path == path && r.query == query ? 1 : 0;
    return n;
}
} // namespace

// What a page does to its document window: closes it, opens others, or
// loses its renderer; and many windows coming and going.
class tst_EngineWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scriptClosesItsWindow();
    void popUpsNeedAClick();
    void blockedPopUpIsToldAndOffered();
    void localPageScriptWindowsStayOffTheWeb();
    void localPageLinksFollowedByKeysGo();
    void localPageScriptCannotTakeItsWindowToTheWeb();
    void hoveredLookAlikesShownAsPunycode_data();
    void hoveredLookAlikesShownAsPunycode();
    void rendererCrashTakesItsSiteAndRefreshReloads();
    void minimisedPageFrozenAndThawedWithItsText();
    void trapsCannotHoldTheWindow_data();
    void trapsCannotHoldTheWindow();
    void thirtyWindowsThenQuit();

private:
    void MakeFrame(EngineProfile& engine);

    HttpServer m_server;
    ScriptedPrompts m_prompts;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
};

void tst_EngineWindows::initTestCase()
{
    m_server.Route("/page", [](const HttpServer::Request& r) { return Page("Page " + r.query); });
    m_server.Route("/opener", [](const HttpServer::Request&) {
        return Page("Opener",
                    "<button id='open' style='width:200px;height:60px'"
                    " onclick=\"window.open('/page?clicked')\">open</button>"
                    "<script>window.onload = () => { const w = window.open('/page?unasked');"
                    " document.title = w ? 'Opener opened' : 'Opener blocked'; };</script>");
    });
    m_server.Route("/form", [](const HttpServer::Request&) {
        return Page("Form", "<input id='f' style='width:300px'>"
                            "<script>window.frozen = 0; window.resumed = 0;"
                            " document.addEventListener('freeze', () => ++window.frozen);"
                            " document.addEventListener('resume', () => ++window.resumed);"
                            "</script>");
    });
    m_server.Route("/slow", [](const HttpServer::Request&) {
        auto r = Page("Slow", QByteArray(4000, 'x'));
        r.holdAfter = 100;
        return r;
    });
    QVERIFY(m_server.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/windows"));
    m_engine->setPrompts(&m_prompts);
}

void tst_EngineWindows::init()
{
    FailOnUnexpectedWarnings();
    MakeFrame(*m_engine);
}

void tst_EngineWindows::cleanup()
{
    m_server.ReleaseHeld();
    m_fixture.reset();
}

void tst_EngineWindows::MakeFrame(EngineProfile& engine)
{
    m_fixture = std::make_unique<FrameFixture>(EngineWebViews(engine));
    m_fixture->module().StartPage = QStringLiteral("http://start.test/");
    m_fixture->frame().resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
}

void tst_EngineWindows::scriptClosesItsWindow()
{
    QPointer<frmBrowser> stays =
        m_fixture->Open(m_server.url(QStringLiteral("/page")).toString() + "?stays");
    QPointer<frmBrowser> closing =
        m_fixture->Open(m_server.url(QStringLiteral("/page")).toString() + "?closes");
    QTRY_COMPARE_WITH_TIMEOUT(closing->windowTitle(), QStringLiteral("Page closes"),
                              kEngineTimeout);
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(closing->parentWidget());
    QVERIFY(sub);
    PageOf(closing)->runJavaScript(QStringLiteral("window.close()"));
    QTRY_VERIFY_WITH_TIMEOUT(!sub, kEngineTimeout);
    QVERIFY(!closing);
    QVERIFY(stays);
    QCOMPARE(m_fixture->Forms().size(), 1);
}

// The engine blocks a window.open that no user action started; one that
// follows a click opens a document window at the address.
void tst_EngineWindows::popUpsNeedAClick()
{
    frmBrowser* opener = m_fixture->Open(m_server.url(QStringLiteral("/opener")).toString());
    EnginePage* page = PageOf(opener);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Opener blocked"), kEngineTimeout);
    QCOMPARE(m_fixture->Forms().size(), 1);
    QCOMPARE(RequestsFor(m_server, "/page", "unasked"), 0);

    QWebEngineView* view = QWebEngineView::forPage(page);
    QVERIFY(view);
    QTRY_VERIFY(view->focusProxy());
    QVERIFY(WaitUntilPageTakesInput(view));
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(40, 20));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 2, kEngineTimeout);
    frmBrowser* opened = m_fixture->Forms().at(1);
    QTRY_COMPARE_WITH_TIMEOUT(opened->windowTitle(), QStringLiteral("Page clicked"),
                              kEngineTimeout);
    QCOMPARE(opener->windowTitle(), QStringLiteral("Opener blocked"));
    QCOMPARE(RequestsFor(m_server, "/page", "unasked"), 0);
}

// The page's menu, opened with a right click on the page itself.
QMenu* OpenPageMenu(QWebEngineView* view)
{
    if (!WaitUntilPageTakesInput(view))
        return nullptr;
    QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, QPoint(300, 200));
    QMenu* menu = nullptr;
    const bool shown = QTest::qWaitFor(
        [&menu] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->objectName() == QLatin1String("PageMenu");
        },
        kEngineTimeout);
    return shown ? menu : nullptr;
}

// A window refused for want of a click is told on the status bar and
// offered in the page's menu, which opens it.
void tst_EngineWindows::blockedPopUpIsToldAndOffered()
{
    frmBrowser* opener = m_fixture->Open(m_server.url(QStringLiteral("/opener")).toString());
    EnginePage* page = PageOf(opener);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Opener blocked"), kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->frame().PanelText(frmBrowser::kPanelStatus),
                              QStringLiteral("ポップアップをブロックしました"), kEngineTimeout);
    QCOMPARE(m_fixture->Forms().size(), 1);
    QCOMPARE(RequestsFor(m_server, "/page", "unasked"), 0);

    QWebEngineView* view = QWebEngineView::forPage(page);
    QVERIFY(view);
    QTRY_VERIFY(view->focusProxy());
    QMenu* menu = OpenPageMenu(view);
    QVERIFY(menu);
    QAction* offered = menu->findChild<QAction*>(QStringLiteral("PageBlockedPopup"));
    QVERIFY(offered);
    QVERIFY2(offered->text().startsWith(QStringLiteral("ブロックしたポップアップを開く(&U): ")),
             qPrintable(offered->text()));
    QVERIFY2(offered->text().endsWith(QStringLiteral("/page?unasked")),
             qPrintable(offered->text()));
    offered->trigger();
    menu->close();
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 2, kEngineTimeout);
    frmBrowser* opened = m_fixture->Forms().at(1);
    QTRY_COMPARE_WITH_TIMEOUT(opened->windowTitle(), QStringLiteral("Page unasked"),
                              kEngineTimeout);
    QCOMPARE(RequestsFor(m_server, "/page", "unasked"), 1);
    QCOMPARE(opener->windowTitle(), QStringLiteral("Opener blocked"));

    // Offered once: the menu no longer has it.
    m_fixture->Activate(opener);
    menu = OpenPageMenu(view);
    QVERIFY(menu);
    QVERIFY(!menu->findChild<QAction*>(QStringLiteral("PageBlockedPopup")));
    menu->close();
}

// A page opened from disk cannot carry what it read to the web in the
// address of a window its script opens, even after a click; a link to the
// web that the user follows still opens its window.
void tst_EngineWindows::localPageScriptWindowsStayOffTheWeb()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pagePath = dir.filePath(QStringLiteral("local.htm"));
    const QByteArray web = m_server.url(QStringLiteral("/page")).toString().toUtf8();
    WriteTestPage(pagePath, "Local",
                  "<button id=open style='width:200px;height:60px'"
                  " onclick=\"window.open('" +
                      web +
                      "?leak=secret')\">open</button>"
                      "<p><a id=link target=_blank href='" +
                      web +
                      "?followed'"
                      " style='display:block;width:200px;height:60px'>link</a></p>");
    frmBrowser* opener = m_fixture->Open(QUrl::fromLocalFile(pagePath).toString());
    QString status;
    connect(opener, &frmBrowser::PanelTextChanged, this,
            [&status](int, const QString& text) { status = text; });
    EnginePage* page = PageOf(opener);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Local"), kEngineTimeout);
    QWebEngineView* view = QWebEngineView::forPage(page);
    QVERIFY(view);

    ClickElement(view, QStringLiteral("#open"));
    QTRY_VERIFY_WITH_TIMEOUT(status.contains(QStringLiteral("?leak=secret")) ||
                                 m_fixture->Forms().size() > 1,
                             kEngineTimeout);
    QTest::qWait(500);
    QCOMPARE(RequestsFor(m_server, "/page", "leak=secret"), 0);
    QCOMPARE(m_fixture->Forms().size(), 1);
    QCOMPARE(
        status,
        QStringLiteral("このページからは開けません: %1?leak=secret").arg(QString::fromUtf8(web)));

    const QPoint link = ElementCenter(page, QStringLiteral("#link"));
    QTest::mouseMove(view->focusProxy(), link);
    QTRY_VERIFY_WITH_TIMEOUT(status.endsWith(QStringLiteral("?followed")), kEngineTimeout);
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, link);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 2, kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().at(1)->windowTitle(),
                              QStringLiteral("Page followed"), kEngineTimeout);
    QCOMPARE(RequestsFor(m_server, "/page", "leak=secret"), 0);
}

// A link the user reaches with Tab and follows with Enter is the user's as
// much as one clicked: its window opens, and the same link in the page's own
// window goes too.
void tst_EngineWindows::localPageLinksFollowedByKeysGo()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pagePath = dir.filePath(QStringLiteral("local.htm"));
    const QByteArray web = m_server.url(QStringLiteral("/page")).toString().toUtf8();
    WriteTestPage(pagePath, "Local",
                  "<p><a id=window target=_blank href='" + web +
                      "?keyed'>window</a></p>"
                      "<p><a id=same href='" +
                      web + "?same'>same</a></p>");
    frmBrowser* opener = m_fixture->Open(QUrl::fromLocalFile(pagePath).toString());
    EnginePage* page = PageOf(opener);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Local"), kEngineTimeout);
    QWebEngineView* view = QWebEngineView::forPage(page);
    QVERIFY(view);
    QVERIFY(WaitUntilPageTakesInput(view));
    // Tab until the link has the focus, as the user would.
    auto tabTo = [&](const QString& id) {
        return QTest::qWaitFor(
            [&] {
                if (EvaluateJs(page, QStringLiteral("document.activeElement.id")).toString() == id)
                    return true;
                QTest::keyClick(view->focusProxy(), Qt::Key_Tab);
                return false;
            },
            kEngineTimeout);
    };
    QVERIFY(tabTo(QStringLiteral("window")));
    QTest::keyClick(view->focusProxy(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 2, kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().at(1)->windowTitle(), QStringLiteral("Page keyed"),
                              kEngineTimeout);

    m_fixture->Activate(opener);
    QVERIFY(WaitUntilPageTakesInput(view));
    QVERIFY(tabTo(QStringLiteral("same")));
    QTest::keyClick(view->focusProxy(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Page same"), kEngineTimeout);
}

// A page opened from disk cannot send what it read to the web by taking its
// own window there: not by script, not from the user's click on something
// else, not in place of the link the user clicked, not in a form its script
// sends; the link itself goes.
void tst_EngineWindows::localPageScriptCannotTakeItsWindowToTheWeb()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pagePath = dir.filePath(QStringLiteral("local.htm"));
    const QByteArray web = m_server.url(QStringLiteral("/page")).toString().toUtf8();
    WriteTestPage(pagePath, "Local",
                  "<button id=go style='width:200px;height:60px'"
                  " onclick=\"location = '" +
                      web +
                      "?leak=clicked'\">go</button>"
                      "<p><a id=swapped href='" +
                      web + "?shown' onclick=\"location.href = '" + web +
                      "?leak=swapped'; return false\""
                      " style='display:block;width:200px;height:60px'>swapped</a></p>"
                      "<form id=f action='" +
                      web +
                      "'><input type=hidden name=leak value=form></form>"
                      "<button id=send style='width:200px;height:60px'"
                      " onclick='f.submit()'>send</button>"
                      "<p><a id=link href='" +
                      web +
                      "?followed'"
                      " style='display:block;width:200px;height:60px'>link</a></p>"
                      "<script>setTimeout(() => { location.assign('" +
                      web + "?leak=unasked'); }, 0);</script>");
    frmBrowser* form = m_fixture->Open(QUrl::fromLocalFile(pagePath).toString());
    // Every text the status bar showed: the load's own texts follow a refusal.
    QString status;
    QStringList said;
    connect(form, &frmBrowser::PanelTextChanged, this, [&](int, const QString& text) {
        status = text;
        said.append(text);
    });
    const auto refused = [&](const char* leak) {
        return said.contains(QStringLiteral("このページからは開けません: %1?%2")
                                 .arg(QString::fromUtf8(web), QLatin1String(leak)));
    };
    EnginePage* page = PageOf(form);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Local"), kEngineTimeout);
    QWebEngineView* view = QWebEngineView::forPage(page);
    QVERIFY(view);
    QTRY_VERIFY_WITH_TIMEOUT(refused("leak=unasked"), kEngineTimeout);
    QVERIFY(WaitUntilPageTakesInput(view));

    ClickElement(view, QStringLiteral("#go"));
    QTRY_VERIFY_WITH_TIMEOUT(refused("leak=clicked"), kEngineTimeout);
    // Onto a link until the status bar names it: a move may be dropped while
    // the engine's drawing widget settles on a loaded machine.
    const auto hover = [&](const QPoint& at, const QString& shown) {
        return QTest::qWaitFor(
            [&] {
                QTest::mouseMove(view->focusProxy(), at + QPoint(300, 0));
                QTest::mouseMove(view->focusProxy(), at);
                return QTest::qWaitFor([&] { return status.endsWith(shown); }, 1000);
            },
            kEngineTimeout);
    };
    const QPoint swapped = ElementCenter(page, QStringLiteral("#swapped"));
    QVERIFY(hover(swapped, QStringLiteral("?shown")));
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, swapped);
    QTRY_VERIFY_WITH_TIMEOUT(refused("leak=swapped"), kEngineTimeout);
    ClickElement(view, QStringLiteral("#send"));
    QTRY_VERIFY_WITH_TIMEOUT(refused("leak=form"), kEngineTimeout);
    QCOMPARE(page->url(), QUrl::fromLocalFile(pagePath));

    const QPoint link = ElementCenter(page, QStringLiteral("#link"));
    QVERIFY(hover(link, QStringLiteral("?followed")));
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, link);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Page followed"), kEngineTimeout);
    for (const char* leak : {"leak=unasked", "leak=clicked", "leak=swapped", "leak=form"})
        QVERIFY2(RequestsFor(m_server, "/page", leak) == 0, leak);
}

void tst_EngineWindows::hoveredLookAlikesShownAsPunycode_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("shown");
    QTest::newRow("one Cyrillic letter")
        << QStringLiteral("http://аpple.com/x") << "http://xn--pple-43d.com/x";
    QTest::newRow("whole-script look-alike")
        << QStringLiteral("http://аррӏе.com/") << "http://xn--80ak6aa92e.com/";
    QTest::newRow("punycode in the page") << "http://xn--80ak6aa92e.com/"
                                          << "http://xn--80ak6aa92e.com/";
    QTest::newRow("two Cyrillic letters")
        << QStringLiteral("http://gооgle.com/") << "http://xn--ggle-55da.com/";
    QTest::newRow("user in front")
        << QStringLiteral("http://apple.com@аpple.com/") << "http://xn--pple-43d.com/";
    QTest::newRow("Japanese") << QStringLiteral("http://日本語.jp/")
                              << QStringLiteral("http://日本語.jp/");
}

// The status text of a link under the pointer shows its host as the address
// box does: a look-alike in its ASCII form, never as the name it imitates.
void tst_EngineWindows::hoveredLookAlikesShownAsPunycode()
{
    QFETCH(QString, link);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pagePath = dir.filePath(QStringLiteral("links.htm"));
    WriteTestPage(pagePath, "Links",
                  "<a id=link href='" + link.toUtf8() +
                      "' style='display:block;width:300px;height:60px'>link</a>");
    frmBrowser* form = m_fixture->Open(QUrl::fromLocalFile(pagePath).toString());
    QString status;
    connect(form, &frmBrowser::PanelTextChanged, this,
            [&status](int, const QString& text) { status = text; });
    EnginePage* page = PageOf(form);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Links"), kEngineTimeout);
    QWebEngineView* view = QWebEngineView::forPage(page);
    QVERIFY(view);
    QVERIFY(WaitUntilPageTakesInput(view));
    // From beside the link onto it: a move to where the pointer already is
    // (the last row's window stood there) is dropped.
    // A move may be dropped while the engine's drawing widget settles on a
    // loaded machine: moved off and onto the link again until the text comes.
    const QPoint onLink = ElementCenter(page, QStringLiteral("#link"));
    const bool hovered = QTest::qWaitFor(
        [&] {
            QTest::mouseMove(view->focusProxy(), onLink + QPoint(0, 100));
            QTest::mouseMove(view->focusProxy(), onLink);
            return QTest::qWaitFor([&] { return !status.isEmpty(); }, 1000);
        },
        kEngineTimeout);
    QVERIFY(hovered);
    QCOMPARE(status, shown);
}

void tst_EngineWindows::trapsCannotHoldTheWindow_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("dialogs");
    QTest::addColumn<bool>("closeFrame");
    QTest::newRow("alert loop, window closed")
        << "document.title = 'trapping'; for (;;) alert('trap')" << true << false;
    QTest::newRow("prompt loop, window closed")
        << "document.title = 'trapping'; for (;;) prompt('trap')" << true << false;
    QTest::newRow("confirm loop, frame closed")
        << "document.title = 'trapping'; for (;;) confirm('trap')" << true << true;
    QTest::newRow("busy loop, window closed")
        << "document.title = 'trapping'; setTimeout(() => { for (;;) {} }, 0)" << false << false;
}

// Whatever the page's script does, its document window and the frame close
// as soon as the user asks; the page's dialogs go with them. The script
// still loops in the renderer that the other windows of its site share, so
// that renderer is ended: they show the crash page and load again on F5.
void tst_EngineWindows::trapsCannotHoldTheWindow()
{
    QFETCH(QString, script);
    QFETCH(bool, dialogs);
    QFETCH(bool, closeFrame);
    m_engine->setPrompts(nullptr);
    auto restore = qScopeGuard([this] { m_engine->setPrompts(&m_prompts); });
    const QString site = m_server.url(QStringLiteral("/page")).toString();
    QPointer<frmBrowser> stays = m_fixture->Open(site + "?stays");
    QPointer<frmBrowser> trap = m_fixture->Open(site + "?trap");
    QTRY_COMPARE_WITH_TIMEOUT(trap->windowTitle(), QStringLiteral("Page trap"), kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(stays->windowTitle(), QStringLiteral("Page stays"), kEngineTimeout);
    QCOMPARE(PageOf(stays)->renderProcessPid(), PageOf(trap)->renderProcessPid());
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(trap->parentWidget());
    EnginePage* page = PageOf(trap);
    // A dialog runs its own event loop until it ends, so the user's moves
    // come from a timer inside it.
    QString dialogTitle;
    bool modal = false;
    bool closed = false;
    QTimer act;
    act.setInterval(50);
    connect(&act, &QTimer::timeout, this, [&] {
        QDialog* dialog = ShownScriptDialog();
        if (dialogs ? !dialog : page->title() != QLatin1String("trapping"))
            return;
        act.stop();
        if (dialog) {
            dialogTitle = dialog->windowTitle();
            modal = QApplication::activeModalWidget() != nullptr;
        }
        if (closeFrame)
            m_fixture->frame().close();
        else
            sub->close();
        closed = true;
    });
    act.start();
    page->runJavaScript(script);
    QTRY_VERIFY_WITH_TIMEOUT(closed, kEngineTimeout);
    if (dialogs) {
        QCOMPARE(dialogTitle, QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
        // The dialog holds its own window only.
        QVERIFY(!modal);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!sub, kEngineTimeout);
    QVERIFY(!trap);
    QVERIFY(!ShownScriptDialog());
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->frame().isVisible(), !closeFrame, kEngineTimeout);
    if (!closeFrame) {
        // The rest of the program goes on.
        QVERIFY(stays);
        QTRY_COMPARE_WITH_TIMEOUT(stays->windowTitle(), CrashPageTitle(), kEngineTimeout);
        stays->brwWebBrowser->Refresh();
        QTRY_COMPARE_WITH_TIMEOUT(stays->windowTitle(), QStringLiteral("Page stays"),
                                  kEngineTimeout);
        stays->brwWebBrowser->Navigate(site + "?after");
        QTRY_COMPARE_WITH_TIMEOUT(stays->windowTitle(), QStringLiteral("Page after"),
                                  kEngineTimeout);
    }
}

// Windows of one site share a renderer, other sites keep their own: a crash
// takes every window of its site, each shows the crash page and F5 loads
// its own address again.
void tst_EngineWindows::rendererCrashTakesItsSiteAndRefreshReloads()
{
    const QString base = m_server.url(QStringLiteral("/page")).toString();
    const QStringList crashing{base + "?crashing", base + "?sibling"};
    const QString other = QStringLiteral("http://localhost:%1/page?other").arg(m_server.port());
    QList<frmBrowser*> site{m_fixture->Open(crashing[0]), m_fixture->Open(crashing[1])};
    frmBrowser* b = m_fixture->Open(other);
    QTRY_COMPARE_WITH_TIMEOUT(site[0]->windowTitle(), QStringLiteral("Page crashing"),
                              kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(site[1]->windowTitle(), QStringLiteral("Page sibling"),
                              kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(b->windowTitle(), QStringLiteral("Page other"), kEngineTimeout);
    const qint64 pid = PageOf(site[0])->renderProcessPid();
    QVERIFY(pid > 0);
    QCOMPARE(PageOf(site[1])->renderProcessPid(), pid);
    QVERIFY2(pid != PageOf(b)->renderProcessPid(), "two sites share one renderer");

    QSignalSpy crashed0(PageOf(site[0]), &EnginePage::rendererCrashed);
    QSignalSpy crashed1(PageOf(site[1]), &EnginePage::rendererCrashed);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QVERIFY(crashed0.wait(kEngineTimeout));
    QTRY_COMPARE_WITH_TIMEOUT(crashed1.size(), 1, kEngineTimeout);
    QCOMPARE(crashed0.first().value(0).toUrl().toString(), crashing[0]);
    QCOMPARE(crashed1.first().value(0).toUrl().toString(), crashing[1]);
    for (int i = 0; i < 2; ++i) {
        EnginePage* page = PageOf(site[i]);
        QTRY_COMPARE_WITH_TIMEOUT(site[i]->windowTitle(), CrashPageTitle(), kEngineTimeout);
        const QString shown =
            EvaluateJs(page, QStringLiteral("document.body.innerText")).toString();
        QVERIFY2(shown.contains(crashing[i]), qPrintable(shown));
        QCOMPARE(site[i]->brwWebBrowser->LocationURL(), crashing[i]);
        QCOMPARE(page->crashedUrl().toString(), crashing[i]);
    }

    // The other site's window goes on.
    b->brwWebBrowser->Navigate(base + "?next");
    QTRY_COMPARE_WITH_TIMEOUT(b->windowTitle(), QStringLiteral("Page next"), kEngineTimeout);

    // F5 in each crashed window loads its address again.
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
    for (int i = 0; i < 2; ++i) {
        const QByteArray query = QUrl(crashing[i]).query().toUtf8();
        const int before = RequestsFor(m_server, "/page", query);
        EnginePage* page = PageOf(site[i]);
        m_fixture->frame().mdiArea()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(site[i]->parentWidget()));
        QWebEngineView* view = QWebEngineView::forPage(page);
        QTRY_VERIFY(view->focusProxy());
        view->setFocus();
        QTest::keyClick(view->focusProxy(), Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(site[i]->windowTitle(), "Page " + QString::fromUtf8(query),
                                  kEngineTimeout);
        QCOMPARE(RequestsFor(m_server, "/page", query), before + 1);
        QCOMPARE(site[i]->brwWebBrowser->LocationURL(), crashing[i]);
        QVERIFY(page->crashedUrl().isEmpty());
        QVERIFY(page->renderProcessPid() > 0);
        QVERIFY(page->renderProcessPid() != pid);
    }

    // The drawing widgets the engine made anew are named for screen readers
    // by their pages, as are the hidden windows they draw in, and nothing
    // at the top of the program's tree is left unnamed or in Qt's English.
    const QStringList windows = TopLevelReaderNames();
    for (frmBrowser* form : {site[0], site[1], b}) {
        const QWebEngineView* view = QWebEngineView::forPage(PageOf(form));
        QAccessibleInterface* drawing = QAccessible::queryAccessibleInterface(view->focusProxy());
        QCOMPARE(drawing->text(QAccessible::Name), LoadFeedback::PageName(form->windowTitle()));
        QVERIFY2(DrawingListedForReaders(view, form->windowTitle()), qPrintable(windows.join('|')));
    }
    QVERIFY2(!windows.contains(QString()), qPrintable(windows.join('|')));
    QVERIFY2(!windows.contains(QStringLiteral("Offscreen")), qPrintable(windows.join('|')));
}

// A minimised window's page is frozen, not discarded: shown again, it runs
// on with what was typed into it. A wholly covered one is only hidden.
void tst_EngineWindows::minimisedPageFrozenAndThawedWithItsText()
{
    frmBrowser* form = m_fixture->Open(m_server.url(QStringLiteral("/form")).toString());
    frmBrowser* other =
        m_fixture->Open(m_server.url(QStringLiteral("/page")).toString() + "?other");
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Form"), kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(other->windowTitle(), QStringLiteral("Page other"), kEngineTimeout);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    EnginePage* page = PageOf(form);
    QWebEngineView* view = QWebEngineView::forPage(page);
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
    m_fixture->frame().mdiArea()->setActiveSubWindow(sub);
    QTRY_VERIFY(view->focusProxy());
    view->setFocus();
    QTRY_VERIFY(view->focusProxy()->hasFocus());
    TypeIntoField(view, QStringLiteral("f"), QStringLiteral("typed"));
    if (QTest::currentTestFailed())
        return;
    const QString value = QStringLiteral("document.getElementById('f').value");

    sub->showMinimized();
    QTRY_COMPARE_WITH_TIMEOUT(page->lifecycleState(), QWebEnginePage::LifecycleState::Frozen,
                              kEngineTimeout);
    QVERIFY(!page->isVisible());
    sub->showNormal();
    QTRY_COMPARE_WITH_TIMEOUT(page->lifecycleState(), QWebEnginePage::LifecycleState::Active,
                              kEngineTimeout);
    QCOMPARE(EvaluateJs(page, value).toString(), QStringLiteral("typed"));
    QCOMPARE(EvaluateJs(page, QStringLiteral("[window.frozen, window.resumed]")).toList(),
             (QVariantList{1, 1}));
    QTRY_COMPARE(EvaluateJs(page, QStringLiteral("document.visibilityState")).toString(),
                 QStringLiteral("visible"));

    // Another window maximised over it: hidden, still running.
    auto* over = qobject_cast<QMdiSubWindow*>(other->parentWidget());
    over->showMaximized();
    m_fixture->frame().mdiArea()->setActiveSubWindow(over);
    QTRY_COMPARE_WITH_TIMEOUT(EvaluateJs(page, QStringLiteral("document.visibilityState")),
                              QVariant(QStringLiteral("hidden")), kEngineTimeout);
    QCOMPARE(page->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    over->showNormal();
    m_fixture->frame().mdiArea()->setActiveSubWindow(sub);
    QTRY_COMPARE_WITH_TIMEOUT(EvaluateJs(page, QStringLiteral("document.visibilityState")),
                              QVariant(QStringLiteral("visible")), kEngineTimeout);
}

// Thirty windows come and go, a few are left loading, then the program
// quits: pages go before the profile, with no warning from the engine.
void tst_EngineWindows::thirtyWindowsThenQuit()
{
    cleanup();
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("Release of profile|still not deleted")));
    {
        auto engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/quit"));
        engine->setPrompts(&m_prompts);
        MakeFrame(*engine);
        for (int i = 0; i < 30; ++i) {
            frmBrowser* w = m_fixture->Open(m_server.url(QStringLiteral("/page")).toString() +
                                            QStringLiteral("?n%1").arg(i));
            QVERIFY(w);
            QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("Page n%1").arg(i),
                                      kEngineTimeout);
            QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            sub->close();
            QTRY_VERIFY(!sub);
        }
        for (int i = 0; i < 3; ++i)
            m_fixture->Open(m_server.url(QStringLiteral("/slow")).toString());
        QTRY_COMPARE_WITH_TIMEOUT(m_server.heldCount(), 3, kEngineTimeout);
        QCOMPARE(m_fixture->Forms().size(), 3);
        // The program's way out: the frame closes its windows, then goes
        // with Module1, and the profile goes last.
        m_fixture->frame().close();
        m_fixture.reset();
        engine.reset();
    }
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineWindows)
#include "tst_windows_engine.moc"
