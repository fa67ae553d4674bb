#include "engine/authdialog.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/engineversion.h"
#include "engine/pagetexts.h"
#include "engine/qtpageprompts.h"
#include "engineapi/engine.h"
#include "support/app/httpserver.h"
#include "support/app/scriptedprompts.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {
// The refusals the nagging script of the permission test has counted in
// its title; -1 once anything else shows. Requests made while the question
// waits are refused together, so a count can be passed over between polls.
int Refusals(const QWebEnginePage& page)
{
    const QString prefix = QStringLiteral("refused ");
    bool number = false;
    const int count =
        page.title().startsWith(prefix) ? page.title().mid(prefix.size()).toInt(&number) : 0;
    return number ? count : -1;
}

// The engine tells the frame's console of the sandbox it keeps, in words
// and at levels that differ between its versions; while one lives, these
// notes are dropped before the test's own handler sees them.
class QuietSandboxNotes
{
public:
    QuietSandboxNotes() { s_previous = qInstallMessageHandler(&Handle); }
    ~QuietSandboxNotes() { qInstallMessageHandler(s_previous); }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (text.contains(QLatin1String("The document is sandboxed")) ||
            text.contains(QLatin1String("can escape its sandboxing")))
            return;
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

const QByteArray kUser = "alice";
const QByteArray kPassword = "s3cret-pass";

HttpServer::Response Page(const QByteArray& title)
{
    return HttpServer::Response::Html("<html><head><title>" + title + "</title></head><body>" +
                                      title + "</body></html>");
}

HttpServer::Response Refused(int status, const QByteArray& header, const QByteArray& challenge)
{
    auto r = Page("Denied");
    r.status = status;
    r.headers.append(qMakePair(header, challenge));
    return r;
}

QByteArray Md5(const QByteArray& text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// Fields of a Digest authorization header.
QHash<QByteArray, QByteArray> DigestFields(const QByteArray& header)
{
    QHash<QByteArray, QByteArray> fields;
    static const QRegularExpression field(QStringLiteral("(\\w+)=(\"([^\"]*)\"|([^,\\s]*))"));
    auto it = field.globalMatch(QString::fromLatin1(header.mid(header.indexOf(' ') + 1)));
    while (it.hasNext()) {
        const auto m = it.next();
        const QString value = m.captured(3).isNull() ? m.captured(4) : m.captured(3);
        fields.insert(m.captured(1).toLatin1(), value.toLatin1());
    }
    return fields;
}

bool DigestValid(const HttpServer::Request& request, const QByteArray& realm,
                 const QByteArray& nonce)
{
    const QByteArray header = request.headers.value("authorization");
    if (!header.startsWith("Digest "))
        return false;
    const auto f = DigestFields(header);
    const QByteArray ha1 = Md5(kUser + ':' + realm + ':' + kPassword);
    const QByteArray ha2 = Md5(request.method + ':' + f.value("uri"));
    const QByteArray expected = Md5(ha1 + ':' + nonce + ':' + f.value("nc") + ':' +
                                    f.value("cnonce") + ':' + f.value("qop") + ':' + ha2);
    return f.value("username") == kUser && f.value("realm") == realm && f.value("nonce") == nonce &&
           f.value("response") == expected;
}
} // namespace

class tst_EnginePrompts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void signIn_data();
    void signIn();
    void proxySignIn_data();
    void proxySignIn();
    void realSignInDialog();
    void cancelledSignInIsNotAskedAgain();
    void authDialogMasksPassword();
    void scriptDialogs_data();
    void scriptDialogs();
    void realScriptDialogs_data();
    void realScriptDialogs();
    void scriptDialogsCanBeStopped();
    void frameDialogs_data();
    void frameDialogs();
    void strictPolicyPageStillAsks();
    void policySandboxedPage_data();
    void policySandboxedPage();
    void scriptDialogWaitsForItsWindow();
    void channelAnswersOnlyThePagesDialogs_data();
    void channelAnswersOnlyThePagesDialogs();
    void realStopBox_data();
    void realStopBox();
    void scriptDialogShowsItsWholeTitle_data();
    void scriptDialogShowsItsWholeTitle();
    void permissions_data();
    void permissions();
    void refusedPermissionIsNotAskedAgain();
    void clearedPermissionIsAskedAgain();

private:
    QString site() const;

    HttpServer m_server;
    ScriptedPrompts m_prompts;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<EnginePage> m_page;
};

void tst_EnginePrompts::initTestCase()
{
    QVERIFY(m_server.Start());
    m_server.Route("/basic", [](const HttpServer::Request& request) {
        if (request.headers.value("authorization") ==
            "Basic " + (kUser + ':' + kPassword).toBase64())
            return Page("Welcome");
        return Refused(401, "WWW-Authenticate", "Basic realm=\"Staff\"");
    });
    m_server.Route("/digest", [](const HttpServer::Request& request) {
        if (DigestValid(request, "Digest Staff", "4a6f686e"))
            return Page("Welcome");
        return Refused(401, "WWW-Authenticate",
                       "Digest realm=\"Digest Staff\", nonce=\"4a6f686e\", qop=\"auth\", "
                       "algorithm=MD5");
    });
    // Through the proxy the request line carries the whole address.
    m_server.Route("http://proxied.test/page", [](const HttpServer::Request& request) {
        if (request.headers.value("proxy-authorization") ==
            "Basic " + (kUser + ':' + kPassword).toBase64())
            return Page("Welcome");
        return Refused(407, "Proxy-Authenticate", "Basic realm=\"Gateway\"");
    });
    m_server.Route("/plain", [](const HttpServer::Request&) { return Page("Plain"); });
    // Asks for a sign-in again and again, as a hostile page would.
    m_server.Route("/signin-loop", [](const HttpServer::Request&) {
        return HttpServer::Response::Html(
            "<html><head><title>loop</title></head><body><script>"
            "let n = 0;"
            "const t = setInterval(() => {"
            "  const f = document.createElement('iframe');"
            "  f.src = '/basic?' + n;"
            "  document.body.appendChild(f);"
            "  if (++n == 4) { clearInterval(t); document.title = 'asked'; }"
            "}, 200);"
            "</script></body></html>");
    });
    // Alerts from inside a frame, then tells the page it is done.
    m_server.Route("/alerter", [](const HttpServer::Request&) {
        return HttpServer::Response::Html(
            "<script>alert('from frame'); top.postMessage('done', '*');</script>");
    });
    // Sandboxed by its own policy; the query is the sandbox's keywords.
    m_server.Route("/policy-sandbox", [](const HttpServer::Request& request) {
        auto r = Page("Sandboxed");
        r.headers.append(qMakePair(QByteArray("Content-Security-Policy"),
                                   "sandbox " + QByteArray::fromPercentEncoding(request.query)));
        return r;
    });
    m_server.Route("/strict", [](const HttpServer::Request&) {
        auto r = Page("Strict");
        r.headers.append(qMakePair(QByteArray("Content-Security-Policy"),
                                   QByteArray("default-src 'none'; script-src 'unsafe-inline'")));
        return r;
    });
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/prompts"));
    m_engine->setPrompts(&m_prompts);
}

void tst_EnginePrompts::init()
{
    FailOnUnexpectedWarnings();
    m_prompts = ScriptedPrompts();
    m_page = std::make_unique<EnginePage>(*m_engine);
}

void tst_EnginePrompts::cleanup()
{
    m_page.reset();
    m_engine->setPrompts(&m_prompts);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

QString tst_EnginePrompts::site() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.port());
}

void tst_EnginePrompts::signIn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("realm");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("title");
    QTest::newRow("basic") << "/basic"
                           << "Staff" << true << "Welcome";
    QTest::newRow("basic cancelled") << "/basic"
                                     << "Staff" << false << "Denied";
    QTest::newRow("digest") << "/digest"
                            << "Digest Staff" << true << "Welcome";
    QTest::newRow("digest cancelled") << "/digest"
                                      << "Digest Staff" << false << "Denied";
}

void tst_EnginePrompts::signIn()
{
    QFETCH(QString, path);
    QFETCH(QString, realm);
    QFETCH(bool, answer);
    QFETCH(QString, title);
    QTest::failOnWarning(QRegularExpression(QString::fromLatin1(kPassword)));
    // A fresh profile folder per row: the engine remembers a sign-in.
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/signin-") +
                         QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    engine.setPrompts(&m_prompts);
    EnginePage page(engine);
    if (answer)
        m_prompts.signInAnswers.append(
            {QString::fromLatin1(kUser), QString::fromLatin1(kPassword)});
    LoadAndWait(&page, m_server.url(path));
    QTRY_COMPARE(page.title(), title);
    QCOMPARE(m_prompts.count(QStringLiteral("signin")), 1);
    const auto& question = m_prompts.questions.first();
    QCOMPARE(question.site, site());
    QCOMPARE(question.text, realm);
    QVERIFY(!question.proxy);
}

void tst_EnginePrompts::proxySignIn_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("title");
    QTest::newRow("signed in") << true << "Welcome";
    QTest::newRow("cancelled") << false << "Denied";
}

void tst_EnginePrompts::proxySignIn()
{
    QFETCH(bool, answer);
    QFETCH(QString, title);
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_server.port()));
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/proxy-") +
                         QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    engine.setPrompts(&m_prompts);
    EnginePage page(engine);
    if (answer)
        m_prompts.signInAnswers.append(
            {QString::fromLatin1(kUser), QString::fromLatin1(kPassword)});
    LoadAndWait(&page, QUrl(QStringLiteral("http://proxied.test/page")));
    QTRY_COMPARE(page.title(), title);
    QCOMPARE(m_prompts.count(QStringLiteral("signin")), 1);
    QCOMPARE(m_prompts.questions.first().site, QStringLiteral("127.0.0.1"));
    QCOMPARE(m_prompts.questions.first().text, QStringLiteral("Gateway"));
    QVERIFY(m_prompts.questions.first().proxy);
}

// The real dialog: it names the site and the realm, what the user types
// reaches the server, and the rest of the program stays usable meanwhile.
void tst_EnginePrompts::realSignInDialog()
{
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/realdialog"));
    QWebEngineView view;
    auto* page = new EnginePage(engine, &view);
    view.setPage(page);
    view.show();
    QString shownMessage;
    QString shownTitle;
    bool masked = false;
    bool modal = true;
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, this, [&] {
        AuthDialog* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && qobject_cast<AuthDialog*>(widget))
                dialog = static_cast<AuthDialog*>(widget);
        }
        if (!dialog)
            return;
        answer.stop();
        modal = QApplication::activeModalWidget() != nullptr;
        shownTitle = dialog->windowTitle();
        shownMessage = dialog->lblMessage->text();
        masked = dialog->txtPassword->echoMode() == QLineEdit::Password;
        QTest::keyClicks(dialog->txtUser, QString::fromLatin1(kUser));
        QTest::keyClicks(dialog->txtPassword, QString::fromLatin1(kPassword));
        QTest::keyClick(dialog->txtPassword, Qt::Key_Return);
    });
    answer.start();
    view.load(m_server.url(QStringLiteral("/basic")));
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("Welcome"), 30000);
    QVERIFY2(shownTitle.contains(site()), qPrintable(shownTitle));
    QVERIFY2(shownMessage.contains(site()), qPrintable(shownMessage));
    QVERIFY2(shownMessage.contains(QStringLiteral("Staff")), qPrintable(shownMessage));
    QVERIFY(masked);
    QVERIFY(!modal);
}

// A page that asks in a loop cannot hold its window: after a cancel it is
// not asked again until the user goes to a page.
void tst_EnginePrompts::cancelledSignInIsNotAskedAgain()
{
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/signin-loop"));
    engine.setPrompts(&m_prompts);
    EnginePage page(engine);
    const auto basicRequests = [this] {
        int n = 0;
        for (const auto& request : m_server.requests())
            n += request.path == "/basic";
        return n;
    };
    const int before = basicRequests();
    QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/signin-loop"))));
    QTRY_COMPARE_WITH_TIMEOUT(page.title(), QStringLiteral("asked"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(basicRequests() - before >= 4, 30000);
    QCOMPARE(m_prompts.count(QStringLiteral("signin")), 1);

    page.load(m_server.url(QStringLiteral("/signin-loop")));
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("signin")), 2, 30000);
}

void tst_EnginePrompts::authDialogMasksPassword()
{
    AuthDialog dialog(QStringLiteral("example.test"), QStringLiteral("Staff"), false);
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(dialog.txtPassword, QStringLiteral("hidden"));
    QCOMPARE(dialog.password(), QStringLiteral("hidden"));
    QVERIFY(!dialog.txtPassword->displayText().contains(QStringLiteral("hidden")));
    QCOMPARE(dialog.txtPassword->echoMode(), QLineEdit::Password);
    QVERIFY(dialog.windowTitle().contains(QStringLiteral("example.test")));
    QVERIFY(dialog.lblMessage->text().contains(QStringLiteral("example.test")));
    // Reached by keyboard: the user field has focus, Tab goes to the password.
    QCOMPARE(QApplication::focusWidget(), dialog.txtUser);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.txtPassword);
    QVERIFY(!dialog.txtPassword->accessibleName().isEmpty());
}

void tst_EnginePrompts::scriptDialogs_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QVariant>("promptAnswer"); // invalid: Cancel
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("result");
    QTest::newRow("alert") << "alert('hello'); 'done'" << false << QVariant() << "alert"
                           << "hello"
                           << "done";
    QTest::newRow("confirm yes") << "String(confirm('sure?'))" << true << QVariant() << "confirm"
                                 << "sure?"
                                 << "true";
    QTest::newRow("confirm no") << "String(confirm('sure?'))" << false << QVariant() << "confirm"
                                << "sure?"
                                << "false";
    QTest::newRow("prompt answered") << "String(prompt('name?', 'guest'))" << false
                                     << QVariant(QStringLiteral("taro")) << "prompt"
                                     << "name?|guest"
                                     << "taro";
    // The texts travel in the request's address.
    QTest::newRow("prompt, characters of addresses")
        << "String(prompt('a&t=b+c %25 #\\n改行', 'x&v=y?'))" << false
        << QVariant(QStringLiteral("&ok=false")) << "prompt"
        << "a&t=b+c %25 #\n改行|x&v=y?"
        << "&ok=false";
    // No more than the dialog's line takes; the whole would not fit the address.
    QTest::newRow("prompt, long default") << "String(prompt('long', 'é'.repeat(200000)))" << false
                                          << QVariant(QStringLiteral("taro")) << "prompt"
                                          << "long|" + QString(32767, u'é') << "taro";
    QTest::newRow("prompt cancelled")
        << "String(prompt('name?', 'guest'))" << false << QVariant() << "prompt"
        << "name?|guest"
        << "null";
}

void tst_EnginePrompts::scriptDialogs()
{
    QFETCH(QString, script);
    QFETCH(bool, confirm);
    QFETCH(QVariant, promptAnswer);
    QFETCH(QString, kind);
    QFETCH(QString, asked);
    QFETCH(QString, result);
    m_prompts.confirmAnswer = confirm;
    if (promptAnswer.isValid())
        m_prompts.promptAnswer = promptAnswer.toString();
    QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/plain"))));
    QCOMPARE(EvaluateJs(m_page.get(), script).toString(), result);
    QCOMPARE(m_prompts.questions.size(), 1);
    QCOMPARE(m_prompts.questions.first().kind, kind);
    QCOMPARE(m_prompts.questions.first().site, site());
    QCOMPARE(m_prompts.questions.first().text, asked);
    QVERIFY(!m_prompts.questions.first().held);
}

void tst_EnginePrompts::realScriptDialogs_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");
    QTest::newRow("alert") << "alert('<b>bold</b>'); 'done'"
                           << "done";
    QTest::newRow("confirm") << "String(confirm('<b>bold</b>'))"
                             << "true";
    QTest::newRow("prompt") << "String(prompt('<b>bold</b>', 'guest'))"
                            << "guest";
}

// The real dialogs: titled with the site, the page's text shown as it stands
// rather than as markup, Enter answers with the default button.
void tst_EnginePrompts::realScriptDialogs()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    m_engine->setPrompts(nullptr);
    QWebEngineView view;
    auto* page = new EnginePage(*m_engine, &view);
    view.setPage(page);
    view.show();
    QVERIFY(LoadAndWait(page, m_server.url(QStringLiteral("/plain"))));
    QString title;
    QStringList texts;
    bool plain = true;
    QTimer answer;
    AnswerScriptDialogs(answer, [&](QDialog* dialog) {
        answer.stop();
        title = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            texts.append(label->text());
            plain = plain && label->textFormat() == Qt::PlainText;
        }
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    QCOMPARE(EvaluateJs(page, script).toString(), result);
    QCOMPARE(title, site());
    QVERIFY2(texts.contains(QStringLiteral("<b>bold</b>")), qPrintable(texts.join('|')));
    QVERIFY(plain);
}

// From the second dialog on the user may stop the page's dialogs; then
// they answer as cancelled until the user goes to a page.
void tst_EnginePrompts::scriptDialogsCanBeStopped()
{
    m_prompts.stopWhenOffered = true;
    m_prompts.confirmAnswer = true;
    m_prompts.promptAnswer = QStringLiteral("taro");
    QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/plain"))));
    const QString loop = QStringLiteral(
        "for (let i = 0; i < 50; ++i) alert(i); [confirm('c'), prompt('p', 'd')].join()");
    QCOMPARE(EvaluateJs(m_page.get(), loop).toString(), QStringLiteral("false,"));
    QCOMPARE(m_prompts.questions.size(), 2);
    QVERIFY(!m_prompts.questions.at(0).stopOffered);
    QVERIFY(m_prompts.questions.at(1).stopOffered);

    // The page reloading itself does not bring them back.
    QSignalSpy reloaded(m_page.get(), &QWebEnginePage::loadFinished);
    m_page->runJavaScript(QStringLiteral("location.reload()"));
    QVERIFY(reloaded.wait(30000));
    QCOMPARE(EvaluateJs(m_page.get(), QStringLiteral("String(confirm('again'))")).toString(),
             QStringLiteral("false"));
    QCOMPARE(m_prompts.questions.size(), 2);

    // Going to a page does: the first dialog again without the box.
    m_prompts.stopWhenOffered = false;
    QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/plain?next"))));
    QCOMPARE(EvaluateJs(m_page.get(), QStringLiteral("String(confirm('next'))")).toString(),
             QStringLiteral("true"));
    QCOMPARE(m_prompts.questions.size(), 3);
    QVERIFY(!m_prompts.questions.at(2).stopOffered);
}

void tst_EnginePrompts::frameDialogs_data()
{
    QTest::addColumn<QString>("frame"); // the iframe's attributes; %1 the server's port
    QTest::addColumn<QString>("asked"); // the site named; empty: not shown
    const QString here = QStringLiteral("127.0.0.1:%1");
    QTest::newRow("same origin") << "src='/alerter'" << here;
    QTest::newRow("other site") << "src='http://localhost:%1/alerter'"
                                << "localhost:%1";
    // The engine's own rule for sandboxed frames holds.
    QTest::newRow("sandboxed") << "src='/alerter' sandbox='allow-scripts'" << QString();
    QTest::newRow("sandboxed, same origin")
        << "src='/alerter' sandbox='allow-scripts allow-same-origin'" << QString();
    QTest::newRow("sandboxed, dialogs allowed")
        << "src='/alerter' sandbox='allow-scripts allow-same-origin allow-modals'" << here;
    QTest::newRow("sandboxed, own origin, dialogs allowed")
        << "src='/alerter' sandbox='allow-scripts allow-modals'"
        << "このページ";
    // The frame cannot see its holder's sandbox: the engine's rule decides.
    QTest::newRow("other site, sandboxed")
        << "src='http://localhost:%1/alerter' sandbox='allow-scripts allow-same-origin'"
        << QString();
    QTest::newRow("other site, sandboxed, dialogs allowed")
        << "src='http://localhost:%1/alerter' sandbox='allow-scripts allow-same-origin "
           "allow-modals'"
        << "localhost:%1";
    // A sandbox holds for the frames of a sandboxed frame, whoever holds them.
    QTest::newRow("other site in a sandboxed frame")
        << "sandbox='allow-scripts allow-same-origin' srcdoc=\"<iframe "
           "src='http://localhost:%1/alerter'></iframe>\""
        << QString();
}

// A frame's dialog names the frame's own site, and a sandbox that allows no
// dialogs shows none.
void tst_EnginePrompts::frameDialogs()
{
    QFETCH(QString, frame);
    QFETCH(QString, asked);
    const QByteArray path = "/framed-" + QByteArray(QTest::currentDataTag()).replace(' ', '-');
    const QByteArray html =
        "<html><head><title>framed</title><script>onmessage = () => "
        "document.title = 'done';</script></head><body><iframe " +
        QString(frame).replace(QStringLiteral("%1"), QString::number(m_server.port())).toUtf8() +
        "></iframe></body></html>";
    m_server.Route(path,
                   [html](const HttpServer::Request&) { return HttpServer::Response::Html(html); });
    const QuietSandboxNotes quiet;
    m_page->load(m_server.url(QString::fromLatin1(path)));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->title(), QStringLiteral("done"), kEngineTimeout);
    // The frame's notes come before the page answers this.
    QCOMPARE(EvaluateJs(m_page.get(), QStringLiteral("document.title")).toString(),
             QStringLiteral("done"));
    if (asked.isEmpty()) {
        QVERIFY(m_prompts.questions.isEmpty());
        return;
    }
    QCOMPARE(m_prompts.questions.size(), 1);
    QCOMPARE(m_prompts.questions.first().kind, QStringLiteral("alert"));
    QCOMPARE(m_prompts.questions.first().site,
             QString(asked).replace(QStringLiteral("%1"), QString::number(m_server.port())));
    QCOMPARE(m_prompts.questions.first().text, QStringLiteral("from frame"));
    // Not the engine's own call, which would hold every window.
    QVERIFY(!m_prompts.questions.first().held);
}

// A page whose policy allows it no requests still gets its dialogs.
void tst_EnginePrompts::strictPolicyPageStillAsks()
{
    m_prompts.confirmAnswer = true;
    QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/strict"))));
    QCOMPARE(EvaluateJs(m_page.get(), QStringLiteral("String(confirm('sure?'))")).toString(),
             QStringLiteral("true"));
    QCOMPARE(m_prompts.count(QStringLiteral("confirm")), 1);
}

void tst_EnginePrompts::policySandboxedPage_data()
{
    QTest::addColumn<QString>("sandbox");
    QTest::addColumn<QString>("answered"); // what confirm() gives the page
    QTest::newRow("no dialogs") << "allow-scripts allow-same-origin"
                                << "false";
    QTest::newRow("own origin, no dialogs") << "allow-scripts"
                                            << "false";
    QTest::newRow("dialogs allowed") << "allow-scripts allow-same-origin allow-modals"
                                     << "true";
}

// A page sandboxed by its policy header alone shows the dialogs its sandbox
// allows, and those without holding the program.
void tst_EnginePrompts::policySandboxedPage()
{
    QFETCH(QString, sandbox);
    QFETCH(QString, answered);
    m_prompts.confirmAnswer = true;
    const QuietSandboxNotes quiet;
    QVERIFY(LoadAndWait(m_page.get(),
                        m_server.url(QStringLiteral("/policy-sandbox?") +
                                     QString::fromLatin1(QUrl::toPercentEncoding(sandbox)))));
    QCOMPARE(EvaluateJs(m_page.get(), QStringLiteral("String(confirm('sure?'))")).toString(),
             answered);
    QCOMPARE(m_prompts.count(QStringLiteral("confirm")), answered == QLatin1String("true") ? 1 : 0);
    if (!m_prompts.questions.isEmpty())
        QVERIFY(!m_prompts.questions.first().held);
}

// A page that loads ahead of its window asks once the window is there.
void tst_EnginePrompts::scriptDialogWaitsForItsWindow()
{
    m_prompts.confirmAnswer = true;
    QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/plain"))));
    m_page->SetWaitingForWindow(true);
    m_page->runJavaScript(QStringLiteral("document.title = 'answer ' + confirm('sure?')"));
    QTRY_VERIFY_WITH_TIMEOUT(m_page->scriptDialogOpen(), kEngineTimeout);
    QVERIFY(m_prompts.questions.isEmpty());
    m_page->SetWaitingForWindow(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->title(), QStringLiteral("answer true"), kEngineTimeout);
    QCOMPARE(m_prompts.count(QStringLiteral("confirm")), 1);
    QVERIFY(!m_page->scriptDialogOpen());
}

void tst_EnginePrompts::channelAnswersOnlyThePagesDialogs_data()
{
    QTest::addColumn<QString>("probe");  // key the engine is asked for first; empty: none
    QTest::addColumn<QString>("path");   // after the scheme; %1 the page's token
    QTest::addColumn<bool>("fromFrame"); // sent by a frame of another site
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("result"); // of each request, "; " between them
    QTest::newRow("the page's own")
        << "k1"
        << "%1/alert?k=k1&t=hi" << false << 1 << "200 {\"ok\":true,\"value\":\"\"}";
    QTest::newRow("a key used twice")
        << "k1"
        << "%1/alert?k=k1&t=hi" << false << 2 << "200 {\"ok\":true,\"value\":\"\"}; NetworkError";
    QTest::newRow("a key not asked")
        << QString() << "%1/alert?k=k1&t=hi" << false << 1 << "NetworkError";
    QTest::newRow("no key") << "k1"
                            << "%1/alert?t=hi" << false << 1 << "NetworkError";
    // A frame cannot name the site of another frame in its dialog.
    QTest::newRow("a key of another site") << "k1"
                                           << "%1/alert?k=k1&t=hi" << true << 1 << "NetworkError";
    QTest::newRow("another token")
        << "k1"
        << "0123456789abcdef0123456789abcdef/alert?k=k1&t=hi" << false << 1 << "NetworkError";
    QTest::newRow("no kind") << "k1"
                             << "%1/?k=k1&t=hi" << false << 1 << "NetworkError";
    QTest::newRow("another kind") << "k1"
                                  << "%1/file?k=k1&t=/etc/passwd" << false << 1 << "NetworkError";
    QTest::newRow("a path") << "k1"
                            << "%1/../../etc/passwd" << false << 1 << "NetworkError";
    QTest::newRow("no token") << "k1"
                              << "/alert?k=k1&t=hi" << false << 1 << "NetworkError";
}

// The channel serves a page nothing but its own dialogs: the token its
// script holds, which no other page knows, one of the three kinds, and a key
// the engine gave the same frame once.
void tst_EnginePrompts::channelAnswersOnlyThePagesDialogs()
{
    QFETCH(QString, probe);
    QFETCH(QString, path);
    QFETCH(bool, fromFrame);
    QFETCH(int, times);
    QFETCH(QString, result);
    m_server.Route("/sender", [](const HttpServer::Request&) {
        return HttpServer::Response::Html(
            "<script>const sent = [];"
            "for (let i = 0; i < Number(location.search.slice(1)); ++i) {"
            "  try { const r = new XMLHttpRequest();"
            "    r.open('GET', decodeURIComponent(location.hash.slice(1)), false); r.send();"
            "    sent.push(r.status + ' ' + r.responseText);"
            "  } catch (e) { sent.push(e.name); } }"
            "top.postMessage(sent.join('; '), '*');</script>");
    });
    QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/plain"))));
    const QList<QWebEngineScript> scripts =
        m_page->scripts().find(QStringLiteral("tavrolin-script-dialogs"));
    QCOMPARE(scripts.size(), 1);
    const QRegularExpression tokenIn(QStringLiteral("tavrolin-dialog:([0-9a-f]{32})/"));
    const QString token = tokenIn.match(scripts.first().sourceCode()).captured(1);
    QVERIFY(!token.isEmpty());
    if (!probe.isEmpty()) {
        // The page's own confirm(), not the one the channel's script puts
        // in its place.
        QVariant probed;
        m_page->runJavaScript(QStringLiteral("String(confirm('%1 %2'))").arg(token, probe),
                              QWebEngineScript::ApplicationWorld,
                              [&probed](const QVariant& answer) { probed = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(probed.isValid(), kEngineTimeout);
        QCOMPARE(probed.toString(), QStringLiteral("true"));
        QVERIFY(m_prompts.questions.isEmpty());
    }
    const QString url =
        QStringLiteral("tavrolin-dialog:") + QString(path).replace(QStringLiteral("%1"), token);
    const QString sender =
        QStringLiteral("%1/sender?%2#%3")
            .arg(fromFrame ? QStringLiteral("http://localhost:%1").arg(m_server.port())
                           : m_server.url(QString()).toString(QUrl::StripTrailingSlash))
            .arg(times)
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(url)));
    m_page->runJavaScript(
        QStringLiteral("onmessage = (e) => { document.title = 'sent ' + e.data; };"
                       "const f = document.createElement('iframe');"
                       "f.src = '%1'; document.body.appendChild(f);")
            .arg(sender));
    QTRY_VERIFY_WITH_TIMEOUT(m_page->title().startsWith(QLatin1String("sent ")), kEngineTimeout);
    QCOMPARE(m_page->title().mid(5), result);
    QCOMPARE(m_prompts.questions.size(), result.startsWith(QLatin1String("200")) ? 1 : 0);
}

void tst_EnginePrompts::realStopBox_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("alert") << "alert('a')";
    QTest::newRow("confirm") << "confirm('a')";
    QTest::newRow("prompt") << "prompt('a', 'b')";
}

// The real dialogs: the box shows from the second dialog on and, ticked,
// ends the rest.
void tst_EnginePrompts::realStopBox()
{
    QFETCH(QString, call);
    m_engine->setPrompts(nullptr);
    QWebEngineView view;
    auto* page = new EnginePage(*m_engine, &view);
    view.setPage(page);
    view.show();
    QVERIFY(LoadAndWait(page, m_server.url(QStringLiteral("/plain"))));
    QList<bool> boxShown;
    QTimer answer;
    AnswerScriptDialogs(answer, [&](QDialog* dialog) {
        QCheckBox* stop = nullptr;
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            if (box->text() == StopDialogsText() && box->isVisible())
                stop = box;
        }
        boxShown.append(stop != nullptr);
        if (stop)
            stop->setChecked(true);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    const QString script = QStringLiteral("for (let i = 0; i < 20; ++i) %1; 'done'").arg(call);
    QCOMPARE(EvaluateJs(page, script).toString(), QStringLiteral("done"));
    QCOMPARE(boxShown, (QList<bool>{false, true}));
}

void tst_EnginePrompts::scriptDialogShowsItsWholeTitle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("site");
    const QString site = QStringLiteral("a-rather-long-host-name-for-a-title.example.test:8080");
    for (const char* kind : {"alert", "confirm", "prompt"}) {
        QTest::addRow("%s", kind) << kind << site;
        QTest::addRow("%s, wider than the screen", kind)
            << kind << QString(400, QLatin1Char('w')) + QStringLiteral(".test");
    }
}

// The first dialog of a page, a short message without the stop box, is wide
// enough for the site in its title beside the title bar's buttons, as far
// as the screen allows; its texts stay as they are.
void tst_EnginePrompts::scriptDialogShowsItsWholeTitle()
{
    QFETCH(QString, kind);
    QFETCH(QString, site);
    QWidget window;
    window.setGeometry(400, 300, 300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QtPagePrompts prompts;
    QString title;
    QStringList texts;
    int width = 0;
    int wanted = 0;
    int screenWidth = 0;
    QRect placed;
    QRect screen;
    QTimer answer;
    AnswerScriptDialogs(answer, [&](QDialog* dialog) {
        answer.stop();
        title = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts.append(label->text());
        width = dialog->width();
        QFont bold = dialog->font();
        bold.setBold(true);
        // The whole title, and three buttons of the bar's height beside it.
        wanted = QFontMetrics(bold).horizontalAdvance(title) +
                 3 * dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
        placed = dialog->frameGeometry();
        screen = dialog->screen()->availableGeometry();
        const QMargins frame = window.windowHandle()->frameMargins();
        screenWidth = dialog->screen()->availableGeometry().width() - frame.left() - frame.right();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QString value = QStringLiteral("b");
    if (kind == QLatin1String("alert"))
        prompts.Alert(&window, site, QStringLiteral("a"), nullptr);
    else if (kind == QLatin1String("confirm"))
        prompts.Confirm(&window, site, QStringLiteral("a"), nullptr);
    else
        prompts.Prompt(&window, site, QStringLiteral("a"), &value, nullptr);
    QCOMPARE(title, site);
    QVERIFY2(texts.contains(QStringLiteral("a")), qPrintable(texts.join('|')));
    QVERIFY2(width >= qMin(wanted, screenWidth),
             qPrintable(QStringLiteral("%1 < %2").arg(width).arg(wanted)));
    QVERIFY(width <= screenWidth);
    // Over its page as before, and all of it on the screen.
    QVERIFY2(screen.contains(placed),
             qPrintable(QStringLiteral("%1 %2").arg(placed.x()).arg(placed.width())));
    // Qt places a dialog allowing for a frame of up to 10 pixels it cannot
    // know yet.
    if (placed.width() < screen.width())
        QVERIFY2(qAbs(placed.center().x() - window.frameGeometry().center().x()) <= 11,
                 qPrintable(QStringLiteral("%1 wide at %2").arg(placed.width()).arg(placed.x())));
}

void tst_EnginePrompts::permissions_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<QString>("result");
    // Kinds of request that older engines do not put to the program.
    QTest::addColumn<bool>("clipboardKind");
    const QString notify = QStringLiteral(
        "Notification.requestPermission().then(p => document.title = 'result:' + p)");
    const QString media = QStringLiteral("navigator.mediaDevices.getUserMedia(%1).then("
                                         "() => document.title = 'result:ok', "
                                         "e => document.title = 'result:' + e.name)");
    const QString clipboard = QStringLiteral("navigator.clipboard.readText().then("
                                             "() => document.title = 'result:ok', "
                                             "e => document.title = 'result:' + e.name)");
    QTest::newRow("notifications refused")
        << notify << false << QStringLiteral("通知の表示") << "result:denied" << false;
    QTest::newRow("notifications allowed")
        << notify << true << QStringLiteral("通知の表示") << "result:granted" << false;
    // Each engine names a refusal its own way; none hands out a stream.
    const QString refusedMedia = QStringLiteral("result:") + EngineVersion::RefusedMediaError();
    QTest::newRow("camera refused") << media.arg(QStringLiteral("{video: true}")) << false
                                    << QStringLiteral("カメラの使用") << refusedMedia << false;
    QTest::newRow("microphone refused") << media.arg(QStringLiteral("{audio: true}")) << false
                                        << QStringLiteral("マイクの使用") << refusedMedia << false;
    QTest::newRow("clipboard read refused")
        << clipboard << false << QStringLiteral("クリップボードの読み取り")
        << "result:NotAllowedError" << true;
    QTest::newRow("clipboard read allowed")
        << clipboard << true << QStringLiteral("クリップボードの読み取り") << "result:ok" << true;
}

// Nothing is granted without the user: the question names the site and the
// feature, and the page hears the user's answer. Location is left out:
// without a position source on the machine the engine never gets as far as
// asking. The page is shown and focused, as reading the clipboard needs.
void tst_EnginePrompts::permissions()
{
    QFETCH(QString, script);
    QFETCH(bool, allow);
    QFETCH(QString, feature);
    QFETCH(QString, result);
    QFETCH(bool, clipboardKind);
    if (clipboardKind && !EngineVersion::AsksForClipboard())
        QSKIP("Qt WebEngine before 6.8 has no clipboard permission to ask for: there the "
              "page's clipboard access follows the profile's settings alone");
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/permission-") +
                         QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    engine.setPrompts(&m_prompts);
    QWidget window;
    auto* view = new QWebEngineView(&window);
    auto* page = new EnginePage(engine, view);
    view->setPage(page);
    window.resize(400, 300);
    view->resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    m_prompts.allowAnswer = allow;
    QVERIFY(LoadAndWait(page, m_server.url(QStringLiteral("/plain"))));
    view->setFocus();
    page->runJavaScript(script);
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), result, 20000);
    QCOMPARE(m_prompts.count(QStringLiteral("feature")), 1);
    QCOMPARE(m_prompts.questions.first().site, site());
    QCOMPARE(m_prompts.questions.first().text, feature);
}

// A page that asks every 300 ms after a No hears No without the user being
// asked again, in this page and in another window of the same site; another
// site is still asked.
void tst_EnginePrompts::refusedPermissionIsNotAskedAgain()
{
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/permission-again"));
    engine.setPrompts(&m_prompts);
    m_prompts.allowAnswer = false;
    const QString nagging = QStringLiteral(
        "let refused = 0; setInterval(() => navigator.mediaDevices.getUserMedia({audio: true})"
        ".then(() => document.title = 'granted', () => document.title = 'refused ' + (++refused))"
        ", 300)");
    EnginePage page(engine);
    QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/plain"))));
    page.runJavaScript(nagging);
    QTRY_VERIFY2_WITH_TIMEOUT(Refusals(page) >= 5, qPrintable(page.title()), 20000);
    QCOMPARE(m_prompts.count(QStringLiteral("feature")), 1);

    EnginePage again(engine);
    QVERIFY(LoadAndWait(&again, m_server.url(QStringLiteral("/plain?again"))));
    again.runJavaScript(nagging);
    QTRY_VERIFY2_WITH_TIMEOUT(Refusals(again) >= 2, qPrintable(again.title()), 20000);
    QCOMPARE(m_prompts.count(QStringLiteral("feature")), 1);

    EnginePage other(engine);
    QVERIFY(LoadAndWait(&other,
                        QUrl(QStringLiteral("http://localhost:%1/plain").arg(m_server.port()))));
    other.runJavaScript(nagging);
    QTRY_VERIFY2_WITH_TIMEOUT(Refusals(other) >= 1, qPrintable(other.title()), 20000);
    QCOMPARE(m_prompts.count(QStringLiteral("feature")), 2);
    QCOMPARE(m_prompts.questions.last().site, QStringLiteral("localhost:%1").arg(m_server.port()));
}

// A site the user allowed is not asked again in this run by an engine that
// keeps the answers (older ones ask each time); once the sites' answers are
// cleared, it is. The grant is kept by the engine alone.
void tst_EnginePrompts::clearedPermissionIsAskedAgain()
{
    EngineProfile engine(EngineTestRoot() + QStringLiteral("/permission-cleared"));
    engine.setPrompts(&m_prompts);
    m_prompts.allowAnswer = true;
    EnginePage page(engine);
    QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/plain"))));
    const auto ask = [&page](const QString& round) {
        page.runJavaScript(QStringLiteral("document.title = 'asking'; "
                                          "Notification.requestPermission().then("
                                          "p => document.title = '%1:' + p)")
                               .arg(round));
    };
    ask(QStringLiteral("first"));
    QTRY_COMPARE_WITH_TIMEOUT(page.title(), QStringLiteral("first:granted"), 20000);
    QCOMPARE(m_prompts.count(QStringLiteral("feature")), 1);
    ask(QStringLiteral("again"));
    QTRY_COMPARE_WITH_TIMEOUT(page.title(), QStringLiteral("again:granted"), 20000);
    const int asked = EngineVersion::KeepsAnswers() ? 1 : 2;
    QCOMPARE(m_prompts.count(QStringLiteral("feature")), asked);

    engine.ClearData(EngineData::Permissions);
    ask(QStringLiteral("cleared"));
    QTRY_COMPARE_WITH_TIMEOUT(page.title(), QStringLiteral("cleared:granted"), 20000);
    QCOMPARE(m_prompts.count(QStringLiteral("feature")), asked + 1);
}

int main(int argc, char* argv[])
{
    EngineTestOptions options;
    // Stand-in camera and microphone, so that the engine asks for them
    // instead of reporting that there are none. Nothing is granted by it.
    options.extraSwitches = "--use-fake-device-for-media-stream";
    return RunEngineTest<tst_EnginePrompts>(argc, argv, options);
}
#include "tst_prompts_engine.moc"
