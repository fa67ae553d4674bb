#pragma once

#include <functional>
#include <QUrl>

class QWebEnginePage;
class QWebEngineProfile;

// A permission a page may ask for, in the program's own terms, so that the
// policy is written once whatever the Qt version calls it.
enum class PagePermission
{
    Unknown, // a kind this program does not know: refused without asking
    Location,
    Microphone,
    Camera,
    CameraAndMicrophone,
    MouseLock,
    ScreenShare,
    ScreenAndAudioShare,
    Notifications,
    ClipboardRead,
    LocalFonts,
};

// Decides one request of a page, now or later: true to `answer` grants it.
using PermissionAnswer = std::function<void(bool granted)>;
using PermissionPolicy =
    std::function<void(const QUrl& origin, PagePermission permission, PermissionAnswer answer)>;

// Hands every permission request of `page` to `policy`, whose answer goes
// back to the engine whenever it comes. Qt WebEngine 6.8 and newer deliver
// requests as QWebEnginePermission, older ones through the page's feature
// signals.
void AnswerPermissionRequests(QWebEnginePage* page, PermissionPolicy policy);
// A site's answers last for this run only, as they always do before Qt
// WebEngine 6.8; newer engines would otherwise keep them on disk.
void KeepAnswersForThisRun(QWebEngineProfile* profile);
// Forgets the answers the engine keeps for the sites of `profile` (6.8 on),
// so that each site asks again.
void ForgetAnswers(QWebEngineProfile* profile);
