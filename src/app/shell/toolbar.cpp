/*
 * Fills the frame's toolbar from one static table and sends each click back through that table by
 * key. Build makes one action per button row, and its trigger passes the row's key to
 * tbToolBar_ButtonClick, which runs the handler. Other code can enter by the same key, as the
 * frame's Ctrl+N command does. The handlers work through Module1, the frame or FrameCommands, or
 * look up the active window's web view at the moment of the click and skip the step when there is
 * none.
 */
#include "app/shell/toolbar.h"

#include "app/browser/frmbrowser.h"
#include "app/platform/arrange.h"
#include "app/platform/twips.h"
#include "app/shell/framecommands.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/opendocuments.h"
#include "engineapi/webview.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

namespace {

// Twips.
constexpr int kButtonWidth = 360;
constexpr int kButtonHeight = 345;

} // namespace

const QList<ToolBarButton>& FrameToolBar::Buttons()
{
    using T = FrameToolBar;
    // Row order is the order on the bar, while the picture numbers are independent of it. Keys
    // have to be unique, since the lookup stops at the first match.
    static const QList<ToolBarButton> buttons = {
        {nullptr, nullptr, 0, nullptr},           {"NewDoc", "新規表示", 1, &T::NewDoc},
        {"FileOpen", "開く", 11, &T::FileOpen},   {"URLOpen", "お気に入りを開く", 12, &T::URLOpen},
        {nullptr, nullptr, 0, nullptr},           {"Back", "戻る", 2, &T::Back},
        {"Forward", "進む", 3, &T::Forward},      {"Stop", "中止", 4, &T::Stop},
        {"Refresh", "更新", 5, &T::Refresh},      {"Home", "ﾎｰﾑ", 6, &T::Home},
        {"Search", "検索", 10, &T::Search},       {nullptr, nullptr, 0, nullptr},
        {"ArrC", "重ねて表示", 16, &T::ArrC},     {"ArrH", "横に並べて表示", 15, &T::ArrH},
        {"ArrV", "縦に並べて表示", 14, &T::ArrV},
    };
    return buttons;
}

// The frame must have its tbToolBar and its pictures ready by now, because the buttons are built
// at once.
FrameToolBar::FrameToolBar(Module1& module, MDIForm1& frame, FrameCommands& commands)
    : QObject(&frame), m_module(module), m_frame(frame), m_commands(commands)
{
    Build();
}

void FrameToolBar::Build()
{
    QToolBar* bar = m_frame.tbToolBar;
    const QList<QIcon>& pictures = m_frame.imlIcons();
    for (const ToolBarButton& button : Buttons()) {
        // Tested first, since a separator has neither a picture nor a handler to connect.
        if (!button.key) {
            bar->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(button.key);
        // Tooltips hold Japanese text and are read as UTF-8; the keys are plain Latin-1.
        const QString tip = QString::fromUtf8(button.tooltip);
        // The text names the button for screen readers; the bar shows
        // pictures only.
        QAction* action = bar->addAction(pictures.value(button.picture - 1), tip);
        action->setObjectName(key);
        action->setToolTip(tip);
        if (QWidget* widget = bar->widgetForAction(action))
            widget->setFixedSize(Twips::ToPixels(kButtonWidth), Twips::ToPixels(kButtonHeight));
        // The key is captured by value because the loop's own string is gone by the time of a
        // click.
        connect(action, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }
}

void FrameToolBar::tbToolBar_ButtonClick(const QString& key)
{
    for (const ToolBarButton& button : Buttons()) {
        // Without the null test an empty key would equal a separator's null one, and its null
        // handler would be called.
        if (button.key && key == QLatin1String(button.key)) {
            (this->*button.handler)();
            return;
        }
    }
}

// Asked afresh by every step that needs it: a step may have closed or opened
// a window.
frmBrowser* FrameToolBar::ActiveForm() const
{
    return m_frame.ActiveForm();
}

WebView* FrameToolBar::ActiveWebView() const
{
    const frmBrowser* form = ActiveForm();
    return form ? form->brwWebBrowser : nullptr;
}

void FrameToolBar::NewDoc()
{
    m_module.NextWindowUrl = m_module.StartPage;
    m_module.NewBrowserWindow();
}

void FrameToolBar::FileOpen()
{
    OpenLocalFile(m_module);
}

void FrameToolBar::URLOpen()
{
    // Runs the frame's own favourites command, so the button and that command cannot drift apart.
    m_commands.File_Okiniiri_Click();
}

void FrameToolBar::Back()
{
    if (WebView* view = ActiveWebView())
        view->GoBack();
}

void FrameToolBar::Forward()
{
    if (WebView* view = ActiveWebView())
        view->GoForward();
}

void FrameToolBar::Refresh()
{
    if (WebView* view = ActiveWebView())
        view->Refresh();
}

void FrameToolBar::Home()
{
    if (WebView* view = ActiveWebView())
        view->GoHome();
}

void FrameToolBar::Search()
{
    if (WebView* view = ActiveWebView())
        view->GoSearch();
}

// The two steps are independent: the caption follows the title even when
// there was nothing to stop.
void FrameToolBar::Stop()
{
    if (WebView* view = ActiveWebView())
        view->Stop();
    // The title is read after the stop, so the caption shows what the view reports then.
    frmBrowser* form = ActiveForm();
    if (form && form->brwWebBrowser)
        form->setWindowTitle(form->brwWebBrowser->LocationName());
}

void FrameToolBar::ArrC()
{
    m_frame.Arrange(Arrangement::Cascade);
}

void FrameToolBar::ArrH()
{
    m_frame.Arrange(Arrangement::TileHorizontally);
}

void FrameToolBar::ArrV()
{
    m_frame.Arrange(Arrangement::TileVertically);
}
