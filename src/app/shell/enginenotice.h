#pragma once

#include "core/platform/engineage.h"

#include <QString>

class MessageBoxes;
class QWidget;

// Says once, at the first start of an installed program, that its engine no
// longer gets security fixes, when those it has are more than two years older
// than the Chromium Debian ships (EngineAge::FixesOutdated).
namespace EngineNotice {

// Beside the data folder's Favorites: the notice was shown (it holds the
// engine it was shown for).
inline constexpr char kFileName[] = "engine-notice.txt";

// The program in `programDir` was installed: it does not run from its build
// folder, as the tests and tools/run.sh run it.
bool Installed(const QString& programDir);

// The notice's text for `engine`, measured against `current`.
QString Text(const EngineVersions& engine, const QString& current);

// Shows the notice over `parent` if it is due: the program is installed,
// the engine's fixes are outdated against `current`, and `dataFolder` holds
// no record of an earlier notice, which it then gets. True when shown.
bool ShowIfDue(MessageBoxes& messages, QWidget* parent, const EngineVersions& engine,
               const QString& current, const QString& dataFolder, const QString& programDir);

} // namespace EngineNotice
