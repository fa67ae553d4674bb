#pragma once

class QString;
class QWebEngineView;

// Names `view`, which shows a page titled `title`, for screen readers: the
// view and the drawing widget that holds the focus in the page by the page's
// title, and each drawing's hidden window, which readers list among the
// program's windows (by Qt's English "Offscreen" unless it is named).
void NameViewForReaders(QWebEngineView& view, const QString& title);
