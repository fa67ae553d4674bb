// The per-user settings file. Any bytes as the file: reading every key the
// program reads must not crash, hang or read out of bounds. Any text as a
// value (the options dialog stores the start page as typed): written and read
// back from the file, it must come back unchanged.
#include "core/platform/settingsstore.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const char* const kKeys[][2] = {
    {"Config", "Version"},    {"Config", "Start Page"},  {"Config", "Max Form"},
    {"Config", "Open Page"},  {"Status", "Form Top"},    {"Status", "Form Left"},
    {"Status", "Form Width"}, {"Status", "Form Height"},
};

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_settingsfile: %s\n", what);
        abort();
    }
}

// Memory-backed where there is one: the store syncs every file it writes.
QString ScratchFolder()
{
    const QDir shm(QStringLiteral("/dev/shm"));
    return shm.exists() && QFileInfo(shm.path()).isWritable() ? shm.path() : QDir::tempPath();
}

QString ScratchPath(const QString& name)
{
    static QTemporaryDir dir(ScratchFolder() + QStringLiteral("/tavrolin-fuzz-XXXXXX"));
    return dir.filePath(name);
}

// QSettings keeps parsed files by name and parses again only when the size
// or the time stamp changed. Each file gets a time stamp of its own, so the
// same few names can be used every run (fresh names would grow the cache,
// and with it the leak checks, without end).
void StampFresh(const QString& path)
{
    static qint64 stamp = 1000000000;
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp), QFileDevice::FileModificationTime);
}

void ReadAsFile(const QByteArray& bytes)
{
    const QString path = ScratchPath(QStringLiteral("read.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(bytes);
    }
    StampFresh(path);
    {
        const QSettingsStore store(path);
        for (const auto& key : kKeys)
            store.GetSetting(QString::fromLatin1(key[0]), QString::fromLatin1(key[1]),
                             QStringLiteral("0"));
    }
}

void RoundTrip(const QString& value)
{
    const QString written = ScratchPath(QStringLiteral("written.ini"));
    const QString copy = ScratchPath(QStringLiteral("copy.ini"));
    QFile::remove(written);
    QFile::remove(copy);
    {
        QSettingsStore store(written);
        store.SaveSetting(QStringLiteral("Config"), QStringLiteral("Version"),
                          QStringLiteral("100"));
        store.SaveSetting(QStringLiteral("Config"), QStringLiteral("Start Page"), value);
        store.SaveSetting(QStringLiteral("Status"), QStringLiteral("Form Top"), value);
        Check(store.Flush(), "the settings file could not be written");
    }
    Check(QFile::copy(written, copy), "the settings file could not be copied");
    StampFresh(copy);
    {
        const QSettingsStore store(copy);
        Check(store.GetSetting(QStringLiteral("Config"), QStringLiteral("Start Page"),
                               QStringLiteral("0")) == value,
              "Start Page did not read back as written");
        Check(store.GetSetting(QStringLiteral("Status"), QStringLiteral("Form Top"),
                               QStringLiteral("0")) == value,
              "Form Top did not read back as written");
        Check(store.GetSetting(QStringLiteral("Config"), QStringLiteral("Version"),
                               QStringLiteral("0")) == QLatin1String("100"),
              "a value changed the key after it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReadAsFile(bytes);
    RoundTrip(QString::fromUtf8(bytes));
    return 0;
}
