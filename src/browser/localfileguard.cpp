#include "browser/localfileguard.h"

#include "browser/addressrules.h"

namespace {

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
    case Info::ResourceTypeScript:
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
    if (!AddressRules::LocalPageMayLoad(info.firstPartyUrl(), info.requestUrl(),
                                        UseOf(info.resourceType())))
        info.block(true);
}
