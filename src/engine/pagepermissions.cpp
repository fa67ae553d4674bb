/*
 * Turns the engine's permission requests into the program's PagePermission, hands them to a policy
 * and carries its answer back to the engine. The Qt version picks one of two branches at compile
 * time; both define the same three functions, so a change in one usually needs its match in the
 * other. The policy is kept in the page's signal connection and lives as long as that does.
 * Nothing goes back to the engine until the policy calls the answer it was given, during the call
 * or later.
 */
#include "engine/pagepermissions.h"

#include "engine/engineversion.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#if TAVROLIN_ENGINE_AT_LEAST(6, 8)
#include <QWebEnginePermission>

namespace {
PagePermission FromQt(QWebEnginePermission::PermissionType type)
{
    using Type = QWebEnginePermission::PermissionType;
    // No default: a type added by a later Qt makes the compiler ask for a
    // decision here; until then it is refused.
    switch (type) {
    case Type::Geolocation:
        return PagePermission::Location;
    case Type::MediaAudioCapture:
        return PagePermission::Microphone;
    case Type::MediaVideoCapture:
        return PagePermission::Camera;
    case Type::MediaAudioVideoCapture:
        return PagePermission::CameraAndMicrophone;
    case Type::MouseLock:
        return PagePermission::MouseLock;
    case Type::DesktopVideoCapture:
        return PagePermission::ScreenShare;
    case Type::DesktopAudioVideoCapture:
        return PagePermission::ScreenAndAudioShare;
    case Type::Notifications:
        return PagePermission::Notifications;
    // One engine type covers reading and writing; the policy sees it as ClipboardRead.
    case Type::ClipboardReadWrite:
        return PagePermission::ClipboardRead;
    case Type::LocalFontsAccess:
        return PagePermission::LocalFonts;
    // Named although it maps to nothing, so that the switch stays complete and the compiler's
    // warning is kept for new types.
    case Type::Unsupported:
        break;
    }
    return PagePermission::Unknown;
}
} // namespace

void AnswerPermissionRequests(QWebEnginePage* page, PermissionPolicy policy)
{
    QObject::connect(page, &QWebEnginePage::permissionRequested, page,
                     [policy = std::move(policy)](QWebEnginePermission request) {
                         // The request is captured by value, so the answer can still be given
                         // after this slot has returned.
                         policy(request.origin(), FromQt(request.permissionType()),
                                [request](bool granted) {
                                    if (granted)
                                        request.grant();
                                    else
                                        request.deny();
                                });
                     });
}

void KeepAnswersForThisRun(QWebEngineProfile* profile)
{
    // Within the run the engine may reuse a stored answer without asking the policy again;
    // ForgetAnswers clears those.
    profile->setPersistentPermissionsPolicy(
        QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
}

void ForgetAnswers(QWebEngineProfile* profile)
{
    // The list is a copy, so resetting while walking it does not disturb the loop. Granted and
    // denied answers go alike.
    for (QWebEnginePermission permission : profile->listAllPermissions())
        permission.reset();
}

#else

namespace {
PagePermission FromQt(QWebEnginePage::Feature feature)
{
    // ClipboardRead and LocalFonts do not come from this branch, so a policy's rules for them have
    // no effect here.
    switch (feature) {
    case QWebEnginePage::Geolocation:
        return PagePermission::Location;
    case QWebEnginePage::MediaAudioCapture:
        return PagePermission::Microphone;
    case QWebEnginePage::MediaVideoCapture:
        return PagePermission::Camera;
    case QWebEnginePage::MediaAudioVideoCapture:
        return PagePermission::CameraAndMicrophone;
    case QWebEnginePage::MouseLock:
        return PagePermission::MouseLock;
    case QWebEnginePage::DesktopVideoCapture:
        return PagePermission::ScreenShare;
    case QWebEnginePage::DesktopAudioVideoCapture:
        return PagePermission::ScreenAndAudioShare;
    case QWebEnginePage::Notifications:
        return PagePermission::Notifications;
    }
    return PagePermission::Unknown;
}
} // namespace

void AnswerPermissionRequests(QWebEnginePage* page, PermissionPolicy policy)
{
    QObject::connect(
        page, &QWebEnginePage::featurePermissionRequested, page,
        [page, policy = std::move(policy)](const QUrl& origin, QWebEnginePage::Feature feature) {
            // The answer may come after the page is destroyed, so it holds a guarded pointer and
            // is then dropped. Here the request is no object of its own: origin and feature
            // together tell the engine which one is answered, so both are kept unchanged.
            const QPointer<QWebEnginePage> asking(page);
            policy(origin, FromQt(feature), [asking, origin, feature](bool granted) {
                if (asking)
                    asking->setFeaturePermission(origin, feature,
                                                 granted ? QWebEnginePage::PermissionGrantedByUser
                                                         : QWebEnginePage::PermissionDeniedByUser);
            });
        });
}

// The engine keeps no answer beyond the run.
void KeepAnswersForThisRun(QWebEngineProfile*) {}

// Nor one of its own: the program's answers go back to every new request.
void ForgetAnswers(QWebEngineProfile*) {}

#endif
