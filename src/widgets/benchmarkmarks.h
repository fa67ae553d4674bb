#pragma once

// The time marks of the benchmark build (TAVROLIN_BENCH_HOOKS), low enough
// for every layer to set one. In the shipped build Mark is an empty inline
// function and the program reads no variable.

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Bench {

// Appends "name nanoseconds" on the system-wide monotonic clock to the file
// that TAVROLIN_BENCH_MARKS names, so that a runner can set the marks of
// several processes against the moment it started them. Also used by the
// bare baselines under bench/.
inline void WriteMark(const char* name)
{
    static std::FILE* const out = [] {
        const char* path = std::getenv("TAVROLIN_BENCH_MARKS");
        return path && *path ? std::fopen(path, "a") : nullptr;
    }();
    if (!out)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(out, "%s %lld\n", name,
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(out);
}

#ifdef TAVROLIN_BENCH_HOOKS
inline void Mark(const char* name)
{
    WriteMark(name);
}
#else
inline void Mark(const char*) {}
#endif

} // namespace Bench
