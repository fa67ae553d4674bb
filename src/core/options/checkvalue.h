#pragma once

#include <Qt>
#include <QtGlobal>

// A check box value is 0 (clear), 1 (ticked) or 2 (grayed). Values outside
// that range have no state of their own; they show clear, which is also what
// start-up makes of them.
Qt::CheckState CheckStateForValue(qint16 value);
qint16 ValueForCheckState(Qt::CheckState state);
