#pragma once

// Process set-up the engine needs before QApplication exists: the rendering
// path, the sandbox switch for root and shared GL contexts. The benchmark
// baseline calls it too, so that both run with the same engine flags.
void PrepareEngineProcess();

// Sets up the platform layers and the engine, runs Main and the event loop.
int RunTavrolin(int argc, char* argv[]);
