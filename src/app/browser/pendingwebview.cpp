#include "app/browser/pendingwebview.h"

#include "core/browser/loadfeedback.h"

#include <QMetaMethod>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

PendingWebView::PendingWebView(QObject* parent) : WebView(parent), m_host(new QWidget)
{
    // As the engine paints a blank page: the view's arrival changes nothing
    // on the screen.
    m_host->setAutoFillBackground(true);
    QPalette palette = m_host->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_host->setPalette(palette);
    // A tab stop of its own until the view is there to be one.
    m_host->setFocusPolicy(Qt::StrongFocus);
    m_host->setAccessibleName(LoadFeedback::PageName(QString()));
    auto* layout = new QVBoxLayout(m_host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

PendingWebView::~PendingWebView()
{
    // The view first: it takes its control, a child of the placeholder.
    delete m_view.data();
    delete m_host.data();
}

void PendingWebView::Attach(WebView* view)
{
    AttachView(view, nullptr);
}

bool PendingWebView::Choose(const QString& address)
{
    if (m_view || !m_choose)
        return false;
    const Chooser choose = std::exchange(m_choose, {});
    const AheadPages::Taken taken = choose(address);
    if (!taken.view)
        return false;
    AttachView(taken.view, taken.events);
    return taken.events != nullptr;
}

void PendingWebView::AttachView(WebView* view, HeldEvents* events)
{
    if (m_view || !view)
        return;
    m_view = view;
    view->setParent(this);
    if (!events) {
        // Every event of the view is raised as this one's.
        const QMetaObject& meta = WebView::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Signal)
                connect(view, method, this, method);
        }
    }
    // Named as the view names its own control.
    QWidget* host = m_host;
    host->setAccessibleName(LoadFeedback::PageName(view->LocationName()));
    connect(this, &WebView::TitleChange, host, [host](const QString& title) {
        host->setAccessibleName(LoadFeedback::PageName(title));
    });
    QWidget* control = view->widget();
    // Focus given to the placeholder, also while its window was inactive,
    // goes on to the view.
    const bool hadFocus = m_host->window()->focusWidget() == m_host;
    // Before the control is a child: a child proxy would move the
    // placeholder to the end of the window's tab chain.
    m_host->setFocusProxy(control);
    m_host->layout()->addWidget(control);
    m_host->layout()->activate();
    // Shown with its window now; the layout's own show would come queued.
    control->show();
    if (hadFocus)
        control->setFocus();
    if (m_zoom != 1.0)
        view->SetZoomFactor(m_zoom);
    if (m_activity != Activity::Shown)
        view->SetActivity(m_activity);
    const QList<std::function<void(WebView&)>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const std::function<void(WebView&)>& call : waiting)
        call(*view);
    m_loadWaiting = false;
    if (events) {
        // What the page has done so far comes as it would have after the
        // window's first Navigate; what it asks of the user is put to it now.
        view->SetWaitingForWindow(false);
        events->RaiseOn(*this);
    }
}

void PendingWebView::Call(std::function<void(WebView&)> call)
{
    if (m_view)
        call(*m_view);
    else
        m_waiting.append(std::move(call));
}

void PendingWebView::Load(std::function<void(WebView&)> call)
{
    if (!m_view)
        m_loadWaiting = true;
    Call(std::move(call));
}

void PendingWebView::Navigate(const QString& address)
{
    if (Choose(address))
        return;
    Load([address](WebView& view) { view.Navigate(address); });
}

void PendingWebView::GoBack()
{
    Call([](WebView& view) { view.GoBack(); });
}

void PendingWebView::GoForward()
{
    Call([](WebView& view) { view.GoForward(); });
}

void PendingWebView::GoHome()
{
    Choose(QString());
    Load([](WebView& view) { view.GoHome(); });
}

void PendingWebView::GoSearch()
{
    Choose(QString());
    Load([](WebView& view) { view.GoSearch(); });
}

void PendingWebView::Refresh()
{
    Call([](WebView& view) { view.Refresh(); });
}

void PendingWebView::Stop()
{
    if (!m_view) {
        // Nothing has started: the waiting loads are what there is to stop.
        m_waiting.clear();
        m_loadWaiting = false;
        return;
    }
    m_view->Stop();
}

QString PendingWebView::LocationName() const
{
    return m_view ? m_view->LocationName() : QString();
}

QString PendingWebView::LocationURL() const
{
    return m_view ? m_view->LocationURL() : QString();
}

bool PendingWebView::Busy() const
{
    return m_view ? m_view->Busy() : m_loadWaiting;
}

QString PendingWebView::SelText() const
{
    return m_view ? m_view->SelText() : QString();
}

void PendingWebView::SetSelText(const QString& text)
{
    Call([text](WebView& view) { view.SetSelText(text); });
}

void PendingWebView::SelectAll()
{
    Call([](WebView& view) { view.SelectAll(); });
}

void PendingWebView::SetActivity(Activity activity)
{
    m_activity = activity;
    if (m_view)
        m_view->SetActivity(activity);
}

bool PendingWebView::PrepareToClose()
{
    return m_view ? m_view->PrepareToClose() : true;
}

void PendingWebView::EndDialogs(bool end)
{
    if (m_view)
        m_view->EndDialogs(end);
}

void PendingWebView::FindText(const QString& text, bool backward, bool caseSensitive)
{
    if (m_view)
        m_view->FindText(text, backward, caseSensitive);
    else if (!text.isEmpty())
        // An empty page holds no match; the answer comes later, as the engine's does.
        QTimer::singleShot(0, this, [this] { emit FindResult(0, 0); });
}

qreal PendingWebView::ZoomFactor() const
{
    return m_view ? m_view->ZoomFactor() : m_zoom;
}

void PendingWebView::SetZoomFactor(qreal factor)
{
    m_zoom = factor;
    if (m_view)
        m_view->SetZoomFactor(factor);
}

bool PendingWebView::Print(QPrinter& printer)
{
    return m_view && m_view->Print(printer);
}

QString PendingWebView::PrintProblem() const
{
    return m_view ? m_view->PrintProblem() : QString();
}

bool PendingWebView::SaveShownFile()
{
    return m_view && m_view->SaveShownFile();
}

bool PendingWebView::CanAskToLeave() const
{
    return m_view && m_view->CanAskToLeave();
}

void PendingWebView::RequestClose()
{
    if (m_view)
        m_view->RequestClose();
    else
        // No page has been shown that could ask.
        QTimer::singleShot(0, this, &WebView::WindowClosing);
}
