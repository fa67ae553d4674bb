/*
 * Computes positions for windows and icons from the size of the area alone, without touching a
 * window. Rows and Columns cut the area at edges given by Share, Cascaded shifts equal rectangles
 * diagonally, and Icons fills rows from the bottom up. Results come in the order of the windows,
 * one for each.
 */
#include "core/platform/arrangegeometry.h"

#include <algorithm>

namespace Arrangement {

namespace {

// Share `length` among `count` parts whose sum is exactly `length`.
int Share(int length, int index, int count)
{
    // Rounding the edges, not the parts, leaves no gap: 100 among 3 has edges 0, 33, 66 and 100,
    // so the parts are 33, 33 and 34. `count` must not be 0; the loops of the callers do not run
    // then.
    return length * index / count;
}

} // namespace

QList<QRect> Rows(QSize area, int count)
{
    QList<QRect> cells;
    for (int i = 0; i < count; ++i) {
        const int top = Share(area.height(), i, count);
        cells.append(QRect(0, top, area.width(), Share(area.height(), i + 1, count) - top));
    }
    return cells;
}

QList<QRect> Columns(QSize area, int count)
{
    QList<QRect> cells;
    for (int i = 0; i < count; ++i) {
        const int left = Share(area.width(), i, count);
        cells.append(QRect(left, 0, Share(area.width(), i + 1, count) - left, area.height()));
    }
    return cells;
}

QList<QRect> Cascaded(QSize area, int count, int step)
{
    QList<QRect> cells;
    if (count <= 0)
        return cells;
    // `step` divides the room below, so it must not be 0.
    step = std::max(step, 1);
    const int offsets = count - 1;
    const QSize size(std::max(area.width() - offsets * step, area.width() / 2),
                     std::max(area.height() - offsets * step, area.height() / 2));
    // How many offsets fit before a window would reach past the area.
    const int room = std::min(area.width() - size.width(), area.height() - size.height());
    // In an area of 800 x 600 with 20 windows and step 30, the size is held at 400 x 300. The room
    // is 300, the cycle 11, and the twelfth window starts at the top left again.
    const int cycle = std::max(room / step, 0) + 1;
    for (int i = 0; i < count; ++i) {
        const int offset = (i % cycle) * step;
        cells.append(QRect(QPoint(offset, offset), size));
    }
    return cells;
}

QList<QPoint> Icons(QSize area, const QList<QSize>& sizes)
{
    QList<QPoint> corners;
    int x = 0;
    int bottom = area.height();
    int rowHeight = 0;
    for (const QSize& size : sizes) {
        // The test for x > 0 keeps an icon wider than the area from opening a new row when its row
        // is still empty.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            bottom -= rowHeight;
            rowHeight = 0;
        }
        corners.append(QPoint(x, bottom - size.height()));
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return corners;
}

} // namespace Arrangement
