#pragma once

#include "core/platform/arrangegeometry.h"

class QMdiArea;

// Applies the arrangement geometry to the document windows of an MDI area.
namespace Arrangement {

// Arranges the windows of `area` by one of the modes; other codes do nothing.
// Cascade takes the windows in stacking order, so the active one stays in
// front; tiles and icons take them in the order they were opened.
void Apply(QMdiArea& area, int mode);

} // namespace Arrangement
