#pragma once

#include "core/platform/settings.h"

#include <optional>
#include <QList>
#include <QRect>
#include <QSize>

// Whether the frame can be shown at a stored placement, and the placement to
// use where it cannot. Plain values only, so that it needs no window.
namespace PlacementCheck {

// What the window system offers, in pixels.
struct Desktop
{
    double pixelsPerTwip = 1.0 / 15;
    // Each screen's whole area.
    QList<QRect> screens;
    // The primary screen's area free of panels.
    QRect available;
    // Border and title bar around the client area; empty until the window
    // manager has framed the window, and without a window manager.
    QSize decoration{0, 0};
    // The client area the frame's menu bar and toolbar need to be of use;
    // empty where nothing is asked for.
    QSize bars{0, 0};
};

// The default placement where no Status key is stored: kept as it is,
// however small.
inline constexpr FramePlacement kDesignedPlacement{0, 0, 500, 400};

// The window system's coordinates and sizes are 16-bit (X11).
inline constexpr int kLargestCoordinate = 32767;

// True when the window system can show the frame there: each value a
// number within the window system's range, a client area of at least one
// pixel inside the decoration and, but for the designed placement, room for
// the bars, and some part of the frame on a screen.
bool CanShow(const FramePlacement& placement, const Desktop& desktop);

// nullopt where the frame can be shown at `stored`; otherwise three
// quarters of the available area, in its middle.
std::optional<FramePlacement> Replacement(const FramePlacement& stored, const Desktop& desktop);

} // namespace PlacementCheck
