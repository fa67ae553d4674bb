#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class SharedState;
class QAction;
class QComboBox;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QWidget;
class WebView;

// The menu bar of one document window and its commands. The frame shows
// these menus while the window is active; their shortcuts work while the
// focus is anywhere in the window, the page included.
class DocumentMenus : public QObject
{
    Q_OBJECT

public:
    // The menus of `form`, a document window with its address box and its
    // web view (nullptr when it has none).
    DocumentMenus(SharedState& module, QWidget& form, QComboBox& address, WebView* view);
    ~DocumentMenus() override;

    const QList<QMenu*>& Menus() const { return m_menus; }
    // A menu or a menu item by its control name, or nullptr.
    QMenu* Menu(const QString& name) const;
    QAction* Item(const QString& name) const;

    void DocFile_new_Click();
    void DocFile_Open_Click();
    void DocFile_Okiniiri_Click();
    void Docfile_Close_Click();
    // The Edit menu cannot be opened; its shortcuts reach these. They act on
    // the address box when it has the focus, otherwise on the page.
    void File_cut_Click();
    void Edit_Copy_Click();
    void Edit_Paste_Click();
    void Edit_all_Click();
    void EDIT_BACK_Click();
    void EDIT_NEXTPAGE_Click();
    void EDIT_READSTOP_Click();
    void DISP_HOME_Click();
    void DISP_SEARCH_Click();
    void DISPLAY_UPDATE_Click();
    void OPTION_SETTING_Click();
    void Window_Cascade_Click();
    void Windows_High_Click();
    void Window_Visi_Click();
    void Window_Icon_Click();
    void HELP_HOWTO_Click();
    void HELP_SUPPORT_Click();
    void HELP_ABOUT_Click();

signals:
    // Items that run the frame's own commands: the frame connects them to its
    // handlers as it adds the window (MDIForm1::AddDocumentWindow).
    void OpenFileAsked();
    void FavoritesAsked();
    void OptionsAsked();
    void HelpAsked();

private:
    void Build();
    // Lists the open document windows below the Window menu's own items.
    void UpdateWindowList();
    void Arrange(int mode);
    WebView* View() const;
    bool AddressBoxHasFocus() const;
    QMdiSubWindow* OwnSubWindow() const;
    QMdiArea* Area() const;

    SharedState& m_module;
    QWidget& m_form;
    QComboBox& m_address;
    WebView* const m_view;
    QList<QMenu*> m_menus;
    QList<QAction*> m_windowList;
};
