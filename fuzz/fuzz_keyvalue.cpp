// Any registry value through GetKeyValue and its 1024-byte read buffer: a
// value over 1024 bytes is missing, one filling the buffer without a zero
// byte is not terminated, a text value ends at its first zero byte, and types
// other than text and number leave the caller's text as it was.
#include "core/about/keyvalue.h"
#include "core/platform/machineregistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_keyvalue: %s\n", what);
        abort();
    }
}

class OneValueRegistry final : public MachineRegistry
{
public:
    explicit OneValueRegistry(Value value) : m_value(std::move(value)) {}
    std::optional<Value> QueryValue(quint32, const QString&, const QString&) const override
    {
        return m_value;
    }

private:
    Value m_value;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    MachineRegistry::Value value;
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        value.type = MachineRegistry::kSz;
        break;
    case 1:
        value.type = MachineRegistry::kDword;
        break;
    default:
        value.type = input.ConsumeIntegral<quint32>();
    }
    const QString passedIn = QString::fromStdString(input.ConsumeRandomLengthString(64));
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    value.data = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));

    const OneValueRegistry registry(value);
    QString text = passedIn;
    const KeyValueResult result =
        GetKeyValue(&registry, MachineRegistry::kLocalMachine, QStringLiteral("SOFTWARE\\Key"),
                    QStringLiteral("Name"), text);

    if (value.data.size() > kKeyValueBufferSize) {
        Check(result == KeyValueResult::Missing && text.isEmpty(), "an overlong value was read");
        return 0;
    }
    const qsizetype zero = value.data.indexOf('\0');
    if (value.data.size() == kKeyValueBufferSize && zero < 0) {
        Check(result == KeyValueResult::NotTerminated, "a full buffer without a zero was cut");
        return 0;
    }
    Check(result == KeyValueResult::Read, "a value that fits was not read");
    if (value.type == MachineRegistry::kSz)
        Check(text == QString::fromUtf8(value.data.left(zero < 0 ? value.data.size() : zero)),
              "a text value was not cut at its first zero byte");
    else if (value.type != MachineRegistry::kDword)
        Check(text == passedIn, "a value of another type changed the caller's text");
    // Formatting the number text is general formatting; it must survive any text.
    FormatGeneral(text);
    FormatGeneral(QStringLiteral("&h") + passedIn);
    return 0;
}
