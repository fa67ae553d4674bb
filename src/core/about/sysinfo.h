#pragma once

#include <functional>
#include <optional>
#include <QString>

class MachineRegistry;

// Where the system information tool is registered.
namespace SysInfo {
inline const QString kPathKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
inline const QString kPathValue = QStringLiteral("PATH");
inline const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
inline const QString kLocationValue = QStringLiteral("MSINFO");
inline const QString kProgramName = QStringLiteral("MSINFO32.EXE");
} // namespace SysInfo

// The path of the system information tool: the registered program path as it
// stands (not tested for existence), else the registered folder joined with
// the program's file name when `isFile` finds it there. Nothing when neither
// lookup gives a program, or a value could not be read at all.
std::optional<QString> FindSysInfoProgram(const MachineRegistry* registry,
                                          const std::function<bool(const QString&)>& isFile);
