/*
 * Builds the page's right-click menu from one table of rows. FromRequest copies the clicked place
 * into a Context, then Fill walks the table in order, asks each row whether it shows for that
 * Context and makes an action for it. A click hands a copy of the Context to the row's function,
 * which triggers an engine action, raises a signal of the web view, copies an address or changes
 * the blocking of ads. The view may be destroyed while the menu is open, so the Context holds
 * guarded pointers that are tested again at the click.
 */
#include "engine/pagemenu.h"

#include "core/browser/addressrules.h"
#include "core/browser/hostdisplay.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

namespace PageMenu {

namespace {

using Edit = QWebEngineContextMenuRequest;

// The page is looked up at the click, not when the menu was built, so a view destroyed in between
// makes this do nothing. Only the action is passed on, not the addresses in the context.
void Trigger(const Context& context, QWebEnginePage::WebAction action)
{
    if (QWebEnginePage* page = context.page())
        page->triggerAction(action);
}

bool CanGoBack(const Context& c)
{
    // The engine keeps its own Back action enabled or disabled with the page's history, so no
    // history has to be counted here. Without a page the row is greyed.
    return c.page() && c.page()->action(QWebEnginePage::Back)->isEnabled();
}

bool CanGoForward(const Context& c)
{
    return c.page() && c.page()->action(QWebEnginePage::Forward)->isEnabled();
}

bool OnPage(const Context& c)
{
    return c.isOnPage();
}

bool OnLink(const Context& c)
{
    return c.isOnLink();
}

bool OnImage(const Context& c)
{
    return c.isOnImage();
}

bool InField(const Context& c)
{
    return c.editable;
}

// Copying selected text where no field offers it.
bool SelectionOutsideField(const Context& c)
{
    // EditCopy leans on this test: outside a field it shows only with text selected, so there its
    // enabled test passes without asking CanCopy.
    return !c.editable && !c.selectedText.isEmpty();
}

// For separator rows, which have to get past Fill's first test on each menu; whether a line is
// drawn is then decided by what shows around them.
bool Always(const Context&)
{
    return true;
}

// The address is handed over as a page's own request is, so that the
// document window opens it through NextWindowUrl and NewBrowserWindow.
void OpenInNewWindow(const Context& c)
{
    if (!c.web)
        return;
    // The signal carries the address of this local, so it is good only while the emit runs: a slot
    // has to write to it directly, not through a queued connection. The result is not read, as
    // there is nothing else to try.
    bool processed = false;
    emit c.web->NewWindow(c.linkUrl.toString(), &processed);
}

// The document window's own commands (find, print, ...), by their names,
// once the menu is done: print and save run loops of their own, which must
// not run inside the menu's handling of the key or click that chose them.
void RunWindowCommand(const Context& c, const char* name)
{
    if (!c.web)
        return;
    // Copies, because the call runs after this function has returned and the context passed by
    // reference may be gone. As the timer's receiver, the view also cancels the call if it is
    // destroyed first.
    const QPointer<EngineWebView> web = c.web;
    const QString command = QString::fromLatin1(name);
    QTimer::singleShot(0, web, [web, command] {
        if (web)
            emit web->PageCommandRequested(command);
    });
}

// Unlike Context::page(), this gives the program's own EnginePage, which knows its blocked count
// and, through engine(), the content blocker.
EnginePage* PageOf(const Context& c)
{
    return c.web ? c.web->page() : nullptr;
}

// Ad and tracker blocking speaks of web pages, while the switch is on.
bool BlockingShows(const Context& c)
{
    EnginePage* page = PageOf(c);
    if (!c.isOnPage() || !page)
        return false;
    // QUrl keeps schemes in lower case, so a plain comparison will do. A page from disk or a blank
    // page gets neither blocking row.
    const QString scheme = page->url().scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           page->engine().contentBlocker().isEnabled();
}

QString BlockedCount(const Context& c)
{
    // Read once while Fill makes the caption, so the number stands still while the menu is open.
    EnginePage* page = PageOf(c);
    return QString::number(page ? page->blockedCount() : 0);
}

// Gives the row its check mark, and gives ToggleBlockingHere the state it reverses.
bool BlockingOffHere(const Context& c)
{
    EnginePage* page = PageOf(c);
    return page && page->engine().contentBlocker().isOffFor(page->url());
}

// Remembered for the site; the page loads again with or without its ads.
void ToggleBlockingHere(const Context& c)
{
    EnginePage* page = PageOf(c);
    if (!page)
        return;
    // The state is read at the click and its opposite stored: a site that is off (true) gets false
    // and is blocked again. This has to come before the reload, whose requests are to be judged by
    // the new setting.
    page->engine().contentBlocker().SetOffFor(page->url(), !BlockingOffHere(c));
    page->triggerAction(QWebEnginePage::Reload);
}

bool BlockedPopupShows(const Context& c)
{
    const QWebEnginePage* page = c.page();
    // The refused address is tested against the page as it is now, so the row does not offer a
    // window that this page may not open.
    return c.isOnPage() && c.web && page && !c.web->blockedPopup().isEmpty() &&
           AddressRules::PageMayOpenWindow(page->url(), c.web->blockedPopup());
}

// Short enough for a menu, the host first; '&' is no access key here.
QString BlockedPopupName(const Context& c)
{
    constexpr int kShown = 60;
    QString name = c.web ? HostDisplay::Address(c.web->blockedPopup(),
                                                QUrl::PrettyDecoded | QUrl::RemoveUserInfo)
                         : QString();
    // An address of 75 characters becomes its first 59 and an ellipsis, 60 in all. The cut comes
    // before '&' is doubled, since cutting afterwards could split a pair and leave a lone '&' that
    // the menu takes for an access key. "a&b" ends as "a&&b", so the result may be longer than 60.
    if (name.size() > kShown)
        name = name.left(kShown - 1) + QChar(0x2026);
    return name.replace(u'&', QLatin1String("&&"));
}

void CopyAddress(const QUrl& address)
{
    // Percent-encoded, so that the text stays one unbroken address wherever it is pasted: a path
    // "/a b" is copied as "/a%20b".
    QApplication::clipboard()->setText(address.toString(QUrl::FullyEncoded));
}

// The order here is the order in the menu. The functions are plain pointers, so a lambda in a row
// can capture nothing and has to take all it needs from the Context. Groups can show together: an
// image inside a link gets the link rows and the image rows, but no page rows, since isOnPage() is
// false there.
const Entry kPageMenuEntries[] = {
    // The page.
    {"PageBack", "戻る(&B)", OnPage, CanGoBack,
     [](const Context& c) {
         Trigger(c, QWebEnginePage::Back);
     }},
    {"PageForward", "進む(&F)", OnPage, CanGoForward,
     [](const Context& c) {
         Trigger(c, QWebEnginePage::Forward);
     }},
    {"PageReload", "再読み込み(&R)", OnPage, nullptr,
     [](const Context& c) {
         Trigger(c, QWebEnginePage::Reload);
     }},
    // A window the page was refused without a click.
    {"PageBlockedPopup", "ブロックしたポップアップを開く(&U): %1", BlockedPopupShows, nullptr,
     [](const Context& c) {
         if (c.web)
             c.web->OpenBlockedPopup();
     },
     BlockedPopupName},
    {"PageSeparator", nullptr, Always, nullptr, nullptr},
    // Ads and trackers of the page.
    {"PageBlockedCount", "このページでブロックしたリクエスト: %1 件", BlockingShows,
     [](const Context&) { return false; }, nullptr, BlockedCount},
    {"PageBlockingOff", "このサイトでは広告ブロックを無効にする(&K)", BlockingShows, nullptr,
     ToggleBlockingHere, nullptr, BlockingOffHere},
    {"BlockingSeparator", nullptr, Always, nullptr, nullptr},
    // The frame's windows.
    {"PagePrivateWindow", "プライベートウィンドウ(&V)\tCtrl+Shift+N", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "FRAME_PRIVATE_WINDOW");
     }},
    {"PageReopenWindow", "閉じたウィンドウを開き直す(&T)\tCtrl+Shift+T", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "FRAME_REOPEN_WINDOW");
     }},
    {"PageDownloads", "ダウンロード一覧(&J)\tCtrl+J", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "FRAME_DOWNLOADS");
     }},
    {"WindowsSeparator", nullptr, Always, nullptr, nullptr},
    // A link.
    {"LinkNewWindow", "新しいウィンドウでリンクを開く(&W)", OnLink, nullptr, OpenInNewWindow},
    {"LinkPrivateWindow", "プライベートウィンドウで開く(&I)", OnLink, nullptr,
     [](const Context& c) {
         if (c.web)
             emit c.web->PrivateWindowRequested(c.linkUrl.toString());
     }},
    {"LinkCopyAddress", "リンクのアドレスをコピー(&L)", OnLink, nullptr,
     [](const Context& c) {
         CopyAddress(c.linkUrl);
     }},
    {"LinkSave", "名前を付けてリンク先を保存(&K)...", OnLink, nullptr,
     [](const Context& c) {
         Trigger(c, QWebEnginePage::DownloadLinkToDisk);
     }},
    {"LinkSeparator", nullptr, Always, nullptr, nullptr},
    // An image.
    {"ImageCopy", "画像をコピー(&Y)", OnImage, nullptr,
     [](const Context& c) {
         Trigger(c, QWebEnginePage::CopyImageToClipboard);
     }},
    {"ImageCopyAddress", "画像のアドレスをコピー(&O)", OnImage, nullptr,
     [](const Context& c) {
         CopyAddress(c.mediaUrl);
     }},
    {"ImageSave", "名前を付けて画像を保存(&V)...", OnImage, nullptr,
     [](const Context& c) {
         Trigger(c, QWebEnginePage::DownloadImageToDisk);
     }},
    {"ImageSeparator", nullptr, Always, nullptr, nullptr},
    // A field, or text selected on the page.
    {"EditUndo", "元に戻す(&U)", InField,
     [](const Context& c) { return bool(c.editFlags & Edit::CanUndo); },
     [](const Context& c) {
         Trigger(c, QWebEnginePage::Undo);
     }},
    {"EditRedo", "やり直し(&E)", InField,
     [](const Context& c) { return bool(c.editFlags & Edit::CanRedo); },
     [](const Context& c) {
         Trigger(c, QWebEnginePage::Redo);
     }},
    {"EditSeparator", nullptr, Always, nullptr, nullptr},
    {"EditCut", "切り取り(&T)", InField,
     [](const Context& c) { return bool(c.editFlags & Edit::CanCut); },
     [](const Context& c) {
         Trigger(c, QWebEnginePage::Cut);
     }},
    {"EditCopy", "コピー(&C)",
     [](const Context& c) { return c.editable || SelectionOutsideField(c); },
     [](const Context& c) { return !c.editable || bool(c.editFlags & Edit::CanCopy); },
     [](const Context& c) {
         Trigger(c, QWebEnginePage::Copy);
     }},
    {"EditPaste", "貼り付け(&P)", InField,
     [](const Context& c) { return bool(c.editFlags & Edit::CanPaste); },
     [](const Context& c) {
         Trigger(c, QWebEnginePage::Paste);
     }},
    {"EditSelectAll", "すべて選択(&A)", [](const Context& c) { return c.editable || c.isOnPage(); },
     nullptr,
     [](const Context& c) {
         Trigger(c, QWebEnginePage::SelectAll);
     }},
    {"EditSeparator2", nullptr, Always, nullptr, nullptr},
    // The window's tools; the text after the tab shows their keys.
    {"PageFind", "ページ内を検索(&N)...\tCtrl+F", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "PAGE_FIND");
     }},
    {"PagePrint", "印刷(&P)...\tCtrl+P", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "PAGE_PRINT");
     }},
    {"PageSavePdf", "PDFとして保存(&E)...", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "PAGE_SAVE_PDF");
     }},
    {"PageFavorite", "お気に入りに追加(&D)...\tCtrl+D", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "PAGE_FAVORITE");
     }},
    {"PageZoomIn", "拡大(&I)\tCtrl++", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "PAGE_ZOOM_IN");
     }},
    {"PageZoomOut", "縮小(&O)\tCtrl+-", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "PAGE_ZOOM_OUT");
     }},
    {"PageZoomReset", "元の大きさ(&Z)\tCtrl+0", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "PAGE_ZOOM_RESET");
     }},
    {"PageHistory", "履歴(&H)...\tCtrl+H", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "FRAME_HISTORY");
     }},
    {"PagePreferences", "Tavrolin の設定(&G)...\tCtrl+,", OnPage, nullptr,
     [](const Context& c) {
         RunWindowCommand(c, "PAGE_PREFERENCES");
     }},
    {"ToolsSeparator", nullptr, Always, nullptr, nullptr},
    // The page's source, last.
    {"PageViewSource", "ページのソースを表示(&S)", OnPage, nullptr,
     [](const Context& c) {
         Trigger(c, QWebEnginePage::ViewSource);
     }},
};

} // namespace

// Null once the view is destroyed; callers have to test it each time.
QWebEnginePage* Context::page() const
{
    return view ? view->page() : nullptr;
}

Context FromRequest(const QWebEngineContextMenuRequest& request, QWebEngineView* view,
                    EngineWebView* web)
{
    Context context;
    context.view = view;
    context.web = web;
    context.linkUrl = request.linkUrl();
    context.mediaUrl = request.mediaUrl();
    context.mediaType = request.mediaType();
    context.editable = request.isContentEditable();
    context.editFlags = request.editFlags();
    context.selectedText = request.selectedText();
    return context;
}

void Fill(QMenu& menu, const Context& context)
{
    bool pendingSeparator = false;
    for (const Entry& entry : kPageMenuEntries) {
        if (!entry.shows(context))
            continue;
        if (!entry.caption) {
            // A separator is only noted here and drawn when a later entry shows, so several in a
            // row make one line and a last one makes none. For a plain link, the separators before
            // the link rows find the menu empty and are dropped, and those after them wait for an
            // entry that does not come: no line at all.
            pendingSeparator = !menu.isEmpty();
            continue;
        }
        if (pendingSeparator)
            menu.addSeparator();
        pendingSeparator = false;
        QString caption = QString::fromUtf8(entry.caption);
        // With a count of 3, "%1" becomes "3". As arg() runs once, a percent sign inside an
        // inserted address is left as it is.
        if (entry.text)
            caption = caption.arg(entry.text(context));
        QAction* action = menu.addAction(caption);
        action->setObjectName(QString::fromLatin1(entry.name));
        // A row whose test fails stays visible but greyed; PageBlockedCount uses this to be a line
        // of information.
        action->setEnabled(!entry.enabled || entry.enabled(context));
        if (entry.checked) {
            action->setCheckable(true);
            // This raises toggled, not triggered, so setting the mark does not run the row.
            action->setChecked(entry.checked(context));
        }
        const auto run = entry.run;
        // The context is captured by value because the caller's may be gone at the click. With the
        // menu as receiver, the connection ends with the menu.
        if (run)
            QObject::connect(action, &QAction::triggered, &menu, [run, context] { run(context); });
    }
}

} // namespace PageMenu
