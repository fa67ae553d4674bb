#pragma once

#include <optional>

// Sizes of a document window's controls for a client area, in twips. A size
// that would come out negative is left unset: the control keeps its last one.
struct BrowserLayout
{
    std::optional<double> addressWidth;
    std::optional<double> viewWidth;
    std::optional<double> viewHeight;

    static BrowserLayout ForClientArea(double width, double height);
};

namespace BrowserGeometry {
// Designed positions and sizes, in twips.
constexpr double kStripHeight = 375;
constexpr double kLabelLeft = 45, kLabelTop = 60, kLabelWidth = 795, kLabelHeight = 255;
constexpr double kBoxLeft = 840, kBoxTop = 0, kBoxWidth = 3795, kBoxHeight = 300;
constexpr double kViewLeft = 0, kViewTop = 360, kViewWidth = 5400, kViewHeight = 3840;
constexpr double kClientWidth = 7290, kClientHeight = 5475;
} // namespace BrowserGeometry
