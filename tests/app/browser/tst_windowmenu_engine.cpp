/*
 * Loads two local pages beside the help window in one frame, tiles the three windows across the
 * full width and opens the Window menu with Alt+W. The pages are written once into a temporary
 * folder, and the fixture's web views run on the profile the test class holds. The order matters:
 * titles come from loaded pages, and the menu entries are later compared with them.
 */
#include "app/browser/documentmenus.h"
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {
const QString kProgramDir = QStringLiteral(TAVROLIN_PROGRAM_DIR);
} // namespace

// The frame on the real engine with three tiled windows and the Window menu
// opened from the keyboard.
class WindowMenuEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        WriteTestPage(m_files.filePath("news.htm"), "お知らせ",
                      "<h1>お知らせ</h1><p>ウィンドウを横に並べて表示しています。</p>");
        WriteTestPage(
            m_files.filePath("sample.htm"), "サンプル ページ",
            "<h1>サンプル ページ</h1><p>ｳｲﾝﾄﾞｳ メニューに開いているウィンドウが並びます。</p>");
    }

    void tiledWindowsWithTheWindowMenuOpen()
    {
        FrameFixture fixture(EngineWebViews(m_profile), kProgramDir);
        Module1& module = fixture.module();
        MDIForm1& frame = fixture.frame();
        module.StartPage = QStringLiteral("about:blank");
        frame.setGeometry(0, 0, 1000, 720);
        QVERIFY(QTest::qWaitForWindowActive(&frame));

        frame.HELP_HELP->trigger();
        // NextWindowUrl carries the address into the new window, so it is set before each
        // NewBrowserWindow call.
        module.NextWindowUrl = QUrl::fromLocalFile(m_files.filePath("news.htm")).toString();
        module.NewBrowserWindow();
        module.NextWindowUrl = QUrl::fromLocalFile(m_files.filePath("sample.htm")).toString();
        module.NewBrowserWindow();
        const QList<QMdiSubWindow*> windows =
            frame.mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 3);
        const QStringList titles = {"Tavrolinのヘルプ", "お知らせ", "サンプル ページ"};
        // Titles are polled because the engine loads pages asynchronously. They match by creation
        // order: help, news, sample.
        for (int i = 0; i < 3; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(windows[i]->windowTitle(), titles[i], kEngineTimeout);

        frame.tbToolBar->findChild<QAction*>("ArrH")->trigger();
        const QSize area = frame.mdiArea()->viewport()->size();
        for (QMdiSubWindow* sub : windows)
            QCOMPARE(sub->width(), area.width());
        // QRect::bottom() is top + height - 1, so a window reaching the lower edge of an area 600
        // pixels high ends at 599.
        QCOMPARE(windows[2]->geometry().bottom(), area.height() - 1);

        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // The second window is made active, so the check mark is expected on entry 2.
        frame.mdiArea()->setActiveSubWindow(windows[1]);
        auto* form = qobject_cast<frmBrowser*>(windows[1]->widget());
        form->brwWebBrowser->widget()->setFocus();
        QMenu* menu = form->Commands()->Menu("Doc_window");
        QTest::keyClick(frame.windowHandle(), Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        QStringList listed;
        // The first five actions are skipped; what follows them is the window list.
        for (const QAction* action : menu->actions().mid(5))
            listed.append((action->isChecked() ? "* " : "") + action->text());
        QCOMPARE(listed,
                 (QStringList{"&1 Tavrolinのヘルプ", "* &2 お知らせ", "&3 サンプル ページ"}));
        menu->close();
    }

private:
    QTemporaryDir m_files;
    EngineProfile m_profile{EngineTestRoot()};
};

TAVROLIN_ENGINE_TEST_MAIN(WindowMenuEngineTest)
#include "tst_windowmenu_engine.moc"
