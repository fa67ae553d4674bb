/*
 * Maps a number to one of Qt's three check states and back; 0, 1 and 2 survive the round trip,
 * while 7 comes back as 0.
 */
#include "core/options/checkvalue.h"

Qt::CheckState CheckStateForValue(qint16 value)
{
    switch (value) {
    case 1:
        return Qt::Checked;
    case 2:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

qint16 ValueForCheckState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}
