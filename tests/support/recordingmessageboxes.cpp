#include "support/recordingmessageboxes.h"

void RecordingMessageBoxes::Show(QWidget* parent, const QString& title, const QString& text,
                                 Icon icon)
{
    messages.append({parent, title, text, icon, false});
}

bool RecordingMessageBoxes::Ask(QWidget* parent, const QString& title, const QString& text)
{
    messages.append({parent, title, text, Icon::None, true});
    return answer;
}
