#pragma once

#include <QString>
#include <QtGlobal>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

// What changes with the version of Qt WebEngine, in one place. Debian 13's
// backports pair a newer engine with the release's Qt, so the engine's own
// version decides, never QT_VERSION. Their headers carry the Qt's version in
// QTWEBENGINECORE_VERSION too, so the build names the engine's
// (TAVROLIN_ENGINE_VERSION_NUMBER, see cmake/EngineVersion.cmake).
#ifndef TAVROLIN_ENGINE_VERSION_NUMBER
#define TAVROLIN_ENGINE_VERSION_NUMBER QTWEBENGINECORE_VERSION
#endif

// The engine this is built on is `major.minor` or newer: the one test for an
// API that older engines lack (used in pagepermissions.cpp).
#define TAVROLIN_ENGINE_AT_LEAST(major, minor)                                                     \
    (TAVROLIN_ENGINE_VERSION_NUMBER >= QT_VERSION_CHECK(major, minor, 0))

namespace EngineVersion {

// The running engine is `major.minor` or newer.
bool RunsAtLeast(int major, int minor);

// The engine puts a page's clipboard reads and its list of local fonts to
// the program as permissions (6.8 on); older ones follow the profile's
// settings alone.
bool AsksForClipboard();

// The engine itself keeps a site's answers for the run and answers its next
// requests without asking the program (6.8 on); older ones ask each time.
bool KeepsAnswers();

// The error a page's getUserMedia() gets when the user refuses the camera or
// microphone: NotAllowedError, but AbortError from 6.10 on, where the engine
// answers a refusal as if no device were left to open.
QString RefusedMediaError();

// The engine writes the whole error of a script from another origin to the
// program's console (6.11 on); the page itself still hears "Script error."
bool QuotesForeignScriptErrorsOnConsole();

// The engine itself refuses a page's full-screen request that no user
// action started (6.8 on); older ones ask the program.
bool RefusesFullScreenWithoutGesture();

} // namespace EngineVersion
