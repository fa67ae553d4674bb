#pragma once

#include <QString>
#include <QUrl>

// Which addresses a window may show, and who may send it there: the one
// place for these rules. The address box, the commands that open windows
// and the engine page's navigation checks all ask here.
namespace AddressRules {

// The engine's limit on an address (2 MiB); the address box and the start
// page hold text up to it, and a longer address is refused.
constexpr int kMaxLength = 2 * 1024 * 1024;

// Turns what the user or the open-file command hands over into an address:
// web addresses, file: addresses, plain file paths, about:blank, data: and
// view-source: of any of these. Gives an invalid QUrl for empty or malformed
// text, for the engine's own pages and for about: pages other than blank.
QUrl FromUserText(const QString& text);

// The engine's internal pages (chrome: and its kin, developer tools, also
// behind view-source:): they debug the engine or crash and hang it on
// purpose, and none is meant for the user.
bool IsEnginePage(const QUrl& url);

// Pages only the user may open: the engine pages and also view-source:,
// about: pages other than blank ones, and the program's own qrc: files.
bool IsUserOnlyPage(const QUrl& url);

// Whether content shown at `from` may navigate a window, or open a new one,
// at `target`: never to a user-only page, and to a file: address only from
// a local page.
bool PageMayOpen(const QUrl& from, const QUrl& target);

// How a page uses a file it asks for.
enum class LocalUse
{
    Script,  // read by script: fetch, XMLHttpRequest, frames and objects
    Shown,   // shown, so that script could draw it back: images, media
    Run,     // a script file, whose errors would tell its text
    Styles,  // a style sheet, whose rules script could list
    Applied, // applied but never readable: fonts
};
// What a page opened from disk gets of a resource it asks for.
enum class LocalLoad
{
    Refused,
    Own,     // as the page's own file
    Foreign, // as a file of another origin, which script cannot read back
};
// Whether a page opened from disk may load `resource`, and how: nothing
// from the web, where it could send what it read (the user still follows
// its links: navigations are no loads); of local files it reads none by
// script, shows pictures and media of its own folder and below (where a
// saved page keeps them) as foreign, runs scripts from anywhere as foreign,
// so that their errors say only "Script error.", and applies style sheets
// from anywhere, those from outside its folder as foreign, so that script
// cannot list their rules; fonts from anywhere. Other pages and other
// resources are the engine's to judge (Own).
LocalLoad LocalPageLoad(const QUrl& page, const QUrl& resource, LocalUse use);

// Whether content shown at `from` may have a new window opened at `target`:
// as PageMayOpen, and never at a data: or javascript: address, which the
// new window would load as a top-level page of the user's, nor at an about:
// address, where it would stand empty.
bool PageMayOpenWindow(const QUrl& from, const QUrl& target);

// Whether a page may have a window opened at `target` by script, not as a
// link the user followed: a page opened from disk never on the web, where
// the address could carry what the page read.
bool ScriptWindowMayOpen(const QUrl& from, const QUrl& target);

// Pasted text without a leading "javascript:" (repeated, any case, blanks
// before it), so that pasting cannot run script in the current page; typed
// text is left alone.
QString WithoutScript(const QString& pasted);

// The status text for an address that cannot be loaded; a very long one is
// shown by its start.
QString InvalidAddressText(const QString& text);

} // namespace AddressRules
