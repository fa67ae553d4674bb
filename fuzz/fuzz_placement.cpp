// Four lines of stored placement text (top, left, width, height) and two
// bytes of window decoration through the placement check, as the frame reads
// them at start. Whatever the values, the frame must end up somewhere it can
// be shown: a stored placement is kept exactly when it can be, and a
// replacement can always be shown.
#include "core/platform/settings.h"
#include "core/shell/placementcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QByteArray>
#include <QList>
#include <QString>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_placement: %s\n", what);
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    PlacementCheck::Desktop desktop;
    desktop.decoration = QSize(data[0] % 64, data[1] % 64);
    desktop.screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    desktop.available = QRect(0, 0, 1280, 1000);
    const QList<QByteArray> lines =
        QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2))
            .split('\n');
    float values[4] = {0, 0, 500, 400};
    for (int i = 0; i < 4 && i < lines.size(); ++i) {
        // As the frame reads them: text that is no number stops start-up.
        const std::optional<float> value = ToSingle(QString::fromUtf8(lines[i]));
        if (!value)
            return 0;
        values[i] = *value;
    }
    const FramePlacement stored{values[0], values[1], values[2], values[3]};
    const bool shown = PlacementCheck::CanShow(stored, desktop);
    const std::optional<FramePlacement> replacement = PlacementCheck::Replacement(stored, desktop);
    Check(shown == !replacement.has_value(), "a placement that can be shown was replaced");
    if (replacement)
        Check(PlacementCheck::CanShow(*replacement, desktop), "the replacement cannot be shown");
    return 0;
}
