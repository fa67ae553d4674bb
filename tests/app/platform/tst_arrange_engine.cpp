// Many windows arranged on the real engine: a page cut away down to its
// window's title keeps its drawing's size until it can be seen again, while
// the window's controls take the arranged sizes at once; seen again, each
// page fills its window and knows its new size.
#include "app/browser/frmbrowser.h"
#include "app/platform/arrange.h"
#include "app/shell/mdiform1.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"
#include "widgets/fillwhenseen.h"

#include <memory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>
#include <QWebEngineView>

namespace {
constexpr int kWindows = 20;
} // namespace

class tst_EngineArrange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesCutAwayWaitForTheirSize_data();
    void pagesCutAwayWaitForTheirSize();

private:
    HttpServer m_server;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
    QList<frmBrowser*> m_forms;
};

void tst_EngineArrange::initTestCase()
{
    m_server.Route("/page", [](const HttpServer::Request& r) {
        return HttpServer::Response::Html("<html><head><title>Page " + r.query +
                                          "</title></head><body>words</body></html>");
    });
    QVERIFY(m_server.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/arrange"));
}

void tst_EngineArrange::init()
{
    FailOnUnexpectedWarnings();
    m_fixture = std::make_unique<FrameFixture>(EngineWebViews(*m_engine));
    m_fixture->frame().resize(800, 600);
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
    m_forms.clear();
    for (int i = 0; i < kWindows; ++i) {
        const QString query = QString::number(i);
        frmBrowser* form =
            m_fixture->Open(m_server.url(QStringLiteral("/page?") + query).toString());
        m_forms.append(form);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page ") + query,
                                  kEngineTimeout);
    }
}

void tst_EngineArrange::cleanup()
{
    m_fixture.reset();
}

void tst_EngineArrange::pagesCutAwayWaitForTheirSize_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("cutAway");
    // Twenty rows in 800 by 600 leave no room for a page; twenty columns
    // leave each page a strip at its window's edge, covered by the next.
    QTest::newRow("one above another") << int(Arrangement::TileHorizontally) << true;
    QTest::newRow("side by side") << int(Arrangement::TileVertically) << false;
}

void tst_EngineArrange::pagesCutAwayWaitForTheirSize()
{
    QFETCH(int, mode);
    QFETCH(bool, cutAway);
    QList<QSize> before;
    for (const frmBrowser* form : std::as_const(m_forms))
        before.append(QWebEngineView::forPage(PageOf(form))->size());

    m_fixture->frame().Arrange(mode);
    const QSize area = m_fixture->frame().mdiArea()->viewport()->size();
    const QList<QRect> cells = mode == Arrangement::TileHorizontally
                                   ? Arrangement::Rows(area, kWindows)
                                   : Arrangement::Columns(area, kWindows);
    int waiting = 0;
    for (int i = 0; i < kWindows; ++i) {
        const frmBrowser* form = m_forms[i];
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        // Where the cell is smaller than a window can be, the window keeps
        // its least size.
        QCOMPARE(sub->pos(), cells[i].topLeft());
        QCOMPARE(sub->size(), cells[i].size().expandedTo(sub->minimumSize()));
        const QWidget* host = form->brwWebBrowser->widget();
        const QWebEngineView* view = QWebEngineView::forPage(PageOf(form));
        if (FillWhenSeen::CutAway(*host)) {
            ++waiting;
            QCOMPARE(view->size(), before[i]);
        } else {
            QCOMPARE(view->geometry(), host->rect());
        }
    }
    QCOMPARE(waiting, cutAway ? kWindows : 0);

    m_fixture->frame().Arrange(Arrangement::Cascade);
    for (const frmBrowser* form : std::as_const(m_forms)) {
        const QWidget* host = form->brwWebBrowser->widget();
        QVERIFY(!FillWhenSeen::CutAway(*host));
        QCOMPARE(QWebEngineView::forPage(PageOf(form))->geometry(), host->rect());
    }
    // The page in front, which is shown, lays itself out at the new size.
    const frmBrowser* front = m_fixture->frame().ActiveForm();
    QVERIFY(front);
    QTRY_COMPARE_WITH_TIMEOUT(EvaluateJs(PageOf(front), QStringLiteral("innerWidth")).toInt(),
                              front->brwWebBrowser->widget()->width(), kEngineTimeout);
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineArrange)
#include "tst_arrange_engine.moc"
