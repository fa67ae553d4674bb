/*
 * Hooks the whole application rather than the window, because paint events go to each child widget
 * and a filter on the window alone would miss them. The watcher is the window's child and goes
 * with it if nothing is ever painted.
 */
#pragma once

#include "widgets/benchmarkmarks.h"

#include <functional>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

// Benchmark builds and bench/ only. Writes `mark` at the first paint of any widget inside `window`,
// then calls `then` and stops watching.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* window, const char* mark, std::function<void()> then)
        : QObject(window), m_window(window), m_mark(mark), m_then(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            // Removed first, so that a paint caused by the callback cannot write the mark again.
            QCoreApplication::instance()->removeEventFilter(this);
            Bench::WriteMark(m_mark);
            if (m_then)
                m_then();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    // Not copied: the string must outlive the watch, as a literal does.
    const char* m_mark;
    std::function<void()> m_then;
};

inline void WatchFirstPaint(QWidget* window, const char* mark, std::function<void()> then = {})
{
    new FirstPaintWatch(window, mark, std::move(then));
}
