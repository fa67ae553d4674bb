#include "app/browser/frmbrowser.h"
#include "app/platform/twips.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/toolbar.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <memory>
#include <QAccessible>
#include <QAction>
#include <QToolBar>
#include <QtTest>

class ToolBarTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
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

    void stopSetsTheCaptionToTheTitleEvenWhileLoading()
    {
        frmBrowser* form = m_fixture->Open("http://slow.test/");
        FakeWebView* view = FrameFixture::View(form);
        view->CompleteNavigation("http://slow.test/", "Old title");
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
