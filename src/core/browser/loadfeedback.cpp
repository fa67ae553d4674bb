/*
 * Small pure helpers turn load state into what is shown: progress into squares, a picture number
 * into its successor, a title into a spoken name.
 */
#include "core/browser/loadfeedback.h"

#include <cmath>

namespace LoadFeedback {

QString ProgressSquares(qint32 progress)
{
    const double n = std::floor(progress / 20.0);
    return n > 0 ? QString(static_cast<int>(n), QChar(0x25A0)) : QString();
}

qint16 NextBusyFrame(qint16 frame)
{
    // Counted in int, so 32767 cannot overflow; 7, a negative frame or one past the range restarts
    // at 1.
    const int next = frame + 1;
    return static_cast<qint16>(next > kBusyFrames || next < 1 ? 1 : next);
}

namespace {
QString Named(const QString& what, const QString& title)
{
    // A title of white space alone counts as none.
    const QString shown = title.simplified();
    return shown.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, shown);
}
} // namespace

QString PageName(const QString& title)
{
    return Named(QStringLiteral("ページ"), title);
}

QString DrawingName(const QString& title)
{
    return Named(QStringLiteral("ページの描画領域"), title);
}

} // namespace LoadFeedback
