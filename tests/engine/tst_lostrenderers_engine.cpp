// The engine's zygotes killed (by hand, or out of memory): it starts no page
// process again, so its crash page cannot be drawn. The window says what
// happened in a note the program draws, F5 tries once and says why it
// cannot, and nothing asks the engine for a renderer again and again. Its
// own binary: the engine of this process is of no use afterwards.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/pagetexts.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/realprogram.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <csignal>
#include <memory>
#include <QLabel>
#include <QtTest>
#include <QWebEngineView>
#include <sys/types.h>

class tst_EngineLostRenderers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { FailOnUnexpectedWarnings(); }
    void goneRendererIsToldInTheWindow();

private:
    HttpServer m_server;
    std::unique_ptr<EngineProfile> m_engine;
};

void tst_EngineLostRenderers::initTestCase()
{
    m_server.Route("/page", [](const HttpServer::Request& r) {
        return HttpServer::Response::Html("<title>Page " + r.query + "</title>page");
    });
    QVERIFY(m_server.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/lost"));
}

void tst_EngineLostRenderers::goneRendererIsToldInTheWindow()
{
    FrameFixture fixture(EngineWebViews(*m_engine));
    fixture.frame().resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.frame()));
    const QString address = m_server.url(QStringLiteral("/page")).toString() + "?a";
    frmBrowser* form = fixture.Open(address);
    QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("Page a"), kEngineTimeout);
    EnginePage* page = PageOf(form);
    const QList<qint64> zygotes = ZygotesOf(QCoreApplication::applicationPid());
    QVERIFY(!zygotes.isEmpty());
    for (const qint64 zygote : zygotes)
        QCOMPARE(::kill(pid_t(zygote), SIGKILL), 0);
    int ended = 0;
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [&ended] { ++ended; });
    const pid_t renderer = pid_t(page->renderProcessPid());
    QVERIFY(renderer > 0);
    QCOMPARE(::kill(renderer, SIGKILL), 0);

    // The note over the page, with the address, instead of the old picture.
    QLabel* note = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (note = form->findChild<QLabel*>(QStringLiteral("rendererGoneNote"))) && note->isVisible(),
        kEngineTimeout);
    QVERIFY2(note->text().contains(address), qPrintable(note->text()));
    QVERIFY2(note->text().contains(QStringLiteral("F5")), qPrintable(note->text()));
    QCOMPARE(note->accessibleName(), note->text());
    const QWebEngineView* view = QWebEngineView::forPage(page);
    QCOMPARE(note->size(), view->size());

    // F5 tries once; no renderer can start, and the note says why.
    const int before = ended;
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    fixture.Activate(form);
    form->brwWebBrowser->Refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && ended > before, kEngineTimeout);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("起動し直す")), qPrintable(note->text()));
    QVERIFY2(note->text().contains(address), qPrintable(note->text()));
    // The engine is not asked for renderer after renderer: a loop of
    // attempts would count up here while the test waits.
    const int afterRefresh = ended;
    QTest::qWait(1000);
    QCOMPARE(ended, afterRefresh);
    QVERIFY(form->windowTitle() != CrashPageTitle());
}

int main(int argc, char* argv[])
{
    return RunEngineTest<tst_EngineLostRenderers>(argc, argv, EngineTestOptions());
}
#include "tst_lostrenderers_engine.moc"
