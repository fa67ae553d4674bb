#pragma once

#include "core/platform/settings.h"
#include "core/shell/placementcheck.h"

#include <functional>
#include <optional>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

class FrameCommands;
class FrameToolBar;
class Module1;
class SessionKeeper;
class StatusPanel;
class WindowCommands;
class frmBrowser;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;

// The main frame: an MDI parent holding the document windows.
class MDIForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit MDIForm1(Module1& module, QWidget* parent = nullptr);
    ~MDIForm1() override;

    // Shows the frame; the first call runs MDIForm_Load first. Returns false
    // when the load stopped the program on an invalid stored placement.
    bool Show();

    // Raises the frame above other programs' windows, restoring it when it
    // is minimised; before its first showing it does nothing. The token is
    // the desktop's for the start that asks (BringWindowToFront).
    void BringToFront(const QString& activationToken = QString());

    // The active document window, or nullptr.
    frmBrowser* ActiveForm() const;
    // 0 cascade, 1 tile horizontally, 2 tile vertically, 3 arrange icons.
    void Arrange(int arrangement);
    // Puts a new document window into the client area as an MDI child.
    void AddDocumentWindow(frmBrowser* form);
    QMdiArea* mdiArea() const { return m_mdiArea; }

    // Status bar panels, numbered from 1.
    void SetPanelText(int panel, const QString& text);
    QString PanelText(int panel) const;
    void SetPanelPicture(int panel, const QPixmap& picture);
    QPixmap PanelPicture(int panel) const;
    // Busy globe frames (index 0 holds picture 1) and the toolbar pictures.
    const QList<QPixmap>& ImageList1() const { return m_imageList1; }
    const QList<QIcon>& imlIcons() const { return m_imlIcons; }

    // Outer placement in twips, as the settings store keeps it.
    float Top() const;
    float Left() const;
    float Width() const;
    float Height() const;
    void SetTop(float twips);
    void SetLeft(float twips);
    void SetWidth(float twips);
    void SetHeight(float twips);

    // The run ends normally: the list of open windows goes.
    void EndSession();

    // F11: the frame covers the screen, or goes back to how it was.
    void ToggleFullScreen();
    // How long the frame's full screen says how to leave it.
    static constexpr int kFullScreenNoticeMs = 4000;

    // The frame's own menus, shown while no document window is open.
    const QList<QMenu*>& FrameMenus() const { return m_frameMenus; }
    // The handlers of the frame's menu items and of its toolbar.
    FrameCommands* Commands() const { return m_commands; }
    FrameToolBar* ToolBarCommands() const { return m_toolBarCommands; }
    // The frame's commands beyond its menus (private window, reopen).
    WindowCommands* WindowTools() const { return m_windowCommands; }

    // Controls, by their designed names.
    QToolBar* tbToolBar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* Main_File = nullptr;
    QAction* File_new = nullptr;
    QAction* File_Open = nullptr;
    QAction* File_Okiniiri = nullptr;
    QAction* Line1 = nullptr;
    QAction* File_End = nullptr;
    QMenu* MAIN_OPTION = nullptr;
    QAction* OPTION_SETTING = nullptr;
    QMenu* Main_Help = nullptr;
    QAction* HELP_HELP = nullptr;
    QAction* Main_About = nullptr;

signals:
    // The close went through: every page agreed and the frame is closed.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files and links dropped on the empty workspace open in new windows.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    std::optional<SettingError> MDIForm_Load();
    void MDIForm_QueryUnload();

    void CreateMenus();
    void CreateStatusBar();
    void ShowMenus(const QList<QMenu*>& menus);
    void UpdateMenuBar();
    QSize FrameExtra() const;
    void RememberOuterSize();
    void CorrectForFrame();
    PlacementCheck::Desktop CurrentDesktop(QSize decoration = QSize(0, 0)) const;
    void CloseIfWaitingAndEmpty();
    void ShowFullScreenNotice();
    void PlaceFullScreenNotice();
    // A close asks every page first, one at a time, and closes nothing
    // until all of them agree.
    void AskNextPage();
    void OnLeaveAnswered(frmBrowser* form, bool leave);
    void CloseAgreedWindows();
    void ForEachForm(const std::function<void(frmBrowser&)>& call);

    Module1& m_module;
    QMdiArea* m_mdiArea = nullptr;
    QList<QPixmap> m_imageList1;
    QList<QIcon> m_imlIcons;
    QList<StatusPanel*> m_panels;
    QList<QMenu*> m_frameMenus;
    QList<QMenu*> m_shownMenus;
    QPointer<QMdiSubWindow> m_menuSource;
    FrameCommands* m_commands = nullptr;
    FrameToolBar* m_toolBarCommands = nullptr;
    WindowCommands* m_windowCommands = nullptr;
    bool m_loaded = false;
    bool m_saveFailureShown = false;
    enum class CloseState
    {
        Open,
        // The pages are asked whether they may go.
        Asking,
        // All agreed: the windows close, then the frame.
        Closing
    };
    CloseState m_closeState = CloseState::Open;
    // The page asked now, and those that agreed.
    QPointer<frmBrowser> m_asked;
    QList<QPointer<frmBrowser>> m_agreed;
    SessionKeeper* m_session = nullptr;
    Qt::WindowStates m_stateBeforeFullScreen;
    QPointer<QLabel> m_fullScreenNotice;
    QTimer m_noticeTimer;
    QRect m_geometryBeforeFullScreen;
    // Outer size asked for before the window manager had framed the window.
    std::optional<QSize> m_pendingOuterSize;
    // The normal-state placement applied at load, in twips.
    std::optional<FramePlacement> m_placement;
};
