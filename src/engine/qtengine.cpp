#include "engine/qtengine.h"

#include "core/browser/downloadfolder.h"
#include "core/browser/searchengines.h"
#include "engine/enginewebview.h"
#include "engine/passwordstore.h"

#include "core/platform/settings.h"

#include <QStandardPaths>
#include <QTimer>
#include <QWebEnginePage>

QtEngine::QtEngine(const Host& host)
    : m_host(host), m_warmup(m_profile),
      m_downloads(*host.saveDialog, *host.messages, [this](const QString& text) {
          if (m_host.statusText)
              m_host.statusText(text);
      })
{
    m_profile.setDownloadManager(&m_downloads);
    m_profile.contentBlocker().setSettings(host.settings);
    m_downloads.setBrowsingData(host.data);
    QObject::connect(&m_downloads, &DownloadManager::DownloadEnded, &m_privateWatch,
                     [this] { DropPrivateSoon(); });
    m_profile.passwords()->setSettings(host.settings);
    QObject::connect(&m_zygotes, &ZygoteWatch::Lost, &m_privateWatch, [this] {
        if (m_host.renderersLost)
            m_host.renderersLost();
    });
    // Looked for until found; each new page looks at once.
    m_zygotes.Start();
    if (SettingsStore* settings = host.settings)
        m_downloads.setWhereToSave([settings] {
            return DownloadManager::Where{
                DownloadFolder::Chosen(
                    ReadSetting(*settings, SettingKeys::DownloadFolder),
                    QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)),
                ReadFlag(*settings, SettingKeys::AskDownload)};
        });
}

QtEngine::~QtEngine() = default;

void QtEngine::CancelDownload(qint64 listId)
{
    m_downloads.Cancel(listId);
}

void QtEngine::RetryDownload(const QString& address)
{
    const QUrl url(address);
    // Only what the web serves again; a page's own data or blob is gone.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    if (!m_retries)
        m_retries = std::make_unique<QWebEnginePage>(m_profile.profile());
    m_downloads.Retry(*m_retries, url);
}

SavedSignIns* QtEngine::signIns()
{
    return m_profile.passwords();
}

void QtEngine::HomeAndSearchFromSettings(EngineWebView* view) const
{
    view->setHomePage([this] { return m_host.startPage ? m_host.startPage() : QString(); });
    view->setSearchPage([this] {
        return m_host.settings ? QUrl(SearchEngines::Chosen(*m_host.settings).startPage) : QUrl();
    });
}

WebView* QtEngine::NewPrivateWebView(QObject* owner)
{
    if (!m_private) {
        m_private =
            std::make_unique<EngineProfile>(QString(), EngineProfile::Storage::OffTheRecord);
        m_private->setDownloadManager(&m_downloads);
        m_private->contentBlocker().setSettings(m_host.settings);
        m_private->contentBlocker().setKeepsSites(false);
        m_private->sharePasswords(m_profile.passwords());
    }
    auto* view = new EngineWebView(*m_private, owner);
    HomeAndSearchFromSettings(view);
    ++m_privateViews;
    QObject::connect(view, &QObject::destroyed, &m_privateWatch, [this] { PrivateViewGone(); });
    return view;
}

void QtEngine::PrivateViewGone()
{
    if (--m_privateViews == 0)
        DropPrivateSoon();
}

void QtEngine::DropPrivateSoon()
{
    // Once the window that held the view is gone as a whole: the profile
    // must outlive its pages; and its downloads, which it would cancel.
    QTimer::singleShot(0, &m_privateWatch, [this] {
        if (m_private && m_privateViews == 0 && !m_downloads.RunsOffTheRecord())
            m_private.reset();
    });
}

WebView* QtEngine::NewWebView(QObject* owner)
{
    auto* view = new EngineWebView(m_profile, owner);
    HomeAndSearchFromSettings(view);
    // The hidden page goes once the real one exists, which may be after the
    // frame's first paint.
    QObject::connect(view, &EngineWebView::viewCreated, &m_warmup, &EngineWarmup::Release);
    // With a page the engine runs, and its zygotes are there.
    QObject::connect(view, &EngineWebView::viewCreated, &m_zygotes, &ZygoteWatch::Start);
    return view;
}

void QtEngine::ClearData(int kinds)
{
    m_profile.ClearData(kinds);
    if (m_private)
        m_private->ClearData(kinds);
}

void QtEngine::WarmUpBehind(QWidget* splash)
{
    m_warmup.StartBehind(splash);
    m_zygotes.Start();
}
