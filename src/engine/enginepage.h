#pragma once

#include "core/browser/downloadgate.h"
#include "engine/enginehangwatch.h"
#include "engine/pagepermissions.h"
#include "engine/scriptdialogchannel.h"

#include <memory>
#include <optional>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>

class EngineProfile;
class PagePrompts;
class QAuthenticator;

// The engine page behind every document window's view. It answers what a
// page asks of the user (script dialogs, sign-in, permissions), refuses bad
// certificates and shows a message in place of a page whose renderer died.
class EnginePage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit EnginePage(EngineProfile& engine, QObject* parent = nullptr);
    ~EnginePage() override;

    // The address whose renderer process died while the crash message is
    // shown in its place; empty otherwise.
    QUrl crashedUrl() const { return m_crashedUrl; }

    // Reload after a crash loads the lost address again; view source asks
    // for a new window at the source of this page.
    void triggerAction(WebAction action, bool checked = false) override;

    // A script dialog of this page is open; the engine's call that shows it
    // has not returned, so the page must not go yet.
    bool scriptDialogOpen() const { return m_dialogDepth > 0 || !m_scriptDialogs.isEmpty(); }
    // The page's window closes while a script dialog is open: open dialogs
    // end as cancelled, and so does every later one.
    void EndScriptDialogs();
    // The page stays after all: its dialogs are shown again.
    void ResumeScriptDialogs() { m_closing = false; }
    // The page loads ahead of its window: what it asks of the user (a
    // dialog, a sign-in, a permission, a download) waits until false.
    void SetWaitingForWindow(bool waiting);
    // Returns once the page has a window to ask in, at once if it has;
    // false when the page is closing instead (the question is cancelled).
    // The wait counts as an open script dialog.
    bool WaitForWindow();

    // Whether the page may start one more download; the view tells it of
    // the user's actions.
    DownloadGate& downloadGate() { return m_downloadGate; }
    // Takes back the permission question shown and refuses every request
    // that waits: the page goes, or goes to another page.
    void RefusePermissions();

    // Whether the page still answers.
    EngineHangWatch& hangWatch() { return m_hangWatch; }
    EngineProfile& engine() const { return m_engine; }
    // Requests the ad and tracker lists kept from the page shown now.
    int blockedCount() const { return m_blocked; }

signals:
    void rendererCrashed(const QUrl& address);
    // The page's renderer has gone without the engine drawing anything in
    // its place: it ended with no crash the engine saw (its zygote gone),
    // or, `cannotStart`, no new one could be started for the page. The
    // engine's own crash page cannot be drawn then.
    void rendererGone(bool cannotStart);
    void viewSourceRequested(const QUrl& source);
    // The page tried to go where no page may send a window.
    void navigationRefused(const QUrl& target);
    // The leave-page question is up, and its answer.
    void leaveAsked();
    void leaveAnswered(bool leave);
    // The last open script dialog has ended.
    void scriptDialogsEnded();
    // The page has its window, or closes: the questions that wait go on.
    void windowWaitOver();
    // The page asked for a window without a click of the user's, and the
    // engine refused it; `target` is where it would have opened.
    void popupBlocked(const QUrl& target);

protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    // A file input's chooser: Qt's own file dialog, prepared as the
    // program's open dialog is, with the input's accepted types.
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;

private:
    PagePrompts& prompts() const;
    QWidget* dialogParent() const;
    // The view, which script dialogs belong to.
    QWidget* scriptDialogOwner() const;
    // False when the page's dialogs are answered as cancelled unseen;
    // otherwise *offerStop tells whether to offer to stop them.
    bool BeginScriptDialog(bool* offerStop);
    void EndScriptDialog(bool stop);
    // Dialogs the page's script waits for through the channel: one shown at
    // a time, the rest waiting behind it.
    void WatchScriptDialogs();
    void onScriptDialogAsked(const ScriptDialogRequest& request);
    void ShowScriptDialog();
    void ScriptDialogAnswered(const ScriptDialogAnswer& answer);
    void onScriptDialogRequestGone();
    // Answers every waiting one as cancelled; the shown one is cancelled
    // through its dialog.
    void CancelWaitingScriptDialogs();
    void onAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator);
    void onProxyAuthenticationRequired(const QUrl& url, QAuthenticator* authenticator,
                                       const QString& proxyHost);
    // Puts a sign-in to the user like a script dialog: it holds the page's
    // window alone, and once cancelled the page asks no more until the user
    // goes to a page.
    void SignIn(const QString& site, bool proxy, QAuthenticator* authenticator);
    // The one place that decides what a page may use. The user is asked one
    // question at a time; the others wait behind it.
    void AllowPermission(const QUrl& origin, PagePermission permission, PermissionAnswer answer);
    void AskPermission();
    void PermissionAnswered(bool allowed);

    void onRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode);
    void ShowCrashPage();
    // The style sheet that hides what the lists name, for documents of `url`.
    void SetHidingFor(const QUrl& url);
    // Blocked popups and the first password field of the main frame.
    void WatchPage();
    void onRequestBlocked(const QUrl& page);
    // Sign-in forms of the main frame: what is sent is reported, and saved
    // sign-ins of the page's own site are filled (passwordstore.h).
    // The watch's script, followed by `then` run in its world.
    QString SignInWatch(const QString& then) const;
    void StartSignInWatch();
    void onSignInReport(const QString& report);
    void onLoadFinishedForSignIns(bool ok);
    void AskToSave();
    void FillSignIn(const QString& site, const QString& user);
    void OfferSignIns(const QString& site);

    EngineProfile& m_engine;
    QUrl m_crashedUrl;
    bool m_loadingCrashPage = false;
    int m_dialogDepth = 0;
    QList<ScriptDialogRequest> m_scriptDialogs;
    // The first of m_scriptDialogs is shown.
    bool m_scriptDialogShown = false;
    // Dialogs since the user last went to a page, and whether they chose to
    // see no more of them.
    int m_dialogsShown = 0;
    bool m_dialogsStopped = false;
    bool m_signInCancelled = false;
    bool m_closing = false;
    bool m_waitingForWindow = false;
    struct PermissionAsked
    {
        QUrl origin;
        PagePermission permission;
        PermissionAnswer answer;
    };
    // The first is shown, over m_permissionOwner.
    QList<PermissionAsked> m_permissions;
    QPointer<QWidget> m_permissionOwner;
    DownloadGate m_downloadGate;
    int m_blocked = 0;
    // Starts the watch's reports to the console; the page never sees it.
    QString m_popupMark;
    QString m_signInMark;
    // The page watch's call for the sign-in watch.
    QString m_signInCall;
    struct SentSignIn
    {
        QString site;
        QString user;
        QString password;
    };
    // A sign-in form sent from this page, until the next page has loaded.
    std::optional<SentSignIn> m_sentSignIn;
    QUrl m_goingTo;
    // The hiding script of the page gone to, and that page.
    QString m_hidingSource;
    QUrl m_hidingUrl;
    // False once the page is being destroyed, for answers that come then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QUrl m_followedLink;
    EngineHangWatch m_hangWatch;
};
