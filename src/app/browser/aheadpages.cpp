#include "app/browser/aheadpages.h"

#include "engineapi/webview.h"

#include <QTimer>
#include <QWidget>
#include <utility>

template <typename... Args> void HeldEvents::Hold(WebView& source, void (WebView::*signal)(Args...))
{
    connect(&source, signal, this, [this, signal](Args... args) {
        Add([signal, args...](WebView& target) { (target.*signal)(args...); });
    });
}

HeldEvents::HeldEvents(WebView& source, QObject* parent) : QObject(parent)
{
    Hold(source, &WebView::BeforeNavigate);
    Hold(source, &WebView::FrameBeforeNavigate);
    Hold(source, &WebView::NavigateComplete);
    Hold(source, &WebView::DownloadBegin);
    Hold(source, &WebView::DownloadComplete);
    Hold(source, &WebView::ProgressChange);
    Hold(source, &WebView::StatusTextChange);
    Hold(source, &WebView::WindowClosing);
    Hold(source, &WebView::Dropped);
    Hold(source, &WebView::LeaveRefused);
    Hold(source, &WebView::LeaveAsked);
    Hold(source, &WebView::NotAnswering);
    Hold(source, &WebView::FindResult);
    Hold(source, &WebView::ZoomWheel);
    Hold(source, &WebView::DrawingReplaced);
    Hold(source, &WebView::PageCommandRequested);
    Hold(source, &WebView::PrivateWindowRequested);
    Hold(source, &WebView::CloseReady);
    Hold(source, &WebView::TitleChange);
    Hold(source, &WebView::PropertyChange);
    Hold(source, &WebView::CommandStateChange);
    Hold(source, &WebView::WindowActivate);
    // The engine opens no window of its own, asked or not: the flag the
    // handler sets is not waited for.
    connect(&source, &WebView::NewWindow, this, [this](const QString& address, bool*) {
        Add([address](WebView& target) {
            bool processed = false;
            emit target.NewWindow(address, &processed);
        });
    });
    connect(&source, &WebView::FrameNewWindow, this, [this](const QString& address, bool*) {
        Add([address](WebView& target) {
            bool processed = false;
            emit target.FrameNewWindow(address, &processed);
        });
    });
}

void HeldEvents::Add(std::function<void(WebView&)> raise)
{
    if (m_raised) {
        if (m_target)
            raise(*m_target);
        return;
    }
    m_held.append(std::move(raise));
}

void HeldEvents::RaiseOn(WebView& target)
{
    if (m_target)
        return;
    m_target = &target;
    QTimer::singleShot(0, this, &HeldEvents::RaiseHeld);
}

void HeldEvents::RaiseHeld()
{
    // Events that came meanwhile are held still: they go after these.
    const QPointer<HeldEvents> self(this);
    while (self && !m_held.isEmpty() && m_target) {
        const std::function<void(WebView&)> raise = m_held.takeFirst();
        raise(*m_target);
    }
    // A handler may have closed the window, and this with it.
    if (self)
        m_raised = true;
}

AheadPages::AheadPages(Factory factory, QObject* parent)
    : QObject(parent), m_factory(std::move(factory))
{}

AheadPages::~AheadPages()
{
    Drop();
    // The views first, which take their controls with them.
    qDeleteAll(findChildren<WebView*>(QString(), Qt::FindDirectChildrenOnly));
}

void AheadPages::Load(const QString& address)
{
    if (address.isEmpty() || m_pages.size() >= kMostPages || !m_factory)
        return;
    WebView* view = m_factory(this);
    if (!view)
        return;
    if (!m_parking)
        m_parking = std::make_unique<QWidget>();
    view->widget()->setParent(m_parking.get());
    // Nothing is asked of the user before a window shows the page.
    view->SetWaitingForWindow(true);
    auto* events = new HeldEvents(*view, view);
    m_pages.append({address, view, events});
    view->Navigate(address);
}

AheadPages::Taken AheadPages::Take(const QString& address, QObject* owner)
{
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        const Page page = m_pages.at(i);
        if (page.address != address || !page.view || !page.events)
            continue;
        m_pages.removeAt(i);
        page.view->setParent(owner);
        return {page.view, page.events};
    }
    return {};
}

void AheadPages::Drop()
{
    const QList<Page> pages = std::exchange(m_pages, {});
    for (const Page& page : pages) {
        WebView* view = page.view;
        if (!view)
            continue;
        delete page.events.data();
        // A page whose question waits goes once the wait has ended, which
        // runs inside the engine's call that asks.
        if (view->PrepareToClose())
            view->deleteLater();
        else
            connect(view, &WebView::CloseReady, view, &QObject::deleteLater);
    }
}
