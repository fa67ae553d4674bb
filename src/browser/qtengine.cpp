#include "browser/qtengine.h"

#include "browser/enginewebview.h"

QtEngine::QtEngine(const Host& host)
    : m_host(host), m_warmup(m_profile),
      m_downloads(*host.saveDialog, *host.messages, [this](const QString& text) {
          if (m_host.statusText)
              m_host.statusText(text);
      })
{
    m_profile.setDownloadManager(&m_downloads);
    m_profile.contentBlocker().setSettings(host.settings);
}

QtEngine::~QtEngine() = default;

WebView* QtEngine::NewWebView(QObject* owner)
{
    auto* view = new EngineWebView(m_profile, owner);
    view->setHomePage([this] { return m_host.startPage ? m_host.startPage() : QString(); });
    // The hidden page goes once the real one exists, which may be after the
    // frame's first paint.
    QObject::connect(view, &EngineWebView::viewCreated, &m_warmup, &EngineWarmup::Release);
    return view;
}

void QtEngine::WarmUpBehind(QWidget* splash)
{
    m_warmup.StartBehind(splash);
}
