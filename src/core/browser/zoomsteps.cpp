/*
 * Zooming moves through a fixed table to the nearest level beyond the current one, which need not
 * be in the table itself. Both searches rely on its ascending order.
 */
#include "core/browser/zoomsteps.h"

#include <cmath>
#include <iterator>

namespace {
constexpr double kSteps[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                             1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
// Levels closer than this are the same level.
constexpr double kSame = 0.005;
} // namespace

namespace ZoomSteps {

double Next(double current, int direction)
{
    if (direction > 0) {
        for (double step : kSteps) {
            // The margin keeps a rounded level from counting as a new step: from 0.3333 the next
            // is 0.5, and downwards 0.25.
            if (step > current + kSame)
                return step;
        }
        return kMaximum;
    }
    if (direction < 0) {
        for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
            if (*it < current - kSame)
                return *it;
        }
        return kMinimum;
    }
    return current;
}

QString Percent(double factor)
{
    return QStringLiteral("%1%").arg(std::lround(factor * 100));
}

} // namespace ZoomSteps
