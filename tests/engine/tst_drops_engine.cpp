// Files and links dropped on a page or on the frame's workspace, and text
// handed over from outside, with the real engine: synthesized drag events
// reach the widgets a real drag would.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QComboBox>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QtTest>
#include <QWebEngineView>

namespace {

// What Qt sends a widget under a drag: enter, move, then the drop once both
// were accepted. True when the drop was accepted.
bool DropOn(QWidget* target, const QMimeData& data, Qt::DropActions offered)
{
    // One point serves all three events, in the target's own coordinates, so the drag enters,
    // moves and drops at the same place.
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter gets neither move nor drop, as in a real drag.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // A drop accepted as a move counts as failed, because the source of a move may delete its
    // original.
    return drop.isAccepted() && drop.dropAction() != Qt::MoveAction;
}
} // namespace

// The server, the page folder and the engine profile are made once and shared by the tests. The
// frame is rebuilt for each test function and data row, so a row starts without windows left over
// from the one before.
class tst_EngineDrops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dropOnPage_data();
    void dropOnPage();
    void dropOnWorkspace_data();
    void dropOnWorkspace();
    void textOnPageIsThePagesOwn();
    void handedOverTextThatIsNoAddress();

private:
    QList<QUrl> Urls(const QStringList& keys) const;
    QStringList Titles() const;
    static QWidget* PageWidget(frmBrowser* window);

    HttpServer m_server;
    QTemporaryDir m_pages;
    std::unique_ptr<EngineProfile> m_engine;
    // Declared after m_engine so that it is destroyed first: its web views are built on that
    // profile.
    std::unique_ptr<FrameFixture> m_fixture;
};

void tst_EngineDrops::initTestCase()
{
    // The title repeats the query, so a window's title tells which address it loaded: /page?link
    // becomes "Page link".
    m_server.Route("/page", [](const HttpServer::Request& r) {
        return HttpServer::Response::Html("<title>Page " + r.query + "</title>text");
    });
    QVERIFY(m_server.Start());
    QFile file(m_pages.filePath(QStringLiteral("dropped file.htm")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Closing the file flushes the text to disk before the engine reads it.
    file.write("<title>Dropped file</title>from the disk");
    file.close();
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/drops"));
}

void tst_EngineDrops::init()
{
    FailOnUnexpectedWarnings();
    m_fixture = std::make_unique<FrameFixture>(EngineWebViews(*m_engine));
    // A window that wrongly fell back to the start page would be titled "Page start", which no
    // test expects.
    m_fixture->module().StartPage = m_server.url(QStringLiteral("/page")).toString() + "?start";
    m_fixture->frame().resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
}

void tst_EngineDrops::cleanup()
{
    m_fixture.reset();
}

// Turns the short keys of the data rows into addresses, in the same order. Any key other than
// "file" and "script" becomes the query of the test page, so "one" gives /page?one and later the
// title "Page one".
QList<QUrl> tst_EngineDrops::Urls(const QStringList& keys) const
{
    QList<QUrl> urls;
    for (const QString& key : keys) {
        if (key == QLatin1String("file"))
            urls.append(QUrl::fromLocalFile(m_pages.filePath(QStringLiteral("dropped file.htm"))));
        else if (key == QLatin1String("script"))
            urls.append(QUrl(QStringLiteral("javascript:document.title='Script ran'")));
        else
            urls.append(m_server.url(QStringLiteral("/page")).toString() + '?' + key);
    }
    return urls;
}

// Titles come in the order of Forms(), so comparing the list checks the number and order of
// windows as well as their content.
QStringList tst_EngineDrops::Titles() const
{
    QStringList titles;
    for (frmBrowser* w : m_fixture->Forms())
        titles.append(w->windowTitle());
    return titles;
}

// The engine's drawing widget, where a drag over the page arrives.
QWidget* tst_EngineDrops::PageWidget(frmBrowser* window)
{
    // The cast relies on init() building the fixture with EngineWebViews.
    auto* view = qobject_cast<EngineWebView*>(window->brwWebBrowser)->view();
    // Without a focus proxy, the view itself takes the events.
    return view->focusProxy() ? view->focusProxy() : view;
}

void tst_EngineDrops::dropOnPage_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("file") << QStringList{"file"} << QStringList{"Dropped file"};
    QTest::newRow("link") << QStringList{"link"} << QStringList{"Page link"};
    // The first opens in the window dropped on, each other one in a new one.
    QTest::newRow("link and file")
        << QStringList{"link", "file"} << QStringList{"Page link", "Dropped file"};
}

void tst_EngineDrops::dropOnPage()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, titles);
    frmBrowser* window =
        m_fixture->Open(m_server.url(QStringLiteral("/page")).toString() + "?first");
    // The first page has to be loaded before the drop, or its late title could mix with the
    // result.
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Page first"), kEngineTimeout);
    QMimeData data;
    data.setUrls(Urls(dropped));
    QVERIFY(DropOn(PageWidget(window), data, Qt::CopyAction | Qt::MoveAction));
    // For "link and file" the only window changes from "Page first" to "Page link", and a second
    // one, "Dropped file", follows it.
    QTRY_COMPARE_WITH_TIMEOUT(Titles(), titles, kEngineTimeout);
    // The window dropped on must also report the file's address in encoded form, with the space in
    // its name as %20.
    if (dropped.first() == QLatin1String("file"))
        QCOMPARE(window->brwWebBrowser->LocationURL(),
                 Urls({"file"}).first().toString(QUrl::FullyEncoded));
}

void tst_EngineDrops::dropOnWorkspace_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("file") << QStringList{"file"} << QStringList{"Dropped file"};
    QTest::newRow("link") << QStringList{"link"} << QStringList{"Page link"};
    QTest::newRow("several") << QStringList{"file", "one", "two"}
                             << QStringList{"Dropped file", "Page one", "Page two"};
    // A script address is no page to open.
    QTest::newRow("script and link") << QStringList{"script", "link"} << QStringList{"Page link"};
}

void tst_EngineDrops::dropOnWorkspace()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, titles);
    QMimeData data;
    data.setUrls(Urls(dropped));
    // QMdiArea is a scroll area, so drags over the workspace arrive at its viewport.
    QVERIFY(
        DropOn(m_fixture->frame().mdiArea()->viewport(), data, Qt::CopyAction | Qt::LinkAction));
    // Checked without waiting: the windows must exist as soon as the drop returns, and only their
    // titles may come later. "script and link" drops two addresses but must give one window.
    QCOMPARE(m_fixture->Forms().size(), titles.size());
    QTRY_COMPARE_WITH_TIMEOUT(Titles(), titles, kEngineTimeout);
}

void tst_EngineDrops::textOnPageIsThePagesOwn()
{
    frmBrowser* window =
        m_fixture->Open(m_server.url(QStringLiteral("/page")).toString() + "?first");
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Page first"), kEngineTimeout);
    auto* view = qobject_cast<EngineWebView*>(window->brwWebBrowser);
    // The spy has to be in place before the first drop to catch a signal from any of the three.
    QSignalSpy dropped(view, &WebView::Dropped);
    QMimeData text;
    text.setText(m_server.url(QStringLiteral("/page")).toString() + "?text");
    // The result is ignored, since the page may accept or refuse the text; what counts is that
    // Dropped is not emitted.
    DropOn(PageWidget(window), text, Qt::CopyAction);
    QMimeData script;
    script.setUrls(Urls({"script"}));
    DropOn(PageWidget(window), script, Qt::CopyAction);
    // Nor does a move-only drag of a file reach the program: the source
    // would delete what it moved.
    QMimeData moved;
    moved.setUrls(Urls({"file"}));
    DropOn(PageWidget(window), moved, Qt::MoveAction);
    QCOMPARE(dropped.size(), 0);
    // Something that must not happen can't be waited for, so a fixed pause gives a wrong
    // navigation or an extra window time to show. Dropped text taken as an address would appear as
    // "Page text", and a script that ran as "Script ran".
    QTest::qWait(500);
    QCOMPARE(Titles(), QStringList{"Page first"});
}

// A command-line argument or a second start's text that is no address opens
// its window with the designed status, and the next address still opens.
void tst_EngineDrops::handedOverTextThatIsNoAddress()
{
    // A scheme without a host: the window still opens, and the status panel quotes the text as it
    // was given.
    m_fixture->module().OpenFromOutside({QStringLiteral("http://")});
    QCOMPARE(m_fixture->Forms().size(), 1);
    QCOMPARE(m_fixture->frame().PanelText(1), QStringLiteral("ｱﾄﾞﾚｽが正しくありません: http://"));
    m_fixture->module().OpenFromOutside({Urls({"after"}).first().toString()});
    // The failed window stays first with an empty title, and the second address gets its own
    // window. The parentheses keep the preprocessor from splitting the list at its comma.
    QTRY_COMPARE_WITH_TIMEOUT(Titles(), (QStringList{"", "Page after"}), kEngineTimeout);
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineDrops)
#include "tst_drops_engine.moc"
