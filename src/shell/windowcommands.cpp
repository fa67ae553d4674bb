#include "shell/windowcommands.h"

#include "browser/frmbrowser.h"
#include "platform/sharedstate.h"
#include "shell/mdiform1.h"
#include "shell/module1.h"

#include <QAction>
#include <QLineEdit>

namespace {

struct CommandSpec
{
    const char* name;
    const char* caption;
    const char* shortcut;
    void (WindowCommands::*handler)();
};

const CommandSpec kCommands[] = {
    {"FRAME_PRIVATE_WINDOW", "プライベートウィンドウ", "Ctrl+Shift+N",
     &WindowCommands::NewPrivateWindow},
    {"FRAME_REOPEN_WINDOW", "閉じたウィンドウを開き直す", "Ctrl+Shift+T",
     &WindowCommands::ReopenClosedWindow},
    {"FRAME_HISTORY", "履歴", "Ctrl+H", &WindowCommands::ShowHistory},
};

} // namespace

WindowCommands::WindowCommands(Module1& module, MDIForm1& frame)
    : QObject(&frame), m_module(module), m_frame(frame)
{
    for (const CommandSpec& row : kCommands) {
        auto* action = new QAction(QString::fromUtf8(row.caption), &m_frame);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        connect(action, &QAction::triggered, this, row.handler);
        m_frame.addAction(action);
        m_actions.append(action);
    }
}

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
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
    m_history->searchBox()->setFocus(Qt::ShortcutFocusReason);
}

void WindowCommands::Closed(const frmBrowser& form)
{
    const QString address = form.CurrentAddress();
    if (form.IsPrivate() || address.isEmpty())
        return;
    m_closed.append(address);
    if (m_closed.size() > kClosedKept)
        m_closed.removeFirst();
}
