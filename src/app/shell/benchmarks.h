#pragma once

// Hooks for the benchmark build (TAVROLIN_BENCH_HOOKS) that need the frame.
// In the shipped build every hook is an empty inline function and the program
// reads no variable. The marks themselves are in widgets/benchmarkmarks.h.

#include "widgets/benchmarkmarks.h"

class Module1;

namespace Bench {

#ifdef TAVROLIN_BENCH_HOOKS
// The splash wait: none, unless TAVROLIN_BENCH_SPLASH_MS asks for one.
int SplashDelayMs(int shippedMs);
// False when TAVROLIN_BENCH_NO_WARMUP is set, to measure without it.
bool WarmupEnabled();
// False when TAVROLIN_BENCH_NO_AHEAD is set: no page loads behind the splash.
bool AheadEnabled();
// Watches the frame and the splash for the marks and drives the runs that
// open more windows (TAVROLIN_BENCH_PAGES); see bench/README.md. Called
// before Main, which may show and paint the frame already.
void Attach(Module1& module);
#else
inline int SplashDelayMs(int shippedMs)
{
    return shippedMs;
}
inline bool WarmupEnabled()
{
    return true;
}
inline bool AheadEnabled()
{
    return true;
}
inline void Attach(Module1&) {}
#endif

} // namespace Bench
