#pragma once

#include "app/platform/programlauncher.h"

#include <QStringList>

// A launcher that starts nothing and remembers each program it was given.
class RecordingLauncher final : public ProgramLauncher
{
public:
    bool Start(const QString& program) override
    {
        programs.append(program);
        return succeeds;
    }

    QStringList programs;
    // What Start reports.
    bool succeeds = true;
};
