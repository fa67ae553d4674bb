#include "engine/localfileguard.h"

#include "core/browser/addressrules.h"

namespace {

// The host a file that a page opened from disk gets as foreign comes from.
// The engine counts every file: address as the page's own origin, so script
// could draw a picture onto a canvas and read its pixels back, list the
// rules of a style sheet, or read a script's text in its error messages;
// from another host the file is foreign, as in a browser that keeps each
// file to itself. The engine opens file: addresses with a loopback host as
// local files ("localhost" it may drop).
const QString kShownHost = QStringLiteral("127.0.0.1");

AddressRules::LocalUse UseOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    using Info = QWebEngineUrlRequestInfo;
    switch (type) {
    case Info::ResourceTypeXhr:
    case Info::ResourceTypePing:
    case Info::ResourceTypeCspReport:
    // A frame's document is the page's to read as well.
    case Info::ResourceTypeSubFrame:
    case Info::ResourceTypeObject:
        return AddressRules::LocalUse::Script;
    case Info::ResourceTypeStylesheet:
        return AddressRules::LocalUse::Styles;
    case Info::ResourceTypeScript:
        return AddressRules::LocalUse::Run;
    case Info::ResourceTypeFontResource:
        return AddressRules::LocalUse::Applied;
    default:
        return AddressRules::LocalUse::Shown;
    }
}

} // namespace

void LocalFileGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    // Navigations are the page rules' (AddressRules::PageMayOpen).
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    const QUrl page = info.firstPartyUrl();
    QUrl resource = info.requestUrl();
    // A file moved to the other host comes here once more, as does one the
    // page names with that host itself; both are judged by their path.
    const bool moved = resource.isLocalFile() && resource.host() == kShownHost;
    if (moved)
        resource.setHost(QString());
    const AddressRules::LocalLoad load =
        AddressRules::LocalPageLoad(page, resource, UseOf(info.resourceType()));
    if (load == AddressRules::LocalLoad::Refused) {
        info.block(true);
        return;
    }
    if (!moved && load == AddressRules::LocalLoad::Foreign && resource.host().isEmpty()) {
        resource.setHost(kShownHost);
        info.redirect(resource);
    }
}
