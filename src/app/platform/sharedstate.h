#pragma once

#include "app/platform/services.h"

#include <QString>
#include <QStringList>

class QAction;
class QWidget;
// Handed out by pointer only; the document window lives in browser/.
class frmBrowser;

// The state every window shares and the procedures of the shared module that
// windows call. Module1 (shell/) is the one that runs the program; windows
// are handed a reference to this part of it, so that they reach the frame
// only through it.
class SharedState
{
public:
    explicit SharedState(Services services);
    virtual ~SharedState();
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    const Services& services() const { return m_services; }
    // The product home page for this program's folder (ProductHomePage).
    QString HomePage() const;

    // Creates a document window at NextWindowUrl and shows it in the frame.
    // Returns it, or nullptr while there is no frame.
    virtual frmBrowser* NewBrowserWindow() = 0;
    // Addresses handed in from outside, each for a new document window.
    virtual void OpenFromOutside(const QStringList& addresses) = 0;
    // A private document window at `address`, as NewBrowserWindow opens one;
    // NextWindowUrl is left as it was.
    virtual frmBrowser* NewPrivateWindow(const QString& address) = 0;
    // A command of the frame beyond its menus, by its name, or nullptr.
    virtual QAction* FrameCommand(const QString& name) const = 0;

    // The frame while there is one, else nullptr: the owner of dialogs.
    virtual QWidget* FrameWindow() const = 0;
    // The frame's active document window, or nullptr.
    virtual frmBrowser* ActiveForm() const = 0;
    // Writes a status bar panel (numbered from 1) while there is a frame.
    virtual void SetPanelText(int panel, const QString& text) = 0;

    QString WindowsDir;
    QString StartPage;
    qint16 MaxForm = 0;
    qint16 OpenPage = 0;
    QString NextWindowUrl;
    bool FavoriteChosen = false;
    qint16 BusyFrame = 0;

private:
    Services m_services;
};
