#pragma once

#include "app/browser/historywindow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class MDIForm1;
class Module1;
class DownloadsWindow;
class QAction;
class frmBrowser;

// The frame's commands beyond its menus: a private window, the window closed
// last opened again, the history, the download list, closing and switching
// document windows. Each is an action of the frame on a key the designed
// menus leave free, so that it works wherever the focus is in the frame,
// also with no document window; the page's menu reaches them by name.
class WindowCommands : public QObject
{
    Q_OBJECT

public:
    // Windows closed in this run that can be opened again.
    static constexpr int kClosedKept = 10;

    WindowCommands(Module1& module, MDIForm1& frame);

    QAction* Action(const QString& name) const;

    // A private window at the start page.
    void NewPrivateWindow();
    // The window closed last, at the address it showed.
    void ReopenClosedWindow();
    // The history window, one for the frame.
    void ShowHistory();
    HistoryWindow* History() const { return m_history; }
    // The download list, one window, brought to the front.
    void ShowDownloads();
    DownloadsWindow* Downloads() const;
    // A document window closes for good; private ones are not kept.
    void Closed(const frmBrowser& form);
    // The addresses that can be opened again, the one closed last at the end.
    const QStringList& ClosedAddresses() const { return m_closed; }

    // The active document window closes, through its leave-page question.
    void CloseActiveWindow();
    // The next or previous document window, in the window list's order.
    void NextWindow();
    void PreviousWindow();
    // What the toolbar's new-window button does, while no window is open.
    void NewWindowOnEmptyFrame();

private:
    void UpdateNewWindowKey();

    Module1& m_module;
    MDIForm1& m_frame;
    QList<QAction*> m_actions;
    QStringList m_closed;
    QPointer<HistoryWindow> m_history;
    QPointer<DownloadsWindow> m_downloads;
};
