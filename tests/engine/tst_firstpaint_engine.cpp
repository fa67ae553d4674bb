#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Notes whether the engine profile existed when a widget of `window` was
// first painted.
class FirstPaintProbe : public QObject
{
public:
    FirstPaintProbe(const QWidget& window, const EngineProfile& engine)
        : m_window(window), m_engine(engine)
    {
        qApp->installEventFilter(this);
    }

    bool painted = false;
    bool engineAtFirstPaint = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &m_window) {
            painted = true;
            engineAtFirstPaint = m_engine.isCreated();
        }
        return false;
    }

private:
    const QWidget& m_window;
    const EngineProfile& m_engine;
};

// A top-level window holding the view's control, like a document window in
// the frame.
struct Frame
{
    explicit Frame(EngineWebView& view)
    {
        window.resize(640, 480);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view.widget());
    }
    QWidget window;
};
} // namespace

class tst_EngineFirstPaint : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void initTestCase();
    void navigateBeforeTheWindowPaintsLoadsOnce();
    void tabReachesThePage();

private:
    static QString NewRoot();
    int RequestsFor(const QByteArray& query) const;

    HttpServer m_server;
};

void tst_EngineFirstPaint::initTestCase()
{
    m_server.Route("/page", [](const HttpServer::Request& r) {
        return HttpServer::Response::Html("<html><head><title>Page " + r.query +
                                          "</title></head><body>words</body></html>");
    });
    QVERIFY(m_server.Start());
}

QString tst_EngineFirstPaint::NewRoot()
{
    QTemporaryDir root(EngineTestRoot() + QStringLiteral("/firstpaint-XXXXXX"));
    root.setAutoRemove(false);
    return root.path();
}

int tst_EngineFirstPaint::RequestsFor(const QByteArray& query) const
{
    const QList<HttpServer::Request>& all = m_server.requests();
    return int(std::count_if(all.cbegin(), all.cend(), [&](const HttpServer::Request& r) {
        return r.path == "/page" && r.query == query;
    }));
}

// The frame's load opens the first document window and navigates before
// the frame is shown: the engine waits for the first paint, and the load
// that waited runs once.
void tst_EngineFirstPaint::navigateBeforeTheWindowPaintsLoadsOnce()
{
    EngineProfile engine(NewRoot());
    EngineWebView view(engine);
    Frame frame(view);
    FirstPaintProbe probe(frame.window, engine);
    QSignalSpy before(&view, &WebView::BeforeNavigate);
    QSignalSpy begin(&view, &WebView::DownloadBegin);
    QSignalSpy complete(&view, &WebView::NavigateComplete);
    QSignalSpy created(&view, &EngineWebView::viewCreated);
    const QString address = m_server.url(QStringLiteral("/page?first")).toString();

    view.Navigate(address);
    view.widget()->setFocus();
    // The waiting load keeps the busy animation turning; the rest reads as
    // an empty page.
    QVERIFY(view.Busy());
    QCOMPARE(view.LocationURL(), QString());
    QCOMPARE(view.LocationName(), QString());
    QCOMPARE(view.SelText(), QString());
    frame.window.show();
    QVERIFY(!engine.isCreated());
    QVERIFY(!view.hasView());

    QVERIFY(complete.wait(kEngineTimeout));
    QVERIFY(probe.painted);
    QVERIFY(!probe.engineAtFirstPaint);
    QCOMPARE(created.count(), 1);
    QCOMPARE(complete.at(0).at(0).toString(), address);
    QCOMPARE(view.LocationURL(), address);
    QCOMPARE(view.LocationName(), QStringLiteral("Page first"));
    QVERIFY(!view.Busy());
    QVERIFY(before.count() >= 1);
    QCOMPARE(begin.count(), 1);

    // The view fills the control and has the focus given to it.
    QCOMPARE(view.view()->parentWidget(), view.widget());
    QTRY_COMPARE(view.view()->geometry(), view.widget()->rect());
    QWidget* focus = frame.window.focusWidget();
    QVERIFY(focus == view.view() || view.view()->isAncestorOf(focus));

    // A second load shows any late or doubled event of the first.
    const QString next = m_server.url(QStringLiteral("/page?next")).toString();
    view.Navigate(next);
    QVERIFY(complete.wait(kEngineTimeout));
    QCOMPARE(complete.count(), 2);
    QCOMPARE(complete.at(1).at(0).toString(), next);
    QCOMPARE(RequestsFor("first"), 1);
    QCOMPARE(created.count(), 1);
}

// The view is made after the window's other widgets; the tab order set
// for the placeholder holds for it.
void tst_EngineFirstPaint::tabReachesThePage()
{
    EngineProfile engine(NewRoot());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    EngineWebView view(engine);
    layout->addWidget(view.widget());
    auto* after = new QLineEdit(&window);
    layout->addWidget(after);
    QWidget::setTabOrder(edit, view.widget());
    window.resize(600, 500);
    QSignalSpy complete(&view, &WebView::NavigateComplete);
    view.Navigate(m_server.url(QStringLiteral("/page?tab")).toString());
    window.show();
    QVERIFY(complete.wait(kEngineTimeout));
    QTRY_VERIFY(view.view()->focusProxy());
    // The window's own focus, which holds also while another test's window
    // is the active one.
    edit->setFocus();
    QCOMPARE(window.focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(window.focusWidget(), view.view()->focusProxy());
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineFirstPaint)
#include "tst_firstpaint_engine.moc"
