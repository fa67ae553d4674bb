/*
 * Joins three version numbers into one line of text, and fills that line from the build's own
 * constants.
 */
#include "core/platform/versionline.h"

#include "core/buildinfo.h"

QString VersionLine(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2%3").arg(major).arg(minor).arg(revision);
}

QString ProgramVersionLine()
{
    return VersionLine(BuildInfo::kVersionMajor, BuildInfo::kVersionMinor,
                       BuildInfo::kVersionPatch);
}
