#pragma once

#include "core/buildinfo.h"

#include <functional>
#include <QApplication>
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QVariant>

class EnginePage;
class EngineProfile;
class EngineWebView;
class QDialog;
class QObject;
class QTimer;
class QWebEnginePage;
class QWebEngineView;
class WebView;
class frmBrowser;

// How long an engine test waits for a page to load or answer.
inline constexpr int kEngineTimeout = 30000;

// Sets the process up for the real engine before QApplication exists: a
// temporary folder for config, data, cache and downloads, then the program's
// own engine process set-up (PrepareEngineProcess).
void PrepareEngineTest();
// The temporary folder PrepareEngineTest made.
QString EngineTestRoot();

// Loads `url` and waits for the end of the load; returns the load's result.
// The script dialog a page has open: a shown dialog of the program's own
// (script dialogs are not modal, so that their window can be closed).
QDialog* ShownScriptDialog();
// Hands each script dialog a page shows to `answer`, which closes it: polls
// every 50 ms while `watch` runs (the dialogs are not modal, so WhenModal
// never sees them). Starts `watch`; `answer` may stop it.
void AnswerScriptDialogs(QTimer& watch, std::function<void(QDialog*)> answer);
// Clicks the form field with the id `id` until the page has focused it, then
// types `text` into it; fails the test when the page does not take it.
void TypeIntoField(QWebEngineView* view, const QString& id, const QString& text);

bool LoadAndWait(QWebEnginePage* page, const QUrl& url, int timeoutMs = 30000);
// Runs script in the page and waits for its result; an invalid QVariant, and
// a warning, when none comes in time.
QVariant EvaluateJs(QWebEnginePage* page, const QString& script, int timeoutMs = 30000);

// Centre of the first element matching `selector`, in view coordinates.
QPoint ElementCenter(QWebEnginePage* page, const QString& selector);
// Sends pointer moves over the page's top left margin straight to the render
// widget until the page has seen one. The engine drops input that comes
// before the page is ready for it, so a click sent too early is lost without
// a trace. A move is no user gesture, so it grants the page nothing.
bool WaitUntilPageTakesInput(QWebEngineView* view, int timeoutMs = 30000);
// A real mouse click on the render widget, which counts as a user gesture.
// Fails the test when the page takes no input.
void ClickElement(QWebEngineView* view, const QString& selector);

// The names screen readers list at the top of the program's tree.
QStringList TopLevelReaderNames();
// Readers find `view`'s drawing among the program's windows by its page
// titled `title`: its hidden window named as a drawing
// (LoadFeedback::DrawingName), or, where Qt lists the drawing widget itself
// in its place (6.11 on), that widget by the page's name.
bool DrawingListedForReaders(const QWebEngineView* view, const QString& title);

// Writes a small UTF-8 page with `title` and `body` to `path`; fails the
// test when it cannot.
void WriteTestPage(const QString& path, const QByteArray& title, const QByteArray& body);

// Makes the web views of document windows over the real engine, in `profile`
// (for FrameFixture).
std::function<WebView*(QObject* owner)> EngineWebViews(EngineProfile& profile);
// The engine view of a document window, and its page (made now if need be).
EngineWebView* EngineViewOf(const frmBrowser* form);
EnginePage* PageOf(const frmBrowser* form);

// What an engine test's main adds to the common set-up.
struct EngineTestOptions
{
    // Engine switches appended to QTWEBENGINE_CHROMIUM_FLAGS.
    QByteArray extraSwitches;
    // Runs after PrepareEngineTest, before QApplication exists.
    std::function<void()> beforeApplication;
    // Runs once QApplication exists, before the tests.
    std::function<void()> afterApplication;
};

// main() of every engine test: the engine set-up, the program's application
// names, then the tests of `Test`.
template <class Test> int RunEngineTest(int argc, char* argv[], const EngineTestOptions& options)
{
    if (!options.extraSwitches.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + ' ' + options.extraSwitches);
    PrepareEngineTest();
    if (options.beforeApplication)
        options.beforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(BuildInfo::kFolderName));
    QApplication::setOrganizationName(QString::fromLatin1(BuildInfo::kFolderName));
    if (options.afterApplication)
        options.afterApplication();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

#define TAVROLIN_ENGINE_TEST_MAIN(TestClass)                                                       \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        return RunEngineTest<TestClass>(argc, argv, {});                                           \
    }
