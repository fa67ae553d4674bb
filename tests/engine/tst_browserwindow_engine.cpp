/*
 * Drives document windows with real pages from a loopback server and checks what the user sees:
 * caption, address box, busy picture and the colour on the screen. Several routes hold back part
 * or all of their answer until ReleaseHeld(), which freezes a load at a chosen stage so that it
 * can be examined or stopped. The server and the engine profile serve the whole class, while each
 * data row gets a new frame. The tests wait for a held count of exactly 1, so cleanup() has to
 * release whatever a row leaves behind.
 */
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/toolbar.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace {

// Title and body go into the markup as they are, without escaping, so a body may contain elements.
HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}
// Ideographic spaces, then what poses as another site's address.
const QByteArray kFakeTail = "https://bank.example.jp/login.html";
// One slash, 60 encoded spaces of 9 characters and a tail of 34 make 575 characters, far more than
// the address box can show. Scrolled to its end, the box would show just the other site's address.
// The result is used both as redirect target and as route, so the two must stay identical.
QByteArray LongPath()
{
    return "/" + QByteArray("%E3%80%80").repeated(60) + kFakeTail;
}

// A page that is one colour all over.
HttpServer::Response Coloured(const QByteArray& title, const QColor& colour)
{
    // The height of 3000 pixels fills the view whatever its size, so its middle has the page's
    // colour. The 3000 blanks make the body long enough for /partial to send something paintable
    // and still hold back the end.
    return HttpServer::Response::Html(
        "<html><head><title>" + title +
        "</title></head><body style='margin:0;height:3000px;background:" +
        colour.name().toLatin1() + "'>" + title + QByteArray(3000, ' ') + "</body></html>");
}

// The colour on the screen at the middle of `widget`.
QColor ShownColour(QWidget* widget)
{
    // grabWindow() below counts from the corner of the window, not of the widget.
    const QPoint middle = widget->mapTo(widget->window(), widget->rect().center());
    // Read from the screen and not from the widget, because the question is what is visible,
    // including anything that lies over the page.
    return widget->screen()
        ->grabWindow(widget->window()->winId(), middle.x(), middle.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}
// Clearly different from one another and from the white of a blank page, so one pixel tells which
// page is showing.
const QColor kRed(0xd0, 0, 0);
const QColor kGreen(0, 0xd0, 0);
const QColor kBlue(0, 0, 0xd0);
} // namespace

// Document windows on the real engine inside a frame.
class BrowserWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // The blank in the name is intended: it has to turn into %20 in the address box.
        QFile file(m_files.filePath(QStringLiteral("local page.htm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><head><meta charset='utf-8'><title>Local Page</title></head>"
                   "<body><h1>ローカルのページ</h1></body></html>");
        file.close();

        m_server.Route("/page", [](const HttpServer::Request& r) {
            return Page("Loopback Page", "<p>" + r.query + "</p>");
        });
        m_server.Route("/slow", [](const HttpServer::Request&) {
            // The first 120 bytes go out and the rest waits, so the page stays busy for as long as
            // the test needs.
            HttpServer::Response r = Page("Slow Page", QByteArray(2000, 'x'));
            r.holdAfter = 120;
            return r;
        });
        // Two ways for a page to ask for a window, each with its own query, so the address of the
        // new window tells which one was used. The fixed heights give the clicks a target.
        m_server.Route("/links", [](const HttpServer::Request&) {
            return Page("Links", "<a id='blank' target='_blank' href='/page?from=blank'"
                                 " style='display:block;height:40px'>new window</a>"
                                 "<button id='open' style='height:40px'"
                                 " onclick=\"window.open('/page?from=script')\">open</button>");
        });
        // Sends the engine on to the long address, so that it arrives there without anyone having
        // typed it.
        m_server.Route("/long", [](const HttpServer::Request&) {
            HttpServer::Response r;
            r.status = 302;
            r.headers.append({"Location", LongPath()});
            return r;
        });
        m_server.Route(LongPath(), [](const HttpServer::Request&) { return Page("Long"); });
        m_server.Route("/red", [](const HttpServer::Request&) { return Coloured("Red", kRed); });
        m_server.Route("/blue", [](const HttpServer::Request&) { return Coloured("Blue", kBlue); });
        // The headers, then nothing until the test releases the body.
        m_server.Route("/stalled", [](const HttpServer::Request&) {
            HttpServer::Response r = Coloured("Green", kGreen);
            r.holdAfter = 0;
            return r;
        });
        // No answer at all until the test releases it.
        m_server.Route("/unanswered", [](const HttpServer::Request&) {
            HttpServer::Response r = Coloured("Green", kGreen);
            r.holdHead = true;
            return r;
        });
        // Enough of the body to paint, the end held.
        m_server.Route("/partial", [](const HttpServer::Request&) {
            HttpServer::Response r = Coloured("Green", kGreen);
            // Holds back the last 20 bytes: the 14 of the closing tags and 6 blanks before them.
            r.holdAfter = static_cast<int>(r.body.size()) - 20;
            return r;
        });
        QVERIFY(m_server.Start());
    }

    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>(EngineWebViews(m_profile));
        m_fixture->module().StartPage = QStringLiteral("http://start.test/");
        m_fixture->frame().resize(1024, 768);
        QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
    }

    void cleanup()
    {
        // Rows may end with an answer still held, such as those that stay on a stalled page. Left
        // alone, it would count in the next row's wait for exactly one.
        m_server.ReleaseHeld();
        m_fixture.reset();
    }

    void loadedPageGivesCaptionAndEntryZero_data()
    {
        // "handed" is the address as the window receives it, "url" the form the engine makes of
        // it. They differ in both rows.
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        const QString file = m_files.filePath(QStringLiteral("local page.htm"));
        // No scheme is given, so the program has to work out that this is a web address.
        QTest::newRow("loopback page, as typed")
            << QStringLiteral("127.0.0.1:%1/page").arg(m_server.port()) << "Loopback Page"
            << m_server.url(QStringLiteral("/page")).toString();
        // A blank in the path stays encoded in the box.
        QTest::newRow("local file by its path")
            << file << "Local Page" << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    }
    void loadedPageGivesCaptionAndEntryZero()
    {
        QFETCH(QString, handed);
        QFETCH(QString, title);
        QFETCH(QString, url);
        frmBrowser* w = m_fixture->Open(handed);
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), title, kEngineTimeout);
        // The engine's form of the address goes in at the top, and the text handed over moves down
        // to entry 1.
        QCOMPARE(w->cboAddress->itemText(0), url);
        QCOMPARE(w->cboAddress->currentText(), url);
        // The handed-over form stays behind the engine's own.
        QCOMPARE(w->cboAddress->count(), 2);
        QCOMPARE(w->cboAddress->itemText(1), handed);
        QCOMPARE(m_fixture->frame().PanelText(2), QString());
        // The timer stops at a tick of its own, which can come some time after the page is done,
        // hence the wait before the picture is compared.
        QTRY_VERIFY_WITH_TIMEOUT(!w->timTimer->isActive(), kEngineTimeout);
        // Equal cache keys mean the same picture, without comparing pixels. Number 0 is the one
        // for a window at rest.
        QCOMPARE(m_fixture->frame().PanelPicture(2).cacheKey(),
                 m_fixture->frame().ImageList1().value(0).cacheKey());
    }

    void longAddressShowsItsHost_data()
    {
        QTest::addColumn<QString>("script");
        // The redirect loads a new page, while pushState changes the address with no load at all;
        // the box has to follow in both cases.
        QTest::newRow("redirect") << "location.href = '/long'";
        QTest::newRow("pushState")
            << "history.pushState(null, '', '" + QString::fromLatin1(LongPath()) + "')";
    }
    void longAddressShowsItsHost()
    {
        frmBrowser* w = m_fixture->Open(m_server.url(QStringLiteral("/page")).toString());
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("Loopback Page"),
                                  kEngineTimeout);
        auto* view = static_cast<EngineWebView*>(w->brwWebBrowser)->view();
        // The address box gives up the focus first, so it is checked in the state it has while
        // nobody is typing in it.
        view->setFocus();
        QTRY_VERIFY(!w->cboAddress->hasFocus());
        QFETCH(QString, script);
        EvaluateJs(view->page(), script);
        const QString shown =
            m_server.url(QString::fromLatin1(LongPath())).toString(QUrl::FullyEncoded);
        // The address stays encoded. Decoded, the ideographic spaces would be a wide blank in
        // front of the tail.
        QTRY_COMPARE_WITH_TIMEOUT(w->cboAddress->currentText(), shown, kEngineTimeout);
        QCOMPARE(w->cboAddress->itemText(0), shown);
        // The box shows the start, where the host is, not the tail.
        const QLineEdit* edit = w->cboAddress->lineEdit();
        // A line edit scrolls to keep its cursor in view, so with the cursor at 0 the start of the
        // text is visible.
        QCOMPARE(edit->cursorPosition(), 0);
        QVERIFY(!edit->hasSelectedText());
    }

    void slowPageKeepsTheGlobeTurningUntilDone()
    {
        frmBrowser* w = m_fixture->Open(m_server.url(QStringLiteral("/slow")).toString());
        // A tick before the engine has begun may find it idle and stop the
        // timer; the engine's start turns it on again.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.heldCount(), 1, kEngineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(w->brwWebBrowser->Busy(), kEngineTimeout);
        QVERIFY(w->timTimer->isActive());
        // A set keeps each picture number once, so its size says how many different pictures have
        // been shown and not how many ticks went by.
        QSet<qint16> frames;
        bool idleWhileTurning = false;
        const auto ticks = connect(w->timTimer, &QTimer::timeout, this, [&] {
            frames.insert(m_fixture->module().BusyFrame);
            // Once true it stays true, so a single idle tick among many is not lost.
            idleWhileTurning = idleWhileTurning || !w->brwWebBrowser->Busy();
        });
        // Four different pictures show that the globe really turns; a timer that runs while the
        // number stands still would not get there.
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 4, kEngineTimeout);
        // The lambda refers to local variables and must not be called after this function returns.
        disconnect(ticks);
        QVERIFY(w->brwWebBrowser->Busy());
        QVERIFY(w->timTimer->isActive());
        QVERIFY(!idleWhileTurning);
        // The engine's own form of the address is added when the page is done, so there is one
        // entry until then.
        QCOMPARE(w->cboAddress->count(), 1);

        m_server.ReleaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("Slow Page"), kEngineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!w->timTimer->isActive(), kEngineTimeout);
        QVERIFY(!w->brwWebBrowser->Busy());
        QCOMPARE(m_fixture->frame().PanelPicture(2).cacheKey(),
                 m_fixture->frame().ImageList1().value(0).cacheKey());
        // Picture 0 is for rest, so the turning ones are 1 to 7 and the counter keeps the last of
        // these even after the globe has stopped.
        QVERIFY(m_fixture->module().BusyFrame >= 1 && m_fixture->module().BusyFrame <= 7);
    }

    // The engine shows the page before until the new one paints, which a
    // site that sends its headers and stalls may never do.
    void oldPictureGoesWithItsAddress_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QColor>("shown");
        const QColor blank(Qt::white);
        QTest::newRow("another site, body stalled") << "localhost"
                                                    << "/stalled"
                                                    << "script"
                                                    << "" << blank;
        QTest::newRow("same site, body stalled") << "127.0.0.1"
                                                 << "/stalled"
                                                 << "script"
                                                 << "" << blank;
        QTest::newRow("typed address, body stalled") << "localhost"
                                                     << "/stalled"
                                                     << "typed"
                                                     << "" << blank;
        // Stopped, the page before comes back.
        QTest::newRow("stalled, then stopped") << "localhost"
                                               << "/stalled"
                                               << "script"
                                               << "stop" << kRed;
        QTest::newRow("stalled, then the body comes") << "localhost"
                                                      << "/stalled"
                                                      << "script"
                                                      << "release" << kGreen;
        // The counterpart to the stalled rows: as soon as the new page has painted it must be
        // visible, although it is still loading.
        QTest::newRow("part of the body painted, still loading") << "localhost"
                                                                 << "/partial"
                                                                 << "script"
                                                                 << "" << kGreen;
        // With a page that answers at once the end result must be its colour, with no blank left
        // lying over it.
        QTest::newRow("fast page of the same site") << "127.0.0.1"
                                                    << "/blue"
                                                    << "script"
                                                    << "" << kBlue;
        QTest::newRow("reload") << "127.0.0.1"
                                << "/red"
                                << "reload"
                                << "" << kRed;
    }
    void oldPictureGoesWithItsAddress()
    {
        QFETCH(QString, host);
        QFETCH(QString, path);
        QFETCH(QString, how);
        QFETCH(QString, then);
        QFETCH(QColor, shown);
        frmBrowser* w = m_fixture->Open(m_server.url(QStringLiteral("/red")).toString());
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("Red"), kEngineTimeout);
        QWidget* page = w->brwWebBrowser->widget();
        // The old page has to be on the screen before the navigation starts, or its disappearance
        // would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(ShownColour(page), kRed, kEngineTimeout);

        const QString target =
            QStringLiteral("http://%1:%2%3").arg(host).arg(m_server.port()).arg(path);
        if (how == "script") {
            EvaluateJs(PageOf(w), "location.href = '" + target + "'");
        } else if (how == "typed") {
            w->cboAddress->setEditText(target);
            w->cboAddress_Click();
        } else {
            w->brwWebBrowser->Refresh();
        }
        // The address already changes while the body is held. For the reload it is the same
        // address, so this passes at once.
        QTRY_COMPARE_WITH_TIMEOUT(PageOf(w)->url(), QUrl(target), kEngineTimeout);
        // Those two routes answer in full and hold nothing, so the count would never reach 1.
        if (path != "/blue" && how != "reload")
            QTRY_COMPARE_WITH_TIMEOUT(m_server.heldCount(), 1, kEngineTimeout);
        if (!then.isEmpty()) {
            // The blank is waited for first, so that Stop or the release meets a page that is
            // already covered. Otherwise a red or green picture could just be one that was never
            // hidden.
            QTRY_COMPARE_WITH_TIMEOUT(ShownColour(page), QColor(Qt::white), kEngineTimeout);
            if (then == "stop")
                w->brwWebBrowser->Stop();
            else
                m_server.ReleaseHeld();
            QTRY_VERIFY_WITH_TIMEOUT(!w->brwWebBrowser->Busy(), kEngineTimeout);
        }
        QTRY_COMPARE_WITH_TIMEOUT(ShownColour(page), shown, kEngineTimeout);
        // Neither the page before nor a blank comes back meanwhile.
        QTest::qWait(1500);
        QCOMPARE(ShownColour(page), shown);
        // The new address stands in the box over the blank.
        if (how == "typed")
            QCOMPARE(w->cboAddress->currentText(), target);
        // Still busy, so it was the first paint and not the end of the load that uncovered the
        // page.
        if (path == "/partial")
            QVERIFY(w->brwWebBrowser->Busy());
    }

    // A Stop before the new page has painted shows the page before again,
    // under its own address and caption, and F5 reloads that one.
    void stopBeforeThePaintBringsThePageBack_data()
    {
        // With /unanswered the engine has not even received headers when the stop comes; with
        // /stalled it has the headers but nothing to paint. The rows combine each of these with a
        // typed address and a link, and spread the two ways to stop over them.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("stop");
        QTest::newRow("no answer yet, typed, toolbar") << "/unanswered"
                                                       << "typed"
                                                       << "toolbar";
        QTest::newRow("headers only, typed, Ctrl+S") << "/stalled"
                                                     << "typed"
                                                     << "menu";
        QTest::newRow("headers only, link, toolbar") << "/stalled"
                                                     << "script"
                                                     << "toolbar";
        QTest::newRow("no answer yet, link, Ctrl+S") << "/unanswered"
                                                     << "script"
                                                     << "menu";
    }
    void stopBeforeThePaintBringsThePageBack()
    {
        QFETCH(QString, path);
        QFETCH(QString, how);
        QFETCH(QString, stop);
        const QString before = m_server.url(QStringLiteral("/red")).toString();
        frmBrowser* w = m_fixture->Open(before);
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("Red"), kEngineTimeout);
        QWidget* page = w->brwWebBrowser->widget();
        QTRY_COMPARE_WITH_TIMEOUT(ShownColour(page), kRed, kEngineTimeout);

        const QString target =
            QStringLiteral("http://localhost:%1%2").arg(m_server.port()).arg(path);
        if (how == "typed") {
            w->cboAddress->setEditText(target);
            w->cboAddress_Click();
        } else {
            EvaluateJs(PageOf(w), "location.href = '" + target + "'");
        }
        // Makes sure there is a load to stop: the request has reached the server and its answer is
        // held.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.heldCount(), 1, kEngineTimeout);
        // Past the moment the cover hides the page before.
        QTest::qWait(1000);
        // The frame must be the active window for the key presses here and below to work as
        // shortcuts.
        m_fixture->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        if (stop == "toolbar") {
            m_fixture->frame().ToolBarCommands()->tbToolBar_ButtonClick(QStringLiteral("Stop"));
        } else {
            w->cboAddress->setFocus();
            // Sent to the frame's window and not to a widget, so the key takes the usual way
            // through focus and shortcuts, with the cursor in the address box.
            QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_S, Qt::ControlModifier);
        }
        // Address box, caption, location and picture are checked separately, since each could stay
        // behind with the page that was stopped.
        QTRY_COMPARE_WITH_TIMEOUT(w->cboAddress->currentText(), before, kEngineTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("Red"), kEngineTimeout);
        QCOMPARE(w->brwWebBrowser->LocationURL(), before);
        QTRY_COMPARE_WITH_TIMEOUT(ShownColour(page), kRed, kEngineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!w->brwWebBrowser->Busy(), kEngineTimeout);
        // Gives late events of the stopped load time to arrive; they must not change picture or
        // caption again.
        QTest::qWait(1500);
        QCOMPARE(ShownColour(page), kRed);
        QCOMPARE(w->windowTitle(), QStringLiteral("Red"));

        // F5 loads the page shown, not the one stopped.
        const qsizetype seen = m_server.requests().size();
        w->cboAddress->setFocus();
        QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().size() > seen, kEngineTimeout);
        QCOMPARE(m_server.requests().at(seen).path, QByteArray("/red"));
        QTRY_VERIFY_WITH_TIMEOUT(!w->brwWebBrowser->Busy(), kEngineTimeout);
        QCOMPARE(w->windowTitle(), QStringLiteral("Red"));
        QCOMPARE(ShownColour(page), kRed);
    }

    void pageRequestOpensOneDocumentWindow_data()
    {
        // The address tells by its query which of the two elements opened the window.
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("address");
        QTest::newRow("link with target=_blank") << "#blank"
                                                 << "/page?from=blank";
        QTest::newRow("window.open from a click") << "#open"
                                                  << "/page?from=script";
    }
    void pageRequestOpensOneDocumentWindow()
    {
        QFETCH(QString, element);
        QFETCH(QString, address);
        const QString links = m_server.url(QStringLiteral("/links")).toString();
        frmBrowser* first = m_fixture->Open(links);
        QTRY_COMPARE_WITH_TIMEOUT(first->windowTitle(), QStringLiteral("Links"), kEngineTimeout);
        auto* view = static_cast<EngineWebView*>(first->brwWebBrowser)->view();
        // The click is aimed at a position on the screen, so the view has to be visible first.
        QVERIFY(QTest::qWaitForWindowExposed(view));

        // A real click and not a script call, because browsers tie the right to open a window to
        // an action by the user.
        ClickElement(view, element);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 2, kEngineTimeout);
        // The forms are listed in the order of opening, so the new one comes second.
        frmBrowser* second = m_fixture->Forms().at(1);
        const QString target = m_server.url(address).toString();
        QCOMPARE(m_fixture->module().NextWindowUrl, target);
        QTRY_COMPARE_WITH_TIMEOUT(second->windowTitle(), QStringLiteral("Loopback Page"),
                                  kEngineTimeout);
        QCOMPARE(second->cboAddress->itemText(0), target);
        QCOMPARE(second->brwWebBrowser->LocationURL(), target);

        // The first window keeps its page, caption and list.
        QCOMPARE(first->brwWebBrowser->LocationURL(), links);
        QCOMPARE(first->windowTitle(), QStringLiteral("Links"));
        QCOMPARE(first->cboAddress->count(), 1);
        QCOMPARE(first->cboAddress->itemText(0), links);
        // Exactly one window, and none outside the frame.
        QCOMPARE(m_fixture->Forms().size(), 2);
        // An engine view that opened outside the MDI area would be a visible top-level widget of
        // its own. Hidden widgets and menus are allowed, as they are no document windows.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(top == &m_fixture->frame() || !top->isVisible() || top->inherits("QMenu"),
                     qPrintable(top->metaObject()->className()));
    }

private:
    QTemporaryDir m_files;
    HttpServer m_server;
    // Declared before m_fixture, so it is destroyed later than the web views that use it.
    EngineProfile m_profile;
    std::unique_ptr<FrameFixture> m_fixture;
};

TAVROLIN_ENGINE_TEST_MAIN(BrowserWindowTest)
#include "tst_browserwindow_engine.moc"
