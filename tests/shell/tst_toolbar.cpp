#include "browser/frmbrowser.h"
#include "favorites/filelist.h"
#include "favorites/frmurl.h"
#include "platform/twips.h"
#include "shell/arrange.h"
#include "shell/mdiform1.h"
#include "shell/module1.h"
#include "shell/toolbar.h"
#include "support/framefixture.h"
#include "support/whenmodal.h"

#include <memory>
#include <QAccessible>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

class ToolBarTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // No button ever reports anything, not even as a warning.
        QTest::failOnWarning(QRegularExpression(".*"));
        m_fixture = std::make_unique<FrameFixture>();
    }
    void cleanup() { m_fixture.reset(); }

    void buttonsAsDesigned()
    {
        struct Row
        {
            QString key;
            QString tip;
            int picture;
        };
        const QList<Row> design = {
            {"", "", 0},
            {"NewDoc", "新規表示", 1},
            {"FileOpen", "開く", 11},
            {"URLOpen", "お気に入りを開く", 12},
            {"", "", 0},
            {"Back", "戻る", 2},
            {"Forward", "進む", 3},
            {"Stop", "中止", 4},
            {"Refresh", "更新", 5},
            {"Home", "ﾎｰﾑ", 6},
            {"Search", "検索", 10},
            {"", "", 0},
            {"ArrC", "重ねて表示", 16},
            {"ArrH", "横に並べて表示", 15},
            {"ArrV", "縦に並べて表示", 14},
        };
        MDIForm1& frame = m_fixture->frame();
        const QList<QAction*> actions = frame.tbToolBar->actions();
        QCOMPARE(actions.size(), design.size());
        for (int i = 0; i < design.size(); ++i) {
            const Row& row = design[i];
            QAction* action = actions[i];
            QCOMPARE(action->isSeparator(), row.key.isEmpty());
            if (row.key.isEmpty())
                continue;
            QCOMPARE(action->objectName(), row.key);
            QCOMPARE(action->toolTip(), row.tip);
            QCOMPARE(action->icon().cacheKey(), frame.imlIcons()[row.picture - 1].cacheKey());
            QWidget* button = frame.tbToolBar->widgetForAction(action);
            QCOMPARE(button->size(), QSize(Twips::ToPixels(360), Twips::ToPixels(345)));
            // Pictures only on the bar, but a name for screen readers.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(accessible->text(QAccessible::Name), row.tip);
        }
    }

    void webViewButtonsActOnTheActiveWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("call");
        QTest::newRow("Back") << "Back"
                              << "GoBack";
        QTest::newRow("Forward") << "Forward"
                                 << "GoForward";
        QTest::newRow("Refresh") << "Refresh"
                                 << "Refresh";
        QTest::newRow("Home") << "Home"
                              << "GoHome";
        QTest::newRow("Search") << "Search"
                                << "GoSearch";
        QTest::newRow("Stop") << "Stop"
                              << "Stop";
    }
    void webViewButtonsActOnTheActiveWindow()
    {
        QFETCH(QString, key);
        QFETCH(QString, call);
        frmBrowser* first = m_fixture->Open("http://one.test/");
        frmBrowser* second = m_fixture->Open("http://two.test/");
        m_fixture->Activate(first);
        QCOMPARE(m_fixture->frame().ActiveForm(), first);
        FakeWebView* active = FrameFixture::View(first);
        FakeWebView* other = FrameFixture::View(second);
        active->calls.clear();
        other->calls.clear();

        Click(key);

        QCOMPARE(active->calls, QStringList{call});
        QVERIFY(other->calls.isEmpty());
        QCOMPARE(m_fixture->Forms().size(), 2);
    }

    void stopSetsTheCaptionToTheTitleEvenWhileLoading()
    {
        frmBrowser* form = m_fixture->Open("http://slow.test/");
        FakeWebView* view = FrameFixture::View(form);
        view->completeNavigation("http://slow.test/", "Old title");
        view->setBusy(true);
        view->setTitle("Half-loaded page");
        Click("Stop");
        QCOMPARE(form->windowTitle(), QString("Half-loaded page"));
        QCOMPARE(form->parentWidget()->windowTitle(), QString("Half-loaded page"));
    }

    void withNoDocumentWindowTheButtonsDoNothing_data()
    {
        QTest::addColumn<QString>("key");
        for (const char* key :
             {"Back", "Forward", "Refresh", "Home", "Search", "Stop", "ArrC", "ArrH", "ArrV"})
            QTest::newRow(key) << key;
    }
    void withNoDocumentWindowTheButtonsDoNothing()
    {
        QFETCH(QString, key);
        const QString before = m_fixture->module().NextWindowUrl;
        Click(key);
        QVERIFY(m_fixture->Forms().isEmpty());
        QVERIFY(m_fixture->views.made.isEmpty());
        QVERIFY(m_fixture->messages.messages.isEmpty());
        QCOMPARE(m_fixture->module().NextWindowUrl, before);
    }

    // Keys are compared exactly; a separator has none.
    void otherKeysDoNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("separator") << "";
        QTest::newRow("lower case") << "back";
        QTest::newRow("upper case") << "NEWDOC";
        QTest::newRow("trailing blank") << "Stop ";
        QTest::newRow("unknown") << "Print";
    }
    void otherKeysDoNothing()
    {
        QFETCH(QString, key);
        frmBrowser* form = m_fixture->Open("http://one.test/");
        form->setWindowTitle("Caption");
        FrameFixture::View(form)->setTitle("Title");
        FrameFixture::View(form)->calls.clear();
        m_fixture->frame().ToolBarCommands()->tbToolBar_ButtonClick(key);
        QVERIFY(FrameFixture::View(form)->calls.isEmpty());
        QCOMPARE(m_fixture->Forms().size(), 1);
        QCOMPARE(form->windowTitle(), QString("Caption"));
        QVERIFY(m_fixture->messages.messages.isEmpty());
    }

    void separatorsDoNothing()
    {
        m_fixture->Open("http://one.test/");
        FrameFixture::View(m_fixture->Forms()[0])->calls.clear();
        for (QAction* action : m_fixture->frame().tbToolBar->actions()) {
            if (action->isSeparator())
                action->trigger();
        }
        QCOMPARE(m_fixture->Forms().size(), 1);
        QVERIFY(FrameFixture::View(m_fixture->Forms()[0])->calls.isEmpty());
    }

    // The toolbar's NewDoc always opens the start page; the File menu's new
    // item opens whatever was handed over last.
    void newDocResetsNextWindowUrlWhileFileNewReusesIt()
    {
        Module1& module = m_fixture->module();
        module.NextWindowUrl = "/home/user/last.htm";
        Click("NewDoc");
        QCOMPARE(module.NextWindowUrl, QString(FrameFixture::kStartPage));
        QCOMPARE(m_fixture->Opened(), QStringList{FrameFixture::kStartPage});

        module.NextWindowUrl = "/home/user/last.htm";
        m_fixture->frame().File_new->trigger();
        QCOMPARE(module.NextWindowUrl, QString("/home/user/last.htm"));
        QCOMPARE(m_fixture->Opened(),
                 (QStringList{FrameFixture::kStartPage, "/home/user/last.htm"}));
    }

    void fileOpenOpensTheChosenFile()
    {
        m_fixture->files.answers = {QString("/home/user/page.htm"), std::nullopt};
        Click("FileOpen");
        QCOMPARE(m_fixture->Opened(), QStringList{"/home/user/page.htm"});
        Click("FileOpen");
        QCOMPARE(m_fixture->files.shown.size(), 2);
        QCOMPARE(m_fixture->Opened(), QStringList{"/home/user/page.htm"});
        QVERIFY(m_fixture->messages.messages.isEmpty());
    }

    void urlOpenRunsTheFavouritesCommand()
    {
        bool seen = false;
        WhenModal<frmURL>([](frmURL& dialog) { dialog.Command1->click(); }, &seen);
        Click("URLOpen");
        QVERIFY(seen);
        QVERIFY(m_fixture->Forms().isEmpty());

        WhenModal<frmURL>([](frmURL& dialog) {
            dialog.File1->setCurrentRow(0);
            dialog.Command2->click();
        });
        Click("URLOpen");
        QCOMPARE(m_fixture->Opened(), QStringList{FrameFixture::kFavorite});
    }

    void arrangementButtonsArrangeTheWindows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("ArrC") << "ArrC";
        QTest::newRow("ArrH") << "ArrH";
        QTest::newRow("ArrV") << "ArrV";
    }
    void arrangementButtonsArrangeTheWindows()
    {
        QFETCH(QString, key);
        for (int i = 0; i < 3; ++i)
            m_fixture->Open("http://one.test/");
        QMdiArea* area = m_fixture->frame().mdiArea();
        const QSize size = area->viewport()->size();
        Click(key);
        const QList<QMdiSubWindow*> windows =
            area->subWindowList(key == "ArrC" ? QMdiArea::StackingOrder : QMdiArea::CreationOrder);
        QList<QRect> cells;
        if (key == "ArrH")
            cells = Arrangement::Rows(size, 3);
        else if (key == "ArrV")
            cells = Arrangement::Columns(size, 3);
        else
            cells = Arrangement::Cascaded(size, 3, windows[1]->x() - windows[0]->x());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(windows[i]->geometry(), cells[i]);
        QVERIFY(windows[1]->geometry() != windows[0]->geometry());
    }

private:
    void Click(const QString& key)
    {
        auto* action = m_fixture->frame().tbToolBar->findChild<QAction*>(key);
        QVERIFY2(action, qPrintable(key));
        action->trigger();
    }

    std::unique_ptr<FrameFixture> m_fixture;
};

QTEST_MAIN(ToolBarTest)
#include "tst_toolbar.moc"
