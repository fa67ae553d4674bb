#include "browser/enginewarmup.h"

#include "browser/engineprofile.h"

#include <QEvent>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>

EngineWarmup::EngineWarmup(EngineProfile& engine, QObject* parent)
    : QObject(parent), m_engine(engine)
{}

EngineWarmup::~EngineWarmup() = default;

void EngineWarmup::StartBehind(QWidget* splash)
{
    if (!splash || m_started || m_splash)
        return;
    m_splash = splash;
    splash->installEventFilter(this);
}

bool EngineWarmup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_splash && event->type() == QEvent::Paint) {
        m_splash->removeEventFilter(this);
        // After this paint has reached the screen: creating the profile
        // blocks the thread for a while.
        QTimer::singleShot(0, this, &EngineWarmup::Start);
    }
    return false;
}

void EngineWarmup::Start()
{
    // The frame is up already: the first window starts the engine itself.
    if (m_started || !m_splash || !m_splash->isVisible())
        return;
    m_started = true;
    m_page = std::make_unique<QWebEnginePage>(m_engine.profile());
    m_page->load(QUrl(QStringLiteral("about:blank")));
}

void EngineWarmup::Release()
{
    m_page.reset();
}
