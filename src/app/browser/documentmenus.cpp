/*
 * Turns two constant tables into the menus of a document window and carries out their commands.
 * The rows tie an item to its handler, so a menu click and a shortcut take the same way. Edit
 * commands go to the address box or the page, depending on the focus; page commands go to the web
 * view if there is one; window commands go to the MDI area found through the form's parent.
 * Commands of the frame only leave here as signals. The list of open windows is not in the tables
 * but made anew whenever the Window menu is about to show.
 */
#include "app/browser/documentmenus.h"

#include "app/about/frmabout.h"
#include "app/browser/addressedit.h"
#include "app/platform/arrange.h"
#include "app/platform/menutable.h"
#include "app/platform/sharedstate.h"
#include "engineapi/webview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// One line of a menu. `menu` repeats the first string of a kMenus row, `name` is what Item() looks
// for, and a separator has neither caption nor handler.
struct ItemRow
{
    const char* menu;
    const char* name;
    const char* caption; // nullptr for a separator
    const char* shortcut;
    void (DocumentMenus::*handler)();
};

const MenuTable::MenuRow kMenus[] = {
    {"DocMain_File", "ﾌｧｲﾙ(&F)", true}, {"Doc_Edit", "編集(E)", false},
    {"Doc_Disp", "表示(&V)", true},     {"MAIN_Option", "ｵﾌﾟｼｮﾝ(&O)", true},
    {"Doc_window", "ｳｲﾝﾄﾞｳ(&W)", true}, {"Doc_Help", "ﾍﾙﾌﾟ(&H)", true},
};

const ItemRow kItems[] = {
    {"DocMain_File", "DocFile_new", "新規表示(&N)", "Ctrl+N", &DocumentMenus::DocFile_new_Click},
    {"DocMain_File", "DocFile_Open", "開く(&O)", "", &DocumentMenus::DocFile_Open_Click},
    {"DocMain_File", "DocFile_Okiniiri", "お気に入りを開く(&L)", "",
     &DocumentMenus::DocFile_Okiniiri_Click},
    {"DocMain_File", "LIe", nullptr, "", nullptr},
    {"DocMain_File", "Docfile_Close", "閉じる(&C)", "", &DocumentMenus::Docfile_Close_Click},
    {"Doc_Edit", "File_cut", "切り取り(&X)", "Ctrl+X", &DocumentMenus::File_cut_Click},
    {"Doc_Edit", "Edit_Copy", "ｺﾋﾟｰ(&C)", "Ctrl+C", &DocumentMenus::Edit_Copy_Click},
    {"Doc_Edit", "Edit_Paste", "貼り付け(&P)", "Ctrl+V", &DocumentMenus::Edit_Paste_Click},
    {"Doc_Edit", "LINE", nullptr, "", nullptr},
    {"Doc_Edit", "Edit_all", "すべて選択(&A)", "Ctrl+A", &DocumentMenus::Edit_all_Click},
    // A leading separator is collapsed by the menu.
    {"Doc_Disp", "LINE2", nullptr, "", nullptr},
    {"Doc_Disp", "EDIT_BACK", "Pageを戻る(&R)", "Ctrl+R", &DocumentMenus::EDIT_BACK_Click},
    {"Doc_Disp", "EDIT_NEXTPAGE", "Pageを進む(&N)", "Ctrl+T", &DocumentMenus::EDIT_NEXTPAGE_Click},
    {"Doc_Disp", "EDIT_READSTOP", "読込を中止(&S)", "Ctrl+S", &DocumentMenus::EDIT_READSTOP_Click},
    {"Doc_Disp", "DISP_HOME", "ﾎｰﾑﾍﾟｰｼﾞに移動(&H)", "", &DocumentMenus::DISP_HOME_Click},
    {"Doc_Disp", "DISP_SEARCH", "検索ﾍﾟｰｼﾞに移動(&S)", "", &DocumentMenus::DISP_SEARCH_Click},
    {"Doc_Disp", "LINE4", nullptr, "", nullptr},
    {"Doc_Disp", "DISPLAY_UPDATE", "最新情報に更新する(&U)", "F5",
     &DocumentMenus::DISPLAY_UPDATE_Click},
    {"MAIN_Option", "OPTION_SETTING", "動作設定(&S)", "", &DocumentMenus::OPTION_SETTING_Click},
    {"Doc_window", "Window_Cascade", "重ねて表示(&C)", "", &DocumentMenus::Window_Cascade_Click},
    {"Doc_window", "Windows_High", "上下に並べて表示(&H)", "", &DocumentMenus::Windows_High_Click},
    {"Doc_window", "Window_Visi", "左右に並べて表示(&V)", "", &DocumentMenus::Window_Visi_Click},
    {"Doc_window", "Window_Icon", "ｱｲｺﾝ整列(&A)", "", &DocumentMenus::Window_Icon_Click},
    {"Doc_Help", "HELP_HOWTO", "TAVROLINのヘルプ(&H)", "", &DocumentMenus::HELP_HOWTO_Click},
    {"Doc_Help", "HELP_SUPPORT", "Tavrolinのｻﾎﾟｰﾄﾎｰﾑﾍﾟｰｼﾞ(&I)", "",
     &DocumentMenus::HELP_SUPPORT_Click},
    {"Doc_Help", "HELP_ABOUT", "ﾊﾞｰｼﾞｮﾝ情報(&A)", "", &DocumentMenus::HELP_ABOUT_Click},
};

} // namespace

// As a child of the form this object goes with it. The address box and the view are not owned, and
// the view is a plain pointer: both must live as long as commands can arrive.
DocumentMenus::DocumentMenus(SharedState& module, QWidget& form, QComboBox& address, WebView* view)
    : QObject(&form), m_module(module), m_form(form), m_address(address), m_view(view)
{
    Build();
}

DocumentMenus::~DocumentMenus() = default;

void DocumentMenus::Build()
{
    // The menus belong to the window, not to the menu bar that shows them.
    m_menus = MenuTable::Build(m_form, kMenus, kItems, *this,
                               [this](const ItemRow& item, QAction* action) {
                                   // Tested by its first character, so a row without a shortcut
                                   // must hold "" and not nullptr.
                                   if (!*item.shortcut)
                                       return;
                                   // Each window has the same shortcuts; the one
                                   // holding the focus takes them, whether in its
                                   // address box or its page.
                                   action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                                   // Ties the shortcut to the form and its children. It is also
                                   // what lets the Edit shortcuts work although their menu is not
                                   // opened.
                                   m_form.addAction(action);
                               });
    // Filling the list on opening keeps titles and the active mark current without following each
    // window's changes.
    if (QMenu* windows = Menu(QStringLiteral("Doc_window")))
        connect(windows, &QMenu::aboutToShow, this, &DocumentMenus::UpdateWindowList);
}

QMenu* DocumentMenus::Menu(const QString& name) const
{
    for (QMenu* menu : m_menus) {
        if (menu->objectName() == name)
            return menu;
    }
    return nullptr;
}

// Searches the menus in table order and returns the first match. The entries of the window list
// get no object name, so they are not found by their captions.
QAction* DocumentMenus::Item(const QString& name) const
{
    for (const QMenu* menu : m_menus) {
        for (QAction* action : menu->actions()) {
            if (action->objectName() == name)
                return action;
        }
    }
    return nullptr;
}

void DocumentMenus::UpdateWindowList()
{
    QMenu* menu = Menu(QStringLiteral("Doc_window"));
    // The old entries go before the early returns below, so a menu without an area or windows is
    // left with its own items alone. Deleting an action also takes it out of the menu.
    qDeleteAll(m_windowList);
    m_windowList.clear();
    QMdiArea* area = Area();
    if (!menu || !area)
        return;
    // In creation order a window keeps its number when another one is activated; the numbers move
    // up only when an earlier window closes.
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_windowList.append(menu->addSeparator());
    int number = 0;
    for (QMdiSubWindow* sub : windows) {
        ++number;
        QString caption = sub->windowTitle();
        // A single ampersand would be taken as a mnemonic mark: the title "A&B" becomes "A&&B" and
        // shows as "A&B".
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Windows 1 to 9 can be chosen by their digit, as in "&3 Title". The tenth reads "10
        // Title" without a mark, since its first digit is already taken by window 1. The caption
        // is filled in last, so a "%1" inside a title stays as it is.
        const QString text = number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption)
                                         : QStringLiteral("%1 %2").arg(number).arg(caption);
        QAction* action = menu->addAction(text);
        // Only the active window carries a mark.
        const bool active = sub == area->currentSubWindow();
        action->setCheckable(active);
        action->setChecked(active);
        // An entry stays until the next rebuild, and its window or the area may be gone by then;
        // the guarded pointers turn null in that case.
        const QPointer<QMdiSubWindow> target = sub;
        const QPointer<QMdiArea> targetArea = area;
        connect(action, &QAction::triggered, this, [target, targetArea] {
            if (!target || !targetArea)
                return;
            // Activating alone would leave a minimised window minimised.
            if (target->isMinimized())
                target->showNormal();
            targetArea->setActiveSubWindow(target);
        });
        m_windowList.append(action);
    }
}

WebView* DocumentMenus::View() const
{
    return m_view;
}

bool DocumentMenus::AddressBoxHasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    // The focus usually sits in the line edit inside the box, hence the test for a descendant;
    // isAncestorOf does not count the box itself.
    return focus && (focus == &m_address || m_address.isAncestorOf(focus));
}

// Null while the form is not placed directly in an MDI subwindow. Closing, arranging and listing
// windows then do nothing.
QMdiSubWindow* DocumentMenus::OwnSubWindow() const
{
    return qobject_cast<QMdiSubWindow*>(m_form.parentWidget());
}

// The frame's client area, which holds this window and the others.
QMdiArea* DocumentMenus::Area() const
{
    const QMdiSubWindow* sub = OwnSubWindow();
    return sub ? sub->mdiArea() : nullptr;
}

void DocumentMenus::DocFile_new_Click()
{
    m_module.NewBrowserWindow();
}

void DocumentMenus::DocFile_Open_Click()
{
    emit OpenFileAsked();
}

void DocumentMenus::DocFile_Okiniiri_Click()
{
    emit FavoritesAsked();
}

void DocumentMenus::Docfile_Close_Click()
{
    // The subwindow is closed, not the form, so that the frame around the page goes too. Qt closes
    // the inner widget first and keeps the subwindow if that one refuses.
    if (QMdiSubWindow* sub = OwnSubWindow())
        sub->close();
}

void DocumentMenus::File_cut_Click()
{
    if (AddressBoxHasFocus()) {
        m_address.lineEdit()->cut();
        return;
    }
    WebView* view = View();
    if (!view)
        return;
    // The selection must be read before the next line replaces it with nothing.
    QApplication::clipboard()->setText(view->SelText());
    view->SetSelText(QString());
}

void DocumentMenus::Edit_Copy_Click()
{
    if (AddressBoxHasFocus()) {
        m_address.lineEdit()->copy();
        return;
    }
    if (WebView* view = View())
        QApplication::clipboard()->setText(view->SelText());
}

void DocumentMenus::Edit_Paste_Click()
{
    if (AddressBoxHasFocus()) {
        // QLineEdit::paste is not virtual, so the cast is needed to reach the script and length
        // rules of AddressEdit. A line edit of another kind pastes in Qt's way.
        if (auto* edit = qobject_cast<AddressEdit*>(m_address.lineEdit()))
            edit->PasteFrom(QClipboard::Clipboard);
        else
            m_address.lineEdit()->paste();
        return;
    }
    if (WebView* view = View())
        view->SetSelText(QApplication::clipboard()->text());
}

void DocumentMenus::Edit_all_Click()
{
    if (AddressBoxHasFocus()) {
        m_address.lineEdit()->selectAll();
        return;
    }
    if (WebView* view = View())
        view->SelectAll();
}

void DocumentMenus::EDIT_BACK_Click()
{
    if (WebView* view = View())
        view->GoBack();
}

void DocumentMenus::EDIT_NEXTPAGE_Click()
{
    if (WebView* view = View())
        view->GoForward();
}

void DocumentMenus::EDIT_READSTOP_Click()
{
    if (WebView* view = View()) {
        // Stopped first, so the title gets the name the view has once loading has ended.
        view->Stop();
        m_form.setWindowTitle(view->LocationName());
    }
}

void DocumentMenus::DISP_HOME_Click()
{
    if (WebView* view = View())
        view->GoHome();
}

void DocumentMenus::DISP_SEARCH_Click()
{
    if (WebView* view = View())
        view->GoSearch();
}

void DocumentMenus::DISPLAY_UPDATE_Click()
{
    if (WebView* view = View())
        view->Refresh();
}

void DocumentMenus::OPTION_SETTING_Click()
{
    emit OptionsAsked();
}

void DocumentMenus::Arrange(int mode)
{
    // Without an area, as when the form stands alone, there is nothing to arrange.
    if (QMdiArea* area = Area())
        Arrangement::Apply(*area, mode);
}

void DocumentMenus::Window_Cascade_Click()
{
    Arrange(Arrangement::Cascade);
}

void DocumentMenus::Windows_High_Click()
{
    // The caption speaks of windows one above the other; the mode for that is named horizontal
    // tiling, and the side-by-side one vertical.
    Arrange(Arrangement::TileHorizontally);
}

void DocumentMenus::Window_Visi_Click()
{
    Arrange(Arrangement::TileVertically);
}

void DocumentMenus::Window_Icon_Click()
{
    Arrange(Arrangement::ArrangeIcons);
}

void DocumentMenus::HELP_HOWTO_Click()
{
    emit HelpAsked();
}

void DocumentMenus::HELP_SUPPORT_Click()
{
    // Set before the call, which takes no address of its own.
    m_module.NextWindowUrl = m_module.HomePage();
    m_module.NewBrowserWindow();
}

void DocumentMenus::HELP_ABOUT_Click()
{
    frmAbout::ShowModal(m_module.services());
}
