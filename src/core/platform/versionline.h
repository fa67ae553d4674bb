#pragma once

#include <QString>

// "Version " + major + "." + minor + revision: no separator between minor and
// revision, so 1.0.1 reads "Version 1.01".
QString VersionLine(int major, int minor, int revision);
// The version line of this build.
QString ProgramVersionLine();
