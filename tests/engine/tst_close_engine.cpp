// Closing the frame on the real engine with the program's own questions:
// every page that asks before it goes is asked first, one at a time, and no
// window closes before all of them agree. A page that only waits for the
// user's answer is never ended for its silence; one that hangs still is.
// A page's questions hold its own window alone.
#include "app/browser/frmbrowser.h"
#include "app/platform/arrange.h"
#include "app/shell/mdiform1.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/pagetexts.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QAbstractButton>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>
#include <QWebEngineView>

namespace {
HttpServer::Response Page(const QByteArray& title, const QByteArray& body)
{
    return HttpServer::Response::Html("<html><head><meta charset='utf-8'><title>" + title +
                                      "</title></head><body>" + body + "</body></html>");
}

const QByteArray kField = "<input id='t' style='width:300px;height:40px'>";

// The leave-page question while it is shown, and its two buttons.
QMessageBox* LeaveQuestion()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box && box->isVisible() && box->button(QMessageBox::Ok) &&
            box->button(QMessageBox::Ok)->text() == QStringLiteral("移動する(&L)"))
            return box;
    }
    return nullptr;
}

// The permission questions shown.
QList<QMessageBox*> PermissionQuestions()
{
    QList<QMessageBox*> shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box && box->isVisible() && box->button(QMessageBox::Yes) &&
            box->button(QMessageBox::Yes)->text() == QStringLiteral("許可する(&A)"))
            shown.append(box);
    }
    return shown;
}

QString FieldText(frmBrowser* form)
{
    return EvaluateJs(PageOf(form), QStringLiteral("document.getElementById('t').value"))
        .toString();
}
} // namespace

class tst_EngineClose : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void askedBeforeAnyWindowCloses();
    void manyTiledWindowsWaitForOneQuestion();
    void hangingHandlerLosesItsWindowOnly();
    void silentBehindAnotherPagesQuestion();
    void permissionQuestionsHoldTheirWindowOnly();
    void scriptDialogHoldsItsWindowOnly_data();
    void scriptDialogHoldsItsWindowOnly();
    void closingTheWindowAnswersItsScriptDialog();

private:
    // The /ping requests the poll page of another site has sent so far.
    int Pings() const;
    // Opens `address` and types `text` into the page's field, which also
    // gives the page the user's touch that its handler needs to ask.
    frmBrowser* OpenAndType(const QString& address, const QString& title, const QString& text);
    // Answers the leave-page question `after` ms after it showed, with
    // `leave`, counting the questions in m_asked and the frame's windows
    // at the answer in m_windowsWhileAsked.
    void AnswerLeaveQuestion(bool leave, int after);

    HttpServer m_server;
    // Another origin of the same site, for frames of the asking page.
    HttpServer m_frames;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
    QTimer m_answer;
    int m_asked = 0;
    int m_windowsWhileAsked = -1;
};

void tst_EngineClose::initTestCase()
{
    m_server.Route("/page",
                   [](const HttpServer::Request& r) { return Page("Page " + r.query, kField); });
    m_server.Route("/leave", [](const HttpServer::Request&) {
        return Page("Leave", kField + "<script>addEventListener('beforeunload', e => {"
                                      " e.preventDefault(); e.returnValue = ''; });</script>");
    });
    m_server.Route("/hang", [](const HttpServer::Request&) {
        return Page("Hang", kField + "<script>addEventListener('beforeunload', () => {"
                                     " for (;;) {} });</script>");
    });
    m_server.Route("/ping", [](const HttpServer::Request&) { return Page("ping", ""); });
    // Asks the server something every 100 ms: while it does, the engine
    // works for this window.
    m_server.Route("/poll", [](const HttpServer::Request&) {
        return Page("Poll", "<script>setInterval(() => fetch('/ping?' + Date.now()), 100);"
                            "</script>");
    });
    QVERIFY(m_server.Start());
    // Runs the call its address names, and tells its holder the answer.
    m_frames.Route("/asker", [](const HttpServer::Request&) {
        return Page("Asker", "<script>const call = decodeURIComponent(location.hash.slice(1));"
                             "top.postMessage('answer ' + (0, eval)(call), '*');</script>");
    });
    QVERIFY(m_frames.Start());
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/close"));
}

void tst_EngineClose::init()
{
    FailOnUnexpectedWarnings();
    m_asked = 0;
    m_windowsWhileAsked = -1;
    m_fixture = std::make_unique<FrameFixture>(EngineWebViews(*m_engine));
    m_fixture->frame().resize(1024, 768);
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
}

void tst_EngineClose::cleanup()
{
    m_answer.stop();
    m_answer.disconnect();
    m_fixture.reset();
}

int tst_EngineClose::Pings() const
{
    int n = 0;
    for (const auto& request : m_server.requests())
        n += request.path == "/ping";
    return n;
}

frmBrowser* tst_EngineClose::OpenAndType(const QString& address, const QString& title,
                                         const QString& text)
{
    frmBrowser* form = m_fixture->Open(address);
    if (!QTest::qWaitFor([&] { return form->windowTitle() == title; }, kEngineTimeout)) {
        qWarning("%s did not load", qPrintable(address));
        return form;
    }
    m_fixture->Activate(form);
    TypeIntoField(QWebEngineView::forPage(PageOf(form)), QStringLiteral("t"), text);
    return form;
}

void tst_EngineClose::AnswerLeaveQuestion(bool leave, int after)
{
    m_answer.stop();
    m_answer.disconnect();
    m_answer.setInterval(50);
    auto shownAt = std::make_shared<QElapsedTimer>();
    // The question runs a loop of its own: the answer comes from inside it.
    connect(&m_answer, &QTimer::timeout, this, [this, leave, after, shownAt] {
        QMessageBox* box = LeaveQuestion();
        if (!box)
            return;
        if (!shownAt->isValid()) {
            shownAt->start();
            ++m_asked;
        }
        if (shownAt->elapsed() < after)
            return;
        m_answer.stop();
        m_windowsWhileAsked = int(m_fixture->Forms().size());
        box->button(leave ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    m_answer.start();
}

// Three windows of one site, one asking: the question waits 10 s for the
// user with every window open, none of them ended for being silent meanwhile;
// キャンセル keeps all three with what was typed, 移動する closes all.
void tst_EngineClose::askedBeforeAnyWindowCloses()
{
    const QString site = m_server.url(QStringLiteral("/page")).toString();
    QPointer<frmBrowser> first = OpenAndType(site + "?first", "Page first", "one");
    QPointer<frmBrowser> asking =
        OpenAndType(m_server.url(QStringLiteral("/leave")).toString(), "Leave", "unsaved");
    QPointer<frmBrowser> last = OpenAndType(site + "?last", "Page last", "three");
    QCOMPARE(PageOf(first)->renderProcessPid(), PageOf(asking)->renderProcessPid());
    m_fixture->Activate(first);

    AnswerLeaveQuestion(false, 10000);
    QVERIFY(!m_fixture->frame().close());
    QTRY_COMPARE_WITH_TIMEOUT(m_asked, 1, kEngineTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_answer.isActive(), kEngineTimeout);
    QCOMPARE(m_windowsWhileAsked, 3);
    // The question came over the window whose page asks.
    QCOMPARE(m_fixture->frame().ActiveForm(), asking.data());
    // Long enough for windows that were let go to be gone.
    QTest::qWait(1000);
    QVERIFY(m_fixture->frame().isVisible());
    QVERIFY(first && asking && last);
    const QList<QPair<frmBrowser*, QString>> typed{
        {first, "one"}, {asking, "unsaved"}, {last, "three"}};
    for (const auto& [form, text] : typed) {
        QVERIFY(PageOf(form)->crashedUrl().isEmpty());
        QCOMPARE(FieldText(form), text);
    }
    QCOMPARE(m_asked, 1);

    // Asked again, the page asks again; now all go, and the frame with them.
    AnswerLeaveQuestion(true, 0);
    m_fixture->frame().close();
    QTRY_VERIFY_WITH_TIMEOUT(!first && !asking && !last, kEngineTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->frame().isVisible(), kEngineTimeout);
    QCOMPARE(m_asked, 2);
    QCOMPARE(m_windowsWhileAsked, 3);
}

// Twenty windows of one site tiled down to their titles, the fifteenth
// asking: the pages before it let go, its question comes over its window
// with all twenty open, キャンセル keeps them all, 移動する closes them all.
void tst_EngineClose::manyTiledWindowsWaitForOneQuestion()
{
    constexpr int kWindows = 20;
    constexpr int kAsking = 14;
    const QString site = m_server.url(QStringLiteral("/page")).toString();
    QList<QPointer<frmBrowser>> forms;
    for (int i = 0; i < kWindows; ++i) {
        const QString n = QString::number(i);
        forms.append(i == kAsking ? OpenAndType(m_server.url(QStringLiteral("/leave")).toString(),
                                                QStringLiteral("Leave"), QStringLiteral("kept"))
                                  : m_fixture->Open(site + QStringLiteral("?") + n));
        QTRY_VERIFY_WITH_TIMEOUT(
            forms.last()->windowTitle().startsWith(i == kAsking ? QStringLiteral("Leave")
                                                                : QStringLiteral("Page")),
            kEngineTimeout);
    }
    m_fixture->frame().Arrange(Arrangement::TileHorizontally);
    m_fixture->Activate(forms.first());

    AnswerLeaveQuestion(false, 0);
    QVERIFY(!m_fixture->frame().close());
    QTRY_VERIFY_WITH_TIMEOUT(!m_answer.isActive(), kEngineTimeout);
    QCOMPARE(m_asked, 1);
    QCOMPARE(m_windowsWhileAsked, kWindows);
    QCOMPARE(m_fixture->frame().ActiveForm(), forms[kAsking].data());
    QTest::qWait(500);
    QVERIFY(m_fixture->frame().isVisible());
    for (const QPointer<frmBrowser>& form : std::as_const(forms))
        QVERIFY(form);
    QCOMPARE(FieldText(forms[kAsking]), QStringLiteral("kept"));

    AnswerLeaveQuestion(true, 0);
    m_fixture->frame().close();
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->frame().isVisible(), kEngineTimeout);
    for (const QPointer<frmBrowser>& form : std::as_const(forms))
        QVERIFY(!form);
    QCOMPARE(m_asked, 2);
    QCOMPARE(m_windowsWhileAsked, kWindows);
}

// A handler that loops asks nothing: its window goes once the close wait is
// over, and the close goes on to the next page, whose キャンセル keeps the
// frame and the windows that remain.
void tst_EngineClose::hangingHandlerLosesItsWindowOnly()
{
    // Another site, so that ending the looping page's renderer ends no other.
    QPointer<frmBrowser> hanging = OpenAndType(
        QStringLiteral("http://localhost:%1/hang").arg(m_server.port()), "Hang", "lost");
    QPointer<frmBrowser> asking =
        OpenAndType(m_server.url(QStringLiteral("/leave")).toString(), "Leave", "kept");
    QVERIFY(PageOf(hanging)->renderProcessPid() != PageOf(asking)->renderProcessPid());

    AnswerLeaveQuestion(false, 0);
    m_fixture->frame().close();
    QTRY_VERIFY_WITH_TIMEOUT(!hanging, kEngineTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_answer.isActive(), kEngineTimeout);
    QCOMPARE(m_asked, 1);
    QCOMPARE(m_windowsWhileAsked, 1);
    QTest::qWait(500);
    QVERIFY(m_fixture->frame().isVisible());
    QVERIFY(asking);
    QVERIFY(PageOf(asking)->crashedUrl().isEmpty());
    QCOMPARE(FieldText(asking), QStringLiteral("kept"));
}

// An alert in one window holds the renderer that the other windows of its
// site share: a window of the site closed meanwhile waits for the user's
// answer, however long, and goes once its page can answer; the asking page
// keeps its renderer and its text.
void tst_EngineClose::silentBehindAnotherPagesQuestion()
{
    const QString site = m_server.url(QStringLiteral("/page")).toString();
    QPointer<frmBrowser> alerting = OpenAndType(site + "?alerting", "Page alerting", "mine");
    QPointer<frmBrowser> closing = OpenAndType(site + "?closing", "Page closing", "x");
    QCOMPARE(PageOf(alerting)->renderProcessPid(), PageOf(closing)->renderProcessPid());
    // The alert runs a loop of its own: the user's moves come from inside it.
    QElapsedTimer shown;
    bool keptWhileAsked = false;
    QTimer act;
    AnswerScriptDialogs(act, [&](QDialog* dialog) {
        if (!shown.isValid()) {
            shown.start();
            qobject_cast<QMdiSubWindow*>(closing->parentWidget())->close();
            return;
        }
        // Twice the time a silent page is given.
        if (shown.elapsed() < 6000)
            return;
        act.stop();
        keptWhileAsked = closing && PageOf(alerting)->crashedUrl().isEmpty();
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    PageOf(alerting)->runJavaScript(QStringLiteral("alert('wait'); document.title = 'answered'"));
    QTRY_VERIFY_WITH_TIMEOUT(!act.isActive(), kEngineTimeout);
    QVERIFY(keptWhileAsked);
    QTRY_VERIFY_WITH_TIMEOUT(!closing, kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(PageOf(alerting)->title(), QStringLiteral("answered"),
                              kEngineTimeout);
    QVERIFY(PageOf(alerting)->crashedUrl().isEmpty());
    QCOMPARE(FieldText(alerting), QStringLiteral("mine"));
}

// A page asking for three permissions in a row: one question at a time,
// over its own window and modal to nothing, while another window's page
// goes on talking to its server; closing the window, and the frame, works
// whatever waits.
void tst_EngineClose::permissionQuestionsHoldTheirWindowOnly()
{
    QPointer<frmBrowser> other =
        m_fixture->Open(QStringLiteral("http://localhost:%1/poll").arg(m_server.port()));
    QTRY_COMPARE_WITH_TIMEOUT(other->windowTitle(), QStringLiteral("Poll"), kEngineTimeout);
    const QString site = m_server.url(QStringLiteral("/page")).toString();
    QPointer<frmBrowser> asking = m_fixture->Open(site + "?asking");
    QTRY_COMPARE_WITH_TIMEOUT(asking->windowTitle(), QStringLiteral("Page asking"), kEngineTimeout);
    const auto pings = [this] {
        return Pings();
    };
    PageOf(asking)->runJavaScript(
        QStringLiteral("Notification.requestPermission();"
                       "navigator.mediaDevices.getUserMedia({audio: true}).catch(() => {});"
                       "navigator.mediaDevices.getUserMedia({video: true}).catch(() => {});"));
    QTRY_COMPARE_WITH_TIMEOUT(PermissionQuestions().size(), 1, kEngineTimeout);
    QVERIFY(!QApplication::activeModalWidget());
    const int before = pings();
    QTest::qWait(2000);
    // Ten a second, give or take a busy machine.
    QVERIFY2(pings() - before >= 5, qPrintable(QString::number(pings() - before)));
    QCOMPARE(PermissionQuestions().size(), 1);
    QMessageBox* first = PermissionQuestions().first();
    QVERIFY(first->text().contains(QStringLiteral("通知")));
    first->button(QMessageBox::No)->click();
    QTRY_COMPARE_WITH_TIMEOUT(PermissionQuestions().size(), 1, kEngineTimeout);
    QVERIFY(PermissionQuestions().first() != first);
    QCOMPARE(PermissionQuestions().size(), 1);

    // The window closes with its question still open, and the next one
    // that waited is never shown.
    qobject_cast<QMdiSubWindow*>(asking->parentWidget())->close();
    QTRY_VERIFY_WITH_TIMEOUT(!asking, kEngineTimeout);
    QTest::qWait(500);
    QVERIFY(PermissionQuestions().isEmpty());

    QPointer<frmBrowser> again = m_fixture->Open(site + "?again");
    QTRY_COMPARE_WITH_TIMEOUT(again->windowTitle(), QStringLiteral("Page again"), kEngineTimeout);
    PageOf(again)->runJavaScript(
        QStringLiteral("navigator.mediaDevices.getUserMedia({video: true}).catch(() => {});"));
    QTRY_COMPARE_WITH_TIMEOUT(PermissionQuestions().size(), 1, kEngineTimeout);
    m_fixture->frame().close();
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture->frame().isVisible(), kEngineTimeout);
    QVERIFY(!again && !other);
    QVERIFY(PermissionQuestions().isEmpty());
}

void tst_EngineClose::scriptDialogHoldsItsWindowOnly_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("answered");
    QTest::addColumn<bool>("framed"); // asked by a frame of another origin
    QTest::newRow("alert") << "alert('待って')"
                           << "undefined" << false;
    QTest::newRow("confirm") << "confirm('待って')"
                             << "true" << false;
    QTest::newRow("prompt") << "prompt('待って', '既定')"
                            << "太郎" << false;
    QTest::newRow("frame's alert") << "alert('待って')"
                                   << "undefined" << true;
    QTest::newRow("frame's confirm") << "confirm('待って')"
                                     << "true" << true;
    QTest::newRow("frame's prompt") << "prompt('待って', '既定')"
                                    << "太郎" << true;
}

// While a page's dialog waits for the user, the pages of the other windows
// go on (one of another site keeps asking its server), a new window loads,
// and the dialog stands over its own page with the page's site in its
// title; the answer reaches the page.
void tst_EngineClose::scriptDialogHoldsItsWindowOnly()
{
    QFETCH(QString, call);
    QFETCH(QString, answered);
    QFETCH(bool, framed);
    const QString other = QStringLiteral("http://localhost:%1").arg(m_server.port());
    QPointer<frmBrowser> polling = m_fixture->Open(other + QStringLiteral("/poll"));
    QTRY_COMPARE_WITH_TIMEOUT(polling->windowTitle(), QStringLiteral("Poll"), kEngineTimeout);
    QPointer<frmBrowser> asking =
        m_fixture->Open(m_server.url(QStringLiteral("/page")).toString() + "?asking");
    QTRY_COMPARE_WITH_TIMEOUT(asking->windowTitle(), QStringLiteral("Page asking"), kEngineTimeout);
    if (framed) {
        PageOf(asking)->runJavaScript(
            QStringLiteral("onmessage = (e) => { document.title = e.data; };"
                           "const f = document.createElement('iframe');"
                           "f.src = '%1#' + encodeURIComponent(\"%2\");"
                           "document.body.appendChild(f);")
                .arg(m_frames.url(QStringLiteral("/asker")).toString(), call));
    } else {
        PageOf(asking)->runJavaScript(
            QStringLiteral("setTimeout(() => { document.title = 'answer ' + %1; })").arg(call));
    }
    QTRY_VERIFY_WITH_TIMEOUT(ShownScriptDialog(), kEngineTimeout);
    QDialog* dialog = ShownScriptDialog();
    QCOMPARE(dialog->windowTitle(),
             QStringLiteral("127.0.0.1:%1").arg((framed ? m_frames : m_server).port()));
    QCOMPARE(dialog->parentWidget(), QWebEngineView::forPage(PageOf(asking)));
    QVERIFY(!QApplication::activeModalWidget());

    const int before = Pings();
    QTest::qWait(2000);
    // Ten a second, give or take a busy machine.
    QVERIFY2(Pings() - before >= 5, qPrintable(QString::number(Pings() - before)));
    QPointer<frmBrowser> opened = m_fixture->Open(other + QStringLiteral("/page?opened"));
    QTRY_COMPARE_WITH_TIMEOUT(opened->windowTitle(), QStringLiteral("Page opened"), kEngineTimeout);
    QCOMPARE(ShownScriptDialog(), dialog);
    QCOMPARE(asking->windowTitle(), QStringLiteral("Page asking"));

    if (auto* input = qobject_cast<QInputDialog*>(dialog))
        input->setTextValue(QStringLiteral("太郎"));
    QTest::keyClick(dialog, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(PageOf(asking)->title(), "answer " + answered, kEngineTimeout);
    QVERIFY(!ShownScriptDialog());
}

// Closing the window of a page whose dialog waits closes it at once, with
// its dialog, and the other windows go on.
void tst_EngineClose::closingTheWindowAnswersItsScriptDialog()
{
    QPointer<frmBrowser> polling =
        m_fixture->Open(QStringLiteral("http://localhost:%1/poll").arg(m_server.port()));
    QTRY_COMPARE_WITH_TIMEOUT(polling->windowTitle(), QStringLiteral("Poll"), kEngineTimeout);
    QPointer<frmBrowser> asking =
        m_fixture->Open(m_server.url(QStringLiteral("/page")).toString() + "?asking");
    QTRY_COMPARE_WITH_TIMEOUT(asking->windowTitle(), QStringLiteral("Page asking"), kEngineTimeout);
    PageOf(asking)->runJavaScript(QStringLiteral("setTimeout(() => alert('待って'))"));
    QTRY_VERIFY_WITH_TIMEOUT(ShownScriptDialog(), kEngineTimeout);
    qobject_cast<QMdiSubWindow*>(asking->parentWidget())->close();
    QTRY_VERIFY_WITH_TIMEOUT(!asking, kEngineTimeout);
    QVERIFY(!ShownScriptDialog());
    const int before = Pings();
    QTRY_VERIFY_WITH_TIMEOUT(Pings() - before >= 5, kEngineTimeout);
    QVERIFY(polling);
}

int main(int argc, char* argv[])
{
    EngineTestOptions options;
    // Stand-in camera and microphone, so that the engine asks for them.
    options.extraSwitches = "--use-fake-device-for-media-stream";
    return RunEngineTest<tst_EngineClose>(argc, argv, options);
}
#include "tst_close_engine.moc"
