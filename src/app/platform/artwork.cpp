/*
 * Draws the program's pictures from SVG resources at the screen's pixel density. The other
 * functions choose a resource, a logical size and a target rectangle, and Render does the drawing
 * for them. Nothing is cached, so each call renders afresh.
 */
#include "app/platform/artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace Artwork {

namespace {
// The order matters: ToolbarPictures returns the pictures in this order and picks their size by
// position, counted from 1.
const char* const kToolbarFiles[] = {
    "iml01-blank-page",   "iml02-left-arrow",   "iml03-right-arrow",   "iml04-stop",
    "iml05-refresh",      "iml06-house",        "iml07-cascade-light", "iml08-columns-light",
    "iml09-rows-light",   "iml10-search",       "iml11-open-folder",   "iml12-favorites-folder",
    "iml13-overlap-dark", "iml14-columns-dark", "iml15-rows-dark",     "iml16-cascade-dark",
};

// Globe diameters of the busy frames, in pixels.
constexpr int kGlobeSizes[] = {16, 14, 11, 9, 6, 4, 2};

QString ArtworkPath(const char* name)
{
    return QStringLiteral(":/artwork/%1.svg").arg(QLatin1String(name));
}
} // namespace

QPixmap Render(const QString& svg, QSize canvas, QRect target)
{
    // Without an application object the ratio falls back to 1. At ratio 2 a 16 x 16 canvas gets 32
    // x 32 pixels, and setting the ratio before painting lets the target stay in logical pixels.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(canvas * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(target));
    return pixmap;
}

QIcon ProgramIcon()
{
    const QString path = ArtworkPath("tavrolin");
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(Render(path, QSize(size, size), QRect(0, 0, size, size)));
    return icon;
}

QPixmap SplashPicture()
{
    const QSize size(307, 207);
    return Render(ArtworkPath("splash"), size, QRect(QPoint(), size));
}

QList<QPixmap> BusyGlobeFrames()
{
    QList<QPixmap> frames;
    const QSize canvas(16, 16);
    for (int diameter : kGlobeSizes) {
        // Centres the globe, rounding down: diameter 11 gives (16 - 11) / 2 = 2, leaving 2 pixels
        // left and above, 3 right and below.
        const int offset = (canvas.width() - diameter) / 2;
        frames.append(
            Render(ArtworkPath("globe"), canvas, QRect(offset, offset, diameter, diameter)));
    }
    return frames;
}

QList<QPixmap> ToolbarPictures()
{
    QList<QPixmap> pictures;
    int number = 1;
    for (const char* name : kToolbarFiles) {
        const int side = (number == 11 || number == 12) ? 16 : 17;
        pictures.append(Render(ArtworkPath(name), QSize(side, side), QRect(0, 0, side, side)));
        ++number;
    }
    return pictures;
}

} // namespace Artwork
