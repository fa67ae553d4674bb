#pragma once

#include "core/platform/engineage.h"

#include <functional>
#include <memory>
#include <QString>
#include <QtPlugin>

class BrowsingData;
class MessageBoxes;
class QObject;
class QWidget;
class SavedSignIns;
class SaveFileDialog;
class SettingsStore;
class WebView;

// What clearing the engine's data removes, as flags (Engine::ClearData).
namespace EngineData {
enum Kind
{
    // Cookies, and the sites' storage (local storage, databases, service
    // workers), which the engine gives up at the next start.
    CookiesAndSiteData = 1,
    Cache = 2,
    // What the user answered the sites' permission questions.
    Permissions = 4,
};
} // namespace EngineData

// The web engine as the windows see it. Qt WebEngine is reached only through
// this interface, which the engine plugin implements, so that the program
// itself links none of the engine's libraries and its windows are on the
// screen before those are loaded.
class Engine
{
public:
    // What the engine needs of the program.
    struct Host
    {
        MessageBoxes* messages = nullptr;
        // Asks where a download goes.
        SaveFileDialog* saveDialog = nullptr;
        // Shows a download's progress on the frame's status bar.
        std::function<void(const QString& text)> statusText;
        // The start page setting as it is when the user goes home.
        std::function<QString()> startPage;
        // Where the ad and tracker blocking keeps its switch and its sites.
        SettingsStore* settings = nullptr;
        // Keeps the download list; outlives the engine.
        BrowsingData* data = nullptr;
        // The engine can start no page process any more: called once.
        std::function<void()> renderersLost;
    };

    virtual ~Engine() = default;

    // The web view of a document window, owned by `owner`.
    virtual WebView* NewWebView(QObject* owner) = 0;
    // The same for a private window: on an off-the-record profile, which
    // keeps nothing on disk and is dropped, its cookies with it, once the
    // last private view is gone.
    virtual WebView* NewPrivateWebView(QObject* owner) = 0;
    // The download list's commands: cancel the running download of an
    // entry, or download an entry's web address again.
    virtual void CancelDownload(qint64 listId) = 0;
    virtual void RetryDownload(const QString& address) = 0;
    // Starts the engine behind `splash` while it is up, so that the first
    // page finds it running.
    virtual void WarmUpBehind(QWidget* splash) = 0;
    // Clears the data of the kinds given (EngineData flags), of every time.
    virtual void ClearData(int kinds) = 0;
    // The sign-ins kept for sites (the settings dialog's list).
    virtual SavedSignIns* signIns() = 0;
};

// The root object of the engine plugin.
class EnginePlugin
{
public:
    virtual ~EnginePlugin() = default;
    // Engine objects belong to the GUI thread: called there.
    virtual std::unique_ptr<Engine> Create(const Engine::Host& host) = 0;
    // The versions of the Qt WebEngine the plugin runs on; asks nothing of
    // the engine but its library, so it needs no application object.
    virtual EngineVersions Versions() const = 0;
};

#define TAVROLIN_ENGINE_PLUGIN_IID "org.example.tavrolin.EnginePlugin/2"
Q_DECLARE_INTERFACE(EnginePlugin, TAVROLIN_ENGINE_PLUGIN_IID)
