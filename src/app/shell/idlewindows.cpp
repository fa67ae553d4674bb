#include "app/shell/idlewindows.h"

#include "app/browser/frmbrowser.h"

#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>

namespace {
// How long a covered page goes on painting at most while pages load.
constexpr int kCoverWaitMs = 2000;
} // namespace

IdleWindows::IdleWindows(QMdiArea& area)
    : QObject(&area), m_area(area), m_viewport(area.viewport()), m_frame(area.window())
{
    // Many changes come together (arranging moves every window): one look
    // after them.
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &IdleWindows::Update);
    m_coverWait.setSingleShot(true);
    m_coverWait.setInterval(kCoverWaitMs);
    connect(&m_coverWait, &QTimer::timeout, this, [this] {
        m_coverNow = true;
        Update();
        m_coverNow = false;
    });
    m_viewport->installEventFilter(this);
    // The frame minimised hides every window at once.
    if (m_frame != &area)
        m_frame->installEventFilter(this);
    connect(&area, &QMdiArea::subWindowActivated, &m_soon, qOverload<>(&QTimer::start));
    m_soon.start();
}

WebView::Activity IdleWindows::ActivityOf(QMdiSubWindow* sub) const
{
    return m_told.value(sub, WebView::Activity::Shown);
}

bool IdleWindows::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // A new window is watched from the next look on, once it is made.
        if (watched == m_viewport)
            m_soon.start();
        break;
    case QEvent::ChildRemoved:
        if (watched == m_viewport) {
            m_told.remove(static_cast<QChildEvent*>(event)->child());
            m_soon.start();
        }
        break;
    case QEvent::Show:
        // The frame mapped again shows its views, which make their pages
        // visible and so running: each is told again.
        if (watched == m_frame)
            m_told.clear();
        m_soon.start();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::ZOrderChange:
        m_soon.start();
        break;
    default:
        break;
    }
    return false;
}

bool IdleWindows::PageLoading() const
{
    for (QMdiSubWindow* sub : m_area.subWindowList()) {
        const auto* form = qobject_cast<frmBrowser*>(sub->widget());
        if (form && form->brwWebBrowser && form->brwWebBrowser->Busy())
            return true;
    }
    return false;
}

void IdleWindows::Update()
{
    // Hiding a page takes the thread that pages load on for a while, and a
    // window is mostly covered by one just opened, whose page is loading:
    // covering is told once the loads are done.
    const bool coverNow = m_coverNow || !PageLoading();
    const QRect client = m_area.viewport()->rect();
    const bool frameMinimised = m_frame->isMinimized();
    const QList<QMdiSubWindow*> stack = m_area.subWindowList(QMdiArea::StackingOrder);
    // From the top of the stack down: what the windows above and the edges
    // of the client area leave to be seen.
    QRegion above;
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        QMdiSubWindow* sub = *it;
        // Installing it again changes nothing.
        sub->installEventFilter(this);
        if (!sub->isVisible())
            continue;
        const QRegion seen = (QRegion(sub->geometry()) & client) - above;
        above += sub->geometry();
        const WebView::Activity activity = frameMinimised || sub->isMinimized()
                                               ? WebView::Activity::Minimised
                                           : seen.isEmpty() ? WebView::Activity::Covered
                                                            : WebView::Activity::Shown;
        auto* form = qobject_cast<frmBrowser*>(sub->widget());
        if (!form || !form->brwWebBrowser)
            continue;
        connect(form->brwWebBrowser, &WebView::DownloadComplete, &m_soon,
                qOverload<>(&QTimer::start), Qt::UniqueConnection);
        if (ActivityOf(sub) == activity)
            continue;
        if (activity == WebView::Activity::Covered && !coverNow) {
            if (!m_coverWait.isActive())
                m_coverWait.start();
            continue;
        }
        m_told.insert(sub, activity);
        form->brwWebBrowser->SetActivity(activity);
    }
}
