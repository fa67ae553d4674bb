// Site passwords on the real engine and a real secret store: GNOME Keyring on
// the test's own session bus (support/keyringsession.sh), or no bus at all
// for the run named _nostore.
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/passwordstore.h"
#include "support/app/httpserver.h"
#include "support/app/scriptedprompts.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QStandardPaths>
#include <QtTest>
#include <QWebEngineView>

namespace {

const QString kUser = QStringLiteral("alice");
// An unusual string, because FilesHolding searches files for it and a common word could match by
// chance.
const QString kPassword = QStringLiteral("Kx9-secret-Qv7");

HttpServer::Response Page(const QByteArray& body)
{
    HttpServer::Response response = HttpServer::Response::Html(
        "<!DOCTYPE html><html><head><meta charset='utf-8'><title>t</title></head><body>" + body +
        "</body></html>");
    // Keeps the page out of the HTTP cache, so a second visit to /login is fetched from the server
    // again.
    response.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return response;
}

// The ids u, p and f are what the scripts in SignIn, Field and the tests look up. The attributes
// use single quotes because /late puts this text inside a double-quoted script string; a double
// quote or a line break here would end that string early.
const QByteArray kForm =
    "<form id='f' method='post' action='/done'>"
    "<input id='u' name='u' type='text'><input id='p' name='p' type='password'>"
    "<input id='go' type='submit' value='go'></form>";
// A sign-in form; in a frame it tells its parent what its fields hold.
const QByteArray kSignIn =
    kForm + "<script>if (parent !== window) setTimeout(() => parent.postMessage("
            "document.getElementById('u').value + '|' + document.getElementById('p').value, '*'), "
            "1500);</script>";

// Both servers get the same pages, so a difference in filling between them comes from the site and
// not from the form.
void Route(HttpServer& server)
{
    server.Route("/login", [](const HttpServer::Request&) { return Page(kSignIn); });
    // The form comes after the load, as a page's script shows a sign-in.
    server.Route("/late", [](const HttpServer::Request&) {
        // The timer inside the load handler adds the form in a later task, so code that looks for
        // forms during the load event finds none.
        return Page("<p>welcome</p><script>addEventListener('load', () => setTimeout(() => "
                    "document.body.insertAdjacentHTML('beforeend', \"" +
                    kForm + "\"), 0));</script>");
    });
    // Has no form of its own. Tests take the arrival at this path as the sign that a sign-in was
    // sent.
    server.Route("/done", [](const HttpServer::Request&) { return Page("<p>signed in</p>"); });
}

// Files of the program's own folders that hold `text`.
QStringList FilesHolding(const QStringList& folders, const QString& text)
{
    QStringList found;
    const QByteArray utf8 = text.toUtf8();
    // The same text in memory order as UTF-16, two bytes per unit: "alice" is searched as 5 bytes
    // and as 10. Text that is compressed or encrypted in a file is not found.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (const QString& folder : folders) {
        // Without the Hidden flag, dot files would be passed over.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = file.readAll();
            if (data.contains(utf8) || data.contains(utf16))
                found << file.fileName();
        }
    }
    return found;
}

bool NoStoreRun()
{
    // The variable just has to exist; its value is not looked at, so 0 counts as set too.
    return qEnvironmentVariableIsSet("TAVROLIN_TEST_NO_KEYRING");
}

} // namespace

// One profile and its password store serve the whole run, so what one test keeps is there for the
// next, and Qt Test runs the slots in the order declared. The two servers differ in port alone,
// which is enough to make them two sites. The same class runs with and without a secret store, and
// each test skips itself in the run it is not made for.
class EnginePasswordsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_site.Start());
        QVERIFY(m_other.Start());
        Route(m_site);
        Route(m_other);
        // A page of the other site with a frame of the saved one.
        m_other.Route("/framed", [this](const HttpServer::Request&) {
            // The listener is set before the frame exists, so its message cannot be missed. It
            // holds the frame's two field values joined by a bar, and window.seen stays null until
            // it comes.
            return Page("<script>window.seen = null; addEventListener('message', "
                        "(e) => { window.seen = e.data; });</script><iframe src='" +
                        m_site.url(QStringLiteral("/login")).toEncoded() + "'></iframe>");
        });
        m_profile.setPrompts(&m_prompts);
        m_profile.profile();
        PasswordStore* store = m_profile.passwords();
        QVERIFY(store);
        // The store finds out about its backend asynchronously, so the state is polled until it is
        // known. The comparison after it stops a run whose keyring setup does not match the
        // variable; a failure here keeps the tests from running.
        QTRY_VERIFY_WITH_TIMEOUT(store->state() != PasswordStore::State::Unknown, kEngineTimeout);
        QCOMPARE(store->state(), NoStoreRun() ? PasswordStore::State::Unavailable
                                              : PasswordStore::State::Available);
    }

    void init()
    {
        FailOnUnexpectedWarnings();
        // Makes the counts start from zero in each test. passwordAnswer is not reset, so a test
        // that expects a question sets it first.
        m_prompts.questions.clear();
        m_view = std::make_unique<QWebEngineView>();
        m_page = new EnginePage(m_profile, m_view.get());
        m_view->setPage(m_page);
        m_view->resize(800, 600);
        m_view->show();
        // Tests click and type into the view, so it has to be on the screen before they start.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void cleanup() { m_view.reset(); }

    // Saved on the answer 保存する, filled on the next visit, and nowhere in
    // the program's folders.
    void savedAndFilledOnTheNextVisit()
    {
        if (NoStoreRun())
            QSKIP("needs the keyring run");
        m_prompts.passwordAnswer = PagePrompts::SavePasswordAnswer::Save;
        SignIn(m_site, kUser, kPassword);
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("password")), 1, kEngineTimeout);
        // The question names the site by host and port, and its text is the user name, not the
        // password.
        QCOMPARE(m_prompts.questions.constLast().site,
                 QStringLiteral("127.0.0.1:%1").arg(m_site.url({}).port()));
        QCOMPARE(m_prompts.questions.constLast().text, kUser);
        const QString site = PasswordStore::SiteOf(m_site.url(QStringLiteral("/")));
        // Saving ends some time after the answer. Loading the form before the user is listed could
        // find nothing to fill.
        QTRY_COMPARE_WITH_TIMEOUT(m_profile.passwords()->Users(site), QStringList{kUser},
                                  kEngineTimeout);

        QVERIFY(LoadAndWait(m_page, m_site.url(QStringLiteral("/login"))));
        // Filling comes after the load has ended, so the field is polled. The user name needs no
        // wait of its own, as it is expected to be there once the password is.
        QTRY_COMPARE_WITH_TIMEOUT(Field("p"), kPassword, kEngineTimeout);
        QCOMPARE(Field("u"), kUser);

        // Sent again as it was kept: not asked again.
        QVERIFY(EvaluateJs(m_page, "document.getElementById('f').requestSubmit(), true").toBool());
        // The path was /login before the submit, so /done can come from this submit alone.
        QTRY_VERIFY_WITH_TIMEOUT(m_page->url().path() == QLatin1String("/done"), kEngineTimeout);
        // That no question comes cannot be polled for; the fixed wait gives a wrong one time to
        // appear. The count of 1 is still the one from the first sign-in.
        QTest::qWait(500);
        QCOMPARE(m_prompts.count(QStringLiteral("password")), 1);

        QStringList folders{EngineTestRoot(),
                            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)};
        // The check after this one must find the user name, which shows that the search does reach
        // files written by the store; otherwise an empty result here would prove little.
        QCOMPARE(FilesHolding(folders, kPassword), QStringList());
        // The index names the site and the user, nothing more.
        QVERIFY(!FilesHolding(folders, kUser).isEmpty());
    }

    // The sign-in of one site never goes into another's page, nor into its
    // own site's frame on another site's page, nor over http when it was
    // kept for https.
    void notFilledElsewhere()
    {
        if (NoStoreRun())
            QSKIP("needs the keyring run");
        PasswordStore* store = m_profile.passwords();
        const QString site = PasswordStore::SiteOf(m_site.url(QStringLiteral("/")));
        // An earlier test normally leaves this sign-in behind. Saving it here if it is missing
        // lets the test run alone as well.
        if (!store->Users(site).contains(kUser)) {
            bool saved = false;
            store->Save(site, kUser, kPassword, [&saved](bool ok) { saved = ok; });
            QTRY_VERIFY_WITH_TIMEOUT(saved, kEngineTimeout);
        }
        // Kept for https on the other server's port: the http page there
        // gets nothing.
        QUrl secure = m_other.url(QStringLiteral("/"));
        // Same host and port, other scheme. SiteOf has to keep the scheme in its result, or the
        // entry for bob would match the http page loaded below.
        secure.setScheme(QStringLiteral("https"));
        bool saved = false;
        store->Save(PasswordStore::SiteOf(secure), QStringLiteral("bob"), kPassword,
                    [&saved](bool ok) { saved = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(saved, kEngineTimeout);

        QVERIFY(LoadAndWait(m_page, m_other.url(QStringLiteral("/framed"))));
        QTRY_VERIFY_WITH_TIMEOUT(EvaluateJs(m_page, "window.seen !== null").toBool(),
                                 kEngineTimeout);
        // Two empty fields and the bar between them. The frame sends this 1.5 seconds after its
        // script runs, which leaves time for a wrong fill to show.
        QCOMPARE(EvaluateJs(m_page, "window.seen").toString(), QStringLiteral("|"));
        QVERIFY(LoadAndWait(m_page, m_other.url(QStringLiteral("/login"))));
        // The same page of the saved site fills within this wait.
        QTest::qWait(1500);
        QCOMPARE(Field("p"), QString());
        QCOMPARE(Field("u"), QString());
        // Deleted from the list: gone from the secret store too.
        store->Remove(PasswordStore::SiteOf(secure), QStringLiteral("bob"));
        // found starts as true so that just an answer of "not there" can pass, and answered tells
        // that apart from no answer yet. Remove above is not waited for, so this read has to see
        // its effect when it comes right behind it.
        bool answered = false, found = true;
        store->Read(PasswordStore::SiteOf(secure), QStringLiteral("bob"), this,
                    [&](bool isThere, const QString&) {
                        answered = true;
                        found = isThere;
                    });
        QTRY_VERIFY_WITH_TIMEOUT(answered, kEngineTimeout);
        QVERIFY(!found);
        // The list of users is separate from the secret read above, so both are checked.
        QVERIFY(store->Users(PasswordStore::SiteOf(secure)).isEmpty());
    }

    // Two sign-ins of the site: nothing filled at load, both offered when the
    // user name field takes the focus, and the chosen one filled.
    void severalOfferedOnFocus()
    {
        if (NoStoreRun())
            QSKIP("needs the keyring run");
        PasswordStore* store = m_profile.passwords();
        const QString site = PasswordStore::SiteOf(m_site.url(QStringLiteral("/")));
        // Saving alice when an earlier test has kept her must replace her entry: the menu below is
        // expected to hold two names, not three. Each password is made from its name, as in
        // erin-pass, so the field shows whose was filled.
        for (const QString& user : {kUser, QStringLiteral("erin")}) {
            bool saved = false;
            store->Save(site, user, user + QStringLiteral("-pass"),
                        [&saved](bool ok) { saved = ok; });
            QTRY_VERIFY_WITH_TIMEOUT(saved, kEngineTimeout);
        }
        QVERIFY(LoadAndWait(m_page, m_site.url(QStringLiteral("/login"))));
        QTest::qWait(500);
        QCOMPARE(Field("p"), QString());
        // A click on the element gives it the focus as a user would.
        ClickElement(m_view.get(), QStringLiteral("#u"));
        QMenu* menu = nullptr;
        // Each try asks for the open popup again and keeps it in menu; a popup that is not a QMenu
        // gives null and the wait goes on.
        QTRY_VERIFY_WITH_TIMEOUT((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) !=
                                     nullptr,
                                 kEngineTimeout);
        QStringList offered;
        QAction* erin = nullptr;
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == QLatin1String("erin"))
                erin = action;
        }
        // Compares the order as well as the names. It also guards the next line: a list without
        // erin ends the test here, before the null action is used.
        QCOMPARE(offered, (QStringList{kUser, QStringLiteral("erin")}));
        erin->trigger();
        // Triggering the action from code does not close the menu as a click would.
        menu->close();
        QTRY_COMPARE_WITH_TIMEOUT(Field("p"), QStringLiteral("erin-pass"), kEngineTimeout);
        QCOMPARE(Field("u"), QStringLiteral("erin"));
        // Leaves the site with one sign-in again, since a site with two is not filled at load.
        store->Remove(site, QStringLiteral("erin"));
    }

    // A form that comes after the load, typed into by the user, is asked
    // about as one that came with the page.
    void askedForAFormMadeAfterTheLoad()
    {
        if (NoStoreRun())
            QSKIP("needs the keyring run");
        m_prompts.passwordAnswer = PagePrompts::SavePasswordAnswer::NotNow;
        QVERIFY(LoadAndWait(m_page, m_other.url(QStringLiteral("/late"))));
        // The load can be reported before the timer on the page has added the form, and typing
        // needs the field to exist.
        QTRY_VERIFY_WITH_TIMEOUT(
            EvaluateJs(m_page, "document.getElementById('p') !== null").toBool(), kEngineTimeout);
        TypeIntoField(m_view.get(), QStringLiteral("u"), QStringLiteral("frank"));
        TypeIntoField(m_view.get(), QStringLiteral("p"), QStringLiteral("late-pass"));
        QVERIFY(EvaluateJs(m_page, "document.getElementById('f').requestSubmit(), true").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(m_page->url().path() == QLatin1String("/done"), kEngineTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("password")), 1, kEngineTimeout);
        QCOMPARE(m_prompts.questions.constLast().text, QStringLiteral("frank"));
        // The answer was NotNow, so the question is asked but nothing is kept for the site.
        QVERIFY(m_profile.passwords()->Users(PasswordStore::SiteOf(m_other.url({}))).isEmpty());
    }

    // このサイトでは保存しない: the site is not asked about again.
    void neverForTheSite()
    {
        if (NoStoreRun())
            QSKIP("needs the keyring run");
        // This choice lasts in the shared profile, so a test that expects a question from m_other
        // has to be declared above this one.
        m_prompts.passwordAnswer = PagePrompts::SavePasswordAnswer::NeverForSite;
        SignIn(m_other, QStringLiteral("carol"), QStringLiteral("other-pass"));
        QTRY_COMPARE_WITH_TIMEOUT(m_prompts.count(QStringLiteral("password")), 1, kEngineTimeout);
        // The same sign-in again. Nothing was saved the first time, so it is the refusal, and not
        // a kept password, that must silence the question.
        SignIn(m_other, QStringLiteral("carol"), QStringLiteral("other-pass"));
        QTest::qWait(500);
        QCOMPARE(m_prompts.count(QStringLiteral("password")), 1);
        QVERIFY(m_profile.passwords()->Users(PasswordStore::SiteOf(m_other.url({}))).isEmpty());
    }

    // A private window's page is filled from no form it sends, and asks
    // nothing.
    void nothingSavedFromAPrivateWindow()
    {
        if (NoStoreRun())
            QSKIP("needs the keyring run");
        EngineProfile priv(QString(), EngineProfile::Storage::OffTheRecord);
        priv.setPrompts(&m_prompts);
        // With the store of the normal profile shared, the missing question cannot be put down to
        // a missing store.
        priv.sharePasswords(m_profile.passwords());
        // If a question did come, it would be answered with Save, and dave would then show up in
        // the list checked below.
        m_prompts.passwordAnswer = PagePrompts::SavePasswordAnswer::Save;
        QWebEngineView view;
        auto* page = new EnginePage(priv, &view);
        view.setPage(page);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(LoadAndWait(page, m_site.url(QStringLiteral("/login"))));
        // SignIn works on m_page, so the same steps are written out for this page.
        QVERIFY(EvaluateJs(page, "document.getElementById('u').value = 'dave';"
                                 "document.getElementById('p').value = 'private-pass';"
                                 "document.getElementById('f').requestSubmit(); true")
                    .toBool());
        QTRY_VERIFY_WITH_TIMEOUT(page->url().path() == QLatin1String("/done"), kEngineTimeout);
        QTest::qWait(500);
        QCOMPARE(m_prompts.count(QStringLiteral("password")), 0);
        QVERIFY(!m_profile.passwords()
                     ->Users(PasswordStore::SiteOf(m_site.url({})))
                     .contains(QStringLiteral("dave")));
        // A page must not outlive its profile, so it is taken from the view and deleted while priv
        // still exists.
        view.setPage(nullptr);
        delete page;
    }

    // No secret store on the session: nothing is asked, nothing kept.
    void noStoreNoQuestion()
    {
        if (!NoStoreRun())
            QSKIP("needs the run without a session bus");
        // A question would be answered with Save, so both checks below would have something to
        // catch.
        m_prompts.passwordAnswer = PagePrompts::SavePasswordAnswer::Save;
        SignIn(m_site, kUser, kPassword);
        QTest::qWait(1000);
        QCOMPARE(m_prompts.count(QStringLiteral("password")), 0);
        QVERIFY(m_profile.passwords()->Sites().isEmpty());
    }

private:
    void SignIn(HttpServer& server, const QString& user, const QString& password)
    {
        QVERIFY(LoadAndWait(m_page, server.url(QStringLiteral("/login"))));
        // The values are pasted into single-quoted script strings, so they must hold no quote or
        // backslash. Both go through one arg call, which does not expand a %2 inside the user
        // name. The closing true becomes the script's result and shows that it ran to the end.
        QVERIFY(EvaluateJs(m_page, QStringLiteral("document.getElementById('u').value = '%1';"
                                                  "document.getElementById('p').value = '%2';"
                                                  "document.getElementById('f').requestSubmit();"
                                                  " true")
                                       .arg(user, password))
                    .toBool());
        // Loading /login first moved the page off any earlier /done, so two calls in a row each
        // wait for their own submit. A failed check in here returns from SignIn, not from the test
        // that called it.
        QTRY_VERIFY_WITH_TIMEOUT(m_page->url().path() == QLatin1String("/done"), kEngineTimeout);
    }

    // Reads the live value from the main frame of m_page, so it sees what was filled or typed. The
    // framed form is read through window.seen instead, as its page is of another origin.
    QString Field(const char* id)
    {
        return EvaluateJs(
                   m_page,
                   QStringLiteral("document.getElementById('%1').value").arg(QLatin1String(id)))
            .toString();
    }

    HttpServer m_site;
    HttpServer m_other;
    // Declared before m_profile, which is given a pointer to it, so it is destroyed after the
    // profile.
    ScriptedPrompts m_prompts;
    EngineProfile m_profile{EngineTestRoot()};
    // Declared after m_profile, so a view still there at the end is destroyed before the profile
    // its page uses.
    std::unique_ptr<QWebEngineView> m_view;
    EnginePage* m_page = nullptr;
};

TAVROLIN_ENGINE_TEST_MAIN(EnginePasswordsTest)
#include "tst_passwords_engine.moc"
