#pragma once

#include <functional>
#include <QString>

class BrowsingData;
class MachineRegistry;
class MessageBoxes;
class OpenFileDialog;
class ProgramLauncher;
class QObject;
class SavedSignIns;
class SaveFileDialog;
class SettingsStore;
class WebView;

// Makes the web view of a new document window, owned by `owner`.
using WebViewFactory = std::function<WebView*(QObject* owner)>;

// The platform layers the program runs on. The real program passes the real
// ones; tests pass doubles. Module1 owns none of them.
struct Services
{
    SettingsStore* settings = nullptr;
    MessageBoxes* messages = nullptr;
    OpenFileDialog* fileDialog = nullptr;
    MachineRegistry* registry = nullptr;
    ProgramLauncher* launcher = nullptr;
    // Where a page is saved as a PDF file.
    SaveFileDialog* saveDialog = nullptr;
    // The history and the download list; nullptr keeps neither.
    BrowsingData* data = nullptr;
    // Clears the engine's data of the kinds given (EngineData flags of
    // engineapi/engine.h), of
    // every time; empty while there is no engine.
    std::function<void(int kinds)> clearEngineData;
    // The sign-ins the engine keeps for sites; nullptr while there is no
    // engine.
    std::function<SavedSignIns*()> signIns;
    WebViewFactory webViews;
    // The same on the engine's off-the-record profile, for private windows.
    WebViewFactory privateWebViews;
    // The download list's commands, carried out by the engine once it runs:
    // cancel the running download of a list entry, download an address again.
    std::function<void(qint64 listId)> cancelDownload;
    std::function<void(const QString& address)> retryDownload;
    // Stand-in for the Windows directory: the per-user data folder under
    // which the Favorites folder lies.
    QString windowsDir;
    // Folder of the executable, which holds the help page.
    QString applicationDir;
};
