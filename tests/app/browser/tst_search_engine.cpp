/*
 * Types into the address box of a browser window and tells from the page title and the queries
 * logged by the server whether the text became a search or was loaded as an address. One frame,
 * engine and server are set up once and shared by the tests, while the search settings and the
 * request log are renewed before each. Loads finish asynchronously, so a test waits for the title
 * or location to change before it counts requests.
 */
#include "app/browser/documentmenus.h"
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/browser/searchengines.h"
#include "core/platform/settings.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "engine/qtengine.h"
#include "engineapi/webview.h"
#include "support/app/fakesavedialog.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/typing.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// Search from the address box on the real engine, with a loopback server
// standing in for the search engine.
class EngineSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        // Each route has its own title, so the window title alone tells which page was loaded.
        m_server.Route("/find", [](const HttpServer::Request& request) {
            return HttpServer::Response::Html("<title>検索結果</title><p>" + request.query +
                                              "</p>");
        });
        m_server.Route("/", [](const HttpServer::Request&) {
            return HttpServer::Response::Html("<title>検索の入口</title><p>start</p>");
        });
        m_server.Route("/page", [](const HttpServer::Request&) {
            return HttpServer::Response::Html("<title>ただのページ</title><p>page</p>");
        });
        QVERIFY(m_files.isValid());
        WriteTestPage(m_files.filePath(QStringLiteral("local.htm")), "手元のページ", "<p>x</p>");
        // The program's engine, which gives its views their search page.
        m_fixture = std::make_unique<FrameFixture>(
            [this](QObject* owner) { return m_engine->NewWebView(owner); });
        // The engine needs the fixture's messages, save dialog and settings, so the fixture is
        // built first. Its factory reads m_engine only when a view is asked for, hence no window
        // may be opened before the engine is made.
        Engine::Host host;
        host.messages = &m_fixture->messages;
        host.saveDialog = &m_fixture->saves;
        host.settings = &m_fixture->settings().Store();
        m_engine = std::make_unique<QtEngine>(host);
        m_fixture->module().StartPage = QStringLiteral("about:blank");
    }
    void cleanupTestCase()
    {
        // The fixture goes first, while the engine that made its views still exists. Left to the
        // destructor the order would be the reverse, since m_engine is declared after m_fixture.
        m_fixture.reset();
        m_engine.reset();
    }
    void init()
    {
        FailOnUnexpectedWarnings();
        SettingsStore& store = m_fixture->settings().Store();
        WriteSetting(store, SettingKeys::SearchEngine, QString::fromLatin1(SearchEngines::kCustom));
        // The typed words take the place of %s: 天気 asks for /find?q=%E5%A4%A9%E6%B0%97.
        WriteSetting(store, SettingKeys::SearchAddress,
                     m_server.url(QStringLiteral("/find")).toString() + QStringLiteral("?q=%s"));
        // The server is shared, so requests left from an earlier test would upset the exact
        // counts.
        m_server.ClearRequests();
    }

    void typedTextReachesTheEngine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("query");
        // Words go out as percent-encoded UTF-8, 東 as %E6%9D%B1, and the space between them as
        // %20, not as a plus sign.
        QTest::newRow("two words")
            << "東京 天気" << QByteArray("q=%E6%9D%B1%E4%BA%AC%20%E5%A4%A9%E6%B0%97");
        QTest::newRow("one word") << "天気" << QByteArray("q=%E5%A4%A9%E6%B0%97");
    }
    void typedTextReachesTheEngine()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, query);
        frmBrowser* form = Type(typed);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("検索結果"), kEngineTimeout);
        // Comparing the whole list also proves that the search was sent just once.
        QCOMPARE(Requests("/find"), QList<QByteArray>{query});
        QVERIFY(form->cboAddress->currentText().startsWith(m_server.url("/find").toString()));
    }

    void addressesStayAddresses()
    {
        const QString port = QString::number(m_server.port());
        // With no scheme in front, the text before the first colon could pass for one; it must
        // still load as host and port.
        frmBrowser* form = Type(QStringLiteral("localhost:") + port + QStringLiteral("/page"));
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("ただのページ"),
                                  kEngineTimeout);
        Type(QUrl::fromLocalFile(m_files.filePath(QStringLiteral("local.htm"))).toString(), form);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("手元のページ"),
                                  kEngineTimeout);
        // A plain path to the same file, whose title the window already shows, so waiting for the
        // title would tell nothing new here.
        Type(m_files.filePath(QStringLiteral("local.htm")), form);
        Type(QStringLiteral("view-source:") + m_server.url(QStringLiteral("/page")).toString(),
             form);
        QTRY_VERIFY_WITH_TIMEOUT(
            form->brwWebBrowser->LocationURL().startsWith(QLatin1String("view-source:")),
            kEngineTimeout);
        // One request comes from the localhost address and one from view-source. The second may
        // reach the server after the location has changed, so the count is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(Requests("/page").size() == 2, kEngineTimeout);
        QVERIFY(Requests("/find").isEmpty());
    }

    // The designed search command goes to the chosen engine's start page.
    void searchCommandGoesToTheChosenEngine()
    {
        frmBrowser* form = m_fixture->Open(QStringLiteral("about:blank"));
        // Only SearchAddress names this server, so the start page has to be derived from it: an
        // address under /find leads to /.
        form->Commands()->Item(QStringLiteral("DISP_SEARCH"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("検索の入口"),
                                  kEngineTimeout);
        QCOMPARE(Requests("/").size(), 1);
    }

private:
    // Opens a new window unless given one; passing the form back in types the next text into the
    // same window.
    frmBrowser* Type(const QString& text, frmBrowser* form = nullptr)
    {
        if (!form)
            form = m_fixture->Open(QStringLiteral("about:blank"));
        QLineEdit* edit = form->cboAddress->lineEdit();
        edit->setFocus();
        // Selected text is replaced by the first key, so what the box held before does not mix
        // with the new text.
        edit->selectAll();
        TypeText(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        return form;
    }
    // Gives the queries for one path without the question mark, in the order of the server's log;
    // requests for other paths are left out.
    QList<QByteArray> Requests(const QByteArray& path) const
    {
        QList<QByteArray> queries;
        for (const HttpServer::Request& request : m_server.requests()) {
            if (request.path == path)
                queries << request.query;
        }
        return queries;
    }

    HttpServer m_server;
    QTemporaryDir m_files;
    std::unique_ptr<FrameFixture> m_fixture;
    std::unique_ptr<QtEngine> m_engine;
};

TAVROLIN_ENGINE_TEST_MAIN(EngineSearchTest)
#include "tst_search_engine.moc"
