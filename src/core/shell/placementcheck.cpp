/*
 * Judges a stored frame placement against the desktop and works out another when it cannot be
 * shown. Placements are in twips and the desktop in pixels, so values are scaled on the way in and
 * scaled back on the way out. The replacement is computed only after the check has refused the
 * stored one.
 */
#include "core/shell/placementcheck.h"

#include <algorithm>
#include <cmath>

namespace PlacementCheck {

namespace {

// Pixels as the frame would get them, or nullopt beyond the window system's
// range (which also takes in infinities and NaN).
std::optional<int> Pixels(double twips, double pixelsPerTwip, int lowest, int highest)
{
    const double pixels = std::round(twips * pixelsPerTwip);
    // Written as a negated range test because every comparison with NaN is false; the cast below
    // is undefined for values out of range.
    if (!(pixels >= lowest && pixels <= highest))
        return std::nullopt;
    return static_cast<int>(pixels);
}

} // namespace

bool CanShow(const FramePlacement& placement, const Desktop& desktop)
{
    const double scale = desktop.pixelsPerTwip;
    const std::optional<int> top =
        Pixels(placement.top, scale, -kLargestCoordinate - 1, kLargestCoordinate);
    const std::optional<int> left =
        Pixels(placement.left, scale, -kLargestCoordinate - 1, kLargestCoordinate);
    const std::optional<int> width = Pixels(placement.width, scale, 1, kLargestCoordinate);
    const std::optional<int> height = Pixels(placement.height, scale, 1, kLargestCoordinate);
    if (!top || !left || !width || !height)
        return false;
    const int clientWidth = *width - desktop.decoration.width();
    const int clientHeight = *height - desktop.decoration.height();
    if (clientWidth < 1 || clientHeight < 1)
        return false;
    // The exemption covers only the bars: at 1/15 pixel per twip, 500 by 400 twips is 33 by 27
    // pixels, which must still hold the decoration and one client pixel.
    const bool designed = placement.top == kDesignedPlacement.top &&
                          placement.left == kDesignedPlacement.left &&
                          placement.width == kDesignedPlacement.width &&
                          placement.height == kDesignedPlacement.height;
    // Narrower than its menu bar and toolbar, the frame shows neither.
    if (!designed && (clientWidth < desktop.bars.width() || clientHeight < desktop.bars.height()))
        return false;
    // With no screens known there is nothing to test the position against, so it is accepted.
    if (desktop.screens.isEmpty())
        return true;
    const QRect frame(*left, *top, *width, *height);
    return std::any_of(desktop.screens.cbegin(), desktop.screens.cend(),
                       [&frame](const QRect& screen) { return screen.intersects(frame); });
}

std::optional<FramePlacement> Replacement(const FramePlacement& stored, const Desktop& desktop)
{
    if (CanShow(stored, desktop))
        return std::nullopt;
    QRect area = desktop.available;
    if (area.isEmpty())
        area = desktop.screens.value(0);
    if (area.isEmpty())
        area = QRect(0, 0, 800, 600);
    // At least one client pixel is kept even when no bars are asked for; on a small area this
    // minimum can exceed the three quarters.
    const QSize least = desktop.decoration + desktop.bars.expandedTo(QSize(1, 1));
    const QSize size(std::max(area.width() * 3 / 4, least.width()),
                     std::max(area.height() * 3 / 4, least.height()));
    // An area of 1920 by 1080 at the origin gives 1440 by 810 at left 240, top 135; at 1/15 that
    // is left 3600, top 2025 twips.
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(area.center());
    const double scale = desktop.pixelsPerTwip;
    return FramePlacement{
        static_cast<float>(frame.top() / scale), static_cast<float>(frame.left() / scale),
        static_cast<float>(frame.width() / scale), static_cast<float>(frame.height() / scale)};
}

} // namespace PlacementCheck
