// Any text through the settings conversions. Besides surviving every input,
// the conversions must agree with what the program itself writes: a 16-bit
// integer written as decimal text and a placement written by FromSingle read
// back as the same value.
#include "core/platform/settings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QByteArray>
#include <QString>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_settings: %s\n", what);
        abort();
    }
}

void Convert(const QString& text)
{
    const std::optional<qint16> integer = ToInteger16(text);
    const std::optional<float> single = ToSingle(text);
    if (single)
        Check(std::isfinite(*single), "ToSingle gave a value that is not finite");
    // Both read numbers the same way; only the range and rounding differ.
    if (integer)
        Check(single.has_value(), "text read as an integer but not as a single");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Convert(QString::fromUtf8(bytes));
    Convert(QString::fromLatin1(bytes));

    if (size >= sizeof(qint16)) {
        qint16 number;
        memcpy(&number, data, sizeof number);
        Check(ToInteger16(QString::number(number)) == number,
              "decimal text of a 16-bit integer did not read back");
    }
    if (size >= sizeof(float)) {
        float number;
        memcpy(&number, data, sizeof number);
        if (std::isfinite(number)) {
            const QString text = FromSingle(number);
            Check(ToSingle(text) == number, "FromSingle text did not read back");
        }
    }
    return 0;
}
