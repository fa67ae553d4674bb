#pragma once

// Process set-up the engine needs before QApplication exists: the rendering
// path, the program's engine switches, the sandbox switch for root and shared
// GL contexts. The benchmark baseline and the engine tests call it too, so
// that all run with the same engine flags.
void PrepareEngineProcess();

// Sets up the platform layers and the engine, runs Main and the event loop.
int RunTavrolin(int argc, char* argv[]);
