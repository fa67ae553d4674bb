/*
 * Judges the age of the engine's security fixes by Chromium major versions alone, and words the
 * version lines for output.
 */
#include "core/platform/engineage.h"

namespace EngineAge {

int Major(const QString& version)
{
    const QString first = version.section(u'.', 0, 0);
    bool ok = false;
    const int major = first.toInt(&ok);
    // "134.0.6998.208" gives 134; "", "abc" and "-3.1" give 0, which FixesOutdated treats as
    // unknown.
    return ok && major > 0 ? major : 0;
}

bool FixesOutdated(const QString& securityPatch, const QString& current)
{
    const int fixes = Major(securityPatch);
    const int now = Major(current);
    // Exactly 26 versions behind still passes: with fixes at 108, 134 gives false and 135 gives
    // true.
    return fixes > 0 && now > 0 && now - fixes > kTwoYears;
}

QStringList VersionLines(const EngineVersions& versions)
{
    return {QStringLiteral("Qt WebEngine %1").arg(versions.webEngine),
            QStringLiteral("Chromium %1").arg(versions.chromium),
            QStringLiteral("セキュリティ修正: Chromium %1 まで").arg(versions.securityPatch)};
}

} // namespace EngineAge
