/*
 * Gives the frame its window commands as QActions with shortcuts, built from one table and each
 * connected to one member. It also keeps the addresses of closed windows: Closed adds to the list
 * and ReopenClosedWindow takes the newest back. The history and downloads windows are made on
 * first use and shown again later. FRAME_NEW_WINDOW is enabled only while the area is empty, which
 * is checked after each activation change.
 */
#include "app/shell/windowcommands.h"

#include "app/browser/downloadswindow.h"
#include "app/browser/frmbrowser.h"
#include "app/platform/sharedstate.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/toolbar.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

struct CommandSpec
{
    const char* name;
    // Decoded as UTF-8, while name and shortcuts are read as Latin-1 and have to stay within it.
    const char* caption;
    // Separated by ';'.
    const char* shortcuts;
    // The table stands outside the class, so a handler named in it has to be public.
    void (WindowCommands::*handler)();
};

const CommandSpec kCommands[] = {
    {"FRAME_PRIVATE_WINDOW", "プライベートウィンドウ", "Ctrl+Shift+N",
     &WindowCommands::NewPrivateWindow},
    {"FRAME_REOPEN_WINDOW", "閉じたウィンドウを開き直す", "Ctrl+Shift+T",
     &WindowCommands::ReopenClosedWindow},
    {"FRAME_HISTORY", "履歴", "Ctrl+H", &WindowCommands::ShowHistory},
    {"FRAME_CLOSE_WINDOW", "ウィンドウを閉じる", "Ctrl+F4;Ctrl+W",
     &WindowCommands::CloseActiveWindow},
    // Shift+Tab comes as Backtab from the keyboard.
    {"FRAME_NEXT_WINDOW", "次のウィンドウ", "Ctrl+Tab;Ctrl+F6", &WindowCommands::NextWindow},
    {"FRAME_PREVIOUS_WINDOW", "前のウィンドウ", "Ctrl+Shift+Tab;Ctrl+Shift+Backtab;Ctrl+Shift+F6",
     &WindowCommands::PreviousWindow},
    // The document windows' own Ctrl+N takes over once one is open.
    {"FRAME_NEW_WINDOW", "新規表示", "Ctrl+N", &WindowCommands::NewWindowOnEmptyFrame},
    {"FRAME_DOWNLOADS", "ダウンロード一覧", "Ctrl+J", &WindowCommands::ShowDownloads},
};

} // namespace

WindowCommands::WindowCommands(Module1& module, MDIForm1& frame)
    : QObject(&frame), m_module(module), m_frame(frame)
{
    for (const CommandSpec& row : kCommands) {
        auto* action = new QAction(QString::fromUtf8(row.caption), &m_frame);
        action->setObjectName(QString::fromLatin1(row.name));
        // "Ctrl+F4;Ctrl+W" becomes two separate sequences, and either one triggers the action.
        QList<QKeySequence> keys;
        for (const QString& key : QString::fromLatin1(row.shortcuts).split(u';'))
            keys.append(QKeySequence(key));
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, row.handler);
        // Being the action's parent is not enough: its shortcuts work only once it is added to a
        // widget.
        m_frame.addAction(action);
        m_actions.append(action);
    }
    // Activation changes as windows open and close; the list is known after.
    connect(m_frame.mdiArea(), &QMdiArea::subWindowActivated, this,
            [this] { QTimer::singleShot(0, this, &WindowCommands::UpdateNewWindowKey); });
}

// The action starts out enabled, which suits a frame that has no document window yet.
void WindowCommands::UpdateNewWindowKey()
{
    // Two actions on one key would both be refused as ambiguous.
    if (QAction* key = Action(QStringLiteral("FRAME_NEW_WINDOW")))
        key->setEnabled(m_frame.mdiArea()->subWindowList().isEmpty());
}

// currentSubWindow() still answers while the frame is not the active window, where
// activeSubWindow() would give null.
void WindowCommands::CloseActiveWindow()
{
    // Through the window's own close, which asks the page first.
    if (QMdiSubWindow* sub = m_frame.mdiArea()->currentSubWindow())
        sub->close();
}

void WindowCommands::NextWindow()
{
    m_frame.mdiArea()->activateNextSubWindow();
}

void WindowCommands::PreviousWindow()
{
    m_frame.mdiArea()->activatePreviousSubWindow();
}

void WindowCommands::NewWindowOnEmptyFrame()
{
    // The key has to match the toolbar table exactly; an unknown one is ignored without a message.
    m_frame.ToolBarCommands()->tbToolBar_ButtonClick(QStringLiteral("NewDoc"));
}

// Gives null for an unknown name, so callers test the result.
QAction* WindowCommands::Action(const QString& name) const
{
    for (QAction* action : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void WindowCommands::NewPrivateWindow()
{
    m_module.NewPrivateWindow(m_module.StartPage);
}

void WindowCommands::ReopenClosedWindow()
{
    if (m_closed.isEmpty()) {
        m_module.SetPanelText(frmBrowser::kPanelStatus,
                              QStringLiteral("開き直せるウィンドウはありません"));
        return;
    }
    // Opened as a handed-over address is, also under an empty start page;
    // the designed hand-over value stays what it was.
    const QString handedOver = m_module.NextWindowUrl;
    // takeLast() removes the address as it is used, so repeated calls walk back: after closing A
    // and then B, the first call opens B and the second A.
    m_module.OpenFromOutside({m_closed.takeLast()});
    m_module.NextWindowUrl = handedOver;
}

void WindowCommands::ShowHistory()
{
    BrowsingData* data = m_module.services().data;
    if (!data)
        return;
    if (!m_history)
        m_history = new HistoryWindow(m_module, *data, &m_frame);
    // show() alone does nothing for a window that is already visible but covered, hence the raise
    // and the activation. Focus goes to the search box last, so typing starts a search.
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
    m_history->searchBox()->setFocus(Qt::ShortcutFocusReason);
}

// Null as long as the downloads window has not been made.
DownloadsWindow* WindowCommands::Downloads() const
{
    return m_downloads;
}

void WindowCommands::ShowDownloads()
{
    if (!m_downloads)
        m_downloads = new DownloadsWindow(m_module.services(), &m_frame);
    m_downloads->show();
    m_downloads->raise();
    m_downloads->activateWindow();
}

// Needs the form while it can still tell its address. Private windows are left out, so they cannot
// be reopened from here.
void WindowCommands::Closed(const frmBrowser& form)
{
    const QString address = form.CurrentAddress();
    if (form.IsPrivate() || address.isEmpty())
        return;
    m_closed.append(address);
    // One address is added per call, so dropping the single oldest is enough to keep the list
    // within kClosedKept.
    if (m_closed.size() > kClosedKept)
        m_closed.removeFirst();
}
