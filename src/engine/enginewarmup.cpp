#include "engine/enginewarmup.h"

#include "engine/engineprofile.h"

#include <QEvent>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>
#include <QWindow>

EngineWarmup::EngineWarmup(EngineProfile& engine, QObject* parent)
    : QObject(parent), m_engine(engine)
{}

EngineWarmup::~EngineWarmup() = default;

void EngineWarmup::StartBehind(QWidget* splash)
{
    if (!splash || m_started || m_splash)
        return;
    m_splash = splash;
    // With no document window at start, nothing else would drop the page.
    connect(splash, &QObject::destroyed, this, &EngineWarmup::Release);
    // Main paints the splash before it returns; an exposed window shows it.
    if (splash->windowHandle() && splash->windowHandle()->isExposed())
        StartSoon();
    else
        splash->installEventFilter(this);
}

bool EngineWarmup::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_splash)
        return false;
    if (watched == m_splash && event->type() == QEvent::Show && m_splash->windowHandle()) {
        m_splash->removeEventFilter(this);
        m_splash->windowHandle()->installEventFilter(this);
    } else if (watched == m_splash->windowHandle() && event->type() == QEvent::Expose &&
               m_splash->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        StartSoon();
    }
    return false;
}

void EngineWarmup::StartSoon()
{
    // After the splash has reached the screen: creating the profile blocks
    // the thread for a while.
    QTimer::singleShot(0, this, &EngineWarmup::Start);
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
