// Generic hiding rules on the real engine: the page carries only the rules
// that its ids and classes can match, so each row is an element the rules
// must still hide (or keep) however its id or class came to be there.
#include "engine/contentblocker.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEngineView>

namespace {

// Generic rules only: the system's lists turn generic hiding off on
// loopback pages ($generichide), so this profile reads the test's list alone.
const QByteArray kRules = "##.hide-parsed\n"
                          "##.Hide-Case\n"
                          "###hide-id\n"
                          "##.広告-hide\n"
                          "##.hide-outer .hide-inner\n"
                          "##.hide-two.hide-both\n"
                          "##div[data-hide-ad]\n"
                          "##.hide-added\n"
                          "##.hide-deep\n"
                          "##.hide-later\n"
                          "###hide-later-id\n"
                          "##.hide-framed\n"
                          "##.hide-box:has(> .hide-sponsored)\n"
                          "##.hide-excepted\n"
                          "127.0.0.1#@#.hide-excepted\n"
                          "##.hide-a, .hide-b\n"
                          "##.hide-lower\n";

// The data-row value is the name hidden() looks up, so it must match a row in hidden_data(). The
// script makes its changes in a timer set from the load event, when parsing has ended, and lets
// names turn up late in four ways: an appended element, markup set through innerHTML, an added
// class and a new id. It sets window.changed last, so whoever sees it true knows that all four are
// done.
const QByteArray kPage = R"(<!DOCTYPE html><html><head><title>Hiding</title></head><body>
<div data-row="parsed" class="x hide-parsed">parsed</div>
<div data-row="case" class="Hide-Case">case as written</div>
<div data-row="other case" class="hide-case">other case</div>
<div data-row="id" id="hide-id">id</div>
<div data-row="not ascii" class="広告-hide">not ascii</div>
<div class="hide-outer"><span data-row="descendant" class="hide-inner">descendant</span></div>
<span data-row="descendant alone" class="hide-inner">descendant alone</span>
<div data-row="compound" class="hide-both hide-two">compound</div>
<div data-row="compound, one class" class="hide-two">compound, one class</div>
<div data-row="attribute" data-hide-ad="1">attribute</div>
<div data-row="excepted" class="hide-excepted">excepted</div>
<div data-row="list" class="hide-b">list</div>
<div data-row="has" class="hide-box"><i class="hide-sponsored">has</i></div>
<div data-row="plain" class="hide">plain</div>
<div data-row="later" class="x">later</div>
<div data-row="later id">later id</div>
<div id="holder"></div>
<iframe src="/frame"></iframe>
<script>
window.addEventListener('load', () => setTimeout(() => {
  const added = document.createElement('p');
  added.dataset.row = 'added by script';
  added.className = 'hide-added';
  added.textContent = 'added';
  document.body.appendChild(added);
  document.getElementById('holder').innerHTML =
      '<section><p><b data-row="deep in added markup" class="hide-deep">deep</b></p></section>';
  document.querySelector('[data-row="later"]').classList.add('hide-later');
  document.querySelector('[data-row="later id"]').id = 'hide-later-id';
  window.changed = true;
}, 0));
</script></body></html>)";

} // namespace

// One page is loaded in initTestCase() and read by all rows of hidden(), which change nothing in
// it. Qt Test runs the slots in the order of their declaration, so a test that navigates m_page
// belongs after hidden(); one that needs a page of its own can build it on m_profile.
class EngineContentHidingTest : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the list is on disk before the profile is given its path, and the blocker
    // is ready before the first load, which could otherwise run without the test's rules. A failed
    // check here makes Qt Test skip the test functions.
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route("/page", [](const HttpServer::Request&) {
            HttpServer::Response response;
            // kPage declares no charset itself, so this header has to say that its bytes are
            // UTF-8; otherwise the class 広告-hide could be read as other characters and miss its
            // rule.
            response.headers.append(
                qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
            response.body = kPage;
            return response;
        });
        // The frame comes from the same server as the page, so hidden() may reach into its
        // contentDocument. It is a document of its own, and the rules must take effect there too.
        m_server.Route("/frame", [](const HttpServer::Request&) {
            HttpServer::Response response;
            response.headers.append(
                qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
            response.body = "<!DOCTYPE html><div data-row='frame' class='hide-framed'>framed</div>";
            return response;
        });
        m_server.Route("/quirks", [](const HttpServer::Request&) {
            HttpServer::Response response;
            response.headers.append(
                qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8")));
            // Without a doctype the document is in quirks mode. The two names differ from their
            // rules in opposite directions: hide-case against .Hide-Case, HIDE-LOWER against
            // .hide-lower. Folding the case of one side alone would still miss one of them.
            response.body = "<html><body><div id='upper' class='hide-case'>rule in capitals</div>"
                            "<div id='lower' class='HIDE-LOWER'>rule in small letters</div>"
                            "<div id='plain' class='hide'>plain</div></body></html>";
            return response;
        });
        QVERIFY(m_dir.isValid());
        const QString list = m_dir.filePath(QStringLiteral("rules.txt"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kRules);
        file.close();
        m_profile.setContentLists({list});
        m_profile.profile();
        QTRY_VERIFY_WITH_TIMEOUT(m_profile.contentBlocker().isReady(), kEngineTimeout);
        m_page = std::make_unique<EnginePage>(m_profile);
        m_view = std::make_unique<QWebEngineView>();
        m_view->setPage(m_page.get());
        m_view->resize(800, 600);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/page"))));
        // The load can finish before the timer it starts has run, so the script's own flag is
        // polled before any row is read.
        QTRY_VERIFY_WITH_TIMEOUT(EvaluateJs(m_page.get(), "window.changed === true").toBool(),
                                 kEngineTimeout);
    }

    void init() { FailOnUnexpectedWarnings(); }

    // The view goes before the page it shows, and both go before m_profile, which a Qt WebEngine
    // page must not outlive.
    void cleanupTestCase()
    {
        m_view.reset();
        m_page.reset();
    }

    // Qt Test calls this after initTestCase(), so the last row can ask the loaded page what the
    // engine supports. True means that the element must end up with display none.
    void hidden_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("parsed") << true;
        QTest::newRow("case") << true;
        // A document in standards mode compares classes as written.
        QTest::newRow("other case") << false;
        QTest::newRow("id") << true;
        QTest::newRow("not ascii") << true;
        QTest::newRow("descendant") << true;
        // The class is enough to find the rule, but there is no .hide-outer around the element, so
        // the whole selector does not match.
        QTest::newRow("descendant alone") << false;
        QTest::newRow("compound") << true;
        QTest::newRow("compound, one class") << false;
        QTest::newRow("attribute") << true;
        QTest::newRow("excepted") << false;
        QTest::newRow("list") << true;
        // The class hide is only the beginning of names such as hide-parsed: names have to be
        // compared whole.
        QTest::newRow("plain") << false;
        QTest::newRow("added by script") << true;
        QTest::newRow("deep in added markup") << true;
        QTest::newRow("later") << true;
        QTest::newRow("later id") << true;
        QTest::newRow("frame") << true;
        // Where the engine knows :has(), the rule hides as a whole sheet would.
        QTest::newRow("has")
            << EvaluateJs(m_page.get(), "CSS.supports('selector(:has(a))')").toBool();
    }

    // A row that must be hidden is polled until it is; one that must stay is read as it stands. An
    // element that is not found gives 'missing', which fails in both cases, so a misspelt row name
    // cannot pass for a visible element.
    void hidden()
    {
        QFETCH(bool, hidden);
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        const QString find =
            row == QLatin1String("frame")
                ? QStringLiteral("document.querySelector('iframe').contentDocument")
                : QStringLiteral("document");
        const QString display =
            QStringLiteral("(() => { const el = %1.querySelector('[data-row=\"%2\"]');"
                           " return el ? getComputedStyle(el).display : 'missing'; })()")
                .arg(find, row);
        // The rules join the sheet as the ids and classes appear.
        if (hidden)
            QTRY_COMPARE_WITH_TIMEOUT(EvaluateJs(m_page.get(), display).toString(),
                                      QStringLiteral("none"), kEngineTimeout);
        else
            QVERIFY(EvaluateJs(m_page.get(), display).toString() != QLatin1String("none") &&
                    EvaluateJs(m_page.get(), display).toString() != QLatin1String("missing"));
    }

    // A second page of the site, while the first is open: its renderer is
    // there already.
    void secondPageOfTheSite()
    {
        EnginePage page(m_profile);
        QWebEngineView view;
        view.setPage(&page);
        view.resize(800, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/page"))));
        // One rule that a class leads to, and one, div[data-hide-ad], that names neither an id nor
        // a class.
        for (const char* row : {"parsed", "attribute"})
            QTRY_COMPARE_WITH_TIMEOUT(
                EvaluateJs(
                    &page,
                    QStringLiteral(
                        "getComputedStyle(document.querySelector('[data-row=\"%1\"]')).display")
                        .arg(QLatin1String(row)))
                    .toString(),
                QStringLiteral("none"), kEngineTimeout);
        // Read after both rules have taken effect, so it shows that their arrival left an
        // unmatched div at its default display.
        QCOMPARE(EvaluateJs(&page,
                            "getComputedStyle(document.querySelector('[data-row=\"plain\"]'))"
                            ".display")
                     .toString(),
                 QStringLiteral("block"));
    }

    // Quirks mode compares ids and classes whatever their case: so do the
    // look-ups. (Last: it takes the page elsewhere.)
    void quirksModeIgnoresCase()
    {
        EnginePage& page = *m_page;
        QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/quirks"))));
        // Guards the premise: in standards mode hide-case and .Hide-Case would rightly differ, and
        // the checks below would say nothing about quirks mode.
        QCOMPARE(EvaluateJs(&page, "document.compatMode").toString(), QStringLiteral("BackCompat"));
        for (const char* id : {"upper", "lower"})
            QTRY_COMPARE_WITH_TIMEOUT(
                EvaluateJs(&page, QStringLiteral("getComputedStyle(document.getElementById('%1'))"
                                                 ".display")
                                      .arg(QLatin1String(id)))
                    .toString(),
                QStringLiteral("none"), kEngineTimeout);
        QCOMPARE(EvaluateJs(&page, "getComputedStyle(document.getElementById('plain')).display")
                     .toString(),
                 QStringLiteral("block"));
    }

private:
    HttpServer m_server;
    QTemporaryDir m_dir;
    EngineProfile m_profile{QString(), EngineProfile::Storage::OffTheRecord};
    std::unique_ptr<EnginePage> m_page;
    std::unique_ptr<QWebEngineView> m_view;
};

int main(int argc, char* argv[])
{
    return RunEngineTest<EngineContentHidingTest>(argc, argv, EngineTestOptions());
}
#include "tst_contenthiding_engine.moc"
