#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEngineContextMenuRequest>

class EngineWebView;
class QMenu;
class QWebEnginePage;
class QWebEngineView;

// The page's right-click menu: the program's own menu over the engine's
// actions, in Japanese (the engine has no Japanese texts of its own).
//
// Every entry is one row of the table kPageMenuEntries in pagemenu.cpp:
// its object name, its caption, when it shows, when it is enabled and what
// it does. To add a command, add a row where it belongs; rows of one group
// (page, link, image, edit) stand together and a separator row divides the
// groups. An entry that needs the document window raises a WebView event,
// as "open in a new window" raises NewWindow.
namespace PageMenu {

// What the user right-clicked, copied out of the engine's request when the
// menu opens, so that an entry acts on that place even after the page has
// moved on.
struct Context
{
    QPointer<QWebEngineView> view;
    QPointer<EngineWebView> web;
    QUrl linkUrl;
    QUrl mediaUrl;
    QWebEngineContextMenuRequest::MediaType mediaType = QWebEngineContextMenuRequest::MediaTypeNone;
    bool editable = false;
    QWebEngineContextMenuRequest::EditFlags editFlags;
    QString selectedText;

    QWebEnginePage* page() const;
    bool isOnLink() const { return linkUrl.isValid(); }
    bool isOnImage() const { return mediaType == QWebEngineContextMenuRequest::MediaTypeImage; }
    // Neither a link, an image nor a field: the page itself.
    bool isOnPage() const { return !isOnLink() && !isOnImage() && !editable; }
};

struct Entry
{
    const char* name;
    // nullptr for a separator, which shows only between shown entries.
    const char* caption;
    bool (*shows)(const Context&);
    // nullptr: always enabled.
    bool (*enabled)(const Context&);
    // nullptr: shows the caption only.
    void (*run)(const Context&);
    // For an entry whose caption is made when the menu opens ("%1" in
    // `caption` replaced by its text), and one with a check mark.
    QString (*text)(const Context&) = nullptr;
    bool (*checked)(const Context&) = nullptr;
};

Context FromRequest(const QWebEngineContextMenuRequest& request, QWebEngineView* view,
                    EngineWebView* web);
// Fills `menu` with the entries that show for `context`.
void Fill(QMenu& menu, const Context& context);

} // namespace PageMenu
