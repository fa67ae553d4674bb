#pragma once

#include "widgets/messageboxes.h"

#include <functional>
#include <QList>
#include <QPointer>
#include <QWidget>

// Message boxes that answer at once and remember what they were asked.
class RecordingMessageBoxes final : public MessageBoxes
{
public:
    struct Message
    {
        QPointer<QWidget> parent;
        QString title;
        QString text;
        Icon icon = Icon::None;
        bool question = false;
        Default byDefault = Default::No;
    };

    void Show(QWidget* parent, const QString& title, const QString& text, Icon icon) override;
    bool Ask(QWidget* parent, const QString& title, const QString& text,
             Default byDefault = Default::No) override;

    QList<Message> messages;
    // What Ask answers.
    bool answer = false;
    // Runs while a question waits for its answer, as the user's events
    // would in the dialog's own event loop.
    std::function<void()> whileAsked;
};
