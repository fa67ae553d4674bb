#pragma once

#include <QString>
#include <QtGlobal>

namespace LoadFeedback {

constexpr int kBusyFrames = 7;

// One "■" for every full 20 units of progress; none for negative progress.
QString ProgressSquares(qint32 progress);

// The busy globe's next picture number: 1..7, then 1 again.
qint16 NextBusyFrame(qint16 frame);

// What screen readers call a page's content, and the hidden window the engine
// draws it in: by the page's title, when it has one.
QString PageName(const QString& title);
QString DrawingName(const QString& title);

} // namespace LoadFeedback
