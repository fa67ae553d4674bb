/*
 * Subtracts fixed margins from the client area; a width of 800 leaves addressWidth unset, since
 * 800 - 795 - 50 is below 0.
 */
#include "core/browser/browserlayout.h"

namespace {
std::optional<double> IfNotNegative(double size)
{
    return size < 0 ? std::nullopt : std::optional<double>(size);
}
} // namespace

BrowserLayout BrowserLayout::ForClientArea(double width, double height)
{
    using namespace BrowserGeometry;
    BrowserLayout layout;
    layout.addressWidth = IfNotNegative(width - kLabelWidth - 50);
    layout.viewWidth = IfNotNegative(width - 25);
    layout.viewHeight = IfNotNegative(height - (0 + kStripHeight) - 25);
    return layout;
}
