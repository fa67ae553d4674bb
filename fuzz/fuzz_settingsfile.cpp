// Any bytes as the per-user settings file: reading every key the program
// reads must not crash, hang or read out of bounds.
#include "platform/settingsstore.h"

#include <cstddef>
#include <cstdint>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
const char* const kKeys[][2] = {
    {"Config", "Version"},    {"Config", "Start Page"},  {"Config", "Max Form"},
    {"Config", "Open Page"},  {"Status", "Form Top"},    {"Status", "Form Left"},
    {"Status", "Form Width"}, {"Status", "Form Height"},
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrolin-fuzz-XXXXXX"));
    static quint64 run = 0;
    // A fresh name each run: QSettings caches parsed files by name and would
    // miss a rewrite that keeps size and time stamp.
    const QString path = dir.filePath(QStringLiteral("settings-%1.ini").arg(++run));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    {
        QSettingsStore store(path);
        for (const auto& key : kKeys)
            store.GetSetting(QString::fromLatin1(key[0]), QString::fromLatin1(key[1]),
                             QStringLiteral("0"));
    }
    QFile::remove(path);
    return 0;
}
