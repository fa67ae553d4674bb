/*
 * Triggers the frame's commands by item name and checks what each one does. A row of
 * commandDoesWhatItShould_data pairs a source and an item with an Effect and its argument; the
 * test method opens two windows, activates one, gets the QAction from Find, and lets the Effect
 * choose the checks. A FrameFixture made anew for each row supplies the frame, the answers of the
 * file dialog and the record of web view calls and messages. A separate table checks
 * HelpPageAddress without triggering anything.
 */
#include "app/browser/documentmenus.h"
#include "app/browser/frmbrowser.h"
#include "app/favorites/filelist.h"
#include "app/favorites/frmurl.h"
#include "app/platform/arrange.h"
#include "app/shell/framecommands.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/platform/settings.h"
#include "support/app/framefixture.h"
#include "support/app/whenmodal.h"
#include "support/core/warnings.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

// The frame's menu items, the document window's menu items and the toolbar's
// buttons that run the same kinds of command, each with what it does.
namespace {

// Decides both where Find looks for the action and which of the two windows is active when it is
// triggered.
enum class Source
{
    FrameMenu,
    DocumentMenu,
    ToolBar
};

enum class Effect
{
    // A new window at `argument`, which NextWindowUrl holds afterwards.
    OpensWindow,
    // The open-file dialog, then a window at the file chosen; none when the
    // dialog is cancelled.
    AsksForAFile,
    // The favourites dialog, where an entry is "chosen" or the dialog
    // "closed": a window at the entry, or none.
    OpensFavourite,
    // The modal dialog of class `argument`, gone once the command returns.
    ShowsDialog,
    // Call `argument` on the web view of the window it belongs to (document
    // menus) or of the active window (toolbar), even with another active.
    CallsWebView,
    // Arranges the windows by mode `argument`.
    Arranges
};

// Put into NextWindowUrl before each command, so a window at this address shows that the command
// used what was handed over last.
const QString kLast = QStringLiteral("/home/user/last.htm");
// Differs from kLast, so a window here can only come from the file dialog's answer.
const QString kFile = QStringLiteral("/home/user/page.htm");

// Spelled out instead of calling HelpPageAddress, so the expected address does not rest on the
// function that helpPageAddress tests.
QString HelpPage()
{
    return QStringLiteral("file:%1/index.htm").arg(FrameFixture::kApplicationDir);
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the enums in a QVariant. The macro has to stand outside
// any namespace and ahead of the first use of the types as columns.
Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(Effect)

class CommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row, so windows, recorded calls and messages of one row cannot reach
    // the next.
    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>();
    }
    void cleanup() { m_fixture.reset(); }

    void helpPageAddress_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("address");
        QTest::newRow("installed") << "/usr/lib/tavrolin"
                                   << "file:/usr/lib/tavrolin/index.htm";
        // The address is plain text: blanks and Japanese characters stay as they are, without
        // percent-encoding.
        QTest::newRow("blank in a folder name") << "/opt/my apps"
                                                << "file:/opt/my apps/index.htm";
        QTest::newRow("Japanese folder") << "/home/太郎/bin"
                                         << "file:/home/太郎/bin/index.htm";
        // Not file://index.htm, which names a host.
        QTest::newRow("root") << "/"
                              << "file:/index.htm";
    }
    void helpPageAddress()
    {
        QFETCH(QString, folder);
        QFETCH(QString, address);
        QCOMPARE(HelpPageAddress(folder), address);
    }

    void commandDoesWhatItShould_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QString>("item");
        QTest::addColumn<Effect>("effect");
        QTest::addColumn<QString>("argument");
        // The tag joins source, item and argument, which keeps "toolbar URLOpen chosen" apart from
        // "toolbar URLOpen closed". Without an argument the blank before it goes too, as in
        // "toolbar FileOpen".
        const auto row = [](Source source, const char* item, Effect effect,
                            const QString& argument = QString()) {
            const char* where = source == Source::FrameMenu      ? "frame menu"
                                : source == Source::DocumentMenu ? "document menu"
                                                                 : "toolbar";
            QTest::addRow("%s %s%s%s", where, item, argument.isEmpty() ? "" : " ",
                          qPrintable(argument))
                << source << QString(item) << effect << argument;
        };
        using S = Source;
        using E = Effect;
        // "new" from a menu opens what was handed over last; the toolbar's
        // NewDoc always the start page. The help pages stay handed over.
        row(S::FrameMenu, "File_new", E::OpensWindow, kLast);
        row(S::DocumentMenu, "DocFile_new", E::OpensWindow, kLast);
        row(S::ToolBar, "NewDoc", E::OpensWindow, FrameFixture::kStartPage);
        row(S::FrameMenu, "HELP_HELP", E::OpensWindow, HelpPage());
        row(S::DocumentMenu, "HELP_HOWTO", E::OpensWindow, HelpPage());
        row(S::DocumentMenu, "HELP_SUPPORT", E::OpensWindow,
            ProductHomePage(FrameFixture::kApplicationDir));

        row(S::FrameMenu, "File_Open", E::AsksForAFile);
        row(S::DocumentMenu, "DocFile_Open", E::AsksForAFile);
        row(S::ToolBar, "FileOpen", E::AsksForAFile);

        row(S::FrameMenu, "File_Okiniiri", E::OpensFavourite, "chosen");
        row(S::FrameMenu, "File_Okiniiri", E::OpensFavourite, "closed");
        row(S::DocumentMenu, "DocFile_Okiniiri", E::OpensFavourite, "chosen");
        row(S::DocumentMenu, "DocFile_Okiniiri", E::OpensFavourite, "closed");
        row(S::ToolBar, "URLOpen", E::OpensFavourite, "chosen");
        row(S::ToolBar, "URLOpen", E::OpensFavourite, "closed");

        row(S::FrameMenu, "OPTION_SETTING", E::ShowsDialog, "frmOptions");
        row(S::FrameMenu, "Main_About", E::ShowsDialog, "frmAbout");
        row(S::DocumentMenu, "OPTION_SETTING", E::ShowsDialog, "frmOptions");
        row(S::DocumentMenu, "HELP_ABOUT", E::ShowsDialog, "frmAbout");

        // Document menu item, toolbar button, and the call that both must make on the view. Six
        // entries give twelve rows.
        const char* const viewCalls[][3] = {
            {"EDIT_BACK", "Back", "GoBack"},       {"EDIT_NEXTPAGE", "Forward", "GoForward"},
            {"EDIT_READSTOP", "Stop", "Stop"},     {"DISP_HOME", "Home", "GoHome"},
            {"DISP_SEARCH", "Search", "GoSearch"}, {"DISPLAY_UPDATE", "Refresh", "Refresh"},
        };
        for (const auto& call : viewCalls) {
            row(S::DocumentMenu, call[0], E::CallsWebView, call[2]);
            row(S::ToolBar, call[1], E::CallsWebView, call[2]);
        }

        // The mode travels as text because the argument column is a QString; the Arranges case
        // turns it back with toInt.
        row(S::DocumentMenu, "Window_Cascade", E::Arranges, "0");
        row(S::DocumentMenu, "Windows_High", E::Arranges, "1");
        row(S::DocumentMenu, "Window_Visi", E::Arranges, "2");
        row(S::ToolBar, "ArrC", E::Arranges, "0");
        row(S::ToolBar, "ArrH", E::Arranges, "1");
        row(S::ToolBar, "ArrV", E::Arranges, "2");
    }
    void commandDoesWhatItShould()
    {
        QFETCH(Source, source);
        QFETCH(QString, item);
        QFETCH(Effect, effect);
        QFETCH(QString, argument);
        frmBrowser* other = m_fixture->Open("http://other.test/");
        frmBrowser* own = m_fixture->Open("http://own.test/");
        // Drops whatever opening the windows recorded, so the exact comparison of calls sees only
        // those of the command.
        FrameFixture::View(own)->calls.clear();
        FrameFixture::View(other)->calls.clear();
        // A document window's items act on their own window, the toolbar on
        // the active one.
        m_fixture->Activate(source == Source::DocumentMenu ? other : own);
        m_fixture->module().NextWindowUrl = kLast;
        // The fixture's list also holds the addresses opened so far. Cutting them off with
        // mid(before) makes an empty result mean that the command opened nothing.
        const int before = m_fixture->Opened().size();
        const auto opened = [&] {
            return m_fixture->Opened().mid(before);
        };
        // An unknown name gives null, which ends the row here before anything is triggered.
        QAction* action = Find(source, own, item);
        QVERIFY(action);

        switch (effect) {
        case Effect::OpensWindow:
            action->trigger();
            QCOMPARE(opened(), QStringList{argument});
            QCOMPARE(m_fixture->module().NextWindowUrl, argument);
            break;
        case Effect::AsksForAFile:
            // One answer for each trigger: the first picks kFile, the second cancels. Two dialogs
            // shown but one window opened proves that cancelling opens none.
            m_fixture->files.answers = {kFile, std::nullopt};
            action->trigger();
            action->trigger();
            QCOMPARE(m_fixture->files.shown.size(), 2);
            QCOMPARE(opened(), QStringList{kFile});
            break;
        case Effect::OpensFavourite: {
            const bool choose = argument == QLatin1String("chosen");
            bool seen = false;
            // Has to be set up before the trigger, which does not return until the modal dialog is
            // closed.
            WhenModal<frmURL>(
                [choose](frmURL& dialog) {
                    // An entry is selected in the "closed" rows too, so they show that a selection
                    // alone opens no window.
                    dialog.File1->setCurrentRow(0);
                    (choose ? dialog.Command2 : dialog.Command1)->click();
                },
                &seen);
            action->trigger();
            // Without this check a command that shows no dialog at all would pass the "closed"
            // rows, where no new window is expected.
            QVERIFY(seen);
            QCOMPARE(opened(), choose ? QStringList{FrameFixture::kFavorite} : QStringList{});
            break;
        }
        case Effect::ShowsDialog: {
            QString shown;
            // Takes whichever modal widget comes and notes its class, so a wrong dialog appears by
            // name in the comparison. Closing it lets the trigger return; with no dialog, `shown`
            // stays empty and the row fails.
            WhenModalWidget([&shown](QWidget* modal) {
                shown = modal->metaObject()->className();
                modal->close();
            });
            action->trigger();
            QCOMPARE(shown, argument);
            // The list includes hidden widgets, so a dialog that was closed but not deleted is
            // found as well.
            const QWidgetList windows = QApplication::topLevelWidgets();
            QVERIFY(std::none_of(windows.begin(), windows.end(), [&argument](QWidget* w) {
                return w->metaObject()->className() == argument;
            }));
            QVERIFY(opened().isEmpty());
            break;
        }
        case Effect::CallsWebView:
            action->trigger();
            // Exactly one call is allowed, so a command that runs twice fails. For a document menu
            // `other` is the active window, and its empty list shows that the command did not
            // follow the activation.
            QCOMPARE(FrameFixture::View(own)->calls, QStringList{argument});
            QVERIFY(FrameFixture::View(other)->calls.isEmpty());
            QVERIFY(opened().isEmpty());
            break;
        case Effect::Arranges: {
            m_fixture->Open("http://third.test/");
            QMdiArea* area = m_fixture->frame().mdiArea();
            const QSize size = area->viewport()->size();
            action->trigger();
            const int mode = argument.toInt();
            // The order must match that of the computed cells: stacking order, bottom window
            // first, for a cascade, and the order of creation for tiling.
            const QList<QMdiSubWindow*> windows = area->subWindowList(
                mode == Arrangement::Cascade ? QMdiArea::StackingOrder : QMdiArea::CreationOrder);
            QCOMPARE(windows.size(), 3);
            // The step of the cascade is measured from the first two windows and handed to
            // Cascaded, so the comparison checks an even cascade, not a particular step.
            const QList<QRect> cells =
                mode == Arrangement::Cascade
                    ? Arrangement::Cascaded(size, 3, windows[1]->x() - windows[0]->x())
                : mode == Arrangement::TileHorizontally ? Arrangement::Rows(size, 3)
                                                        : Arrangement::Columns(size, 3);
            for (int i = 0; i < 3; ++i)
                QCOMPARE(windows[i]->geometry(), cells[i]);
            // Windows all lying on one spot would give a measured step of 0, which the comparison
            // with Cascaded might accept; this rules that out.
            QVERIFY(windows[1]->geometry() != windows[0]->geometry());
            break;
        }
        }
        // Reached by every effect: no command may bring up a message.
        QVERIFY(m_fixture->messages.messages.isEmpty());
    }

private:
    // Gives null when nothing has the name. Only the document menu uses `own`: its item comes from
    // that window's own commands, whichever window is active.
    QAction* Find(Source source, frmBrowser* own, const QString& item)
    {
        switch (source) {
        case Source::FrameMenu:
            for (QMenu* menu : m_fixture->frame().FrameMenus()) {
                if (QAction* action = menu->findChild<QAction*>(item))
                    return action;
            }
            return nullptr;
        case Source::DocumentMenu:
            return own->Commands()->Item(item);
        case Source::ToolBar:
            return m_fixture->frame().tbToolBar->findChild<QAction*>(item);
        }
        // Not reached with the three values above; it gives the function a return on every path.
        return nullptr;
    }

    std::unique_ptr<FrameFixture> m_fixture;
};

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
