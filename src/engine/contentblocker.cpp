#include "engine/contentblocker.h"

#include "core/browser/contentfilter.h"
#include "core/platform/settings.h"
#include "core/platform/settingsstore.h"

#include <QFile>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QThread>
#include <QWebEngineUrlRequestInfo>

namespace {

unsigned TypeOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    using Info = QWebEngineUrlRequestInfo;
    switch (type) {
    case Info::ResourceTypeMainFrame:
    case Info::ResourceTypeNavigationPreloadMainFrame:
        return FilterRule::kDocument;
    case Info::ResourceTypeSubFrame:
    case Info::ResourceTypeNavigationPreloadSubFrame:
        return FilterRule::kSubdocument;
    case Info::ResourceTypeStylesheet:
        return FilterRule::kStylesheet;
    case Info::ResourceTypeScript:
    case Info::ResourceTypeWorker:
    case Info::ResourceTypeSharedWorker:
    case Info::ResourceTypeServiceWorker:
        return FilterRule::kScript;
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFavicon:
        return FilterRule::kImage;
    case Info::ResourceTypeFontResource:
        return FilterRule::kFont;
    case Info::ResourceTypeObject:
    case Info::ResourceTypePluginResource:
        return FilterRule::kObject;
    case Info::ResourceTypeMedia:
        return FilterRule::kMedia;
    case Info::ResourceTypeXhr:
        return FilterRule::kXhr;
    case Info::ResourceTypePing:
        return FilterRule::kPing;
    case Info::ResourceTypeWebSocket:
        return FilterRule::kWebSocket;
    default:
        return FilterRule::kOther;
    }
}

std::shared_ptr<const ContentFilter> Build(const QStringList& lists)
{
    PublicSuffix suffixes;
    suffixes.Load(PublicSuffix::SystemListPath());
    auto filter = std::make_shared<ContentFilter>(std::move(suffixes));
    for (const QString& path : lists) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            filter->AddList(file.readAll());
        } else {
            // Blocking goes on with the other list; the system lacks this one.
            qWarning("tavrolin: cannot read the filter list %s: %s", qPrintable(path),
                     qPrintable(file.errorString()));
        }
    }
    filter->Finish();
#ifdef __GLIBC__
    // Reading leaves many freed blocks in this thread's heap; they go back
    // to the system rather than stay with the process.
    malloc_trim(0);
#endif
    return filter;
}

// The filter last read, while a blocker holds it: a second profile (the
// private windows') shares it rather than read the lists again.
struct SharedFilter
{
    QStringList paths;
    std::weak_ptr<const ContentFilter> filter;
};

SharedFilter& Shared()
{
    static SharedFilter shared;
    return shared;
}

} // namespace

ContentBlocker::ContentBlocker(QObject* parent) : QObject(parent) {}

ContentBlocker::~ContentBlocker()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void ContentBlocker::Load(const QStringList& lists)
{
    if (m_thread)
        return;
    const QStringList paths = lists.isEmpty() ? ContentFilter::SystemListPaths() : lists;
    if (Shared().paths == paths) {
        if (std::shared_ptr<const ContentFilter> filter = Shared().filter.lock()) {
            m_filter = std::move(filter);
            emit Ready();
            return;
        }
    }
    auto result = std::make_shared<std::shared_ptr<const ContentFilter>>();
    // Off the user-interface thread: the lists take a tenth of a second.
    m_thread = QThread::create([paths, result] { *result = Build(paths); });
    connect(m_thread, &QThread::finished, this, [this, result, paths] {
        m_thread->deleteLater();
        m_thread = nullptr;
        m_filter = *result;
        Shared() = {paths, m_filter};
        m_exemptPage.clear();
        emit Ready();
    });
    m_thread->start(QThread::LowPriority);
}

void ContentBlocker::setSettings(SettingsStore* settings)
{
    m_settings = settings;
    m_enabled = true;
    Refresh();
    m_offSites.clear();
    if (m_settings) {
        const QString sites = ReadSetting(*m_settings, SettingKeys::BlockContentOffSites);
        for (const QString& site : sites.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m_offSites.insert(site);
    }
}

void ContentBlocker::Refresh()
{
    if (m_settings)
        m_enabled = ReadFlag(*m_settings, SettingKeys::BlockContent);
}

QString ContentBlocker::SiteOf(const QUrl& page)
{
    return page.host(QUrl::FullyEncoded).toLower();
}

bool ContentBlocker::isOffFor(const QUrl& page) const
{
    const QString site = SiteOf(page);
    return !site.isEmpty() && m_offSites.contains(site);
}

void ContentBlocker::SetOffFor(const QUrl& page, bool off)
{
    const QString site = SiteOf(page);
    if (site.isEmpty() || off == m_offSites.contains(site))
        return;
    if (off)
        m_offSites.insert(site);
    else
        m_offSites.remove(site);
    SaveOffSites();
}

void ContentBlocker::SaveOffSites()
{
    if (!m_settings || !m_keepsSites)
        return;
    QStringList sites(m_offSites.begin(), m_offSites.end());
    sites.sort();
    WriteSetting(*m_settings, SettingKeys::BlockContentOffSites, sites.join(QLatin1Char(' ')));
    m_settings->Flush();
}

bool ContentBlocker::BlocksOn(const QUrl& page) const
{
    if (!m_enabled || !m_filter || isOffFor(page))
        return false;
    if (page != m_exemptPage) {
        m_exemptPage = page;
        m_exempt = m_filter->PageExempt(page);
    }
    return !m_exempt;
}

void ContentBlocker::Intercept(QWebEngineUrlRequestInfo& info)
{
    // The page the user goes to is always opened; the lists speak of what
    // pages load.
    const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
        type == QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame)
        return;
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))
        return;
    const QUrl page = info.firstPartyUrl();
    if (!BlocksOn(page))
        return;
    const ContentFilter::Decision decision =
        m_filter->Decide(m_filter->MakeRequest(url, page, TypeOf(type)));
    if (decision.blocked) {
        info.block(true);
        emit RequestBlocked(page);
    }
}

QString ContentBlocker::HidingScript(const QUrl& page) const
{
    // The lists speak of web pages; a page from disk or the engine's own
    // pays nothing for them.
    const QString scheme = page.scheme();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !BlocksOn(page))
        return {};
    const std::string css = m_filter->HidingCss(page);
    if (css.empty())
        return {};
    const QString text = QString::fromUtf8(css.data(), static_cast<qsizetype>(css.size()));
    // The style sheet as a script string; the element goes in as soon as the
    // document has its root.
    const QByteArray literal = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QStringLiteral("(function(){var css=%1[0];"
                          "function add(){var s=document.createElement('style');"
                          "s.textContent=css;(document.head||document.documentElement)"
                          ".appendChild(s);}"
                          "if(document.documentElement){add();return;}"
                          "new MutationObserver(function(m,o){if(document.documentElement){"
                          "o.disconnect();add();}}).observe(document,{childList:true});})();")
        .arg(QString::fromUtf8(literal));
}
