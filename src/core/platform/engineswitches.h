#pragma once

#include <QByteArray>

// The engine's command-line switches that the program adds to those the
// user may have given in QTWEBENGINE_CHROMIUM_FLAGS.
namespace EngineSwitches {

// `flags` with the program's switches appended unless the flags name a
// process model of their own: same-site pages share one renderer process
// and different sites keep apart (--process-per-site with
// --site-per-process, the latter unless the flags decide site isolation),
// with no idle renderer kept ready for the next site.
QByteArray WithProgramSwitches(const QByteArray& flags);

// Sets QTWEBENGINE_CHROMIUM_FLAGS to WithProgramSwitches of its value. Runs
// after RenderingPath::Choose, which reads whether the user set the flags.
void Apply();

} // namespace EngineSwitches
