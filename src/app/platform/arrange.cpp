/*
 * Lays out the subwindows of an MDI area within its viewport. Apply picks them by hidden and
 * minimised state, has the geometry functions work out positions from the viewport size, then
 * moves the windows. Cascade and tiling take windows that aren't minimised; arranging icons takes
 * only minimised ones.
 */
#include "app/platform/arrange.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace Arrangement {

namespace {

QList<QMdiSubWindow*> Windows(QMdiArea& area, QMdiArea::WindowOrder order, bool minimised)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area.subWindowList(order)) {
        if (!sub->isHidden() && sub->isMinimized() == minimised)
            windows.append(sub);
    }
    return windows;
}

// Pairs windows and cells by index and stops at the shorter list, so a surplus window keeps its
// place.
void Place(const QList<QMdiSubWindow*>& windows, const QList<QRect>& cells)
{
    for (int i = 0; i < windows.size() && i < cells.size(); ++i) {
        // A maximised window would ignore the new geometry.
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(cells[i]);
    }
}

// Title bar height plus frame width in the window's own style: 24 and 4 give 28.
int CascadeStep(const QMdiSubWindow& sub)
{
    const QStyle* style = sub.style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &sub) +
           style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &sub);
}

} // namespace

void Apply(QMdiArea& area, int mode)
{
    const QSize size = area.viewport()->size();
    switch (mode) {
    case Cascade: {
        const QList<QMdiSubWindow*> windows = Windows(area, QMdiArea::StackingOrder, false);
        // The step is measured on the first window, so an empty list must not get here.
        if (!windows.isEmpty())
            Place(windows, Cascaded(size, windows.size(), CascadeStep(*windows[0])));
        break;
    }
    case TileHorizontally: {
        const QList<QMdiSubWindow*> windows = Windows(area, QMdiArea::CreationOrder, false);
        Place(windows, Rows(size, windows.size()));
        break;
    }
    case TileVertically: {
        const QList<QMdiSubWindow*> windows = Windows(area, QMdiArea::CreationOrder, false);
        Place(windows, Columns(size, windows.size()));
        break;
    }
    case ArrangeIcons: {
        const QList<QMdiSubWindow*> windows = Windows(area, QMdiArea::CreationOrder, true);
        QList<QSize> sizes;
        for (const QMdiSubWindow* sub : windows)
            sizes.append(sub->size());
        // Minimised windows keep their size and only move; the loop needs one corner for each
        // window.
        const QList<QPoint> corners = Icons(size, sizes);
        for (int i = 0; i < windows.size(); ++i)
            windows[i]->move(corners[i]);
        break;
    }
    default:
        break;
    }
}

} // namespace Arrangement
