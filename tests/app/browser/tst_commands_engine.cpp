/*
 * Runs menu commands and shortcuts against real engine views instead of fakes. The test pages are
 * written once, and the engine profile is shared by the whole run, while init() builds a new frame
 * for each test and cleanup() drops it. Page loads finish at their own time, so the tests wait for
 * the window caption to show the page's title before they look further or send the next key.
 */
#include "app/browser/documentmenus.h"
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/platform/engineage.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {
// The same folder is handed to the fixture as the program folder and used to build the expected
// addresses, so both sides start from one string.
const QString kProgramDir = QStringLiteral(TAVROLIN_PROGRAM_DIR);
} // namespace

// The menu commands on the real engine: the help page beside the program,
// and the shortcuts with the focus inside the page.
class CommandsEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        WriteTestPage(m_files.filePath("first.htm"), "First", "<p>first page</p>");
        WriteTestPage(m_files.filePath("second.htm"), "Second",
                      "<p id='words'>second page words</p>");
    }

    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>(EngineWebViews(m_profile), kProgramDir);
        // about:blank needs no network, so a window that opens the start page loads nothing from
        // outside.
        m_fixture->module().StartPage = QStringLiteral("about:blank");
        m_fixture->frame().resize(1024, 768);
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
    }

    // The windows hold views made from m_profile, so they go after each test while the profile
    // stays for the next one.
    void cleanup() { m_fixture.reset(); }

    // The address is "file:" and the program's folder, as the commands
    // build it; the engine must load that form.
    void helpCommandsShowTheHelpPage_data()
    {
        QTest::addColumn<bool>("fromDocument");
        QTest::newRow("frame HELP_HELP") << false;
        QTest::newRow("document HELP_HOWTO") << true;
    }
    void helpCommandsShowTheHelpPage()
    {
        QFETCH(bool, fromDocument);
        // Checked first, so that a missing page is reported as such and not as a title that never
        // came.
        QVERIFY2(QFile::exists(kProgramDir + "/index.htm"), "no help page beside the program");
        if (fromDocument) {
            frmBrowser* first =
                m_fixture->Open(QUrl::fromLocalFile(m_files.filePath("first.htm")).toString());
            // HELP_HOWTO belongs to a document's own menus, so this row needs an open document
            // first; HELP_HELP sits on the frame and works with none.
            first->Commands()->Item("HELP_HOWTO")->trigger();
        } else {
            m_fixture->frame().HELP_HELP->trigger();
        }
        QCOMPARE(m_fixture->module().NextWindowUrl, "file:" + kProgramDir + "/index.htm");
        frmBrowser* help = m_fixture->Forms().last();
        QTRY_COMPARE_WITH_TIMEOUT(help->windowTitle(), QString("Tavrolinのヘルプ"), kEngineTimeout);
        QCOMPARE(help->brwWebBrowser->LocationURL(),
                 QUrl::fromLocalFile(kProgramDir + "/index.htm").toString());
    }

    // The help page names the engine it runs on, when that engine's
    // security fixes end, and warns when they are long past.
    void helpPageNamesTheEngine()
    {
        m_fixture->frame().HELP_HELP->trigger();
        frmBrowser* help = m_fixture->Forms().last();
        QTRY_COMPARE_WITH_TIMEOUT(help->windowTitle(), QString("Tavrolinのヘルプ"), kEngineTimeout);
        // The cast holds because init() gave the fixture EngineWebViews as its source of views.
        auto* page = static_cast<EngineWebView*>(help->brwWebBrowser)->page();
        // Takes each paragraph that follows the #engine element under the same parent and joins
        // them with line breaks, so one string can be searched for all the sentences.
        const QString text =
            EvaluateJs(page, QStringLiteral("[...document.querySelectorAll('#engine ~ p')]"
                                            ".map(p => p.textContent).join('\\n')"))
                .toString();
        const QString fixes = QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion());
        QVERIFY2(text.contains(QStringLiteral("Qt WebEngine %1 (Chromium %2)")
                                   .arg(QLatin1String(qWebEngineVersion()),
                                        QLatin1String(qWebEngineChromiumVersion()))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Chromium %1 の分まで").arg(fixes)),
                 qPrintable(text));
        const QString current = QString::fromLatin1(BuildInfo::kCurrentChromium);
        // Both sides are booleans: the warning has to be there exactly when FixesOutdated() says
        // so. The test therefore holds with a recent engine as well as with an old one.
        QCOMPARE(text.contains(QStringLiteral("2 年以上古く")),
                 EngineAge::FixesOutdated(fixes, current));
        QCOMPARE(text.contains(current), !current.isEmpty());
        // The double negation turns the found element into a plain true or false, which comes back
        // from the script as a value toBool() can read.
        QVERIFY(EvaluateJs(page, QStringLiteral("!!document.querySelector('a[href=\"#engine\"]')"))
                    .toBool());
    }

    void shortcutsWorkWithTheFocusInThePage()
    {
        frmBrowser* form =
            m_fixture->Open(QUrl::fromLocalFile(m_files.filePath("first.htm")).toString());
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QString("First"), kEngineTimeout);
        // The second load in the same window gives the history two entries to move between. It
        // starts only after the first title has come, so that the first page is already in the
        // history.
        form->brwWebBrowser->Navigate(
            QUrl::fromLocalFile(m_files.filePath("second.htm")).toString());
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QString("Second"), kEngineTimeout);

        QWidget* page = form->brwWebBrowser->widget();
        // Without a window manager the frame can lose the X focus while the
        // engine sets up its widgets.
        m_fixture->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        page->setFocus();
        // The focus lands on a child widget inside the view and not on the view's own widget,
        // hence the ancestor test instead of a comparison.
        QTRY_VERIFY(QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget()));

        // Through the window, as the keyboard delivers them.
        QWindow* window = m_fixture->frame().windowHandle();
        // Ctrl+R goes back in this program and Ctrl+T forward, so the caption returns to First and
        // then to Second.
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QString("First"), kEngineTimeout);
        // A key sent to the window goes to whichever widget has the focus, so it is checked again
        // after each load.
        QTRY_VERIFY(QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QString("Second"), kEngineTimeout);

        // The edit keys select and copy in the page.
        QApplication::clipboard()->clear();
        QTRY_VERIFY(QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        // The selection is made in the page some time after the key. Copying before it is there
        // would leave the clipboard empty.
        QTRY_VERIFY_WITH_TIMEOUT(form->brwWebBrowser->SelText().contains("second page words"),
                                 kEngineTimeout);
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->text().contains("second page words"),
                                 kEngineTimeout);
    }

private:
    QTemporaryDir m_files;
    // Declared before m_fixture, so it is destroyed after it and outlives the views made from it.
    EngineProfile m_profile{EngineTestRoot()};
    std::unique_ptr<FrameFixture> m_fixture;
};

TAVROLIN_ENGINE_TEST_MAIN(CommandsEngineTest)
#include "tst_commands_engine.moc"
