#pragma once

#include <QString>

class QWidget;

// Message boxes, behind an interface so that tests can answer them.
class MessageBoxes
{
public:
    enum class Icon
    {
        None,
        Information,
        Warning,
        Critical
    };

    // The button that Enter presses.
    enum class Default
    {
        No,
        Yes
    };

    virtual ~MessageBoxes() = default;

    // A message with an OK button only; returns when the user has closed it.
    virtual void Show(QWidget* parent, const QString& title, const QString& text, Icon icon) = 0;
    // A yes/no question; true for yes.
    virtual bool Ask(QWidget* parent, const QString& title, const QString& text,
                     Default byDefault = Default::No) = 0;
};

class QtMessageBoxes final : public MessageBoxes
{
public:
    void Show(QWidget* parent, const QString& title, const QString& text, Icon icon) override;
    bool Ask(QWidget* parent, const QString& title, const QString& text,
             Default byDefault = Default::No) override;
};
