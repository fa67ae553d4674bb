#pragma once

#include "engine/pageprompts.h"

#include <optional>
#include <QList>
#include <QString>

// Answers a page's questions from preset values and records every question.
class ScriptedPrompts final : public PagePrompts
{
public:
    struct Question
    {
        // "alert", "confirm", "prompt", "signin", "feature", "leave", "stoppage",
        // "password"
        QString kind;
        QString site;
        QString text; // message, realm or feature name
        bool proxy = false;
        bool stopOffered = false;
        // The window the question was put over (its parent's).
        const QWidget* window = nullptr;
        // A script dialog the engine's call waited for (Alert, Confirm,
        // Prompt), which holds the whole program; false for OpenScriptDialog.
        bool held = false;
    };

    QList<Question> questions;

    bool confirmAnswer = false;
    std::optional<QString> promptAnswer; // empty: Cancel
    // Empty: Cancel. Otherwise user and password, answered once each; later
    // requests are cancelled so that a wrong password cannot loop.
    QList<QPair<QString, QString>> signInAnswers;
    bool allowAnswer = false;
    // Leaves permission questions open, their answers here, in order.
    bool holdFeatures = false;
    QList<std::function<void(bool)>> heldFeatures;
    int withdrawnFeatures = 0;
    bool leaveAnswer = false;
    // Ticks the box that ends the page's dialogs whenever it is offered.
    bool stopWhenOffered = false;
    int cancelled = 0;
    // The answer to whether to stop a page that does not answer, given at
    // once; empty: left open until withdrawn.
    std::optional<bool> stopPageAnswer = false;
    int withdrawn = 0;

    void Alert(QWidget*, const QString& site, const QString& text, bool* stop) override;
    bool Confirm(QWidget*, const QString& site, const QString& text, bool* stop) override;
    bool Prompt(QWidget*, const QString& site, const QString& text, QString* value,
                bool* stop) override;
    // Leaves the dialogs opened without waiting open, their answers here;
    // a cancel answers them all as cancelled.
    bool holdScriptDialogs = false;
    QList<std::function<void(const ScriptDialogAnswer&)>> heldScriptDialogs;
    void OpenScriptDialog(QWidget*, ScriptDialogKind kind, const QString& site, const QString& text,
                          const QString& value, bool offerStop,
                          std::function<void(const ScriptDialogAnswer&)> answer) override;
    void CancelScriptDialogs(QWidget*) override;
    void AskToStopPage(QWidget*, const QString& site, std::function<void(bool)> answer) override;
    void WithdrawStopPage(QWidget*) override { ++withdrawn; }
    bool SignIn(QWidget*, const QString& site, const QString& realm, bool proxy, QString* user,
                QString* password) override;
    void AllowFeature(QWidget*, const QString& site, const QString& feature,
                      std::function<void(bool)> answer) override;
    void WithdrawFeature(QWidget*) override { ++withdrawnFeatures; }
    bool LeavePage(QWidget*, const QString& site, const QString& text) override;
    // Recorded as "password", with the user name as text.
    SavePasswordAnswer passwordAnswer = SavePasswordAnswer::NotNow;
    SavePasswordAnswer SavePassword(QWidget*, const QString& site, const QString& user) override
    {
        questions.append({QStringLiteral("password"), site, user});
        return passwordAnswer;
    }

    int count(const QString& kind) const;

private:
    void Ask(QWidget* parent, const QString& kind, const QString& site, const QString& text,
             bool* stop);
};
