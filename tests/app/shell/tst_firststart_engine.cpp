// A first start on an empty settings folder, through Main, the splash and the
// frame, on the real engine: the first document window greets the user with
// the start page that lies beside the program.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

class FirstStartTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void firstWindowShowsTheLocalStartPage()
    {
        const QString programDir = QStringLiteral(TAVROLIN_PROGRAM_DIR);
        TemporarySettings settings;
        RecordingMessageBoxes messages;
        // Locals are destroyed in reverse order, so the module goes before the profile, message
        // boxes and settings it reaches through references and pointers.
        EngineProfile profile(EngineTestRoot());
        Services services;
        services.settings = &settings.Store();
        services.messages = &messages;
        services.webViews = [&profile](QObject* owner) {
            return new EngineWebView(profile, owner);
        };
        services.applicationDir = programDir;
        Module1 module(services);
        QVERIFY(module.Main());
        // Main returns before the frame is up, so the test runs the event loop for up to 10
        // seconds until it shows.
        QTRY_VERIFY_WITH_TIMEOUT(module.MainFrame && module.MainFrame->isVisible(), 10000);

        // The window list is read straight after the trigger, so the action has to create the
        // window before it returns.
        module.MainFrame->File_new->trigger();
        const QList<QMdiSubWindow*> windows = module.MainFrame->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 1);
        auto* form = qobject_cast<frmBrowser*>(windows.first()->widget());
        QVERIFY(form);
        // The title comes from the loaded page; waiting for it first makes the address and text
        // checks below meaningful.
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QString("Tavrolinへようこそ"), 30000);
        const QUrl shown(form->brwWebBrowser->LocationURL());
        QCOMPARE(shown, QUrl::fromLocalFile(programDir + "/start.htm"));
        QCOMPARE(form->cboAddress->currentText(), shown.toString());
        auto* view = qobject_cast<EngineWebView*>(form->brwWebBrowser);
        const QString text =
            EvaluateJs(view->page(), QStringLiteral("document.body.innerText")).toString();
        QVERIFY2(text.contains(QStringLiteral("ページを開く")), qPrintable(text));
        QVERIFY(messages.messages.isEmpty());
        // The settings began empty, so this entry was written during the run, in the same file URL
        // form that the address box shows.
        QCOMPARE(settings.FileEntries().value("Config/Start Page"), shown.toString());
        module.MainFrame->close();
    }
};

TAVROLIN_ENGINE_TEST_MAIN(FirstStartTest)
#include "tst_firststart_engine.moc"
