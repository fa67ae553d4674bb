#pragma once

#include <QString>
#include <QStringList>

// The web engine a program runs on, as Qt WebEngine reports it.
struct EngineVersions
{
    // "6.10.2"
    QString webEngine;
    // The Chromium it is built on: "134.0.6998.208".
    QString chromium;
    // The Chromium whose security fixes it carries: "144.0.7559.96".
    QString securityPatch;
};

// How far the engine's security fixes lag behind the Chromium that Debian
// ships, which gets every fix; Debian gives Qt WebEngine none within a release.
namespace EngineAge {

// Chromium releases a major version every four weeks: two years are 26.
inline constexpr int kTwoYears = 26;

// 108 for "108.0.5359.94" (also "108.0.5359.94-1~deb12u1" or "108"); 0 for
// what is no version.
int Major(const QString& version);
// True when the engine's fixes are more than two years older than `current`;
// false when either version is unknown.
bool FixesOutdated(const QString& securityPatch, const QString& current);
// The lines of `tavrolin --version` after the program's own.
QStringList VersionLines(const EngineVersions& versions);

} // namespace EngineAge
