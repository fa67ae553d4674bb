/*
 * Drives real engine views in tests: gives the process its own folders, loads pages, runs scripts
 * and sends input. The engine answers asynchronously, so the helpers spin the event loop until a
 * signal, a result or a timeout comes, and timers and slots may run meanwhile. Input is layered:
 * TypeIntoField uses ClickElement, which waits until the page takes mouse moves before it measures
 * the element and clicks.
 */
#include "support/engine/enginetest.h"

#include "app/browser/frmbrowser.h"
#include "app/shell/application.h"
#include "core/browser/loadfeedback.h"
#include "engine/enginepage.h"
#include "engine/enginewebview.h"

#include <memory>
#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// Made at the first call and shared from then on; the folder is removed when the process ends
// normally.
QTemporaryDir* Root()
{
    static QTemporaryDir dir;
    return &dir;
}

} // namespace

// Call this before the application object is created: Qt wants shared GL contexts asked for by
// then, and the folder variables have to be in place before anything looks them up.
void PrepareEngineTest()
{
    const QString root = Root()->path();
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("data"));
    QDir(root).mkpath(QStringLiteral("cache"));
    QDir(root).mkpath(QStringLiteral("Downloads"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    // Qt reads the download folder from this file in the config folder, so downloads land under
    // the test root and not in the user's own folder.
    QFile dirs(root + QStringLiteral("/config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(root) + "/Downloads\"\n");
    // The program's own set-up: its engine switches, the sandbox off only
    // when running as root, shared GL contexts.
    PrepareEngineProcess();
}

QString EngineTestRoot()
{
    return Root()->path();
}

QDialog* ShownScriptDialog()
{
    // Takes the first visible QDialog of whatever kind, so it suits tests that show one at a time.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void AnswerScriptDialogs(QTimer& watch, std::function<void(QDialog*)> answer)
{
    watch.setInterval(50);
    // Polling also works while a dialog runs its own event loop, as timers still fire there. A
    // dialog that stays open is handed to `answer` again at each tick, every 50 ms. The connection
    // ends with `watch`.
    QObject::connect(&watch, &QTimer::timeout, &watch, [answer = std::move(answer)] {
        if (QDialog* dialog = ShownScriptDialog())
            answer(dialog);
    });
    watch.start();
}

void TypeIntoField(QWebEngineView* view, const QString& id, const QString& text)
{
    QWebEnginePage* page = view->page();
    // The id is pasted between single quotes, so it must not contain one.
    const QString focused = QStringLiteral("document.activeElement.id == '%1'").arg(id);
    // A click on a busy machine may come before the page takes it.
    bool inField = false;
    for (int i = 0; i < 5 && !inField; ++i) {
        ClickElement(view, u'#' + id);
        inField = QTest::qWaitFor([&] { return EvaluateJs(page, focused).toBool(); }, 2000);
    }
    // A failed check returns from this function only; the calling test runs on unless it looks for
    // the failure itself.
    QVERIFY(inField);
    QTest::keyClicks(view->focusProxy(), text);
    const QString value = QStringLiteral("document.getElementById('%1').value").arg(id);
    // The whole value is compared, so the field has to start empty: "abc" typed after an existing
    // "x" would never match.
    QTRY_COMPARE_WITH_TIMEOUT(EvaluateJs(page, value).toString(), text, kEngineTimeout);
}

bool LoadAndWait(QWebEnginePage* page, const QUrl& url, int timeoutMs)
{
    // The spy has to exist before the load starts, or an early signal would be missed.
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    page->load(url);
    if (!finished.wait(timeoutMs))
        return false;
    // The signal carries whether the load succeeded, so false from this function means either a
    // failed load or a timeout.
    return finished.takeFirst().value(0).toBool();
}

QVariant EvaluateJs(QWebEnginePage* page, const QString& script, int timeoutMs)
{
    // Shared with the callback, which may still run after a timeout, when this function's locals
    // are gone.
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    page->runJavaScript(script, [result, done](const QVariant& value) {
        *result = value;
        *done = true;
    });
    // After a timeout the result is an invalid QVariant, which reads as false or as an empty
    // string.
    if (!QTest::qWaitFor([done] { return *done; }, timeoutMs))
        qWarning("script gave no result in time");
    return *result;
}

QPoint ElementCenter(QWebEnginePage* page, const QString& selector)
{
    // The middle is measured in the page's viewport: left 10 and width 100 give x = 60.
    const QVariantList xy =
        EvaluateJs(page, QStringLiteral("(function(){const r=document.querySelector('%1')"
                                        ".getBoundingClientRect();"
                                        "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                             .arg(selector))
            .toList();
    // A selector that matches nothing makes the script throw, so no pair comes back and the result
    // is (-1, -1).
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}

bool WaitUntilPageTakesInput(QWebEngineView* view, int timeoutMs)
{
    QWebEnginePage* page = view->page();
    // The listener is a capturing one on the window, so it sees the move before handlers further
    // down can stop it.
    EvaluateJs(page, QStringLiteral("window.testMoved = false; addEventListener('mousemove',"
                                    " () => { window.testMoved = true; }, true); true"));
    const QDeadlineTimer deadline(timeoutMs);
    for (int i = 0; !deadline.hasExpired(); ++i) {
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        // Never twice to the same point: the engine drops a move that goes nowhere.
        const QPoint at(2 + i % 2, 2);
        QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        // A move the page has not taken yet reads as false here, and the next round sends another.
        if (EvaluateJs(page, QStringLiteral("window.testMoved")).toBool())
            return true;
        QTest::qWait(20);
    }
    return false;
}

QStringList TopLevelReaderNames()
{
    QStringList names;
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < program->childCount(); ++i)
        names << program->child(i)->text(QAccessible::Name);
    return names;
}

bool DrawingListedForReaders(const QWebEngineView* view, const QString& title)
{
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    const QList<QQuickWidget*> drawings =
        view->findChildren<QQuickWidget*>(Qt::FindDirectChildrenOnly);
    // A drawing counts as listed in either of two forms: its quick window under the drawing name,
    // or the widget itself under the page name. Object and name must match on the same entry.
    for (int i = 0; i < program->childCount(); ++i) {
        QAccessibleInterface* window = program->child(i);
        const QString name = window->text(QAccessible::Name);
        for (QQuickWidget* drawing : drawings) {
            if (window->object() == drawing->quickWindow() &&
                name == LoadFeedback::DrawingName(title))
                return true;
            if (window->object() == drawing && name == LoadFeedback::PageName(title))
                return true;
        }
    }
    return false;
}

void ClickElement(QWebEngineView* view, const QString& selector)
{
    QVERIFY2(WaitUntilPageTakesInput(view), "the page takes no input");
    // Measured only after the wait, so that layout changes made meanwhile are taken into account.
    const QPoint at = ElementCenter(view->page(), selector);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

std::function<WebView*(QObject* owner)> EngineWebViews(EngineProfile& profile)
{
    // The profile is captured by reference and must outlive the returned function.
    return [&profile](QObject* owner) {
        return new EngineWebView(profile, owner);
    };
}

EngineWebView* EngineViewOf(const frmBrowser* form)
{
    // Null for a null form, and also for a form whose view is not an EngineWebView.
    return form ? qobject_cast<EngineWebView*>(form->brwWebBrowser) : nullptr;
}

EnginePage* PageOf(const frmBrowser* form)
{
    EngineWebView* view = EngineViewOf(form);
    return view ? view->page() : nullptr;
}

void WriteTestPage(const QString& path, const QByteArray& title, const QByteArray& body)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    // Title and body go in unescaped, so both may hold markup; their bytes should be UTF-8, as the
    // page declares.
    file.write("<html><head><meta charset='utf-8'><title>" + title + "</title></head><body>" +
               body + "</body></html>");
}
