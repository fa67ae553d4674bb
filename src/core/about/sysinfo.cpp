#include "core/about/sysinfo.h"

#include "core/about/keyvalue.h"
#include "core/platform/machineregistry.h"

#include <QDir>

std::optional<QString> FindSysInfoProgram(const MachineRegistry* registry,
                                          const std::function<bool(const QString&)>& isFile)
{
    QString value;
    switch (GetKeyValue(registry, MachineRegistry::kLocalMachine, SysInfo::kPathKey,
                        SysInfo::kPathValue, value)) {
    case KeyValueResult::Read:
        return value;
    case KeyValueResult::NotTerminated:
        return std::nullopt;
    case KeyValueResult::Missing:
        break;
    }

    if (GetKeyValue(registry, MachineRegistry::kLocalMachine, SysInfo::kLocationKey,
                    SysInfo::kLocationValue, value) != KeyValueResult::Read)
        return std::nullopt;
    const QString program = value + QDir::separator() + SysInfo::kProgramName;
    if (!isFile(program))
        return std::nullopt;
    return program;
}
