#pragma once

#include "support/app/fakefiledialog.h"
#include "support/app/fakesavedialog.h"
#include "support/app/fakewebview.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"

#include <functional>
#include <memory>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

class BrowsingData;
class MDIForm1;
class MachineRegistry;
class Module1;
class ProgramLauncher;
class WebView;
class frmBrowser;
struct Services;
class QObject;

// A shown, active frame over fake web views (or those `webViews` makes), a
// fake file dialog, recording message boxes and a temporary settings file,
// with a Favorites folder that holds one shortcut, Alpha.url, to kFavorite.
// Or, for a test of the program's own start, the same without the frame,
// which comes from the test's module().Main() and the splash after it.
class FrameFixture
{
public:
    static constexpr const char* kStartPage = "http://start.test/";
    static constexpr const char* kFavorite = "http://alpha.test/";
    static constexpr const char* kApplicationDir = "/opt/tavrolin test";

    using WebViews = std::function<WebView*(QObject* owner)>;

    // What the program finds when the test starts it.
    struct ProgramStart
    {
        // The settings file as an earlier run left it; empty for a first run.
        QByteArray settings;
        MachineRegistry* registry = nullptr;
        ProgramLauncher* launcher = nullptr;
    };

    // With `data`, the frame runs on it as the program's frame does once it
    // has loaded.
    explicit FrameFixture(WebViews webViews = {},
                          const QString& applicationDir = QString::fromUtf8(kApplicationDir),
                          BrowsingData* data = nullptr);
    // Private windows get theirs from `privateWebViews` (else from `webViews`);
    // `adjust` changes the services before the module takes them.
    FrameFixture(WebViews webViews, WebViews privateWebViews, BrowsingData* data = nullptr,
                 const std::function<void(Services&)>& adjust = {});
    FrameFixture(WebViews webViews, const ProgramStart& start);
    ~FrameFixture();

    Module1& module() { return *m_module; }
    // With a ProgramStart, the frame Main made; there is none before.
    MDIForm1& frame() const;
    TemporarySettings& settings() { return m_settings; }

    // Opens a document window at `address` through NextWindowUrl.
    frmBrowser* Open(const QString& address);
    // The document windows, in the order they were opened.
    QList<frmBrowser*> Forms() const;
    void Activate(frmBrowser* form);
    // The window's web view when it is a fake one, else nullptr.
    static FakeWebView* View(frmBrowser* form);
    // The first address each web view made so far was sent to.
    QStringList Opened() const;

    FakeWebViews views;
    FakeFileDialog files;
    FakeSaveDialog saves;
    RecordingMessageBoxes messages;
    // What the program's clearEngineData service does here.
    std::function<void(int kinds)> clearEngineData;

private:
    Services MakeServices(WebViews webViews, const QString& applicationDir,
                          WebViews privateWebViews = {}, BrowsingData* data = nullptr);
    void ShowFrame();

    QTemporaryDir m_windowsDir;
    TemporarySettings m_settings;
    std::unique_ptr<Module1> m_module;
    std::unique_ptr<MDIForm1> m_frame;
};
