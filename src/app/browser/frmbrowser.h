#pragma once

#include <QList>
#include <QWidget>

class AddressCompletion;
class DocumentMenus;
class FindBar;
class SharedState;
class PageCommands;
class WebView;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;
namespace AddressList {
class Index;
}

// A document window: one web view under an address strip.
class frmBrowser : public QWidget
{
    Q_OBJECT

public:
    // A private window's page runs on the engine's off-the-record profile:
    // nothing of it is kept on disk.
    enum class Kind
    {
        Normal,
        Private
    };

    explicit frmBrowser(SharedState& module, QWidget* parent = nullptr);
    frmBrowser(SharedState& module, Kind kind, QWidget* parent = nullptr);
    ~frmBrowser() override;

    bool IsPrivate() const { return m_kind == Kind::Private; }
    // The page's address, or while it is still on its way to its first page
    // the address it opens; empty for a blank window.
    QString CurrentAddress() const;

    void Form_Load();
    // What Form_Load does with NextWindowUrl: the address into the box and
    // its list, then the navigation.
    void OpenFirstAddress(const QString& address);
    void Form_Resize();
    // The window's own menus; the frame shows them in place of its own
    // while this window is active.
    const QList<QMenu*>& Menus() const { return m_menus; }
    // The commands of those menus.
    DocumentMenus* Commands() const { return m_commands; }
    // The list of visited pages under the address box.
    AddressCompletion* Completion() const { return m_completion; }
    // The commands beyond the menus (find, zoom, print, ...).
    PageCommands* PageTools() const { return m_pageCommands; }

    // Scrolls the address box to the start of its text, where the host is;
    // `selected` selects the whole text as well.
    void ShowAddressStart(bool selected);

    // Puts `address` into the address box and opens it, as if typed.
    void OpenTyped(const QString& address);

    // Opens the find bar at the foot of the window, taking room from the page.
    void ShowFindBar();
    // A new window for something of this window's page: a private one
    // beside a private window, else through NextWindowUrl.
    void OpenNewWindow(const QString& address);

    // Event procedures, by their designed names.
    void cboAddress_Click();
    void cboAddress_KeyPress(qint16& KeyAscii);
    void brwWebBrowser_NavigateComplete(const QString& address);
    void brwWebBrowser_NewWindow(const QString& address, bool* processed);
    void brwWebBrowser_DownloadComplete();
    void brwWebBrowser_ProgressChange(qint32 progress, qint32 progressMax);
    void brwWebBrowser_StatusTextChange(const QString& text);
    void brwWebBrowser_WindowClosing();
    // The first dropped address opens here, each other one in a new window.
    void brwWebBrowser_Dropped(const QStringList& addresses);
    void timTimer_Timer();

    // True only while the address list is rearranged after a navigation.
    bool AddressListUpdating() const { return m_addressListUpdating; }

    QSize sizeHint() const override;

    // The frame's status bar panels, numbered from 1.
    static constexpr int kPanelStatus = 1;
    static constexpr int kPanelProgress = 2;

signals:
    // What this window writes to a status bar panel: a text, or the picture
    // of that number in the frame's busy globe list (ImageList1, from 1).
    void PanelTextChanged(int panel, const QString& text);
    void PanelPictureChanged(int panel, int picture);

public:
    // Controls, by their designed names; other windows reach them by name.
    QWidget* picAddress = nullptr;
    QLabel* lblAddress = nullptr;
    QComboBox* cboAddress = nullptr;
    WebView* brwWebBrowser = nullptr;
    QTimer* timTimer = nullptr;
    FindBar* findBar = nullptr;

    // The frame closes only once every page agrees: whether the page may
    // have to ask before it goes, the question (the page's leave-page
    // handler, without closing the window; LeaveAnswered follows), and the
    // close that follows once all agreed, which asks the page no more.
    bool MayAskToLeave() const;
    void AskToLeave();
    void CloseAsAgreed();
    // The frame's close ends the page's dialogs before it asks any page,
    // as they hold the renderer other pages share; shown again when the
    // close does not happen.
    void EndDialogs(bool end);

signals:
    // A close was asked for and the user chose to stay on the page.
    void CloseRefused();
    // The window closes for good.
    void Closed();
    // The answer to AskToLeave.
    void LeaveAnswered(bool leave);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Asks the page's leave-page handler first; the window closes once the
    // page lets it go.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectWebView();
    // Navigates the user's address, or says why a file there is not opened.
    void OpenAddress(const QString& address);
    // A drop on the address box replaces its text; only Enter navigates.
    bool DropOnAddressBox(QEvent* event);
    void EnableTimer();

    void OnFindBarClosed();
    void OnLeaveRefused();
    // The question over this window: it comes to the front first.
    void OnLeaveAsked();
    void CloseSubWindow();
    void onFocusChanged(QWidget* old, QWidget* now);
    // Puts the focus back where it was in this window when it went nowhere,
    // as when the engine replaces the page's widget.
    void RestoreFocus();

    SharedState& m_module;
    const Kind m_kind = Kind::Normal;
    // Set while the caption gets its private mark.
    bool m_markingCaption = false;
    QList<QMenu*> m_menus;
    DocumentMenus* m_commands = nullptr;
    AddressList::Index* m_addressIndex = nullptr;
    PageCommands* m_pageCommands = nullptr;
    AddressCompletion* m_completion = nullptr;
    bool m_addressListUpdating = false;
    // The page has let the window go.
    bool m_mayClose = false;
    // The page was asked and has not answered: for a close of this window,
    // and for the frame's close.
    bool m_closeAsked = false;
    bool m_leaveAsked = false;
    // Where the focus was last inside this window: the address box or not.
    bool m_focusInBox = false;
    // Counts the user's own moves into the box: key or click.
    int m_boxAsked = 0;
    // The engine took the focus from the page with a widget it replaced.
    bool m_focusTakenByEngine = false;
};
