#include "app/platform/freedmemory.h"

#include <QTimer>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreedMemory {
namespace {
// Long enough for the engine to finish tearing a page down, which it does
// in steps after the view is gone.
constexpr int kQuietMs = 2000;
} // namespace

void Release()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ReleaseSoon(QObject* context)
{
    static quint64 latest = 0;
    const quint64 call = ++latest;
    QTimer::singleShot(kQuietMs, context, [call] {
        if (call == latest)
            Release();
    });
}

} // namespace FreedMemory
