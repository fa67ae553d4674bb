#pragma once

#include "widgets/openfiledialog.h"

#include <optional>
#include <QList>

// Answers each ShowOpen with the next scripted path, or a cancel for
// std::nullopt (also when the script has run out). Records what it was shown
// with, so tests can check how the caller set it up.
class FakeFileDialog final : public OpenFileDialog
{
public:
    struct Shown
    {
        bool cancelError = false;
        int flags = 0;
        QString filter;
        int filterIndex = 0;
    };

    bool ShowOpen(QWidget* parent) override;

    QList<std::optional<QString>> answers;
    QList<Shown> shown;
};
