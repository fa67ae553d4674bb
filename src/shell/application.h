#pragma once

// Sets up the platform layers and the engine, runs Main and the event loop.
int RunTavrolin(int argc, char* argv[]);
