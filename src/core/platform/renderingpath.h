#pragma once

#include <QByteArray>
#include <QStringList>

// Where the machine has no GPU, OpenGL comes from a software rasteriser, and
// compositing the engine's frames through it costs more start-up time and
// memory than Qt's and the engine's own software paths. The program then
// takes those, unless the user has chosen a rendering setup.
namespace RenderingPath {

// True when OpenGL would be drawn in software: Mesa is told to, or there is
// no GPU device node at all (`deviceNodes` lists the names under /dev/dri and
// the NVIDIA control node's name if it exists).
bool IsSoftwareGl(const QStringList& deviceNodes, const QByteArray& libglAlwaysSoftware);

struct Environment
{
    bool softwareGl = false;
    // Any of these variables set, even empty, is the user's choice of a
    // rendering setup, and it is kept as it is.
    bool quickBackendSet = false;
    bool chromiumFlagsSet = false;
    bool glIntegrationSet = false;
};

// Whether to set QT_QUICK_BACKEND=software, QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
// and QT_XCB_GL_INTEGRATION=none. The last leaves out Qt's OpenGL on X: the
// engine makes a GL context when the application starts, which the software
// path never uses and which Mesa's software GL takes long to set up.
bool ShouldUseSoftwarePath(const Environment& environment);

// Reads the machine and the environment and sets both variables where the
// software path is to be taken. Must run before QApplication exists.
void Choose();

} // namespace RenderingPath
