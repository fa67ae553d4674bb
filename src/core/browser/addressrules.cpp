#include "core/browser/addressrules.h"

#include <QFileInfo>

namespace {

// Characters of an address the status text shows before it stops.
constexpr int kShownLength = 200;

bool IsScheme(const QUrl& url, QLatin1String scheme)
{
    return url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

// about:srcdoc is where an iframe's inline document lives.
bool IsBlankPage(const QUrl& url)
{
    return IsScheme(url, QLatin1String("about")) &&
           (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

bool IsWeb(const QUrl& url)
{
    for (const char* web : {"http", "https", "ws", "wss", "ftp"}) {
        if (IsScheme(url, QLatin1String(web)))
            return true;
    }
    return false;
}

// Whether the file `resource` lies in the folder of the local page `page`
// or below, through links as the file system resolves them: a link in the
// folder may point anywhere.
bool InFolderOf(const QUrl& page, const QUrl& resource)
{
    QString folder = QFileInfo(QFileInfo(page.toLocalFile()).absolutePath()).canonicalFilePath();
    const QString target = QFileInfo(resource.toLocalFile()).canonicalFilePath();
    if (folder.isEmpty() || target.isEmpty())
        return false;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return target.startsWith(folder);
}

QUrl AddressOf(const QString& trimmed)
{
    // A plain path from the open-file dialog may hold blanks or '#', which
    // a guess at a web address would mangle.
    if (QFileInfo(trimmed).isAbsolute() && !trimmed.contains(QLatin1String("://")))
        return QUrl::fromLocalFile(trimmed);
    // Text with a scheme is taken as it stands; guessing would turn a broken
    // address into a different one.
    const QUrl direct(trimmed);
    if (!direct.scheme().isEmpty() && trimmed.contains(QLatin1String("://"))) {
        const bool needsHost = !IsScheme(direct, QLatin1String("file"));
        return direct.isValid() && !(needsHost && direct.host().isEmpty()) ? direct : QUrl();
    }
    const QUrl guessed = QUrl::fromUserInput(trimmed);
    return guessed.isValid() ? guessed : QUrl();
}

QUrl FromTrimmed(const QString& trimmed)
{
    if (trimmed.isEmpty())
        return {};
    const QLatin1String viewSource("view-source:");
    if (trimmed.startsWith(viewSource, Qt::CaseInsensitive)) {
        // The source of an about: page, or of a source view, is no page.
        const QUrl inner = FromTrimmed(trimmed.mid(viewSource.size()).trimmed());
        if (!inner.isValid() || IsScheme(inner, QLatin1String("about")) ||
            IsScheme(inner, QLatin1String("view-source")))
            return {};
        return QUrl(viewSource + inner.toString(QUrl::FullyEncoded));
    }
    const QUrl url = AddressOf(trimmed);
    if (IsScheme(url, QLatin1String("about")) && !IsBlankPage(url))
        return {};
    return url;
}

} // namespace

namespace AddressRules {

QUrl FromUserText(const QString& text)
{
    if (text.size() > kMaxLength)
        return {};
    const QUrl url = FromTrimmed(text.trimmed());
    if (IsEnginePage(url) || url.toEncoded().size() > kMaxLength)
        return {};
    return url;
}

bool IsEnginePage(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("view-source"))
        return IsEnginePage(QUrl(url.path()));
    return scheme == QLatin1String("chrome") || scheme.startsWith(QLatin1String("chrome-")) ||
           scheme == QLatin1String("devtools");
}

bool IsUserOnlyPage(const QUrl& url)
{
    if (IsScheme(url, QLatin1String("about")))
        return !IsBlankPage(url);
    return IsEnginePage(url) || IsScheme(url, QLatin1String("view-source")) ||
           IsScheme(url, QLatin1String("qrc"));
}

bool PageMayOpen(const QUrl& from, const QUrl& target)
{
    if (IsUserOnlyPage(target))
        return false;
    if (target.isLocalFile() || IsScheme(target, QLatin1String("file")))
        return from.isLocalFile();
    return true;
}

LocalLoad LocalPageLoad(const QUrl& page, const QUrl& resource, LocalUse use)
{
    if (!page.isLocalFile())
        return LocalLoad::Own;
    // The engine keeps a local page's own requests off the web, but not
    // those of its workers, nor its sockets.
    if (IsWeb(resource))
        return LocalLoad::Refused;
    if (!resource.isLocalFile())
        return LocalLoad::Own;
    switch (use) {
    case LocalUse::Script:
        return LocalLoad::Refused;
    case LocalUse::Run:
        return LocalLoad::Foreign;
    case LocalUse::Applied:
        return LocalLoad::Own;
    case LocalUse::Styles:
        return InFolderOf(page, resource) ? LocalLoad::Own : LocalLoad::Foreign;
    case LocalUse::Shown:
        break;
    }
    return InFolderOf(page, resource) ? LocalLoad::Foreign : LocalLoad::Refused;
}

bool PageMayOpenWindow(const QUrl& from, const QUrl& target)
{
    // The engine refuses a page's own top-level navigation to these; the
    // new window would load them as the user's.
    if (IsScheme(target, QLatin1String("data")) || IsScheme(target, QLatin1String("javascript")))
        return false;
    // A new window is never the page's own to fill, so at about:blank it
    // stands empty. The engine hands over such an address for a script
    // address (as about:blank, or as about:blank#blocked when it blocked
    // the address itself).
    if (IsScheme(target, QLatin1String("about")))
        return false;
    return PageMayOpen(from, target);
}

bool ScriptWindowMayOpen(const QUrl& from, const QUrl& target)
{
    return !from.isLocalFile() || !IsWeb(target);
}

QString WithoutScript(const QString& pasted)
{
    static const QLatin1String script("javascript:");
    // Past each prefix removed; other text keeps its leading blanks.
    qsizetype kept = 0;
    for (qsizetype at = 0;;) {
        while (at < pasted.size() && (pasted.at(at).isSpace() || pasted.at(at) < u' '))
            ++at;
        if (!QStringView(pasted).mid(at).startsWith(script, Qt::CaseInsensitive))
            break;
        at += script.size();
        kept = at;
    }
    return pasted.mid(kept);
}

QString InvalidAddressText(const QString& text)
{
    const QString shown =
        text.size() > kShownLength ? text.left(kShownLength) + QChar(0x2026) : text;
    return QStringLiteral("ｱﾄﾞﾚｽが正しくありません: ") + shown;
}

} // namespace AddressRules
