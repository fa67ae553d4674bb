#pragma once

#include <functional>
#include <QString>

class QWidget;

enum class ScriptDialogKind
{
    Alert,
    Confirm,
    Prompt
};

struct ScriptDialogAnswer
{
    // OK; an alert's answer is always OK unless it was cancelled.
    bool accepted = false;
    // What the user left in a prompt's field.
    QString value;
    // The user chose to see no more of the page's dialogs.
    bool stop = false;
};

// The questions a web page puts to the user, behind an interface so that
// tests can answer them. `site` names the page's site.
class PagePrompts
{
public:
    virtual ~PagePrompts() = default;

    // Script dialogs belong to their page's window alone (`parent`, the
    // page's view): the rest of the program stays usable meanwhile, so that
    // the window or the frame can be closed whatever the page does. With
    // `stop` set they offer to show no more of the page's dialogs and answer
    // there whether the user chose that.
    virtual void Alert(QWidget* parent, const QString& site, const QString& text, bool* stop) = 0;
    virtual bool Confirm(QWidget* parent, const QString& site, const QString& text, bool* stop) = 0;
    // *value holds the page's default on entry and the answer on return.
    virtual bool Prompt(QWidget* parent, const QString& site, const QString& text, QString* value,
                        bool* stop) = 0;
    // The same dialogs without waiting for them: `answer` gets the user's
    // answer later, or Cancel when the dialog is cancelled or goes with its
    // window. `value` is a prompt's default.
    virtual void OpenScriptDialog(QWidget* parent, ScriptDialogKind kind, const QString& site,
                                  const QString& text, const QString& value, bool offerStop,
                                  std::function<void(const ScriptDialogAnswer&)> answer) = 0;
    // Ends the open script dialogs of `parent` as cancelled.
    virtual void CancelScriptDialogs(QWidget* parent) = 0;

    // The page has not answered for a while: asks whether to stop it, not
    // modal either. `answer` gets true to stop; it is not called when the
    // question is withdrawn (the page answered) or its window went.
    virtual void AskToStopPage(QWidget* parent, const QString& site,
                               std::function<void(bool)> answer) = 0;
    virtual void WithdrawStopPage(QWidget* parent) = 0;

    // A server or a proxy (`proxy` true) asks for a user name and password;
    // false for Cancel. Like a script dialog it belongs to `parent` alone and
    // is ended by CancelScriptDialogs.
    virtual bool SignIn(QWidget* parent, const QString& site, const QString& realm, bool proxy,
                        QString* user, QString* password) = 0;

    // The page asks to use `feature` (a display name): `answer` gets true
    // once the user allows it. Not modal either: the question belongs to
    // the page's view (`parent`) and goes with it unanswered, as it does
    // when withdrawn.
    virtual void AllowFeature(QWidget* parent, const QString& site, const QString& feature,
                              std::function<void(bool)> answer) = 0;
    virtual void WithdrawFeature(QWidget* parent) = 0;

    // Modal.
    // The page's leave-page handler asks, in the engine's `text`, whether to
    // leave it; true to leave.
    virtual bool LeavePage(QWidget* parent, const QString& site, const QString& text) = 0;

    enum class SavePasswordAnswer
    {
        Save,
        NotNow,
        NeverForSite
    };
    // After a sign-in form was sent: whether to keep `user`'s password for
    // `site` (shown as the host display rule names it).
    virtual SavePasswordAnswer SavePassword(QWidget* parent, const QString& site,
                                            const QString& user) = 0;
};
