#pragma once

#include "support/fakefiledialog.h"
#include "support/fakewebview.h"
#include "support/recordingmessageboxes.h"
#include "support/temporarysettings.h"

#include <memory>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

class MDIForm1;
class Module1;
class frmBrowser;

// A shown frame over fake web views, a fake file dialog, recording message
// boxes and a temporary settings file, with a Favorites folder that holds
// one shortcut, Alpha.url, to kFavorite.
class FrameFixture
{
public:
    static constexpr const char* kStartPage = "http://start.test/";
    static constexpr const char* kFavorite = "http://alpha.test/";
    static constexpr const char* kApplicationDir = "/opt/tavrolin test";

    FrameFixture();
    ~FrameFixture();

    Module1& module() { return *m_module; }
    MDIForm1& frame() { return *m_frame; }

    // Opens a document window at `address` through NextWindowUrl.
    frmBrowser* Open(const QString& address);
    // The document windows, in the order they were opened.
    QList<frmBrowser*> Forms() const;
    void Activate(frmBrowser* form);
    static FakeWebView* View(frmBrowser* form);
    // The first address each web view made so far was sent to.
    QStringList Opened() const;

    FakeWebViews views;
    FakeFileDialog files;
    RecordingMessageBoxes messages;

private:
    QTemporaryDir m_windowsDir;
    TemporarySettings m_settings;
    std::unique_ptr<Module1> m_module;
    std::unique_ptr<MDIForm1> m_frame;
};
