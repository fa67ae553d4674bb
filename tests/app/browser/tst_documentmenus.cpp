/*
 * Compares a document window's menus with a table of expected captions and keys, then works them
 * by mouse, keyboard and direct triggers. The pages are fakes that record the calls made on them,
 * so a test can check which command arrived and in which window. Two documents are open in each
 * test: m_form is the one under test, and m_other shows whether a command went astray. The helpers
 * at the end move the focus and read the window list from the opened menu.
 */
#include "app/browser/documentmenus.h"
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <memory>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace {
// One expected entry, in menu order. An empty shortcut stands for an entry without one.
struct Item
{
    QString name;
    QString caption; // empty for a separator
    QString shortcut;
};
// `enabled` is the state of the title in the menu bar, not of the entries below it: Doc_Edit is
// false here although its entries are enabled.
struct Menu
{
    QString name;
    QString caption;
    bool enabled;
    QList<Item> items;
};

// Captions, access keys and shortcuts exactly as the window shows them.
const QList<Menu> kDesign = {
    {"DocMain_File",
     "ﾌｧｲﾙ(&F)",
     true,
     {{"DocFile_new", "新規表示(&N)", "Ctrl+N"},
      {"DocFile_Open", "開く(&O)", ""},
      {"DocFile_Okiniiri", "お気に入りを開く(&L)", ""},
      {"LIe", "", ""},
      {"Docfile_Close", "閉じる(&C)", ""}}},
    {"Doc_Edit",
     "編集(E)",
     false,
     {{"File_cut", "切り取り(&X)", "Ctrl+X"},
      {"Edit_Copy", "ｺﾋﾟｰ(&C)", "Ctrl+C"},
      {"Edit_Paste", "貼り付け(&P)", "Ctrl+V"},
      {"LINE", "", ""},
      {"Edit_all", "すべて選択(&A)", "Ctrl+A"}}},
    {"Doc_Disp",
     "表示(&V)",
     true,
     {{"LINE2", "", ""},
      {"EDIT_BACK", "Pageを戻る(&R)", "Ctrl+R"},
      {"EDIT_NEXTPAGE", "Pageを進む(&N)", "Ctrl+T"},
      {"EDIT_READSTOP", "読込を中止(&S)", "Ctrl+S"},
      {"DISP_HOME", "ﾎｰﾑﾍﾟｰｼﾞに移動(&H)", ""},
      {"DISP_SEARCH", "検索ﾍﾟｰｼﾞに移動(&S)", ""},
      {"LINE4", "", ""},
      {"DISPLAY_UPDATE", "最新情報に更新する(&U)", "F5"}}},
    {"MAIN_Option", "ｵﾌﾟｼｮﾝ(&O)", true, {{"OPTION_SETTING", "動作設定(&S)", ""}}},
    {"Doc_window",
     "ｳｲﾝﾄﾞｳ(&W)",
     true,
     {{"Window_Cascade", "重ねて表示(&C)", ""},
      {"Windows_High", "上下に並べて表示(&H)", ""},
      {"Window_Visi", "左右に並べて表示(&V)", ""},
      {"Window_Icon", "ｱｲｺﾝ整列(&A)", ""}}},
    {"Doc_Help",
     "ﾍﾙﾌﾟ(&H)",
     true,
     {{"HELP_HOWTO", "TAVROLINのヘルプ(&H)", ""},
      {"HELP_SUPPORT", "Tavrolinのｻﾎﾟｰﾄﾎｰﾑﾍﾟｰｼﾞ(&I)", ""},
      {"HELP_ABOUT", "ﾊﾞｰｼﾞｮﾝ情報(&A)", ""}}},
};
} // namespace

class DocumentMenusTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>();
        // The order matters: the window list numbers m_other 1 and m_form 2, and m_form, opened
        // last, starts as the active window.
        m_other = m_fixture->Open("http://other.test/");
        m_form = m_fixture->Open("http://page.test/");
        // Opening the windows may already have recorded calls. Emptying both lists lets the tests
        // compare them with just what their own commands cause.
        View()->calls.clear();
        View(m_other)->calls.clear();
    }
    void cleanup() { m_fixture.reset(); }

    void menusAsDesigned()
    {
        const QList<QMenu*>& menus = m_form->Menus();
        // The sizes are compared before the loop indexes both lists, so a missing menu fails here
        // and does not read past the end.
        QCOMPARE(menus.size(), kDesign.size());
        for (int m = 0; m < kDesign.size(); ++m) {
            const Menu& design = kDesign[m];
            QMenu* menu = menus[m];
            QCOMPARE(menu->objectName(), design.name);
            QCOMPARE(menu->title(), design.caption);
            QCOMPARE(menu->menuAction()->isEnabled(), design.enabled);
            const QList<QAction*> actions = menu->actions();
            QCOMPARE(actions.size(), design.items.size());
            for (int i = 0; i < actions.size(); ++i) {
                const Item& item = design.items[i];
                QCOMPARE(actions[i]->objectName(), item.name);
                QCOMPARE(actions[i]->isSeparator(), item.caption.isEmpty());
                QCOMPARE(actions[i]->text(), item.caption);
                // An empty text gives an empty key sequence, which equals that of an action
                // without a shortcut, so entries with and without keys pass through the same
                // check.
                QCOMPARE(actions[i]->shortcut(), QKeySequence(item.shortcut));
                // This covers the entries of the Edit menu too, whose title is disabled.
                QVERIFY(actions[i]->isEnabled());
            }
        }
        // The active window's menus are the ones in the frame's bar.
        QList<QAction*> bar;
        for (QMenu* menu : menus)
            bar.append(menu->menuAction());
        // Compares the actions themselves and their order, so menus of the same look from the
        // other document would not pass.
        QCOMPARE(m_fixture->frame().menuBar()->actions(), bar);
    }

    void theEditMenuCannotBeOpened()
    {
        QMenuBar* bar = m_fixture->frame().menuBar();
        QMenu* edit = Commands()->Menu("Doc_Edit");
        // The click goes to the middle of the title as laid out in the bar, where a user would
        // press.
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(edit->menuAction()).center());
        QVERIFY(!edit->isVisible());
        // Moving along the bar from the File menu passes over it.
        QMenu* file = Commands()->Menu("DocMain_File");
        // Opens the File menu as if chosen in the bar. Right then has to land on Doc_Disp, the
        // third menu, because the second one is disabled.
        bar->setActiveAction(file->menuAction());
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_Right);
        QTRY_VERIFY(Commands()->Menu("Doc_Disp")->isVisible());
        QVERIFY(!edit->isVisible());
        // An open popup holds the mouse and the keyboard, so it is closed before the test ends.
        Commands()->Menu("Doc_Disp")->close();
    }

    void stopSetsTheCaptionToTheTitle()
    {
        // Ends a navigation with the title Before, so that a caption left as it was would differ
        // from the title expected after the stop command.
        View()->CompleteNavigation("http://page.test/", "Before");
        View()->setBusy(true);
        View()->setTitle("While loading");
        Commands()->Item("EDIT_READSTOP")->trigger();
        QCOMPARE(m_form->windowTitle(), QString("While loading"));
        // Nothing loading: the caption still follows the title.
        View()->setBusy(false);
        View()->setTitle("Idle");
        Commands()->Item("EDIT_READSTOP")->trigger();
        QCOMPARE(m_form->windowTitle(), QString("Idle"));
    }

    void shortcutsWorkWhereverTheFocusIsInTheWindow_data()
    {
        QTest::addColumn<bool>("inPage");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("call");
        // Two places for the focus times four shortcuts make eight rows. The row "page Ctrl+R",
        // for example, puts the focus in the page and expects the single call GoBack.
        for (bool inPage : {false, true}) {
            const char* where = inPage ? "page" : "address box";
            QTest::addRow("%s Ctrl+R", where) << inPage << QKeySequence("Ctrl+R") << "GoBack";
            QTest::addRow("%s Ctrl+T", where) << inPage << QKeySequence("Ctrl+T") << "GoForward";
            QTest::addRow("%s Ctrl+S", where) << inPage << QKeySequence("Ctrl+S") << "Stop";
            QTest::addRow("%s F5", where) << inPage << QKeySequence("F5") << "Refresh";
        }
    }
    void shortcutsWorkWhereverTheFocusIsInTheWindow()
    {
        QFETCH(bool, inPage);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, call);
        QWidget* target = Focus(m_form, inPage);
        QTest::keySequence(target, keys);
        // Compares the whole list, so a shortcut handled twice fails just like one that is not
        // handled at all.
        QCOMPARE(View()->calls, QStringList{call});
        // The other window's shortcuts are not taken.
        QVERIFY(View(m_other)->calls.isEmpty());
    }

    void closeClosesItsOwnWindow()
    {
        // A QPointer becomes null when its object is deleted, which lets the test see the deletion
        // without touching the window.
        QPointer<frmBrowser> form = m_form;
        // The other window is active when the command of m_form is triggered. A command that
        // closed the active window instead of its own would remove m_other and fail the next
        // check.
        m_fixture->Activate(m_other);
        Commands()->Item("Docfile_Close")->trigger();
        QCOMPARE(m_fixture->Forms(), QList<frmBrowser*>{m_other});
        // The form has left the list of open windows at once, but the object itself may be deleted
        // later from the event loop, so this is waited for.
        QTRY_VERIFY(!form);
        // From here on the menus are asked of m_other, since m_form now points at a deleted
        // window.
        QCOMPARE(m_fixture->frame().menuBar()->actions().first(),
                 m_other->Commands()->Menu("DocMain_File")->menuAction());
    }

    void iconsLineUpAlongTheBottom()
    {
        auto* first = qobject_cast<QMdiSubWindow*>(m_other->parentWidget());
        auto* second = qobject_cast<QMdiSubWindow*>(m_form->parentWidget());
        first->showMinimized();
        second->showMinimized();
        // The first icon starts to the right of the second, at 200 against 20, so the expected
        // result cannot come from keeping their left-to-right places.
        first->move(200, 10);
        second->move(20, 90);
        Commands()->Item("Window_Icon")->trigger();
        const QRect area = m_fixture->frame().mdiArea()->viewport()->rect();
        QCOMPARE(first->geometry().bottomLeft(), area.bottomLeft());
        QCOMPARE(second->geometry().bottom(), area.bottom());
        // The first icon starts at 0, so the second begins where it ends: with a first icon 160
        // wide, at x = 160.
        QCOMPARE(second->x(), first->width());
    }

    // Ctrl+X, C, V and A act on the address box when it has the focus, and
    // on the page otherwise.
    void editKeysInTheAddressBox()
    {
        QLineEdit* line = m_form->cboAddress->lineEdit();
        QWidget* box = Focus(m_form, false);
        // setText() leaves nothing selected, so the selection checked next comes from Ctrl+A.
        line->setText("http://typed.test/");
        QTest::keySequence(box, QKeySequence("Ctrl+A"));
        QCOMPARE(line->selectedText(), QString("http://typed.test/"));
        QTest::keySequence(box, QKeySequence("Ctrl+X"));
        QCOMPARE(QApplication::clipboard()->text(), QString("http://typed.test/"));
        QCOMPARE(line->text(), QString());
        QTest::keySequence(box, QKeySequence("Ctrl+V"));
        // After the first paste the cursor stands behind the inserted text, so the second one
        // appends and the address appears twice.
        QTest::keySequence(box, QKeySequence("Ctrl+V"));
        QCOMPARE(line->text(), QString("http://typed.test/http://typed.test/"));
        // The commands themselves, as the shortcuts reach them where the box
        // does not take the keys first.
        line->setText("http://other.test/");
        // Nothing may be selected beforehand, or the check would pass without Edit_all having done
        // anything.
        line->deselect();
        Commands()->Item("Edit_all")->trigger();
        QCOMPARE(line->selectedText(), QString("http://other.test/"));
        Commands()->Item("File_cut")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("http://other.test/"));
        QCOMPARE(line->text(), QString());
        Commands()->Item("Edit_Paste")->trigger();
        line->selectAll();
        // The clipboard still holds this same address from the cut. It is emptied so that only the
        // copy can put it back.
        QApplication::clipboard()->clear();
        Commands()->Item("Edit_Copy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("http://other.test/"));
        // None of the edit commands may have reached the page while the box had the focus.
        QVERIFY(View()->calls.isEmpty());
    }

    void editKeysInThePage()
    {
        QWidget* page = Focus(m_form, true);
        View()->setSelectedText("selected words");
        QTest::keySequence(page, QKeySequence("Ctrl+C"));
        QCOMPARE(QApplication::clipboard()->text(), QString("selected words"));
        // Copying only reads the selected text, so the fake view records no call for it.
        QVERIFY(View()->calls.isEmpty());
        QTest::keySequence(page, QKeySequence("Ctrl+A"));
        // The clipboard still holds "selected words" from the copy, which is the text the paste is
        // expected to insert.
        QTest::keySequence(page, QKeySequence("Ctrl+V"));
        View()->setSelectedText("cut me");
        QTest::keySequence(page, QKeySequence("Ctrl+X"));
        QCOMPARE(QApplication::clipboard()->text(), QString("cut me"));
        // In order: Ctrl+A, the paste of the copied words, and the cut, which puts the selection
        // on the clipboard and then replaces it with nothing. The copy leaves no entry.
        QCOMPARE(View()->calls,
                 (QStringList{"SelectAll", "SetSelText:selected words", "SetSelText:"}));
        QVERIFY(View(m_other)->calls.isEmpty());
    }

    void windowMenuListsTheOpenWindows()
    {
        m_other->setWindowTitle("Other & Co");
        m_form->setWindowTitle("Page");
        m_fixture->Activate(m_form);
        // The number is the access key, hence "&1". An ampersand in a caption is doubled so that
        // the menu shows it instead of taking the next letter as a key: "Other & Co" becomes
        // "Other && Co".
        QCOMPARE(WindowList(), (QStringList{"&1 Other && Co", "*&2 Page"}));

        // It follows a third window, a new caption and the active window.
        frmBrowser* third = m_fixture->Open("http://third.test/");
        third->setWindowTitle("Third");
        m_form->setWindowTitle("Renamed");
        // The mark moves to the third entry because opening a window also activates it.
        QCOMPARE(WindowList(), (QStringList{"&1 Other && Co", "&2 Renamed", "*&3 Third"}));

        // Choosing an entry activates that window.
        QMenu* menu = m_form->Commands()->Menu("Doc_window");
        menu->popup(QPoint(0, 0));
        // Entries 0 to 3 are the menu's own, 4 is the separator, and 5 is the first window, which
        // is m_other.
        menu->actions()[5]->trigger();
        menu->close();
        QCOMPARE(m_fixture->frame().ActiveForm(), m_other);

        // And a window that closed is gone from it.
        third->parentWidget()->close();
        // m_other keeps the mark, since choosing it made it the active window and the one that
        // closed was not.
        QCOMPARE(WindowList(), (QStringList{"*&1 Other && Co", "&2 Renamed"}));
    }

private:
    // Asks m_form each time, so it must not be called once a test has closed that window.
    DocumentMenus* Commands() const { return m_form->Commands(); }
    // Without an argument it gives the view of m_form, the window under test.
    FakeWebView* View(frmBrowser* form = nullptr) const
    {
        return FrameFixture::View(form ? form : m_form);
    }
    // Gives the focus to the address box or the page of `form`.
    QWidget* Focus(frmBrowser* form, bool page)
    {
        // Activating a window can itself move the focus, so this comes before setFocus().
        m_fixture->Activate(form);
        // The box's line edit passes its focus on to the box.
        QWidget* target = page ? form->brwWebBrowser->widget() : form->cboAddress;
        target->setFocus();
        // QVERIFY leaves a function without a value and so cannot be used in one that returns a
        // pointer; a warning reports the failure instead.
        if (QApplication::focusWidget() != target)
            qWarning("focus did not move");
        return target;
    }
    // The window list below the Window menu's own items as it shows when
    // opened from `m_form`; "*" marks the checked entry.
    QStringList WindowList()
    {
        QMenu* menu = m_form->Commands()->Menu("Doc_window");
        // The entries are read while the menu is open, so what is compared is the list a user
        // would see at that moment.
        menu->popup(QPoint(0, 0));
        QStringList list;
        const QList<QAction*> actions = menu->actions();
        // Starts behind the four entries that kDesign gives for Doc_window. An entry added to that
        // menu moves this index and the 5 used when a window is chosen.
        for (int i = 4; i < actions.size(); ++i) {
            if (i == 4) {
                if (!actions[i]->isSeparator())
                    qWarning("no separator above the window list");
                continue;
            }
            list.append((actions[i]->isChecked() ? "*" : "") + actions[i]->text());
        }
        menu->close();
        return list;
    }

    std::unique_ptr<FrameFixture> m_fixture;
    // Both pointers are set anew by init() and are good only until their window closes or
    // cleanup() drops the fixture.
    frmBrowser* m_form = nullptr;
    frmBrowser* m_other = nullptr;
};

QTEST_MAIN(DocumentMenusTest)
#include "tst_documentmenus.moc"
