#pragma once

#include <QString>

// Starts another program without waiting for it.
class ProgramLauncher
{
public:
    virtual ~ProgramLauncher() = default;

    // `program` is the path of the program itself, taken whole: never run
    // through a shell and never split at spaces. False when it could not start.
    virtual bool Start(const QString& program) = 0;
};

class QtProgramLauncher final : public ProgramLauncher
{
public:
    bool Start(const QString& program) override;
};
