#pragma once

#include "engineapi/webview.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Tells each document window's web view how much of it can be seen: a
// minimised window's page is told so, every page is while the frame is
// minimised, and so is a page that other windows (or the edges of the
// client area) wholly cover, once no page is loading.
class IdleWindows : public QObject
{
    Q_OBJECT

public:
    explicit IdleWindows(QMdiArea& area);

    // What the view of `sub` was last told (Shown if never).
    WebView::Activity ActivityOf(QMdiSubWindow* sub) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();
    bool PageLoading() const;

    QMdiArea& m_area;
    // Kept apart from m_area: while the area is destroyed, its viewport's
    // children go after the area has stopped being a scroll area.
    QWidget* m_viewport;
    QWidget* m_frame;
    QTimer m_soon;
    // Covering waits for the loads under way, this long at most.
    QTimer m_coverWait;
    bool m_coverNow = false;
    // Keyed by object, not window: a window being removed may be half gone.
    QHash<const QObject*, WebView::Activity> m_told;
};
