// A page that loads before its document window exists and asks the user
// something on the way (a script dialog, a sign-in, a permission) is not
// answered nor shown anything until a window takes it: then it is asked,
// over that window.
#include "app/browser/aheadpages.h"
#include "app/browser/pendingwebview.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/httpserver.h"
#include "support/app/scriptedprompts.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <QWidget>

class tst_EngineAhead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { FailOnUnexpectedWarnings(); }
    void questionWaitsForItsWindow_data();
    void questionWaitsForItsWindow();
    void droppedPageAsksNothing();

private:
    HttpServer m_server;
};

void tst_EngineAhead::initTestCase()
{
    m_server.Route("/script", [](const HttpServer::Request& request) {
        const QByteArray script = QByteArray::fromPercentEncoding(request.query);
        return HttpServer::Response::Html("<title>asking</title><script>" + script + "</script>");
    });
    m_server.Route("/signin", [](const HttpServer::Request& request) {
        if (request.headers.value("authorization") == "Basic " + QByteArray("a:b").toBase64())
            return HttpServer::Response::Html("<title>answered</title>");
        HttpServer::Response refused = HttpServer::Response::Html("<title>denied</title>");
        refused.status = 401;
        refused.headers.append(
            qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Staff\"")));
        return refused;
    });
    QVERIFY(m_server.Start());
}

void tst_EngineAhead::questionWaitsForItsWindow_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    // Whether the engine's call that asks is held open meanwhile.
    QTest::addColumn<bool>("holdsTheCall");
    QTest::newRow("alert") << "/script?alert('hello');document.title='answered'"
                           << "alert" << true;
    QTest::newRow("confirm") << "/script?confirm('sure?');document.title='answered'"
                             << "confirm" << true;
    QTest::newRow("prompt") << "/script?prompt('name?');document.title='answered'"
                            << "prompt" << true;
    QTest::newRow("sign-in") << "/signin"
                             << "signin" << true;
    QTest::newRow("permission")
        << "/script?Notification.requestPermission().then(()=>document.title='answered')"
        << "feature" << false;
}

void tst_EngineAhead::questionWaitsForItsWindow()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(bool, holdsTheCall);
    ScriptedPrompts prompts;
    prompts.signInAnswers = {{QStringLiteral("a"), QStringLiteral("b")}};
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/ahead-") +
                         QString::fromLatin1(QTest::currentDataTag()));
    engine.setPrompts(&prompts);
    QPointer<EngineWebView> made;
    AheadPages ahead([&engine, &made](QObject* owner) {
        made = new EngineWebView(engine, owner);
        return made.data();
    });
    QWidget window;
    window.resize(400, 300);
    PendingWebView view;
    view.widget()->setParent(&window);
    view.widget()->resize(400, 300);
    view.ChooseAtFirstLoad(
        [&ahead, &view](const QString& first) { return ahead.Take(first, &view); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The window takes the page once the engine has asked (and waits in its
    // call, so the test goes on from the event loop it runs meanwhile), or,
    // for a request that comes apart from the load, a while after the load.
    const QString address = m_server.url(path).toString();
    int settled = 0;
    bool askedBefore = false;
    bool taken = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (!made || !made->hasView())
            return;
        const bool asked =
            holdsTheCall ? made->page()->scriptDialogOpen()
                         : !made->Busy() && made->LocationName() == u"asking" && ++settled > 20;
        if (!asked)
            return;
        poll.stop();
        askedBefore = !prompts.questions.isEmpty();
        view.Navigate(address);
        taken = view.attached() == made.data();
    });
    poll.start();
    ahead.Load(address);
    QTRY_VERIFY_WITH_TIMEOUT(!poll.isActive(), kEngineTimeout);
    QVERIFY(taken);
    QVERIFY(!askedBefore);
    QTRY_COMPARE_WITH_TIMEOUT(prompts.questions.size(), 1, kEngineTimeout);
    QCOMPARE(prompts.questions.first().kind, kind);
    QCOMPARE(prompts.questions.first().window, &window);
    QTRY_COMPARE_WITH_TIMEOUT(view.LocationName(), QStringLiteral("answered"), kEngineTimeout);
    QCOMPARE(prompts.questions.size(), 1);
}

// No window takes the page: its question ends unasked and the page goes
// once the engine's call has returned.
void tst_EngineAhead::droppedPageAsksNothing()
{
    ScriptedPrompts prompts;
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/ahead-dropped"));
    engine.setPrompts(&prompts);
    QPointer<EngineWebView> made;
    AheadPages ahead([&engine, &made](QObject* owner) {
        made = new EngineWebView(engine, owner);
        return made.data();
    });
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        if (made && made->hasView() && made->page()->scriptDialogOpen()) {
            poll.stop();
            ahead.Drop();
        }
    });
    poll.start();
    ahead.Load(m_server.url(QStringLiteral("/script?alert('hello')")).toString());
    QTRY_VERIFY_WITH_TIMEOUT(!poll.isActive(), kEngineTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(made.isNull(), kEngineTimeout);
    QCOMPARE(prompts.questions.size(), 0);
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineAhead)
#include "tst_ahead_engine.moc"
