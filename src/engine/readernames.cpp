/*
 * Gives the view and its focus proxy one accessible name, and each direct child drawing's window a
 * title of its own. Nothing is remembered, so a changed title needs another call.
 */
#include "engine/readernames.h"

#include "core/browser/loadfeedback.h"

#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineView>

void NameViewForReaders(QWebEngineView& view, const QString& title)
{
    const QString name = LoadFeedback::PageName(title);
    view.setAccessibleName(name);
    if (QWidget* drawing = view.focusProxy())
        drawing->setAccessibleName(name);
    for (QQuickWidget* drawing : view.findChildren<QQuickWidget*>(Qt::FindDirectChildrenOnly)) {
        if (QQuickWindow* window = drawing->quickWindow())
            window->setTitle(LoadFeedback::DrawingName(title));
    }
}
