/*
 * Drives EngineWebView on the real engine against a small loopback server and local files,
 * watching the signals it sends and the address, title and busy state it reports. The routes and
 * files are set up once; a new view is made for each test, while the server and the profile are
 * shared by all of them. Navigation runs asynchronously, so the tests spy on signals before they
 * act and then wait. Several finish with one more load and a count of NavigateComplete, since a
 * late or doubled event of the earlier step would show up by then.
 */
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QAccessible>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEngineView>

namespace {

HttpServer::Response Page(const QByteArray& title, const QByteArray& body = QByteArray())
{
    return HttpServer::Response::Html("<html><head><title>" + title + "</title></head><body>" +
                                      body + "</body></html>");
}
} // namespace

class EngineWebViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // Both names hold a character that a URL treats specially: a blank has to be written %20,
        // and a # would start the fragment.
        WriteFile(QStringLiteral("a b.htm"), "<title>Local File</title><p>local</p>");
        WriteFile(QStringLiteral("x#1.htm"), "<title>Hash Name</title>");

        m_server.Route("/page", [](const HttpServer::Request& r) {
            return Page("Loopback Page", "<p>" + r.query + "</p>");
        });
        m_server.Route("/frames", [](const HttpServer::Request&) {
            return Page("Framed", "<iframe src='/inner'></iframe><iframe src='/inner'></iframe>");
        });
        m_server.Route("/inner", [](const HttpServer::Request&) { return Page("Inner"); });
        m_server.Route("/slow", [](const HttpServer::Request&) {
            HttpServer::Response r = Page("Slow Page", QByteArray(4000, 'x'));
            // The 4000 bytes of body make 16 chunks of 250, and at 100 ms each the page takes
            // about 1.6 seconds, long enough to catch the view busy.
            r.chunkSize = 250;
            r.chunkDelayMs = 100;
            return r;
        });
        m_server.Route("/links", [](const HttpServer::Request&) {
            return Page("Links",
                        "<a id='blank' target='_blank' href='/page?from=blank'"
                        " style='display:block;height:40px'>new window</a>"
                        "<button id='open' style='height:40px'"
                        " onclick=\"window.open('/page?from=script', 'w', 'width=300')\">open"
                        "</button>");
        });
        m_server.Route("/held", [](const HttpServer::Request&) {
            HttpServer::Response r = Page("Held", QByteArray(2000, 'x'));
            // The rest stays back until ReleaseHeld, so this load cannot end on its own while a
            // test looks at it.
            r.holdAfter = 100;
            return r;
        });
        m_server.Route("/edit", [](const HttpServer::Request&) {
            return Page("Edit", "<input id='box' value='hello world'>");
        });
        m_server.Route("/untitled", [](const HttpServer::Request&) {
            return HttpServer::Response::Html("<p>no title</p>");
        });
        QVERIFY(m_server.Start());
    }

    // Runs before each data row too, so no row sees the history or state of the view before it.
    void init()
    {
        FailOnUnexpectedWarnings();
        m_view = std::make_unique<EngineWebView>(m_profile);
        m_view->widget()->resize(800, 600);
    }

    void cleanup()
    {
        // Also runs after a failed test, so a response left held does not stay open into the next
        // one.
        m_server.ReleaseHeld();
        m_view.reset();
    }

    void loadsEveryFormOfAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("url");
        const QString file = m_files.filePath(QStringLiteral("a b.htm"));
        const QString page = m_server.url(QStringLiteral("/page")).toString();
        QTest::newRow("http address") << page << "Loopback Page" << page;
        // The blank stays encoded in what is shown.
        const QString fileShown = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        // Without options toString() decodes the blank, so the text going in has "a b.htm" and the
        // address shown has "a%20b.htm".
        QTest::newRow("file: address")
            << QUrl::fromLocalFile(file).toString() << "Local File" << fileShown;
        QTest::newRow("plain path with a blank") << file << "Local File" << fileShown;
        // In a path the # belongs to the file name. Read as a URL, the text would name the file x
        // with the fragment 1.htm; the right address has x%231.htm.
        QTest::newRow("plain path with a hash")
            << m_files.filePath(QStringLiteral("x#1.htm")) << "Hash Name"
            << QUrl::fromLocalFile(m_files.filePath(QStringLiteral("x#1.htm"))).toString();
        QTest::newRow("address without scheme")
            << QStringLiteral("127.0.0.1:%1/page").arg(m_server.port()) << "Loopback Page" << page;
    }
    void loadsEveryFormOfAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, url);
        // The spies are connected before Navigate, so a signal sent during the call itself is
        // counted as well.
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        QSignalSpy before(m_view.get(), &WebView::BeforeNavigate);
        m_view->Navigate(text);
        QVERIFY(complete.wait(kEngineTimeout));
        QCOMPARE(m_view->LocationName(), title);
        QCOMPARE(m_view->LocationURL(), url);
        QCOMPARE(complete.at(0).at(0).toString(), url);
        QVERIFY(!m_view->Busy());
        QVERIFY(before.count() >= 1);
    }

    // A user name before the host would pose as the host; a password is
    // never shown nor kept in the address list.
    void userInfoIsNotShown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("titled page") << "/page";
        // A page without a title can be named after its address, a second way for the user name or
        // password to show.
        QTest::newRow("page without a title") << "/untitled";
    }
    void userInfoIsNotShown()
    {
        QFETCH(QString, path);
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        QUrl url = m_server.url(path);
        url.setUserName(QStringLiteral("www.bank.example.com"));
        url.setPassword(QStringLiteral("secret"));
        // toString() keeps the password, unlike toDisplayString(), so Navigate gets the whole user
        // info and the view has to strip it from what it shows.
        m_view->Navigate(url.toString());
        QVERIFY(complete.wait(kEngineTimeout));
        QCOMPARE(m_view->LocationURL(), m_server.url(path).toString());
        QCOMPARE(complete.at(0).at(0).toString(), m_server.url(path).toString());
        QVERIFY2(!m_view->LocationName().contains(QLatin1String("bank")) &&
                     !m_view->LocationName().contains(QLatin1String("secret")),
                 qPrintable(m_view->LocationName()));
    }

    void emptyOrMalformedTextLoadsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("broken host") << QStringLiteral("http://[::1");
        // A port has 16 bits, at most 65535, so QUrl rejects this one.
        QTest::newRow("bad port") << QStringLiteral("http://127.0.0.1:99999999/");
        QTest::newRow("scheme only") << QStringLiteral("http://");
        // From here on the text is well formed, but it names pages inside the engine. Some of them
        // end or freeze the renderer, and the browser crash page would take the test program down,
        // as Qt WebEngine runs the browser process inside it.
        QTest::newRow("engine crash page") << QStringLiteral("chrome://crash");
        QTest::newRow("engine kill page") << QStringLiteral("chrome://kill");
        QTest::newRow("engine hang page") << QStringLiteral("chrome://hang");
        QTest::newRow("browser crash page")
            << QStringLiteral("chrome://inducebrowsercrashforrealz");
        QTest::newRow("engine debug page") << QStringLiteral("chrome://gpu");
        QTest::newRow("developer tools")
            << QStringLiteral("devtools://devtools/bundled/inspector.html");
    }
    void emptyOrMalformedTextLoadsNothing()
    {
        QFETCH(QString, text);
        QVERIFY(Load(m_server.url(QStringLiteral("/page")).toString()));
        QSignalSpy status(m_view.get(), &WebView::StatusTextChange);
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        m_view->Navigate(text);
        // No event loop has run since Navigate, so the refusal has to be reported during the call.
        // The spy was made after the first load, whose own status texts are therefore not counted.
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.first().value(0).toString(),
                 QStringLiteral("ｱﾄﾞﾚｽが正しくありません: ") + text);
        QVERIFY(!m_view->Busy());
        // The view still works, and nothing else was completed on the way.
        QVERIFY(Load(m_server.url(QStringLiteral("/page?after")).toString()));
        // The refused text adds no completion: the one counted belongs to the load just above.
        QCOMPARE(complete.count(), 1);
    }

    void framesCompleteNoNavigationOfTheirOwn()
    {
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        QSignalSpy frames(m_view.get(), &WebView::FrameBeforeNavigate);
        QVERIFY(Load(m_server.url(QStringLiteral("/frames")).toString()));
        QCOMPARE(m_view->LocationName(), QStringLiteral("Framed"));
        // One for each iframe; the page itself is not reported through this signal.
        QCOMPARE(frames.count(), 2);
        // A second top-level load shows any late or doubled event.
        QVERIFY(Load(m_server.url(QStringLiteral("/page")).toString()));
        QCOMPARE(complete.count(), 2);
    }

    void failedLoadCompletesOnce()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        // The system picked a free port and nothing listens there any more, so the connection is
        // refused.
        closed.close();
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        // Load is true here because a failed load also sends NavigateComplete; it says that the
        // load ended, not that it worked.
        QVERIFY(Load(QStringLiteral("http://127.0.0.1:%1/gone").arg(port)));
        QVERIFY(!m_view->Busy());
        QVERIFY(Load(m_server.url(QStringLiteral("/page")).toString()));
        QCOMPARE(complete.count(), 2);
    }

    void slowPageIsBusyUntilItEnds()
    {
        QSignalSpy begin(m_view.get(), &WebView::DownloadBegin);
        QSignalSpy progress(m_view.get(), &WebView::ProgressChange);
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        QSignalSpy done(m_view.get(), &WebView::DownloadComplete);
        m_view->Navigate(m_server.url(QStringLiteral("/slow")).toString());
        QVERIFY(begin.wait(kEngineTimeout));
        QVERIFY(m_view->Busy());
        QVERIFY(progress.wait(kEngineTimeout));
        QVERIFY(m_view->Busy());
        QVERIFY(complete.isEmpty());
        QVERIFY(complete.wait(kEngineTimeout));
        QVERIFY(!m_view->Busy());
        QCOMPARE(m_view->LocationName(), QStringLiteral("Slow Page"));
        // DownloadComplete may follow NavigateComplete, so it is given time to arrive.
        QTRY_COMPARE(done.count(), 1);
        // The second argument is the maximum, so the first one reads as a percentage.
        for (const QList<QVariant>& args : progress)
            QCOMPARE(args.at(1).toInt(), 100);
    }

    void stopEndsTheLoad()
    {
        QSignalSpy begin(m_view.get(), &WebView::DownloadBegin);
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        m_view->Navigate(m_server.url(QStringLiteral("/slow")).toString());
        QVERIFY(begin.wait(kEngineTimeout));
        m_view->Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!m_view->Busy(), kEngineTimeout);
        // A stopped load still completes, and does so once.
        QCOMPARE(complete.count(), 1);
    }

    void aNewNavigationReplacesOneUnderWay()
    {
        QSignalSpy begin(m_view.get(), &WebView::DownloadBegin);
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        m_view->Navigate(m_server.url(QStringLiteral("/held")).toString());
        // Once the server holds the response, the first load is surely under way and cannot finish
        // by itself.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.heldCount(), 1, kEngineTimeout);
        QVERIFY(m_view->Busy());
        const QString second = m_server.url(QStringLiteral("/page?second")).toString();
        m_view->Navigate(second);
        QVERIFY(complete.wait(kEngineTimeout));
        // The first completion already carries the second address: the replaced load sends none.
        QCOMPARE(complete.at(0).at(0).toString(), second);
        QVERIFY(!m_view->Busy());
        m_server.ReleaseHeld();
        QVERIFY(Load(m_server.url(QStringLiteral("/page?third")).toString()));
        QCOMPARE(complete.count(), 2);
        // Three navigations give two begins: the second takes over the busy state that the first
        // began, and the third starts from rest.
        QCOMPARE(begin.count(), 2);
    }

    void sameDocumentNavigationsComplete_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("path");
        QTest::newRow("fragment") << "location.hash = 'part'"
                                  << "/page#part";
        // The server has no route for /pushed and needs none, as pushState changes the address
        // without a request.
        QTest::newRow("pushState") << "history.pushState({}, '', '/pushed')"
                                   << "/pushed";
    }
    void sameDocumentNavigationsComplete()
    {
        QFETCH(QString, script);
        QFETCH(QString, path);
        QVERIFY(Load(m_server.url(QStringLiteral("/page")).toString()));
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        m_view->page()->runJavaScript(script);
        QVERIFY(complete.wait(kEngineTimeout));
        QCOMPARE(m_view->LocationURL(), m_server.url(path).toString());
        QCOMPARE(complete.at(0).at(0).toString(), m_server.url(path).toString());
        QVERIFY(!m_view->Busy());
        // Nothing else followed: the next load is the next event.
        QVERIFY(Load(m_server.url(QStringLiteral("/page?next")).toString()));
        QCOMPARE(complete.count(), 2);
    }

    void historyHomeAndSearch()
    {
        const QString a = m_server.url(QStringLiteral("/page?a")).toString();
        const QString b = m_server.url(QStringLiteral("/page?b")).toString();
        QVERIFY(Load(a));
        QVERIFY(Load(b));
        // Made after both loads, so each wait below takes the completion of the step just before
        // it.
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        m_view->GoBack();
        QVERIFY(complete.wait(kEngineTimeout));
        QCOMPARE(m_view->LocationURL(), a);
        m_view->GoForward();
        QVERIFY(complete.wait(kEngineTimeout));
        QCOMPARE(m_view->LocationURL(), b);

        const int requests = PageRequests();
        m_view->Refresh();
        QVERIFY(complete.wait(kEngineTimeout));
        // Exactly one more request shows that Refresh went to the server and did so once.
        QCOMPARE(PageRequests(), requests + 1);

        // Home is the start page setting as it is at the time, typed form
        // and all; an empty one is a blank page.
        QString startPage = QStringLiteral("127.0.0.1:%1/page?home").arg(m_server.port());
        // The callback holds startPage by reference and is asked at each GoHome, so clearing the
        // string later is enough to change the home page.
        m_view->setHomePage([&startPage] { return startPage; });
        m_view->GoHome();
        QVERIFY(complete.wait(kEngineTimeout));
        QCOMPARE(m_view->LocationURL(), m_server.url(QStringLiteral("/page?home")).toString());
        startPage.clear();
        m_view->GoHome();
        QVERIFY(complete.wait(kEngineTimeout));
        QCOMPARE(m_view->LocationURL(), QStringLiteral("about:blank"));

        QVERIFY(Load(a));
        const QUrl search = m_server.url(QStringLiteral("/page?search"));
        m_view->setSearchPage(search);
        m_view->GoSearch();
        QVERIFY(complete.wait(kEngineTimeout));
        QCOMPARE(QUrl(m_view->LocationURL()), search);
        // The view lives on until cleanup, so the callback is dropped before the local startPage
        // it refers to goes out of scope.
        m_view->setHomePage({});
    }

    void newWindowRequestsCarryTheAddress_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("address");
        QTest::newRow("link with a target") << "click #blank"
                                            << "/page?from=blank";
        QTest::newRow("window.open from a click") << "click #open"
                                                  << "/page?from=script";
    }
    void newWindowRequestsCarryTheAddress()
    {
        QFETCH(QString, how);
        QFETCH(QString, address);
        const QString links = m_server.url(QStringLiteral("/links")).toString();
        QVERIFY(Load(links));
        QWebEngineView* view = m_view->view();
        m_view->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));

        QStringList requested;
        connect(m_view.get(), &WebView::NewWindow, this,
                [&requested](const QString& url, bool* processed) {
                    requested.append(url);
                    *processed = true;
                });
        // Cuts the six characters of "click " and leaves the selector: "click #blank" gives
        // "#blank".
        ClickElement(view, how.mid(6));
        QTRY_COMPARE_WITH_TIMEOUT(requested.size(), 1, kEngineTimeout);
        QCOMPARE(requested.at(0), m_server.url(address).toString());
        // The page stays where it was.
        QCOMPARE(EvaluateJs(m_view->page(), QStringLiteral("location.href")).toString(), links);
        QCOMPARE(m_view->LocationURL(), links);
        // Counted again after the script's round trip to the page, in which a doubled request
        // could have arrived.
        QCOMPARE(requested.size(), 1);
    }

    void popUpWithoutAClickIsBlocked()
    {
        QVERIFY(Load(m_server.url(QStringLiteral("/links")).toString()));
        QSignalSpy requests(m_view.get(), &WebView::NewWindow);
        // A blocked window.open returns null. The script compares it in the page, so a plain true
        // comes back.
        const QVariant blocked =
            EvaluateJs(m_view->page(), QStringLiteral("window.open('/page?from=script') === null"));
        QCOMPARE(blocked, QVariant(true));
        QCOMPARE(requests.count(), 0);
    }

    void hoveredLinkIsTheStatusText()
    {
        QVERIFY(Load(m_server.url(QStringLiteral("/links")).toString()));
        QWebEngineView* view = m_view->view();
        m_view->widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QSignalSpy status(m_view.get(), &WebView::StatusTextChange);
        const QPoint at = ElementCenter(m_view->page(), QStringLiteral("#blank"));
        const QString link = m_server.url(QStringLiteral("/page?from=blank")).toString();
        const auto hovered = [&] {
            // Other status texts may come in between, so the link is looked for among all the
            // signals so far.
            return std::any_of(status.cbegin(), status.cend(),
                               [&](const QList<QVariant>& args) { return args.at(0) == link; });
        };
        // A move onto the point the pointer already holds is dropped, and the
        // render widget may miss the first move while it is being set up:
        // come from elsewhere until the engine sees the hover.
        for (int attempt = 0; attempt < 50 && !hovered(); ++attempt) {
            QTest::mouseMove(view->focusProxy(), QPoint(700, 500));
            QTest::mouseMove(view->focusProxy(), at);
            // Returns early on a new status text; with 50 attempts of 200 ms the loop gives up
            // after about 10 seconds.
            status.wait(200);
        }
        QVERIFY(hovered());
        // Leaving the link clears the text.
        QTest::mouseMove(view->focusProxy(), QPoint(700, 500));
        QTRY_COMPARE_WITH_TIMEOUT(status.last().at(0).toString(), QString(), kEngineTimeout);
    }

    void selectedTextCanBeReadAndRemoved()
    {
        QVERIFY(Load(m_server.url(QStringLiteral("/edit")).toString()));
        QWebEnginePage* page = m_view->page();
        // Characters 0 to 5 of "hello world" are "hello". The closing true gives the script a
        // plain result to hand back.
        EvaluateJs(page, QStringLiteral("const b=document.getElementById('box');"
                                        "b.focus(); b.setSelectionRange(0, 5); true"));
        QTRY_COMPARE(m_view->SelText(), QStringLiteral("hello"));
        // Replacing the selection by nothing deletes it and keeps the blank that followed: "
        // world".
        m_view->SetSelText(QString());
        QTRY_COMPARE(
            EvaluateJs(page, QStringLiteral("document.getElementById('box').value")).toString(),
            QStringLiteral(" world"));
        QTRY_COMPARE(m_view->SelText(), QString());
    }

    // Screen readers name the page's content by its title wherever the focus
    // is, also on the drawing widget the engine makes anew for another
    // renderer; the drawing's hidden window is no English "Offscreen" at the
    // top of the tree.
    void pageIsNamedForScreenReaders()
    {
        // CheckNames accepts no unnamed top-level window, so this one gets a title.
        m_view->widget()->setWindowTitle(QStringLiteral("ウィンドウ"));
        m_view->widget()->show();
        QVERIFY(Load(m_server.url(QStringLiteral("/page")).toString()));
        CheckNames(QStringLiteral("Loopback Page"));
        // A failed QVERIFY in CheckNames returns only from that helper, so the test has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(Load(QUrl::fromLocalFile(m_files.filePath(QStringLiteral("a b.htm"))).toString()));
        CheckNames(QStringLiteral("Local File"));
        if (QTest::currentTestFailed())
            return;
        // A script changes the title without a navigation, so TitleChange is the signal to wait
        // for, not NavigateComplete.
        QSignalSpy titled(m_view.get(), &WebView::TitleChange);
        EvaluateJs(m_view->page(), QStringLiteral("document.title = 'Renamed'; true"));
        QTRY_VERIFY_WITH_TIMEOUT(!titled.isEmpty(), kEngineTimeout);
        CheckNames(QStringLiteral("Renamed"));
    }

private:
    void CheckNames(const QString& title)
    {
        // The focus proxy is the drawing widget; after a change of renderer it may be missing for
        // a moment.
        QTRY_VERIFY(m_view->view()->focusProxy());
        const QStringList windows = TopLevelReaderNames();
        QVERIFY2(!windows.contains(QStringLiteral("Offscreen")), qPrintable(windows.join('|')));
        QVERIFY2(!windows.contains(QString()), qPrintable(windows.join('|')));
        QVERIFY2(DrawingListedForReaders(m_view->view(), title), qPrintable(windows.join('|')));
        // For the title "Local File" this gives "ページ: Local File"; the control, the view and the
        // drawing widget all have to carry it.
        const QString name = QStringLiteral("ページ: %1").arg(title);
        for (QObject* control :
             {static_cast<QObject*>(m_view->widget()), static_cast<QObject*>(m_view->view()),
              static_cast<QObject*>(m_view->view()->focusProxy())}) {
            QAccessibleInterface* item = QAccessible::queryAccessibleInterface(control);
            QVERIFY(item);
            QTRY_COMPARE(item->text(QAccessible::Name), name);
        }
    }

    bool Load(const QString& text)
    {
        QSignalSpy complete(m_view.get(), &WebView::NavigateComplete);
        m_view->Navigate(text);
        return complete.wait(kEngineTimeout);
    }

    // Counts since the server started, over all tests, so a caller compares two readings. The
    // query does not matter: /page?a and /page?b both count.
    int PageRequests() const
    {
        return std::count_if(m_server.requests().cbegin(), m_server.requests().cend(),
                             [](const HttpServer::Request& r) { return r.path == "/page"; });
    }

    void WriteFile(const QString& name, const QByteArray& html)
    {
        QFile f(m_files.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(html);
    }

    QTemporaryDir m_files;
    HttpServer m_server;
    EngineProfile m_profile;
    // Declared after the profile it is built on, so it is also destroyed first.
    std::unique_ptr<EngineWebView> m_view;
};

TAVROLIN_ENGINE_TEST_MAIN(EngineWebViewTest)
#include "tst_enginewebview_engine.moc"
