#pragma once

#include <memory>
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

// A real mouse click on the render widget, which counts as a user gesture.
inline void clickElement(QWebEngineView* view, const QString& selector)
{
    const QPoint at = elementCenter(view->page(), selector);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

} // namespace EnginePageHelpers
