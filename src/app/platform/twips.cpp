/*
 * Converts twips to whole pixels and back, asking for the primary screen's dpi on each call.
 */
#include "app/platform/twips.h"

#include <cmath>
#include <QGuiApplication>
#include <QScreen>

namespace Twips {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

double LogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

int ToPixels(double twips)
{
    // Rounds to nearest: at 96 dpi, 8 twips give 1 pixel, 7 give 0.
    return static_cast<int>(std::lround(twips * LogicalDpi() / kTwipsPerInch));
}

double FromPixels(int pixels)
{
    return pixels * kTwipsPerInch / LogicalDpi();
}

QRect ToPixels(double left, double top, double width, double height)
{
    // Edges round separately: at 96 dpi, left 8 and width 8 end at pixel 2, though 16 twips alone
    // give 1.
    return QRect(ToPixels(left), ToPixels(top), ToPixels(width), ToPixels(height));
}

} // namespace Twips
