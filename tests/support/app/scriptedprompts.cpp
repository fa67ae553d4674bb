/*
 * Plays the user for a page's questions: each is recorded in one shared list and answered from
 * values the test has set beforehand. Script dialogs that block and those that take a callback
 * both go through the private Ask, and differ in how the answer gets back. Callbacks can be held
 * in lists for the test to run later; CancelScriptDialogs runs the held script dialogs' callbacks
 * itself.
 */
#include "support/app/scriptedprompts.h"

#include "engine/pagetexts.h"

#include <QWidget>

namespace {
const QWidget* WindowOf(const QWidget* parent)
{
    return parent ? parent->window() : nullptr;
}
} // namespace

void ScriptedPrompts::Ask(QWidget* parent, const QString& kind, const QString& site,
                          const QString& text, bool* stop)
{
    // `held` starts out false; the blocking callers set it on this entry right after. A null
    // `stop` means that the box was not offered, and is recorded as such.
    questions.append({kind, site, text, false, stop != nullptr, WindowOf(parent)});
    if (stop)
        *stop = stopWhenOffered;
}

void ScriptedPrompts::Alert(QWidget* parent, const QString& site, const QString& text, bool* stop)
{
    Ask(parent, QStringLiteral("alert"), site, text, stop);
    // Ask has just appended this dialog, so last() is its entry.
    questions.last().held = true;
}

bool ScriptedPrompts::Confirm(QWidget* parent, const QString& site, const QString& text, bool* stop)
{
    Ask(parent, QStringLiteral("confirm"), site, text, stop);
    questions.last().held = true;
    return confirmAnswer;
}

bool ScriptedPrompts::Prompt(QWidget* parent, const QString& site, const QString& text,
                             QString* value, bool* stop)
{
    // Message and suggested value are recorded as one text, so "Name?" with "Ann" becomes
    // "Name?|Ann". `value` is read here and must not be null.
    Ask(parent, QStringLiteral("prompt"), site, text + QLatin1Char('|') + *value, stop);
    questions.last().held = true;
    // On a cancel the caller's `*value` stays as it was.
    if (!promptAnswer)
        return false;
    *value = *promptAnswer;
    return true;
}

void ScriptedPrompts::OpenScriptDialog(QWidget* parent, ScriptDialogKind kind, const QString& site,
                                       const QString& text, const QString& value, bool offerStop,
                                       std::function<void(const ScriptDialogAnswer&)> answer)
{
    bool stop = false;
    ScriptDialogAnswer given;
    switch (kind) {
    case ScriptDialogKind::Alert:
        // The local flag takes the place of the blocking calls' out-parameter; with a null pointer
        // it stays false.
        Ask(parent, QStringLiteral("alert"), site, text, offerStop ? &stop : nullptr);
        given.accepted = true;
        break;
    case ScriptDialogKind::Confirm:
        Ask(parent, QStringLiteral("confirm"), site, text, offerStop ? &stop : nullptr);
        given.accepted = confirmAnswer;
        break;
    case ScriptDialogKind::Prompt:
        Ask(parent, QStringLiteral("prompt"), site, text + QLatin1Char('|') + value,
            offerStop ? &stop : nullptr);
        given.accepted = promptAnswer.has_value();
        given.value = promptAnswer.value_or(QString());
        break;
    }
    given.stop = stop;
    // A held dialog drops the `given` worked out above: whoever runs the callback later chooses
    // the answer.
    if (holdScriptDialogs)
        heldScriptDialogs.append(std::move(answer));
    else
        answer(given);
}

void ScriptedPrompts::CancelScriptDialogs(QWidget*)
{
    ++cancelled;
    // The list is emptied before the callbacks run, so one that opens another held dialog adds to
    // the new list and not to the one being walked.
    for (const auto& answer : std::exchange(heldScriptDialogs, {}))
        answer(ScriptDialogAnswer());
}

void ScriptedPrompts::AskToStopPage(QWidget*, const QString& site, std::function<void(bool)> answer)
{
    questions.append({QStringLiteral("stoppage"), site, StopPageQuestion()});
    // Without a preset answer the callback is never run, and the question stays open.
    if (stopPageAnswer)
        answer(*stopPageAnswer);
}

bool ScriptedPrompts::SignIn(QWidget* parent, const QString& site, const QString& realm, bool proxy,
                             QString* user, QString* password)
{
    questions.append({QStringLiteral("signin"), site, realm, proxy, false, WindowOf(parent)});
    // Answers are used up in order: with one pair set, the first request gets it and the second is
    // cancelled.
    if (signInAnswers.isEmpty())
        return false;
    const auto answer = signInAnswers.takeFirst();
    *user = answer.first;
    *password = answer.second;
    return true;
}

void ScriptedPrompts::AllowFeature(QWidget* parent, const QString& site, const QString& feature,
                                   std::function<void(bool)> answer)
{
    questions.append({QStringLiteral("feature"), site, feature, false, false, WindowOf(parent)});
    if (holdFeatures)
        heldFeatures.append(std::move(answer));
    else
        answer(allowAnswer);
}

bool ScriptedPrompts::LeavePage(QWidget*, const QString& site, const QString& text)
{
    questions.append({QStringLiteral("leave"), site, text});
    return leaveAnswer;
}

int ScriptedPrompts::count(const QString& kind) const
{
    int n = 0;
    for (const Question& q : questions)
        n += q.kind == kind ? 1 : 0;
    return n;
}
