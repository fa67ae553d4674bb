/*
 * Decides once, from the GPU device nodes and the process environment, whether to switch Qt Quick
 * and the web engine to software drawing. Choose gathers the facts into an Environment,
 * ShouldUseSoftwarePath judges them, and the outcome is passed on only through environment
 * variables.
 */
#include "core/platform/renderingpath.h"

#include <QDir>
#include <QFileInfo>

namespace RenderingPath {

bool IsSoftwareGl(const QStringList& deviceNodes, const QByteArray& libglAlwaysSoftware)
{
    const QByteArray forced = libglAlwaysSoftware.trimmed().toLower();
    // Any value but empty, "0" or "false" forces software, whatever nodes exist; " FALSE " counts
    // as off after trimming and lowering.
    if (!forced.isEmpty() && forced != "0" && forced != "false")
        return true;
    for (const QString& node : deviceNodes) {
        if (node.startsWith(QLatin1String("renderD")) || node.startsWith(QLatin1String("card")) ||
            node == QLatin1String("nvidiactl"))
            return false;
    }
    return true;
}

bool ShouldUseSoftwarePath(const Environment& environment)
{
    return environment.softwareGl && !environment.quickBackendSet && !environment.chromiumFlagsSet;
}

void Choose()
{
#ifdef TAVROLIN_BENCH_HOOKS
    // Lets the benchmarks measure the GL path on the same machine.
    if (qEnvironmentVariableIsSet("TAVROLIN_BENCH_KEEP_GL"))
        return;
#endif
    // QDir lists device nodes only with the System filter. A missing /dev/dri gives an empty list,
    // which counts as no GPU.
    QStringList nodes = QDir(QStringLiteral("/dev/dri")).entryList(QDir::System | QDir::Files);
    if (QFileInfo::exists(QStringLiteral("/dev/nvidiactl")))
        nodes << QStringLiteral("nvidiactl");
    Environment environment;
    environment.softwareGl = IsSoftwareGl(nodes, qgetenv("LIBGL_ALWAYS_SOFTWARE"));
    environment.quickBackendSet = qEnvironmentVariableIsSet("QT_QUICK_BACKEND");
    environment.chromiumFlagsSet = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
    environment.glIntegrationSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (!ShouldUseSoftwarePath(environment))
        return;
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace RenderingPath
