#include "browser/engineprofile.h"
#include "browser/enginewebview.h"
#include "browser/frmbrowser.h"
#include "shell/mdiform1.h"
#include "shell/module1.h"
#include "support/enginetest.h"
#include "support/framefixture.h"
#include "support/httpserver.h"
#include "support/warnings.h"

#include <memory>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTimer>

namespace {

HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}
// Ideographic spaces, then what poses as another site's address.
const QByteArray kFakeTail = "https://bank.example.jp/login.html";
QByteArray LongPath()
{
    return "/" + QByteArray("%E3%80%80").repeated(60) + kFakeTail;
}
} // namespace

// Document windows on the real engine inside a frame.
class BrowserWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        QFile file(m_files.filePath(QStringLiteral("local page.htm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><head><meta charset='utf-8'><title>Local Page</title></head>"
                   "<body><h1>ローカルのページ</h1></body></html>");
        file.close();

        m_server.Route("/page", [](const HttpServer::Request& r) {
            return Page("Loopback Page", "<p>" + r.query + "</p>");
        });
        m_server.Route("/slow", [](const HttpServer::Request&) {
            HttpServer::Response r = Page("Slow Page", QByteArray(2000, 'x'));
            r.holdAfter = 120;
            return r;
        });
        m_server.Route("/links", [](const HttpServer::Request&) {
            return Page("Links", "<a id='blank' target='_blank' href='/page?from=blank'"
                                 " style='display:block;height:40px'>new window</a>"
                                 "<button id='open' style='height:40px'"
                                 " onclick=\"window.open('/page?from=script')\">open</button>");
        });
        m_server.Route("/long", [](const HttpServer::Request&) {
            HttpServer::Response r;
            r.status = 302;
            r.headers.append({"Location", LongPath()});
            return r;
        });
        m_server.Route(LongPath(), [](const HttpServer::Request&) { return Page("Long"); });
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
        m_server.ReleaseHeld();
        m_fixture.reset();
    }

    void loadedPageGivesCaptionAndEntryZero_data()
    {
        QTest::addColumn<QString>("handed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        const QString file = m_files.filePath(QStringLiteral("local page.htm"));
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
        QCOMPARE(w->cboAddress->itemText(0), url);
        QCOMPARE(w->cboAddress->currentText(), url);
        // The handed-over form stays behind the engine's own.
        QCOMPARE(w->cboAddress->count(), 2);
        QCOMPARE(w->cboAddress->itemText(1), handed);
        QCOMPARE(m_fixture->frame().PanelText(2), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!w->timTimer->isActive(), kEngineTimeout);
        QCOMPARE(m_fixture->frame().PanelPicture(2).cacheKey(),
                 m_fixture->frame().ImageList1().value(0).cacheKey());
    }

    void longAddressShowsItsHost_data()
    {
        QTest::addColumn<QString>("script");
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
        view->setFocus();
        QTRY_VERIFY(!w->cboAddress->hasFocus());
        QFETCH(QString, script);
        EvaluateJs(view->page(), script);
        const QString shown =
            m_server.url(QString::fromLatin1(LongPath())).toString(QUrl::FullyEncoded);
        QTRY_COMPARE_WITH_TIMEOUT(w->cboAddress->currentText(), shown, kEngineTimeout);
        QCOMPARE(w->cboAddress->itemText(0), shown);
        // The box shows the start, where the host is, not the tail.
        const QLineEdit* edit = w->cboAddress->lineEdit();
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
        QSet<qint16> frames;
        bool idleWhileTurning = false;
        const auto ticks = connect(w->timTimer, &QTimer::timeout, this, [&] {
            frames.insert(m_fixture->module().BusyFrame);
            idleWhileTurning = idleWhileTurning || !w->brwWebBrowser->Busy();
        });
        QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 4, kEngineTimeout);
        disconnect(ticks);
        QVERIFY(w->brwWebBrowser->Busy());
        QVERIFY(w->timTimer->isActive());
        QVERIFY(!idleWhileTurning);
        QCOMPARE(w->cboAddress->count(), 1);

        m_server.ReleaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(w->windowTitle(), QStringLiteral("Slow Page"), kEngineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(!w->timTimer->isActive(), kEngineTimeout);
        QVERIFY(!w->brwWebBrowser->Busy());
        QCOMPARE(m_fixture->frame().PanelPicture(2).cacheKey(),
                 m_fixture->frame().ImageList1().value(0).cacheKey());
        QVERIFY(m_fixture->module().BusyFrame >= 1 && m_fixture->module().BusyFrame <= 7);
    }

    void pageRequestOpensOneDocumentWindow_data()
    {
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
        QVERIFY(QTest::qWaitForWindowExposed(view));

        ClickElement(view, element);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().size(), 2, kEngineTimeout);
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
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(top == &m_fixture->frame() || !top->isVisible() || top->inherits("QMenu"),
                     qPrintable(top->metaObject()->className()));
    }

private:
    QTemporaryDir m_files;
    HttpServer m_server;
    EngineProfile m_profile;
    std::unique_ptr<FrameFixture> m_fixture;
};

TAVROLIN_ENGINE_TEST_MAIN(BrowserWindowTest)
#include "tst_browserwindow.moc"
