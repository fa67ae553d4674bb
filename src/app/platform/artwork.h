#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn from the SVG files compiled into :/artwork/.
// Pixmaps carry the screen's device-pixel ratio; their logical sizes are the
// designed ones.
namespace Artwork {

// Renders `svg` into `target` (logical pixels) on a transparent canvas of
// logical size `canvas`.
QPixmap Render(const QString& svg, QSize canvas, QRect target);

// The program icon, 32 x 32.
QIcon ProgramIcon();
// The splash screen's product picture, 307 x 207.
QPixmap SplashPicture();
// Seven 16 x 16 frames of the busy globe, from full size to a dot.
QList<QPixmap> BusyGlobeFrames();
// Sixteen toolbar pictures, 17 x 17 (pictures 11 and 12: 16 x 16).
QList<QPixmap> ToolbarPictures();

} // namespace Artwork
