// Ads and trackers on the real engine: a page from a loopback server with an
// ad script, tracking pixels and elements that hiding rules name, under the
// system's lists and a small list of the test's own.
#include "app/browser/frmbrowser.h"
#include "app/options/preferencesdialog.h"
#include "app/platform/japaneseinterface.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/browser/contentfilter.h"
#include "core/platform/settings.h"
#include "engine/contentblocker.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// Named by the test's own list.
const QByteArray kOwnRules = "! the test's own rules\n"
                             "||127.0.0.1^*/ads/\n"
                             "/track/pixel.gif$image\n"
                             "127.0.0.1##.sponsor-box\n";

// What the page loads that a list names: the test's list, then the
// system's (EasyPrivacy's /adstrack.js and /pixel.track). The system's lists
// keep their generic hiding rules (EasyList's ##.banner-ad) off loopback
// pages, so there only the test's rule for the site hides.
const char* const kBlocked[] = {"/ads/ad.js", "/track/pixel.gif", "/adstrack.js", "/pixel.track"};

// Builds an answer with the given content type that the engine may not keep in its cache. Without
// that, a reload could be served from the cache and the server's request list would wrongly look
// as if something had been blocked.
HttpServer::Response Uncached(const QByteArray& type, const QByteArray& body)
{
    HttpServer::Response response;
    response.headers.append(qMakePair(QByteArray("Content-Type"), type));
    // Every load asks the server again, so that what it sees is what the
    // page loaded.
    response.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    response.body = body;
    return response;
}

// The picture has to decode to a width of 1, because ExpectBlocked() takes a naturalWidth of 1 as
// the sign that it came through.
QByteArray Gif()
{
    return QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
}

} // namespace

// The server, the list files and the engine profile are shared by all tests, since reading the
// lists takes time; the frame and its settings are made anew for each. A test opens /page, then
// compares three views of the same load: the requests the server saw, the flags the scripts set in
// the page, and the computed style of the elements. The blocker belongs to the shared profile and
// so outlives each frame, which is why init() and cleanup() attach and detach the settings.
class EngineAdblockTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        // The page holds two scripts and two pictures that the lists name, one script that they
        // don't, and two elements that differ in whose rule names them. Each script sets a flag of
        // its own.
        m_server.Route("/page", [](const HttpServer::Request&) {
            HttpServer::Response response = Uncached(
                "text/html; charset=utf-8",
                "<html><head><title>Page</title>"
                "<script src='/ads/ad.js'></script><script src='/adstrack.js'></script>"
                "<script src='/ok.js'></script></head><body>"
                "<p id='text' style='font-size:20px'>plain words</p>"
                "<div id='sponsor' class='sponsor-box'>own rule</div>"
                "<div id='banner' class='banner-ad'>system list</div>"
                "<img id='pixel' src='/track/pixel.gif'><img id='pixel2' src='/pixel.track'>"
                "</body></html>");
            return response;
        });
        m_server.Route("/ads/ad.js", [](const HttpServer::Request&) {
            return Uncached("text/javascript", "window.adRan = true;");
        });
        m_server.Route("/adstrack.js", [](const HttpServer::Request&) {
            return Uncached("text/javascript", "window.trackRan = true;");
        });
        // The control: no list names this script. It stands last in the head and plain scripts run
        // in document order, so once okRan is set the two before it have either run or been
        // refused. A flag still unset then is a result and not a matter of timing.
        m_server.Route("/ok.js", [](const HttpServer::Request&) {
            return Uncached("text/javascript", "window.okRan = true;");
        });
        m_server.Route("/track/pixel.gif",
                       [](const HttpServer::Request&) { return Uncached("image/gif", Gif()); });
        m_server.Route("/pixel.track",
                       [](const HttpServer::Request&) { return Uncached("image/gif", Gif()); });
        QVERIFY(m_dir.isValid());
        const QString own = m_dir.filePath(QStringLiteral("own.txt"));
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kOwnRules);
        // Closed here so that the rules are on disk before the profile reads the file.
        file.close();
        // Kept in a member because privateProfile() has to hand over the same lists to get the
        // same filter.
        m_lists = ContentFilter::SystemListPaths() << own;
        m_profile.setContentLists(m_lists);
        m_profile.profile();
        // The lists are read in the background. The tests expect blocking from the first request
        // on, so none may start before the filter is ready.
        QTRY_VERIFY_WITH_TIMEOUT(m_profile.contentBlocker().isReady(), kEngineTimeout);
    }

    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>(EngineWebViews(m_profile));
        // Keeps the start page from sending requests of its own to the server.
        m_fixture->module().StartPage = QStringLiteral("about:blank");
        m_fixture->frame().resize(1024, 768);
        // The menu tests send mouse and key events, which need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        // The program's settings, as the settings dialog writes them.
        m_profile.contentBlocker().setSettings(&Settings().Store());
    }

    // The order matters: the blocker holds a pointer to the store of the fixture's settings, so it
    // has to let go before the fixture is destroyed.
    void cleanup()
    {
        // A test that failed halfway may have left the page menu open, and an open popup would
        // catch the input of the next test.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        m_profile.contentBlocker().setSettings(nullptr);
        m_fixture.reset();
    }

    // Blocked and hidden; off for the site from the page's menu, everything
    // comes back, and the choice is kept for the site.
    void blockedHiddenAndBackWhenOffForTheSite()
    {
        OpenPage();
        ExpectBlocked(true);
        // The count covers scripts and pictures alike: four requests for the four entries of
        // kBlocked. The hidden element is no request and adds nothing.
        QCOMPARE(PageOf(m_form)->blockedCount(), int(std::size(kBlocked)));

        QMenu* menu = OpenMenu("#text");
        QVERIFY(menu);
        // The 4 is written out in the text, so it has to change along with kBlocked.
        QCOMPARE(Action(menu, "PageBlockedCount")->text(),
                 QStringLiteral("このページでブロックしたリクエスト: 4 件"));
        QVERIFY(!Action(menu, "PageBlockedCount")->isEnabled());
        QAction* off = Action(menu, "PageBlockingOff");
        QCOMPARE(off->text(), QStringLiteral("このサイトでは広告ブロックを無効にする(&K)"));
        QVERIFY(off->isCheckable() && !off->isChecked());
        // Cleared before the choice, since the choice itself starts the reload whose requests are
        // to be counted.
        m_server.ClearRequests();
        // The old document has okRan set as well, so the flag alone would be true at once. The
        // spy, set up before the choice, makes the wait last until a load has finished.
        QSignalSpy loaded(Page(), &QWebEnginePage::loadFinished);
        Choose(menu, "PageBlockingOff");
        // The page loads again, with what the lists name.
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty() &&
                                     EvaluateJs(Page(), "window.okRan === true").toBool(),
                                 kEngineTimeout);
        ExpectBlocked(false);
        // The count belongs to the page load and not to the window: the four of the load before
        // are gone.
        QCOMPARE(PageOf(m_form)->blockedCount(), 0);
        // The site is stored as its host alone, without scheme, port or path.
        QCOMPARE(Settings().FileEntries().value("Browser/Block Content Off Sites"),
                 QStringLiteral("127.0.0.1"));

        // A new run reads the site back.
        ContentBlocker again;
        again.setSettings(&Settings().Store());
        // Another path on the same host, so it is the site that is remembered and not the page.
        QVERIFY(again.isOffFor(m_server.url(QStringLiteral("/other"))));

        // The menu is opened again because its check mark has to show the new state; choosing the
        // same entry a second time turns blocking back on.
        menu = OpenMenu("#text");
        QVERIFY(menu);
        QVERIFY(Action(menu, "PageBlockingOff")->isChecked());
        m_server.ClearRequests();
        QSignalSpy reloaded(Page(), &QWebEnginePage::loadFinished);
        Choose(menu, "PageBlockingOff");
        QTRY_VERIFY_WITH_TIMEOUT(!reloaded.isEmpty() &&
                                     EvaluateJs(Page(), "window.okRan === true").toBool(),
                                 kEngineTimeout);
        ExpectBlocked(true);
        // With the last site removed nothing may remain in the entry.
        QCOMPARE(Settings().FileEntries().value("Browser/Block Content Off Sites"), QString());
    }

    // Turned off in the settings dialog (Block Content=0): everything comes
    // through from the next page on, and the page menu leaves its entries out.
    void switchedOffInTheSettingsDialog()
    {
        {
            // The dialog lives in a block of its own, so it is gone before the page is opened.
            PreferencesDialog dialog(m_fixture->module());
            auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("BlockContent"));
            QVERIFY(box);
            QVERIFY(box->isChecked());
            box->setChecked(false);
            // The dialog is never run with exec(); clicking OK accepts it directly and sets the
            // result checked below.
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(Settings().FileEntries().value("Browser/Block Content"), QStringLiteral("0"));
        // Nothing here tells the blocker about the change. The page opened next has to show that
        // the saved setting took effect.
        OpenPage();
        ExpectBlocked(false);
        QMenu* menu = OpenMenu("#text");
        QVERIFY(menu);
        // Searched for directly and not through Action(), which warns when there is no such entry;
        // here that is the expected outcome.
        QVERIFY(!menu->findChild<QAction*>("PageBlockingOff"));
        QVERIFY(!menu->findChild<QAction*>("PageBlockedCount"));
    }

    // A private window's profile blocks too, with the lists already read.
    void privateProfile()
    {
        EngineProfile priv(QString(), EngineProfile::Storage::OffTheRecord);
        priv.setContentLists(m_lists);
        priv.contentBlocker().setSettings(&Settings().Store());
        // Sites turned off in this profile stay in memory and are not written to the settings.
        priv.contentBlocker().setKeepsSites(false);
        priv.profile();
        // No waiting here, unlike in initTestCase(): the same lists have been read already, and
        // the comparison below shows that both profiles use one filter.
        QVERIFY(priv.contentBlocker().isReady());
        QCOMPARE(priv.contentBlocker().filter(), m_profile.contentBlocker().filter());
        m_server.ClearRequests();
        {
            EnginePage page(priv);
            QVERIFY(LoadAndWait(&page, m_server.url(QStringLiteral("/page"))));
            QTRY_VERIFY_WITH_TIMEOUT(EvaluateJs(&page, "window.okRan === true").toBool(),
                                     kEngineTimeout);
            QVERIFY(!EvaluateJs(&page, "window.adRan === true").toBool());
            QCOMPARE(EvaluateJs(&page, "getComputedStyle(document.getElementById('sponsor'))"
                                       ".display")
                         .toString(),
                     QStringLiteral("none"));
            QCOMPARE(page.blockedCount(), int(std::size(kBlocked)));
            // Turned off there, for the run only: nothing reaches the settings.
            priv.contentBlocker().SetOffFor(page.url(), true);
            // Checked together with the settings below: the choice works for this profile and yet
            // leaves the file as it was.
            QVERIFY(priv.contentBlocker().isOffFor(page.url()));
            QVERIFY(!Settings().FileEntries().contains("Browser/Block Content Off Sites") ||
                    Settings().FileEntries().value("Browser/Block Content Off Sites").isEmpty());
        }
        // The requests are looked at as well, since a script flag that is not set would not tell a
        // blocked request from a script that arrived and failed.
        for (const HttpServer::Request& request : m_server.requests())
            QVERIFY2(request.path != "/ads/ad.js" && request.path != "/track/pixel.gif",
                     request.path.constData());
    }

    // A page from disk gets no hiding style sheet, not even the generic rules'.
    void localPagesPayNothing()
    {
        const QString path = m_dir.filePath(QStringLiteral("local.htm"));
        WriteTestPage(path, "Local", "<div id='banner' class='banner-ad'>local</div>");
        EnginePage page(m_profile);
        QVERIFY(LoadAndWait(&page, QUrl::fromLocalFile(path)));
        // The visible banner below would not prove this alone: a style sheet could be there and
        // just not match. So the page's own scripts are searched for the one that hides elements.
        QVERIFY(page.scripts().find(QStringLiteral("tavrolin-content-hiding")).isEmpty());
        QCOMPARE(EvaluateJs(&page, "getComputedStyle(document.getElementById('banner')).display")
                     .toString(),
                 QStringLiteral("block"));
    }

private:
    // Opens /page in a new document window and returns once its scripts have run. It sets m_form,
    // on which Page(), View() and OpenMenu() depend, so it has to come before them in a test.
    void OpenPage()
    {
        m_server.ClearRequests();
        // Set before the call below, which takes the new window's address from it.
        m_fixture->module().NextWindowUrl = m_server.url(QStringLiteral("/page")).toString();
        m_fixture->module().NewBrowserWindow();
        m_form = m_fixture->Forms().last();
        // The parent is the window inside the MDI area; maximised, it brings the elements to be
        // clicked into view.
        m_form->parentWidget()->showMaximized();
        QTRY_COMPARE_WITH_TIMEOUT(m_form->windowTitle(), QString("Page"), kEngineTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(EvaluateJs(Page(), "window.okRan === true").toBool(),
                                 kEngineTimeout);
        QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
    }

    // Whether the requests reached the server, the scripts ran and the
    // elements show.
    void ExpectBlocked(bool blocked)
    {
        // The pictures have settled once both have loaded or failed.
        QTRY_VERIFY_WITH_TIMEOUT(
            EvaluateJs(Page(), "Array.from(document.images).every(i => i.complete)").toBool(),
            kEngineTimeout);
        QStringList seen;
        for (const HttpServer::Request& request : m_server.requests())
            seen << QString::fromLatin1(request.path);
        // The comparison works in both directions. With blocking on, a listed path that was seen
        // gives true != true and fails; with blocking off, a path that was not seen gives false !=
        // false and fails too.
        for (const char* path : kBlocked)
            QVERIFY2(seen.contains(QLatin1String(path)) != blocked,
                     qPrintable(QStringLiteral("%1 in %2").arg(path, seen.join(' '))));
        QCOMPARE(EvaluateJs(Page(), "window.adRan === true").toBool(), !blocked);
        QCOMPARE(EvaluateJs(Page(), "window.trackRan === true").toBool(), !blocked);
        // A picture that was refused has no size and reports 0.
        QCOMPARE(EvaluateJs(Page(), "document.getElementById('pixel').naturalWidth").toInt(),
                 blocked ? 0 : 1);
        const auto display = [this](const char* id) {
            return EvaluateJs(Page(), QStringLiteral(
                                          "getComputedStyle(document.getElementById('%1')).display")
                                          .arg(QLatin1String(id)))
                .toString();
        };
        QCOMPARE(display("sponsor") == QLatin1String("none"), blocked);
        // Expected to show in both cases, so blocking must not hide more than the rules for this
        // site name.
        QCOMPARE(display("banner"), QStringLiteral("block"));
    }

    TemporarySettings& Settings() { return m_fixture->settings(); }
    EngineWebView* View() const { return EngineViewOf(m_form); }
    QWebEnginePage* Page() const { return View()->page(); }
    // Finds an entry by its object name, which does not depend on the language of the menu. An
    // unknown name is reported by a warning.
    static QAction* Action(QMenu* menu, const QString& name)
    {
        QAction* action = menu->findChild<QAction*>(name);
        if (!action)
            qWarning("no entry %s", qPrintable(name));
        return action;
    }
    // Picks the entry from the keyboard, as a user would, and waits until the menu has closed, so
    // that the caller does not go on under an open popup.
    static void Choose(QMenu* menu, const QString& name)
    {
        QAction* action = Action(menu, name);
        QVERIFY(action && action->isEnabled());
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
    }
    // Opens the page menu by a right click on the middle of the element. Returns null if the page
    // does not take input or the menu does not appear in time, so callers check the result.
    QMenu* OpenMenu(const QString& selector)
    {
        QWebEngineView* view = View()->view();
        if (!WaitUntilPageTakesInput(view))
            return nullptr;
        const QPoint at = ElementCenter(view->page(), selector);
        // The engine draws into a child widget and names it as focus proxy; mouse events have to
        // go there, as the outer view does not pass them on.
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::RightButton, {}, at);
        QMenu* menu = nullptr;
        if (!QTest::qWaitFor(
                [&menu] {
                    // Another popup may be open, or none yet, so the object name decides.
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu && menu->objectName() == QLatin1String("PageMenu");
                },
                kEngineTimeout))
            return nullptr;
        return menu;
    }

    HttpServer m_server;
    QTemporaryDir m_dir;
    QStringList m_lists;
    // Declared before m_fixture and so destroyed after it: the web views in the frame use this
    // profile.
    EngineProfile m_profile{EngineTestRoot()};
    std::unique_ptr<FrameFixture> m_fixture;
    // Owned by the frame and not by the test, so it is valid only from OpenPage() until cleanup().
    frmBrowser* m_form = nullptr;
};

int main(int argc, char* argv[])
{
    EngineTestOptions options;
    // The menu texts are compared in Japanese, so the interface language is set as soon as the
    // application object exists and before any window is made.
    options.afterApplication = [] {
        UseJapaneseInterface();
    };
    return RunEngineTest<EngineAdblockTest>(argc, argv, options);
}
#include "tst_adblock_engine.moc"
