#pragma once

#include <QString>

// "Version " + major + "." + minor + revision, with nothing between minor and
// revision: 1, 0, 1 gives "Version 1.01". The splash screen and the about box
// both show it.
QString VersionLine(int major, int minor, int revision);
// The line for this build's version numbers.
QString ProgramVersionLine();
