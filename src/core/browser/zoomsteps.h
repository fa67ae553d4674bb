#pragma once

#include <QString>

// The zoom levels a document window steps through, 25 % to 500 %.
namespace ZoomSteps {

constexpr double kMinimum = 0.25;
constexpr double kMaximum = 5.0;

// The next level above (direction > 0) or below (direction < 0) `current`;
// a level between two steps goes to the nearer one in that direction, and
// the ends stay where they are.
double Next(double current, int direction);
// "125%" for 1.25.
QString Percent(double factor);

} // namespace ZoomSteps
