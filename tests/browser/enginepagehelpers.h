#pragma once

#include <memory>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QPoint>
#include <QPointer>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

// Small helpers for driving a real page from a test.
namespace EnginePageHelpers {

// Runs a script and waits for its result.
inline QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    page->runJavaScript(script, [result, done](const QVariant& value) {
        *result = value;
        *done = true;
    });
    if (!QTest::qWaitFor([&] { return *done; }, 10000))
        return {};
    return *result;
}

// Centre of the first element matching `selector`, in view coordinates.
inline QPoint elementCenter(QWebEnginePage* page, const QString& selector)
{
    const QVariantList xy =
        evaluate(page, QStringLiteral("(function(){const r=document.querySelector('%1')"
                                      ".getBoundingClientRect();"
                                      "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                           .arg(selector))
            .toList();
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}

// Sends pointer moves over the page's top left margin straight to the render
// widget until the page has seen one. The engine drops input that comes
// before the page is ready for it, so a click sent too early is lost without
// a trace. A move is no user gesture, so it grants the page nothing.
inline bool waitUntilPageTakesInput(QWebEngineView* view, int timeoutMs = 30000)
{
    QWebEnginePage* page = view->page();
    evaluate(page, QStringLiteral("window.testMoved = false; addEventListener('mousemove',"
                                  " () => { window.testMoved = true; }, true); true"));
    const QDeadlineTimer deadline(timeoutMs);
    for (int i = 0; !deadline.hasExpired(); ++i) {
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        // Never twice to the same point: the engine drops a move that goes nowhere.
        const QPoint at(2 + i % 2, 2);
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        if (evaluate(page, QStringLiteral("window.testMoved")).toBool())
            return true;
        QTest::qWait(20);
    }
    return false;
}

// A real mouse click on the render widget, which counts as a user gesture.
inline void clickElement(QWebEngineView* view, const QString& selector)
{
    QVERIFY2(waitUntilPageTakesInput(view), "the page takes no input");
    const QPoint at = elementCenter(view->page(), selector);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

} // namespace EnginePageHelpers
