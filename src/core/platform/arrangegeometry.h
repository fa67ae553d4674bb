#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// The geometry of the frame's arrangements of its document windows: pure
// functions over the size of the MDI area, in its own coordinates.
namespace Arrangement {

enum Mode
{
    Cascade = 0,
    TileHorizontally = 1,
    TileVertically = 2,
    ArrangeIcons = 3
};

// Windows one above another, each the full width; the heights share the area.
QList<QRect> Rows(QSize area, int count);
// Windows side by side, each the full height; the widths share the area.
QList<QRect> Columns(QSize area, int count);
// Each window `step` pixels right of and below the one before, all of one
// size, so the last one reaches the bottom right corner; no smaller than half
// the area. Where the offsets would run out of the area they start again at
// the top left.
QList<QRect> Cascaded(QSize area, int count, int step);
// Top left corners of minimised windows of the given sizes: a row from the
// left along the bottom edge, a new row above when one is full.
QList<QPoint> Icons(QSize area, const QList<QSize>& sizes);

} // namespace Arrangement
