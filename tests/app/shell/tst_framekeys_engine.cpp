// The frame's window keys over the real engine, pressed as the keyboard
// delivers them, with the focus in the page: closing, switching and opening
// document windows, back and forward, and the full screen's notice.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "engineapi/webview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/scriptedprompts.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>
#include <QWebEngineView>

namespace {

// Tests recognise a finished load by the window title, so each page served here needs a title that
// tells it apart.
HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}

} // namespace

// The server, prompts and engine profile live for the whole run, while each test gets its own
// frame from init. m_fixture is declared after m_engine and so is destroyed before it, which keeps
// the profile alive as long as the views using it.
class tst_EngineFrameKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void closeKeysCloseTheActiveWindow_data();
    void closeKeysCloseTheActiveWindow();
    void closeKeyAsksTheLeavingPage();
    void windowKeysGoRoundTheWindowList_data();
    void windowKeysGoRoundTheWindowList();
    void newWindowKeyOnTheEmptyFrame();
    void altArrowsGoBackAndForward();
    void fullScreenSaysHowToLeave();

private:
    // Opens /page with the query and returns once the title shows it, so "kept" waits for "Page
    // kept".
    frmBrowser* OpenPage(const QByteArray& query);
    // Puts the focus into the page of `form` and makes sure it is there.
    void FocusPage(frmBrowser* form);
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QMdiSubWindow* Active() const;

    HttpServer m_server;
    ScriptedPrompts m_prompts;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
};

void tst_EngineFrameKeys::initTestCase()
{
    // The query becomes part of the title and comes without its question mark: /page?one is titled
    // "Page one".
    m_server.Route("/page", [](const HttpServer::Request& r) {
        return Page("Page " + r.query, "<input id='field' style='width:300px'>");
    });
    // This page objects to being left, which makes the engine ask through m_prompts before a
    // window closes.
    m_server.Route("/leave", [](const HttpServer::Request&) {
        return Page("Leave", "<input id='field' style='width:300px'>"
                             "<script>addEventListener('beforeunload', e => {"
                             " e.preventDefault(); e.returnValue = ''; });</script>");
    });
    QVERIFY(m_server.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/framekeys"));
    m_engine->setPrompts(&m_prompts);
}

void tst_EngineFrameKeys::init()
{
    FailOnUnexpectedWarnings();
    // m_prompts outlives the single test, and the leave counts of 1 and 2 checked later start from
    // an empty list.
    m_prompts.questions.clear();
    m_prompts.leaveAnswer = false;
    m_fixture = std::make_unique<FrameFixture>(EngineWebViews(*m_engine));
    // Gives Ctrl+N on the empty frame a page with a title of its own, "Page start".
    m_fixture->module().StartPage = m_server.url(QStringLiteral("/page")).toString() + "?start";
    m_fixture->frame().resize(1024, 768);
    // Press sends keys to the frame's window handle, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
}

void tst_EngineFrameKeys::cleanup()
{
    // Dropping the fixture here, and not by the assignment in init, keeps the old frame from
    // existing beside the new one while that is built.
    m_fixture.reset();
}

frmBrowser* tst_EngineFrameKeys::OpenPage(const QByteArray& query)
{
    const QString address = m_server.url(QStringLiteral("/page")).toString() + '?' + query;
    frmBrowser* form = m_fixture->Open(address);
    // The QTRY macros leave by a plain return, which a function returning a pointer cannot
    // compile, so the wait sits in a void lambda. After a timeout the test is marked failed, but
    // the form is still returned.
    [&] {
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), "Page " + QString::fromLatin1(query),
                                  kEngineTimeout);
    }();
    return form;
}

// A failed check here returns only from this helper; a caller that must not go on has to ask
// QTest::currentTestFailed() itself.
void tst_EngineFrameKeys::FocusPage(frmBrowser* form)
{
    // Without a window manager the frame can lose the X focus while the
    // engine sets up its widgets.
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
    QWebEngineView* view = EngineViewOf(form)->view();
    QVERIFY(WaitUntilPageTakesInput(view));
    // A click on a busy machine may come before the page takes it.
    bool inField = false;
    // At most five clicks, each given 2 seconds to take effect, so a lost click costs a retry and
    // not the test.
    for (int i = 0; i < 5 && !inField; ++i) {
        ClickElement(view, QStringLiteral("#field"));
        inField = QTest::qWaitFor(
            [&] {
                return EvaluateJs(PageOf(form), "document.activeElement.id == 'field'").toBool();
            },
            2000);
    }
    QVERIFY(inField);
    // The page's own active element says nothing about Qt's focus, so the focus widget must also
    // lie inside this form's view.
    QTRY_VERIFY(QApplication::focusWidget() &&
                form->brwWebBrowser->widget()->isAncestorOf(QApplication::focusWidget()));
}

void tst_EngineFrameKeys::Press(int key, Qt::KeyboardModifiers modifiers)
{
    // Through the window, as the keyboard delivers it to the focus.
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key(key), modifiers);
}

// currentSubWindow still names the window when the application is not the active one, where
// activeSubWindow would give null. With no window open it is null too.
QMdiSubWindow* tst_EngineFrameKeys::Active() const
{
    return m_fixture->frame().mdiArea()->currentSubWindow();
}

void tst_EngineFrameKeys::closeKeysCloseTheActiveWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inPage");
    QTest::newRow("Ctrl+F4 in the page") << int(Qt::Key_F4) << true;
    QTest::newRow("Ctrl+W in the page") << int(Qt::Key_W) << true;
    QTest::newRow("Ctrl+F4 in the address box") << int(Qt::Key_F4) << false;
    QTest::newRow("Ctrl+W in the address box") << int(Qt::Key_W) << false;
}

void tst_EngineFrameKeys::closeKeysCloseTheActiveWindow()
{
    QFETCH(int, key);
    QFETCH(bool, inPage);
    frmBrowser* kept = OpenPage("kept");
    frmBrowser* closed = OpenPage("closed");
    QCOMPARE(Active()->widget(), closed);
    // Done for the address box rows as well, so there the focus really moves out of the page.
    FocusPage(closed);
    if (QTest::currentTestFailed())
        return;
    if (!inPage) {
        closed->cboAddress->setFocus();
        QTRY_VERIFY(closed->cboAddress->hasFocus());
    }
    // Turns null when the form is destroyed, so the wait below demands a real deletion and not
    // just a hidden window. The raw pointer must not be used after that.
    const QPointer<frmBrowser> gone(closed);
    Press(key, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!gone, kEngineTimeout);
    QCOMPARE(m_fixture->Forms(), QList<frmBrowser*>{kept});
    // The typed text in the page stays where it was.
    QCOMPARE(kept->windowTitle(), QStringLiteral("Page kept"));
}

// The page's leave-page question comes first; staying keeps the window.
void tst_EngineFrameKeys::closeKeyAsksTheLeavingPage()
{
    // OpenPage would not do here, as it waits for a title beginning with "Page ".
    frmBrowser* form = m_fixture->Open(m_server.url(QStringLiteral("/leave")).toString());
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Leave"), kEngineTimeout);
    FocusPage(form);
    // The engine asks only once the page has had a user's input.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
        Press(key);
    // Reading the typed letters back proves the input reached the page before the close key is
    // tried.
    QTRY_COMPARE_WITH_TIMEOUT(EvaluateJs(PageOf(form), "field.value").toString(),
                              QStringLiteral("abc"), kEngineTimeout);

    m_prompts.leaveAnswer = false;
    Press(Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("leave")), 1, kEngineTimeout);
    // Gives a window that closes despite the refusal time to do so; without the wait the next
    // check could pass too early.
    QTest::qWait(500);
    QCOMPARE(m_fixture->Forms(), QList<frmBrowser*>{form});
    // The text still being there shows that staying neither reloaded nor replaced the page.
    QCOMPARE(EvaluateJs(PageOf(form), "field.value").toString(), QStringLiteral("abc"));

    m_prompts.leaveAnswer = true;
    const QPointer<frmBrowser> gone(form);
    FocusPage(form);
    Press(Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!gone, kEngineTimeout);
    // The count runs on through the test: one question refused, one accepted.
    QCOMPARE(m_prompts.count(QStringLiteral("leave")), 2);
}

void tst_EngineFrameKeys::windowKeysGoRoundTheWindowList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << int(Qt::ControlModifier) << 1;
    // Qt reports Tab with Shift held as Key_Backtab, so this row sends that key; F6 keeps its code
    // with Shift.
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    QTest::newRow("Ctrl+Shift+F6")
        << int(Qt::Key_F6) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
}

void tst_EngineFrameKeys::windowKeysGoRoundTheWindowList()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    const QList<frmBrowser*> forms{OpenPage("one"), OpenPage("two"), OpenPage("three")};
    // Window list order; the first one active, so both ways wrap round.
    m_fixture->Activate(forms.at(0));
    int at = 0;
    // Four presses over three windows pass the end of the list in both directions: positions 1, 2,
    // 0, 1 forwards and 2, 1, 0, 2 backwards.
    for (int i = 0; i < 4; ++i) {
        FocusPage(forms.at(at));
        if (QTest::currentTestFailed())
            return;
        Press(key, Qt::KeyboardModifiers(modifiers));
        // Adding 3 keeps the left side of % from going negative: from 0 with step -1 it is (0 - 1
        // + 3) % 3 = 2.
        at = (at + step + 3) % 3;
        QTRY_COMPARE_WITH_TIMEOUT(Active()->widget(), forms.at(at), kEngineTimeout);
    }
    // Going round changes which window is active, never the order of the list.
    QCOMPARE(m_fixture->Forms(), forms);
}

// On the frame a first start shows, Ctrl+N opens the start page as the
// toolbar's button does; with a window open, its own Ctrl+N goes on working.
void tst_EngineFrameKeys::newWindowKeyOnTheEmptyFrame()
{
    // A leftover address that differs from the start page, so the check on NextWindowUrl below can
    // only pass if Ctrl+N has set it.
    m_fixture->module().NextWindowUrl = QStringLiteral("http://elsewhere.test/");
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
    QVERIFY(m_fixture->Forms().isEmpty());
    Press(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 1, kEngineTimeout);
    frmBrowser* first = m_fixture->Forms().at(0);
    QTRY_COMPARE_WITH_TIMEOUT(first->windowTitle(), QStringLiteral("Page start"), kEngineTimeout);
    QCOMPARE(m_fixture->module().NextWindowUrl, m_fixture->module().StartPage);

    // The document window's designed Ctrl+N, without an ambiguous key.
    FocusPage(first);
    Press(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 2, kEngineTimeout);

    // Closed again, the empty frame answers once more.
    for (frmBrowser* form : m_fixture->Forms()) {
        const QPointer<frmBrowser> gone(form);
        FocusPage(form);
        Press(Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!gone, kEngineTimeout);
    }
    // A form's deletion does not prove that the sub window around it has gone, and the frame
    // counts as empty only without any.
    QTRY_VERIFY(m_fixture->frame().mdiArea()->subWindowList().isEmpty());
    m_fixture->frame().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
    Press(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 1, kEngineTimeout);
}

void tst_EngineFrameKeys::altArrowsGoBackAndForward()
{
    frmBrowser* form = OpenPage("first");
    // Navigates within the same window, so its history holds "first" and then "second".
    form->brwWebBrowser->Navigate(m_server.url(QStringLiteral("/page")).toString() + "?second");
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page second"), kEngineTimeout);
    FocusPage(form);
    Press(Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page first"), kEngineTimeout);
    // Going back has loaded another document, so its field needs the focus anew before the next
    // key.
    FocusPage(form);
    Press(Qt::Key_Right, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page second"), kEngineTimeout);
    // From the address box too.
    form->cboAddress->setFocus();
    QTRY_VERIFY(form->cboAddress->hasFocus());
    Press(Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page first"), kEngineTimeout);
}

void tst_EngineFrameKeys::fullScreenSaysHowToLeave()
{
    frmBrowser* form = OpenPage("full");
    FocusPage(form);
    MDIForm1& frame = m_fixture->frame();
    Press(Qt::Key_F11);
    QTRY_VERIFY(frame.isFullScreen());
    QLabel* notice = nullptr;
    // The label is picked by its exact text among all visible descendants; if none matches, the
    // null pointer fails the check below.
    for (QLabel* label : frame.findChildren<QLabel*>()) {
        if (label->isVisible() &&
            label->text() == QStringLiteral("F11 キーで全画面表示を終了します"))
            notice = label;
    }
    QVERIFY(notice);
    // Whole, and over the frame's contents.
    QVERIFY(notice->width() >= notice->fontMetrics().horizontalAdvance(notice->text()));
    // geometry() is relative to the label's parent, so this comparison fits a label lying directly
    // on the frame.
    QVERIFY(frame.rect().contains(notice->geometry()));
    QCOMPARE(notice->accessibleName(), notice->text());
    // For a few seconds only.
    QTest::qWait(1000);
    // Still there after a second: it must not merely flash up.
    QVERIFY(notice->isVisible());
    // The limit is the notice's own display time plus 2 seconds of slack for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), MDIForm1::kFullScreenNoticeMs + 2000);
    // The notice goes away by itself without ending the full screen.
    QVERIFY(frame.isFullScreen());

    FocusPage(form);
    Press(Qt::Key_F11);
    QTRY_VERIFY(!frame.isFullScreen());
    // The way out of full screen must not bring the notice back.
    QVERIFY(!notice->isVisible());
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineFrameKeys)
#include "tst_framekeys_engine.moc"
