/*
 * Appends each message or question to one list and returns at once, a question with the preset
 * answer, so no window ever opens.
 */
#include "support/app/recordingmessageboxes.h"

void RecordingMessageBoxes::Show(QWidget* parent, const QString& title, const QString& text,
                                 Icon icon)
{
    messages.append({parent, title, text, icon, false, Default::No});
}

bool RecordingMessageBoxes::Ask(QWidget* parent, const QString& title, const QString& text,
                                Default byDefault)
{
    messages.append({parent, title, text, Icon::None, true, byDefault});
    // The question is already in `messages` when the callback runs, and `answer` is read
    // afterwards, so the callback may still change it.
    if (whileAsked)
        whileAsked();
    return answer;
}
