#include "shell/versionline.h"

QString VersionLine(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2%3").arg(major).arg(minor).arg(revision);
}

QString ProgramVersionLine()
{
    return VersionLine(TAVROLIN_VERSION_MAJOR, TAVROLIN_VERSION_MINOR, TAVROLIN_VERSION_PATCH);
}
