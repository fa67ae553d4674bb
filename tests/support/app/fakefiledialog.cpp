/*
 * Replays scripted answers without a user; a cancel clears FileName and returns false only under
 * CancelError.
 */
#include "support/app/fakefiledialog.h"

bool FakeFileDialog::ShowOpen(QWidget*)
{
    shown.append({CancelError, Flags, Filter, FilterIndex});
    const std::optional<QString> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
    if (answer) {
        FileName = *answer;
        return true;
    }
    FileName.clear();
    return !CancelError;
}
