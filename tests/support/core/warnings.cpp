#include "support/core/warnings.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

void FailOnUnexpectedWarnings()
{
    static const QStringList allowed = {
        // The offscreen platform cannot grab the keyboard or raise a popup.
        QStringLiteral("This plugin does not support"),
        // Test processes run without a session's runtime folder.
        QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"),
        // The engine's own error page writes this to its console (category js).
        QStringLiteral("crbug/1173575, non-JS module files deprecated."),
        // Qt WebEngine 6.11 says so when its GPU process is off, as the engine
        // tests turn it off (--disable-gpu).
        QStringLiteral("GPUInfo not initialized on GpuInfoUpdate"),
        // Qt WebEngine 6.11 tells the page's console (category js) when it
        // refuses a web page a file or an engine page, as the program wants.
        QStringLiteral("Not allowed to load local resource: "),
    };
    QStringList alternatives;
    for (const QString& start : allowed)
        alternatives.append(QRegularExpression::escape(start));
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("^(?!%1).*").arg(alternatives.join(u'|')),
                           QRegularExpression::DotMatchesEverythingOption));
}
