#pragma once

#include <QRect>

// Window and control geometry is designed in twips: 1440 to a logical inch,
// so 15 twips make a pixel at 96 dpi. Qt's device-pixel ratio handles HiDPI.
namespace Twips {

// Logical dots per inch of the primary screen (96 when there is none).
double LogicalDpi();

int ToPixels(double twips);
double FromPixels(int pixels);
QRect ToPixels(double left, double top, double width, double height);

} // namespace Twips
