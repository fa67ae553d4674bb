#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Top-left corner that centres a window of outer size `outer` on `screen`.
QPoint CentredPosition(const QRect& screen, const QSize& outer);

// Moves a top-level window to the centre of its screen, by its outer size
// (frame and title bar included, as far as the window system has told Qt).
void CentreOnScreen(QWidget* window);
