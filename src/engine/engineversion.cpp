/*
 * Tells the engine's version-dependent behaviour, partly from the version built against and partly
 * from the one loaded at run time.
 */
#include "engine/engineversion.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QVersionNumber>

namespace EngineVersion {

bool RunsAtLeast(int major, int minor)
{
    // Compares number by number, not as text, so 6.10.1 passes a test for 6.9.
    return QVersionNumber::fromString(QLatin1String(qWebEngineVersion())) >=
           QVersionNumber(major, minor);
}

bool AsksForClipboard()
{
    // Fixed at build time: a newer engine at run time leaves this answer unchanged.
    return TAVROLIN_ENGINE_AT_LEAST(6, 8);
}

bool KeepsAnswers()
{
    return TAVROLIN_ENGINE_AT_LEAST(6, 8);
}

QString RefusedMediaError()
{
    return RunsAtLeast(6, 10) ? QStringLiteral("AbortError") : QStringLiteral("NotAllowedError");
}

bool QuotesForeignScriptErrorsOnConsole()
{
    return RunsAtLeast(6, 11);
}

bool RefusesFullScreenWithoutGesture()
{
    return RunsAtLeast(6, 8);
}

} // namespace EngineVersion
