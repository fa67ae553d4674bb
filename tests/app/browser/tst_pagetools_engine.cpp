// The document window's everyday tools on the real engine: view source, the
// address rules for pages, focus after the engine swaps its view, find,
// zoom, print, full screen, favourites and leave-page questions.
#include "app/browser/documentmenus.h"
#include "app/browser/findbar.h"
#include "app/browser/frmbrowser.h"
#include "app/browser/pagecommands.h"
#include "app/favorites/addfavorite.h"
#include "app/favorites/filelist.h"
#include "app/favorites/frmurl.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/opendocuments.h"
#include "engine/engineprofile.h"
#include "engine/engineversion.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/scriptedprompts.h"
#include "support/app/whenmodal.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineView>

namespace {
constexpr int kLoadTimeout = kEngineTimeout;

// Builds a small page. Title and body are inserted as they are, so a body may carry its own markup
// and script. The charset is stated so that Japanese text is read as UTF-8.
HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}

// Acts on the first modal dialog of type T once it is up. A key press
// delivered through the window runs the events queued before it, and the
// print preview prints into itself before its modal loop runs, so a watch
// that looks again and again stands in for WhenModal.
class ModalWatch
{
public:
    // Looks every 50 ms for an active modal widget of type T and passes over other dialogs and
    // ones not yet visible. Start it before the step that opens the dialog, because that step may
    // not return until the dialog is closed. Use one call per watch: a second would add another
    // handler to the same timer.
    template <typename T> void Act(std::function<void(T&)> act)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, act] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before acting, because act may run an event loop of its own and a further
            // tick would then act on the same dialog again.
            m_timer.stop();
            act(*dialog);
        });
        m_timer.start();
    }

private:
    // Also the context of the connection, so the polling ends with the watch. What act captures by
    // reference must live at least as long.
    QTimer m_timer;
};

// The focus widget of the frame, which it keeps also while another window
// of the test's X server is active.
bool FocusIn(const QWidget* area)
{
    // The focus often sits in a child, such as the line edit of the address box or the engine's
    // render widget, so descendants count as well. With no focus widget the answer is false.
    const QWidget* focus = area->window()->focusWidget();
    return focus && (focus == area || area->isAncestorOf(focus));
}
} // namespace

// Server, files and engine profile serve the whole run, while each test gets a new frame from init
// and loses it in cleanup. Tests therefore do not depend on windows left by others, only on the
// routes set up at the start.
class PageToolsEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void viewSourceShowsTheSource_data();
    void viewSourceShowsTheSource();
    void typedEnginePagesAndData();
    void pagesCannotOpenFilesOrEnginePages_data();
    void pagesCannotOpenFilesOrEnginePages();
    void focusStaysAfterTheEngineSwapsItsView_data();
    void focusStaysAfterTheEngineSwapsItsView();
    void addressShortcutsSelectTheAddress_data();
    void addressShortcutsSelectTheAddress();
    void findCountsMatches();
    void findBarReopenedCountsAgain();
    void zoomChangesTheLayoutAndCtrl0Restores();
    void printWritesAPdfWithThePageText();
    void printCommandOpensThePreview();
    void pagePrintButtonOpensThePreviewOnce();
    void f11CoversTheScreen();
    void pageFullScreenAndEscape();
    void fullScreenMovesNoKeysToThePage();
    void pageCannotTakeFullScreenBackUnasked_data();
    void pageCannotTakeFullScreenBackUnasked();
    void favoriteAddedIsListedAndOpened();
    void leavePageNoKeepsTheWindow();
    void hangingLeaveHandlerCannotKeepTheWindow();

private:
    frmBrowser* Open(const QString& address);
    QList<frmBrowser*> Windows() const;
    static QWebEngineView* ViewOf(frmBrowser* form);
    QString FileUrl(const QString& name) const;
    void Activate();

    QTemporaryDir m_files;
    HttpServer m_server;
    // The profile keeps its address, so init resets it by assignment and never replaces the
    // object.
    ScriptedPrompts m_prompts;
    // Declared before m_fixture and so destroyed after it: the fixture's views are built on this
    // profile.
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
};

void PageToolsEngineTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Writes one file into the temporary folder; the QFile closes it on leaving the lambda. A
    // failed open ends only the lambda, not the function around it.
    const auto write = [this](const QString& name, const QByteArray& html) {
        QFile file(m_files.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(html);
    };
    write(QStringLiteral("local.htm"), "<html><head><meta charset='utf-8'><title>Local</title>"
                                       "</head><body><h1 id='mark'>ローカル</h1></body></html>");
    write(QStringLiteral("secret.txt"), "secret");

    // Puts the query into the title, so /page?web is titled "Page web". Each navigation then has a
    // title of its own that a test can wait for.
    m_server.Route("/page", [](const HttpServer::Request& r) {
        return Page("Page " + r.query, "<p>loopback " + r.query + "</p>");
    });
    // Holds "apple" five times without regard to case: three in the first paragraph, one in the
    // second and one inside pineapple. With case only three are left, as Apple and APPLE drop out.
    m_server.Route("/fruit", [](const HttpServer::Request&) {
        return Page("Fruit", "<p>apple Apple APPLE</p><p>an apple a day</p><p>pineapple</p>");
    });
    // One click asks for four prints, at 0, 200, 400 and 600 ms. The counter goes up before each
    // print(), so the page can report its requests whether or not a dialog came of them.
    m_server.Route("/printloop", [](const HttpServer::Request&) {
        return HttpServer::Response::Html(
            "<html><head><title>Print</title></head><body>"
            "<button id=p style='width:200px;height:60px' onclick='"
            "window.asked = 0;"
            "for (let i = 0; i < 4; ++i) setTimeout(() => { ++window.asked; print(); }, i * 200);"
            "'>印刷</button></body></html>");
    });
    m_server.Route("/wide", [](const HttpServer::Request&) {
        return Page("Wide", "<p id='text'>Tavrolin prints this line</p>");
    });
    // Asks to stay whenever it is left. The button records its click in window.clicked, so a test
    // can tell that the page really got the user's input.
    m_server.Route("/leave", [](const HttpServer::Request&) {
        return Page("Leave", "<button id='b' style='width:200px;height:60px'"
                             " onclick='window.clicked = true'>type</button>"
                             "<script>addEventListener('beforeunload', e => {"
                             " e.preventDefault(); e.returnValue = ''; });</script>");
    });
    // The handler never ends, so the page can never answer whether it may be left.
    m_server.Route("/hang", [](const HttpServer::Request&) {
        return Page("Hang", "<button id='b' style='width:200px;height:60px'>type</button>"
                            "<script>addEventListener('beforeunload', () => {"
                            " for (;;) {} });</script>");
    });
    m_server.Route("/video", [](const HttpServer::Request&) {
        return Page("Video", "<div id='v' style='width:200px;height:60px;background:#888'"
                             " onclick='this.requestFullscreen()'>play</div>");
    });
    // Notes every key event it is given.
    m_server.Route("/fskeys", [](const HttpServer::Request&) {
        // Listens in the capture phase on the window, ahead of any handler further in, and notes
        // entries such as "keydown a trusted".
        return Page("Keys", "<div id='v' style='width:200px;height:60px;background:#888'"
                            " onclick='this.requestFullscreen()'>play</div>"
                            "<script>window.keys = [];"
                            " for (const type of ['keydown', 'keypress', 'keyup'])"
                            "  addEventListener(type, e => window.keys.push("
                            "   type + ' ' + e.key + (e.isTrusted ? ' trusted' : '')), true);"
                            "</script>");
    });
    // Asks for full screen again as soon as it has left it.
    m_server.Route("/fstrap", [](const HttpServer::Request&) {
        // fullscreenchange fires on entering as well as on leaving, so the handler asks again only
        // when no element is full screen. A refusal rejects the promise and sets window.denied for
        // the test to read.
        return Page("Trap", "<div id='v' style='width:200px;height:60px;background:#888'"
                            " onclick='this.requestFullscreen()'>play</div>"
                            "<script>document.addEventListener('fullscreenchange', () => {"
                            " if (!document.fullscreenElement)"
                            "  document.getElementById('v').requestFullscreen()"
                            "   .catch(() => { window.denied = true; }); });</script>");
    });
    // One element for each kind of address a page may not open. They are 40 pixels high so that
    // each can be clicked, and the ids match the selectors in the test's data rows.
    m_server.Route("/opener", [this](const HttpServer::Request&) {
        // The file address is worked out when the page is requested, in encoded form so it can
        // stand inside an HTML attribute and a script string.
        const QByteArray secret = QUrl::fromLocalFile(m_files.filePath("secret.txt")).toEncoded();
        return Page("Opener",
                    "<a id='file' href='" + secret +
                        "' style='display:block;height:40px'>file</a>"
                        "<button id='openfile' style='height:40px' onclick=\"window.open('" +
                        secret +
                        "')\">open file</button>"
                        "<button id='source' style='height:40px'"
                        " onclick=\"window.open('view-source:' + location.href)\">source</button>"
                        "<button id='gpu' style='height:40px'"
                        " onclick=\"location.href = 'chrome://gpu'\">gpu</button>"
                        "<button id='script' style='height:40px'"
                        " onclick=\"window.open('javascript:document.title=1')\">script</button>"
                        "<button id='opendata' style='height:40px'"
                        " onclick=\"window.open('data:text/html,<h1>popup</h1>')\">data</button>"
                        "<button id='blank' style='height:40px'"
                        " onclick=\"window.open()\">blank</button>"
                        "<a id='data' target='_blank' href='data:text/html,<h1>popup</h1>'"
                        " style='display:block;height:40px'>data</a>"
                        "<a id='badhost' target='_blank' href='http://" +
                        QByteArray(70, 'a') +
                        ".test/' style='display:block;height:40px'>bad host</a>");
    });
    // Started after the routes are in place, so no request can come before them.
    QVERIFY(m_server.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/pagetools"));
    m_engine->setPrompts(&m_prompts);
}

// Builds a new frame for each test with about:blank as start page, so a window opened without an
// address loads nothing from the server.
void PageToolsEngineTest::init()
{
    FailOnUnexpectedWarnings();
    // Clears the answers and counts of the test before. Assigned in place because the profile
    // points at this object.
    m_prompts = ScriptedPrompts();
    m_fixture = std::make_unique<FrameFixture>([this](QObject* owner) {
        auto* view = new EngineWebView(*m_engine, owner);
        // The home page is read when it is asked for, not when the view is made. m_fixture is
        // still empty while make_unique builds the fixture, and empty again while reset() destroys
        // it, hence the check.
        view->setHomePage([this] { return m_fixture ? m_fixture->module().StartPage : QString(); });
        return view;
    });
    m_fixture->module().StartPage = QStringLiteral("about:blank");
    m_fixture->frame().resize(1024, 768);
    Activate();
}

void PageToolsEngineTest::cleanup()
{
    // Takes the frame and its views down between tests, while the profile they use stays.
    m_fixture.reset();
}

// Called by init and again by tests once a page has loaded, because shortcuts and focus checks
// need the frame to be the active window.
void PageToolsEngineTest::Activate()
{
    // Without a window manager the frame can lose the X focus while the
    // engine sets up its widgets.
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
}

frmBrowser* PageToolsEngineTest::Open(const QString& address)
{
    return m_fixture->Open(address);
}

QList<frmBrowser*> PageToolsEngineTest::Windows() const
{
    return m_fixture->Forms();
}

// The cast is unchecked; it holds because the factory in init makes no other kind of view.
QWebEngineView* PageToolsEngineTest::ViewOf(frmBrowser* form)
{
    return static_cast<EngineWebView*>(form->brwWebBrowser)->view();
}

QString PageToolsEngineTest::FileUrl(const QString& name) const
{
    return QUrl::fromLocalFile(m_files.filePath(name)).toString();
}

// Three ways to the same result; the names in the column choose the branch in the test.
void PageToolsEngineTest::viewSourceShowsTheSource_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("page menu's engine action") << "engine";
    QTest::newRow("window command") << "command";
    QTest::newRow("typed address") << "typed";
}
// Opens /fruit, asks for its source in one of three ways and expects a second window showing
// view-source: followed by the same address.
void PageToolsEngineTest::viewSourceShowsTheSource()
{
    QFETCH(QString, how);
    const QString page = m_server.url(QStringLiteral("/fruit")).toString();
    frmBrowser* form = Open(page);
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Fruit"), kLoadTimeout);
    if (how == QLatin1String("engine"))
        ViewOf(form)->page()->triggerAction(QWebEnginePage::ViewSource);
    else if (how == QLatin1String("command"))
        form->PageTools()->Action(QStringLiteral("PAGE_SOURCE"))->trigger();
    else
        Open(QStringLiteral("view-source:") + page);
    QTRY_COMPARE(Windows().size(), 2);
    frmBrowser* source = Windows().last();
    QTRY_COMPARE_WITH_TIMEOUT(source->brwWebBrowser->LocationURL(),
                              QStringLiteral("view-source:") + page, kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!source->brwWebBrowser->Busy(), kLoadTimeout);
    // The source view shows the page's markup as its text.
    auto text = std::make_shared<QString>();
    // toPlainText answers later, perhaps after the poll that asked. Each poll asks again and looks
    // at what has arrived so far. The callback shares ownership of the string, so a late answer
    // still has somewhere to go.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            ViewOf(source)->page()->toPlainText([text](const QString& t) { *text = t; });
            return text->contains(QLatin1String("<title>Fruit</title>"));
        }(),
        kLoadTimeout);
    // Panel 1 is where a refused address is reported, as the next test shows; here nothing may
    // have been refused.
    QVERIFY(!m_fixture->frame().PanelText(1).contains(QStringLiteral("正しくありません")));
}

// What is barred to pages is open to the address given by the user: a data: address loads and sets
// the window's title.
void PageToolsEngineTest::typedEnginePagesAndData()
{
    frmBrowser* form = Open(QStringLiteral("data:text/html,<title>Typed data</title>x"));
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Typed data"), kLoadTimeout);
    // Goes to a known address first, so that the refusal below can be seen to leave it unchanged.
    form->brwWebBrowser->Navigate(QStringLiteral("about:blank"));
    QTRY_COMPARE_WITH_TIMEOUT(form->brwWebBrowser->LocationURL(), QStringLiteral("about:blank"),
                              kLoadTimeout);
    // The prefix with nothing after it is no address. The refusal is reported at once, so neither
    // check has to wait.
    form->brwWebBrowser->Navigate(QStringLiteral("view-source:"));
    QVERIFY(m_fixture->frame().PanelText(1).contains(QStringLiteral("正しくありません")));
    QCOMPARE(form->brwWebBrowser->LocationURL(), QStringLiteral("about:blank"));
}

// The rows name elements of /opener: links, window.open calls and one script that sets the
// location.
void PageToolsEngineTest::pagesCannotOpenFilesOrEnginePages_data()
{
    QTest::addColumn<QString>("element");
    QTest::newRow("link to a file") << "#file";
    QTest::newRow("window.open of a file") << "#openfile";
    QTest::newRow("window.open of view-source") << "#source";
    QTest::newRow("script to chrome://gpu") << "#gpu";
    QTest::newRow("window.open of a script address") << "#script";
    QTest::newRow("window.open of data:") << "#opendata";
    QTest::newRow("window.open of nothing") << "#blank";
    QTest::newRow("link to data: in a new window") << "#data";
    QTest::newRow("link to an invalid host in a new window") << "#badhost";
}
// Clicks one forbidden element, then lets the page go somewhere it may. If the forbidden step had
// worked there would be a second window or another address among the completed navigations.
void PageToolsEngineTest::pagesCannotOpenFilesOrEnginePages()
{
    QFETCH(QString, element);
    const QString opener = m_server.url(QStringLiteral("/opener")).toString();
    frmBrowser* form = Open(opener);
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Opener"), kLoadTimeout);
    Activate();
    // Records the address of each navigation that completes from the click on.
    QSignalSpy completed(form->brwWebBrowser, &WebView::NavigateComplete);
    ClickElement(ViewOf(form), element);
    // A navigation the page may make comes after the refused one, so once
    // it is done the refused one has had its chance.
    ViewOf(form)->page()->runJavaScript(
        QStringLiteral("setTimeout(() => { location.href = '/page?after'; }, 200)"));
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page after"), kLoadTimeout);
    QCOMPARE(Windows().size(), 1);
    // An empty list would pass this loop, but the title above has already shown that the page
    // arrived.
    for (const QList<QVariant>& call : completed)
        QCOMPARE(call.at(0).toString(), m_server.url(QStringLiteral("/page?after")).toString());
}

void PageToolsEngineTest::focusStaysAfterTheEngineSwapsItsView_data()
{
    QTest::addColumn<bool>("inBox");
    QTest::newRow("focus in the page") << false;
    QTest::newRow("focus in the address box") << true;
}
// Loads a local page, a web page and the local page again, and checks after each step that the
// focus is where the user left it, be it the page or the address box.
void PageToolsEngineTest::focusStaysAfterTheEngineSwapsItsView()
{
    QFETCH(bool, inBox);
    frmBrowser* form = Open(FileUrl(QStringLiteral("local.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Local"), kLoadTimeout);
    Activate();
    QWidget* page = form->brwWebBrowser->widget();
    // The area is a container in both cases. FocusIn also accepts its descendants, so the check
    // holds when the engine puts a new render widget inside the view.
    QWidget* area = inBox ? static_cast<QWidget*>(form->cboAddress) : page;
    area->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(FocusIn(area), kLoadTimeout);

    // A local page and a web page live in different engine processes, so
    // each step swaps the view's render widget.
    form->brwWebBrowser->Navigate(m_server.url(QStringLiteral("/page?web")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page web"), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(FocusIn(area), kLoadTimeout);
    form->brwWebBrowser->GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Local"), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(FocusIn(area), kLoadTimeout);
    // Reloading leaves the title as it was, so the end of the load is read from Busy instead.
    form->brwWebBrowser->Refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!form->brwWebBrowser->Busy(), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(FocusIn(area), kLoadTimeout);

    // The window's shortcuts answer, through the window as the keyboard
    // delivers them: Alt+A to the box, Ctrl+T forward to the web page.
    QWindow* window = m_fixture->frame().windowHandle();
    QTest::keyClick(window, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(FocusIn(form->cboAddress));
    QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
    // Going back left "Page web" ahead in the window's history and the refresh kept it there, so
    // Ctrl+T has a page to go forward to. This swaps the view once more, now with the focus in the
    // box in both rows.
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page web"), kLoadTimeout);
    QTRY_VERIFY(FocusIn(form->cboAddress));
}

void PageToolsEngineTest::addressShortcutsSelectTheAddress_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+L") << QKeySequence(QStringLiteral("Ctrl+L"));
    QTest::newRow("Alt+D") << QKeySequence(QStringLiteral("Alt+D"));
    QTest::newRow("F6") << QKeySequence(QStringLiteral("F6"));
}
// The three shortcuts must do the same: move the focus from the page to the box and select the
// whole address.
void PageToolsEngineTest::addressShortcutsSelectTheAddress()
{
    QFETCH(QKeySequence, keys);
    const QString address = m_server.url(QStringLiteral("/page?a")).toString();
    frmBrowser* form = Open(address);
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page a"), kLoadTimeout);
    Activate();
    // Starts with the focus in the page, the harder case: the shortcut has to work although the
    // engine's widget is the one that would get the keys.
    form->brwWebBrowser->widget()->setFocus();
    QTRY_VERIFY(FocusIn(form->brwWebBrowser->widget()));
    // Sent to the native window so that it passes through Qt's shortcut handling.
    QTest::keySequence(m_fixture->frame().windowHandle(), keys);
    QTRY_VERIFY(FocusIn(form->cboAddress));
    QCOMPARE(form->cboAddress->lineEdit()->selectedText(), address);
    // Selected from its end back, so that the box shows the host.
    QCOMPARE(form->cboAddress->lineEdit()->cursorPosition(), 0);
}

// Follows one search through typing, next, previous, case, no match and closing. The expected
// counts come from the text of /fruit.
void PageToolsEngineTest::findCountsMatches()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/fruit")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Fruit"), kLoadTimeout);
    Activate();
    QWidget* view = form->brwWebBrowser->widget();
    // Height and address strip are noted before the bar opens, so the end can show that closing it
    // puts the layout back exactly.
    const int fullHeight = view->height();
    const QRect strip = form->picAddress->geometry();
    form->brwWebBrowser->widget()->setFocus();
    QWindow* window = m_fixture->frame().windowHandle();

    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(form->findBar->isVisible());
    QVERIFY(FocusIn(form->findBar->textBox()));
    // The bar takes its space from the page view instead of lying over it.
    QVERIFY(view->height() < fullHeight);
    QTest::keyClicks(form->findBar->textBox(), QStringLiteral("apple"));
    // Without case: apple, Apple, APPLE, apple, pineapple.
    QTRY_COMPARE_WITH_TIMEOUT(form->findBar->resultText(), QStringLiteral("1 / 5 件"),
                              kLoadTimeout);
    // F3 steps from match 1 to 2 and Shift+F3 back to 1; the total stays at 5.
    QTest::keyClick(window, Qt::Key_F3);
    QTRY_COMPARE_WITH_TIMEOUT(form->findBar->resultText(), QStringLiteral("2 / 5 件"),
                              kLoadTimeout);
    QTest::keyClick(window, Qt::Key_F3, Qt::ShiftModifier);
    QTRY_COMPARE_WITH_TIMEOUT(form->findBar->resultText(), QStringLiteral("1 / 5 件"),
                              kLoadTimeout);
    // Only the part after the slash is compared, so "1 / 3 件" gives "3 件". Which match is current
    // after the case setting changes is left open.
    form->findChild<QCheckBox*>(QStringLiteral("findCase"))->setChecked(true);
    QTRY_COMPARE_WITH_TIMEOUT(form->findBar->resultText().section(u'/', 1).trimmed(),
                              QStringLiteral("3 件"), kLoadTimeout);
    // Clearing and typing a term that is not on the page replaces the count with the message for
    // no match.
    form->findBar->textBox()->clear();
    QTest::keyClicks(form->findBar->textBox(), QStringLiteral("kiwi"));
    QTRY_COMPARE_WITH_TIMEOUT(form->findBar->resultText(), QStringLiteral("見つかりません"),
                              kLoadTimeout);

    QTest::keyClick(form->findBar->textBox(), Qt::Key_Escape);
    QVERIFY(!form->findBar->isVisible());
    QCOMPARE(view->height(), fullHeight);
    QCOMPARE(form->picAddress->geometry(), strip);
}

// Reopened, the bar looks for the term it kept and shows its count, not
// the empty answer to the search its closing ended.
void PageToolsEngineTest::findBarReopenedCountsAgain()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/fruit")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Fruit"), kLoadTimeout);
    Activate();
    QWindow* window = m_fixture->frame().windowHandle();
    // The first round types the term and closes the bar. The second opens it again without typing,
    // so the text and the count must come from what the bar kept.
    for (int round = 0; round < 2; ++round) {
        form->brwWebBrowser->widget()->setFocus();
        QTRY_VERIFY(FocusIn(form->brwWebBrowser->widget()));
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(form->findBar->isVisible());
        QVERIFY(FocusIn(form->findBar->textBox()));
        if (round == 0)
            QTest::keyClicks(form->findBar->textBox(), QStringLiteral("apple"));
        QCOMPARE(form->findBar->text(), QStringLiteral("apple"));
        // The engine goes on from the match it kept: the count is what stays.
        QTRY_COMPARE_WITH_TIMEOUT(form->findBar->resultText().section(u'/', 1).trimmed(),
                                  QStringLiteral("5 件"), kLoadTimeout);
        // Still so once every answer is in, and the box not red.
        QTest::qWait(500);
        QCOMPARE(form->findBar->resultText().section(u'/', 1).trimmed(), QStringLiteral("5 件"));
        // The box is marked through its style sheet, so an empty one means that no failed search
        // is showing.
        QVERIFY(form->findBar->textBox()->styleSheet().isEmpty());
        // The kept term comes back selected, so that typing replaces it.
        if (round == 1)
            QCOMPARE(form->findBar->textBox()->selectedText(), QStringLiteral("apple"));
        // Goes through the window, so Escape has to find its way to the bar by the focus.
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!form->findBar->isVisible());
        // The search's end is answered while the bar is closed.
        QTest::qWait(500);
    }
}

// Measures zoom by window.innerWidth, which counts CSS pixels: at 110% a view 1000 pixels wide
// holds only about 909 of them, at 90% about 1111. Larger zoom therefore means a smaller number.
void PageToolsEngineTest::zoomChangesTheLayoutAndCtrl0Restores()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/wide")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Wide"), kLoadTimeout);
    Activate();
    QWebEnginePage* page = ViewOf(form)->page();
    // The width at 100%, against which the later steps are compared.
    const int width = EvaluateJs(page, QStringLiteral("window.innerWidth")).toInt();
    QVERIFY(width > 0);
    form->brwWebBrowser->widget()->setFocus();
    QWindow* window = m_fixture->frame().windowHandle();

    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    // Polled, since the page lays itself out again some time after the key press.
    QTRY_VERIFY_WITH_TIMEOUT(EvaluateJs(page, QStringLiteral("window.innerWidth")).toInt() < width,
                             kLoadTimeout);
    QCOMPARE(m_fixture->frame().PanelText(1), QStringLiteral("ズーム: 110%"));
    // Must return to exactly the first width, not merely near it.
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(EvaluateJs(page, QStringLiteral("window.innerWidth")).toInt(), width,
                              kLoadTimeout);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(EvaluateJs(page, QStringLiteral("window.innerWidth")).toInt() > width,
                             kLoadTimeout);
    QCOMPARE(form->brwWebBrowser->ZoomFactor(), 0.9);

    // Ctrl+wheel over the page steps the same levels.
    QVERIFY(WaitUntilPageTakesInput(ViewOf(form)));
    // The view's focus proxy is the render widget, which is where real wheel events arrive;
    // sending them to the view itself would bypass that path.
    QWidget* render = ViewOf(form)->focusProxy();
    QVERIFY(render);
    const QPoint at(50, 50);
    // An angle delta of 120 is one notch of an ordinary wheel, and upwards here. The same event is
    // sent twice, so the zoom goes from 0.9 to 1.0 and then to 1.1.
    QWheelEvent wheel(at, render->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(render, &wheel);
    QCOMPARE(form->brwWebBrowser->ZoomFactor(), 1.0);
    QApplication::sendEvent(render, &wheel);
    QCOMPARE(form->brwWebBrowser->ZoomFactor(), 1.1);

    // The window keeps its zoom on the next page.
    form->brwWebBrowser->Navigate(m_server.url(QStringLiteral("/page?next")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page next"), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(EvaluateJs(page, QStringLiteral("window.innerWidth")).toInt() < width,
                             kLoadTimeout);
}

// Prints /wide to a PDF and reads the text back with pdftotext. A page printed as a mere picture
// would fail, since there would be no text to extract.
void PageToolsEngineTest::printWritesAPdfWithThePageText()
{
    // The tool is a program of its own; where it is not installed the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("needs pdftotext (poppler-utils, tools/install-deps.sh)");
    frmBrowser* form = Open(m_server.url(QStringLiteral("/wide")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Wide"), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!form->brwWebBrowser->Busy(), kLoadTimeout);
    const QString pdf = m_files.filePath(QStringLiteral("printed.pdf"));
    // What the print dialog's "print to file" does: no printer needed.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The file is opened straight after this call, so Print may return only when the output is
    // complete.
    QVERIFY(form->brwWebBrowser->Print(printer));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first five bytes of every PDF, checked first so that a damaged file is told apart from
    // missing text.
    QVERIFY(file.read(5) == "%PDF-");
    QProcess text;
    // The dash sends the extracted text to standard output, where it is read without a second
    // file.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(30000));
    QCOMPARE(text.exitCode(), 0);
    const QByteArray printed = text.readAllStandardOutput();
    // On failure the extracted text is shown, which tells whether the page was empty or wrong.
    QVERIFY2(printed.contains("Tavrolin prints this line"), printed.constData());
}

// Ctrl+P has to open the print preview. The watch notes its title and rejects it, so nothing is
// printed.
void PageToolsEngineTest::printCommandOpensThePreview()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/wide")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Wide"), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!form->brwWebBrowser->Busy(), kLoadTimeout);
    Activate();
    form->brwWebBrowser->widget()->setFocus();
    QString title;
    // In place before the key press, which does not return while the preview is open. The title is
    // therefore set when the comparison runs; it stays empty if no preview came.
    ModalWatch watch;
    watch.Act<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        title = preview.windowTitle();
        preview.reject();
    });
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(title, QStringLiteral("印刷プレビュー"));
}

// A page's own print button opens the same preview, once for each click:
// a page that prints in a loop gets no second dialog.
void PageToolsEngineTest::pagePrintButtonOpensThePreviewOnce()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/printloop")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Print"), kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!form->brwWebBrowser->Busy(), kLoadTimeout);
    Activate();
    int previews = 0;
    ModalWatch watch;
    watch.Act<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        ++previews;
        preview.reject();
    });
    ClickElement(ViewOf(form), QStringLiteral("#p"));
    // The click only sets timers in the page, so the preview comes later from the event loop and
    // has to be waited for, unlike with Ctrl+P.
    QTRY_COMPARE_WITH_TIMEOUT(previews, 1, kLoadTimeout);
    // The page asked three times more after the dialog; none of them counts.
    QTRY_COMPARE_WITH_TIMEOUT(
        EvaluateJs(ViewOf(form)->page(), QStringLiteral("String(window.asked)")).toString(),
        QStringLiteral("4"), kLoadTimeout);
    QTest::qWait(500);
    QCOMPARE(previews, 1);
}

// F11 switches full screen on and off again; going by the geometry, the frame must fill the whole
// screen and not just the work area.
void PageToolsEngineTest::f11CoversTheScreen()
{
    const QRect screen = m_fixture->frame().screen()->geometry();
    // If the frame already filled the screen, the checks below would show nothing.
    QVERIFY(m_fixture->frame().frameGeometry() != screen);
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_F11);
    QTRY_VERIFY(m_fixture->frame().isFullScreen());
    QTRY_COMPARE(m_fixture->frame().geometry(), screen);
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_F11);
    QTRY_VERIFY(!m_fixture->frame().isFullScreen());
    QTRY_VERIFY(m_fixture->frame().geometry() != screen);
}

// Follows a page into full screen and out with Escape. Both sides are checked each time: the
// program's separate window and the page's own document.fullscreenElement, which need not change
// at the same moment.
void PageToolsEngineTest::pageFullScreenAndEscape()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/video")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Video"), kLoadTimeout);
    Activate();
    auto* web = static_cast<EngineWebView*>(form->brwWebBrowser);
    ClickElement(ViewOf(form), QStringLiteral("#v"));
    // Null until the page's request has been granted, and null again once full screen is left.
    QTRY_VERIFY_WITH_TIMEOUT(web->fullScreenWindow(), kLoadTimeout);
    QWidget* full = web->fullScreenWindow();
    QTRY_COMPARE(full->geometry(), full->screen()->geometry());
    // Whose page fills the screen, and how to leave.
    auto* notice = full->findChild<QLabel*>(QStringLiteral("FullScreenNotice"));
    QVERIFY(notice);
    QTRY_VERIFY(notice->isVisible());
    // The notice has to begin with host and port, so the user sees which site fills the screen,
    // and has to name the Esc key.
    const QUrl site = m_server.url(QStringLiteral("/"));
    QVERIFY2(notice->text().startsWith(site.host() + u':' + QString::number(site.port()) +
                                       QStringLiteral(" は")) &&
                 notice->text().contains(QStringLiteral("Esc")),
             qPrintable(notice->text()));
    QTRY_VERIFY(EvaluateJs(web->page(), QStringLiteral("!!document.fullscreenElement")).toBool());
    // Screen readers name the full-screen page as they do in its window.
    auto* fullView = full->findChild<QWebEngineView*>();
    QVERIFY(fullView);
    // The render widget is set up after the view itself, so the loop below has to wait for it.
    QTRY_VERIFY(fullView->focusProxy());
    for (QObject* control :
         {static_cast<QObject*>(fullView), static_cast<QObject*>(fullView->focusProxy())}) {
        // View and render widget are asked one by one, since a screen reader may land on either;
        // both must carry the title of the page.
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(control);
        QVERIFY(item);
        QTRY_COMPARE(item->text(QAccessible::Name), QStringLiteral("ページ: Video"));
    }
    // The accessible children of the application are its top-level windows. None of them may be
    // announced as "Offscreen".
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    QStringList windows;
    for (int i = 0; i < program->childCount(); ++i)
        windows << program->child(i)->text(QAccessible::Name);
    QVERIFY2(!windows.contains(QStringLiteral("Offscreen")), qPrintable(windows.join(u'|')));
    // The key is sent to the full-screen window, so that window has to be active first.
    QVERIFY(QTest::qWaitForWindowActive(full));
    QTest::keyClick(full->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!web->fullScreenWindow(), kLoadTimeout);
    // The window may be gone before the page hears of it, so its state is polled separately.
    QTRY_VERIFY(!EvaluateJs(web->page(), QStringLiteral("!!document.fullscreenElement")).toBool());
    // The page is back in its window's view.
    QCOMPARE(ViewOf(form)->page(), web->page());
    QCOMPARE(web->page()->title(), QStringLiteral("Video"));
}

// Moving the page into full screen and back hands it no key: the engine
// turns a focus that comes by Tab into a Tab key press of the page's.
void PageToolsEngineTest::fullScreenMovesNoKeysToThePage()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/fskeys")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Keys"), kLoadTimeout);
    Activate();
    auto* web = static_cast<EngineWebView*>(form->brwWebBrowser);
    // Joins the noted events into one string, which is empty as long as the page has been given no
    // key.
    const QString keys = QStringLiteral("window.keys.join(', ')");
    ClickElement(ViewOf(form), QStringLiteral("#v"));
    QTRY_VERIFY_WITH_TIMEOUT(web->fullScreenWindow(), kLoadTimeout);
    QTRY_VERIFY(EvaluateJs(web->page(), QStringLiteral("!!document.fullscreenElement")).toBool());
    QVERIFY(QTest::qWaitForWindowActive(web->fullScreenWindow()));
    // A stray key would come with the change of focus, so it gets time to arrive before the list
    // is read.
    QTest::qWait(300);
    QCOMPARE(EvaluateJs(web->page(), keys).toString(), QString());
    // Left by script, not by Escape: that would be a key press itself and could blur what is being
    // tested.
    web->page()->runJavaScript(QStringLiteral("document.exitFullscreen()"));
    QTRY_VERIFY_WITH_TIMEOUT(!web->fullScreenWindow(), kLoadTimeout);
    QCOMPARE(ViewOf(form)->page(), web->page());
    // Focus has to be back in the page's render widget, the moment at which a Tab could slip in.
    QTRY_VERIFY(ViewOf(form)->focusProxy()->hasFocus());
    QTest::qWait(300);
    QCOMPARE(EvaluateJs(web->page(), keys).toString(), QString());
    // Keys the user types still reach it.
    QTest::keyClick(ViewOf(form)->focusProxy(), Qt::Key_A);
    QTRY_VERIFY(EvaluateJs(web->page(), keys).toString().startsWith(QStringLiteral("keydown a")));
}

// Two ways for the user to leave; the page must fail to return after either.
void PageToolsEngineTest::pageCannotTakeFullScreenBackUnasked_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("Esc") << false;
    QTest::newRow("window closed") << true;
}
// The page asks for full screen again the moment it has left it. With no fresh gesture that has to
// be refused, and the refusal must not spoil later requests.
void PageToolsEngineTest::pageCannotTakeFullScreenBackUnasked()
{
    QFETCH(bool, closed);
    // The engine refuses the page's second request itself there, with no
    // gesture of the user's, and says so on the page's console.
    if (EngineVersion::RefusesFullScreenWithoutGesture())
        QSKIP("Qt WebEngine 6.8 and newer refuse a request without a user gesture");
    frmBrowser* form = Open(m_server.url(QStringLiteral("/fstrap")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Trap"), kLoadTimeout);
    Activate();
    auto* web = static_cast<EngineWebView*>(form->brwWebBrowser);
    ClickElement(ViewOf(form), QStringLiteral("#v"));
    QTRY_VERIFY_WITH_TIMEOUT(web->fullScreenWindow(), kLoadTimeout);
    QWidget* full = web->fullScreenWindow();
    QVERIFY(QTest::qWaitForWindowActive(full));
    // Connected after the first entry, so it counts only later requests to enter; toggleOn() is
    // false for requests to leave, which add 0.
    int asked = 0;
    connect(web->page(), &QWebEnginePage::fullScreenRequested, form,
            [&asked](const QWebEngineFullScreenRequest& request) { asked += request.toggleOn(); });
    // The page asks again at once, with no gesture of the user's: leaving
    // hands it no key that would count as one, so the engine refuses it
    // and says so on the page's console.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("API can only be initiated by a user "
                                                           "gesture")));
    // Closed by the window manager, the window leaves full screen as Esc does.
    if (closed)
        full->close();
    else
        QTest::keyClick(full->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!web->fullScreenWindow(), kLoadTimeout);
    // Set by the page when its second request is rejected, so from here on that request is known
    // to have been decided.
    QTRY_VERIFY_WITH_TIMEOUT(
        EvaluateJs(web->page(), QStringLiteral("window.denied === true")).toBool(), kLoadTimeout);
    // The engine refused by itself, so no request reached the program's side.
    QCOMPARE(asked, 0);
    QVERIFY(!web->fullScreenWindow());
    QCOMPARE(ViewOf(form)->page(), web->page());
    // Closing the full-screen window must not close the browser window the page came from.
    QVERIFY(form->isVisible());

    // The refusal leaves nothing waiting: a page the window goes to next
    // takes full screen on the user's click.
    web->Navigate(m_server.url(QStringLiteral("/video")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Video"), kLoadTimeout);
    // A real click is a gesture of the user's, so the same window may go full screen once more.
    ClickElement(ViewOf(form), QStringLiteral("#v"));
    QTRY_VERIFY_WITH_TIMEOUT(web->fullScreenWindow(), kLoadTimeout);
    QVERIFY(QTest::qWaitForWindowActive(web->fullScreenWindow()));
    QTest::keyClick(web->fullScreenWindow()->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!web->fullScreenWindow(), kLoadTimeout);
}

// Adds the page with Ctrl+D, checks the file this writes and then opens it through the favourites
// dialog, so the writing and reading sides are tested against each other.
void PageToolsEngineTest::favoriteAddedIsListedAndOpened()
{
    const QString address = m_server.url(QStringLiteral("/page?fav")).toString();
    frmBrowser* form = Open(address);
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page fav"), kLoadTimeout);
    Activate();
    form->brwWebBrowser->widget()->setFocus();
    bool seen = false;
    ModalWatch watch;
    watch.Act<AddFavoriteDialog>([&](AddFavoriteDialog& dialog) {
        seen = true;
        dialog.addButton->click();
    });
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_D, Qt::ControlModifier);
    // Checked without waiting, because the key press returns only after the dialog has been
    // closed.
    QVERIFY(seen);
    // The file is named after the page's title, here "Page fav", in the folder that belongs to the
    // fixture's own WindowsDir.
    const QString path = frmURL::FavoritesFolder(m_fixture->module().WindowsDir) + "/Page fav.url";
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    // Compared byte for byte, including the CRLF line ends and the one after the last line.
    QCOMPARE(file.readAll(), "[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n");

    // The favourites dialog lists it and opens it in a new window.
    WhenModal<frmURL>([](frmURL& dialog) {
        const QList<QListWidgetItem*> items =
            dialog.File1->findItems(QStringLiteral("Page fav.url"), Qt::MatchExactly);
        // Exactly one entry is expected. A failed check here leaves only the callback, before the
        // dialog's handlers are called.
        QCOMPARE(items.size(), 1);
        dialog.File1->setCurrentItem(items.first());
        dialog.File1_Click();
        dialog.Command2_Click();
    });
    // The handler above is set up first, because the command opens a modal dialog and would
    // otherwise wait for a user.
    form->Commands()->Item(QStringLiteral("DocFile_Okiniiri"))->trigger();
    QTRY_COMPARE(Windows().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(Windows().last()->brwWebBrowser->LocationURL(), address,
                              kLoadTimeout);
}

// Answers no twice, closing first the document window and then the whole frame, and then yes. A no
// must keep everything open; the yes must let both go.
void PageToolsEngineTest::leavePageNoKeepsTheWindow()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/leave")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Leave"), kLoadTimeout);
    Activate();
    // The engine asks only for a page the user has touched; on a busy
    // machine a click may come before the page takes it.
    QWebEngineView* view = ViewOf(form);
    QVERIFY(WaitUntilPageTakesInput(view));
    bool clicked = false;
    // Clicks up to five times and gives each up to two seconds to show in the page, so a lost
    // click does not fail the test.
    for (int i = 0; i < 5 && !clicked; ++i) {
        ClickElement(view, QStringLiteral("#b"));
        clicked = QTest::qWaitFor(
            [&] { return EvaluateJs(view->page(), QStringLiteral("!!window.clicked")).toBool(); },
            2000);
    }
    QVERIFY(clicked);
    // Becomes null when the form is destroyed, so it can be tested afterwards where a plain
    // pointer could not.
    const QPointer<frmBrowser> window = form;

    m_prompts.leaveAnswer = false;
    // close() reports a refusal at once, while the question to the user comes later, once the page
    // has been asked. That is why the count is waited for.
    QVERIFY(!form->parentWidget()->close());
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("leave")), 1, kLoadTimeout);
    // Closing the frame has to ask the page again: the earlier no does not stand for the next
    // attempt, and the count reaches 2.
    QVERIFY(!m_fixture->frame().close());
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("leave")), 2, kLoadTimeout);
    // Long enough for a window that was let go to be gone.
    QTest::qWait(500);
    QVERIFY(window);
    QVERIFY(m_fixture->frame().isVisible());

    m_prompts.leaveAnswer = true;
    // The result is not checked, since the frame can go only after the page has answered; the
    // waits below watch for the end instead.
    m_fixture->frame().close();
    QTRY_VERIFY_WITH_TIMEOUT(!window, kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->frame().isVisible(), kLoadTimeout);
    // One question for each attempt to close: two answered no, one answered yes, and none asked
    // twice.
    QCOMPARE(m_prompts.count(QStringLiteral("leave")), 3);
}

// The page's handler loops for ever, so waiting for its answer would keep the window open. Frame
// and form must both be gone within the timeout all the same.
void PageToolsEngineTest::hangingLeaveHandlerCannotKeepTheWindow()
{
    frmBrowser* form = Open(m_server.url(QStringLiteral("/hang")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Hang"), kLoadTimeout);
    Activate();
    // The page needs a user's touch here as well, so that it counts as one that may object to
    // being left.
    ClickElement(ViewOf(form), QStringLiteral("#b"));
    const QPointer<frmBrowser> window = form;
    m_fixture->frame().close();
    QTRY_VERIFY_WITH_TIMEOUT(!window, kLoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->frame().isVisible(), kLoadTimeout);
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
TAVROLIN_ENGINE_TEST_MAIN(PageToolsEngineTest)
#include "tst_pagetools_engine.moc"
