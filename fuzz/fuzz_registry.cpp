// Any bytes as the machine registry file, looked up as the about box does.
// The file layer must give what the text parser gives for the same bytes, and
// the case of the key path and value name must not matter.
#include "core/platform/machineregistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_registry: %s\n", what);
        abort();
    }
}

bool Same(const std::optional<MachineRegistry::Value>& a,
          const std::optional<MachineRegistry::Value>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->type == b->type && a->data == b->data);
}

const char* const kLookups[][2] = {
    {"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH"},
    {"SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO"},
    {"SOFTWARE\\Tavrolin", ""},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrolin-fuzz-XXXXXX"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = dir.filePath(QStringLiteral("registry.reg"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    const RegistryFile registry(path);
    for (const auto& lookup : kLookups) {
        const QString key = QString::fromLatin1(lookup[0]);
        const QString name = QString::fromLatin1(lookup[1]);
        const std::optional<MachineRegistry::Value> parsed =
            FindRegistryValue(bytes, MachineRegistry::kLocalMachine, key, name);
        Check(Same(parsed, registry.QueryValue(MachineRegistry::kLocalMachine, key, name)),
              "the file layer differs from the text parser");
        // Key paths and value names match without regard to case.
        Check(Same(parsed, FindRegistryValue(bytes, MachineRegistry::kLocalMachine, key.toLower(),
                                             name.toLower())),
              "a lookup in lower case differs");
    }
    return 0;
}
