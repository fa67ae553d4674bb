/*
 * Declares the PagePrompts that asks through Qt widgets. Alert and the methods that return an
 * answer keep the caller waiting in an event loop, during which other events are still handled;
 * those taking a std::function return at once and call it later. A parent widget identifies whose
 * dialogs to cancel or withdraw.
 */
#pragma once

#include "engine/pageprompts.h"

#include <QList>
#include <QPointer>

class QDialog;

// The page's questions as Qt dialogs.
class QtPagePrompts final : public PagePrompts
{
public:
    void Alert(QWidget* parent, const QString& site, const QString& text, bool* stop) override;
    bool Confirm(QWidget* parent, const QString& site, const QString& text, bool* stop) override;
    bool Prompt(QWidget* parent, const QString& site, const QString& text, QString* value,
                bool* stop) override;
    void OpenScriptDialog(QWidget* parent, ScriptDialogKind kind, const QString& site,
                          const QString& text, const QString& value, bool offerStop,
                          std::function<void(const ScriptDialogAnswer&)> answer) override;
    void CancelScriptDialogs(QWidget* parent) override;
    void AskToStopPage(QWidget* parent, const QString& site,
                       std::function<void(bool)> answer) override;
    void WithdrawStopPage(QWidget* parent) override;
    bool SignIn(QWidget* parent, const QString& site, const QString& realm, bool proxy,
                QString* user, QString* password) override;
    void AllowFeature(QWidget* parent, const QString& site, const QString& feature,
                      std::function<void(bool)> answer) override;
    void WithdrawFeature(QWidget* parent) override;
    bool LeavePage(QWidget* parent, const QString& site, const QString& text) override;
    SavePasswordAnswer SavePassword(QWidget* parent, const QString& site,
                                    const QString& user) override;

private:
    // Shows `dialog` (which it then owns) for its window and waits for the
    // answer; gives the dialog's result, or Rejected when it was cancelled.
    int RunForPage(QDialog* dialog);
    // OpenScriptDialog, waiting for the answer.
    ScriptDialogAnswer RunScriptDialog(QWidget* parent, ScriptDialogKind kind, const QString& site,
                                       const QString& text, const QString& value, bool offerStop);

    // Script dialogs and sign-ins. Entries turn null when Qt deletes a dialog, for example with
    // its window, so each must be checked before use.
    QList<QPointer<QDialog>> m_open;
    // Kept apart from m_open, so that withdrawing the stop question leaves the page's other
    // dialogs open.
    QList<QPointer<QDialog>> m_stopQuestions;
    // Permission questions, apart for the same reason: WithdrawFeature closes all of a parent's at
    // once, whatever the feature.
    QList<QPointer<QDialog>> m_featureQuestions;
};
