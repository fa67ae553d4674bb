#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

// The machine-wide registry, for reading only. A value comes back as its type
// and raw data bytes, as the system hands them over; callers apply their own
// buffer rules.
class MachineRegistry
{
public:
    // Root key handles, as the system numbers them.
    static constexpr quint32 kClassesRoot = 0x80000000u;
    static constexpr quint32 kCurrentUser = 0x80000001u;
    static constexpr quint32 kLocalMachine = 0x80000002u;
    static constexpr quint32 kUsers = 0x80000003u;
    static constexpr quint32 kCurrentConfig = 0x80000005u;

    // Value types.
    static constexpr quint32 kNone = 0;
    static constexpr quint32 kSz = 1;
    static constexpr quint32 kExpandSz = 2;
    static constexpr quint32 kBinary = 3;
    static constexpr quint32 kDword = 4;
    static constexpr quint32 kMultiSz = 7;

    struct Value
    {
        quint32 type = kNone;
        QByteArray data;
    };

    virtual ~MachineRegistry() = default;

    // The value `valueName` (empty for the key's default value) of the key
    // `keyPath` under `root`; nothing when the key or the value is missing or
    // the registry cannot be read. Key paths and value names match without
    // regard to case.
    virtual std::optional<Value> QueryValue(quint32 root, const QString& keyPath,
                                            const QString& valueName) const = 0;
};

// The registry as a machine-wide file in the registry-export text format:
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Key]
//   "Text"="C:\\Program Files\\tool.exe"     text, stored UTF-8 with its NUL
//   "Number"=dword:0000000a                  four bytes, little-endian
//   "Raw"=hex(1):41,42,43                    any type, bytes exactly as given
//   "Bytes"=hex:00,ff                        binary
// The file is opened read-only and read afresh at every query, so edits show
// at once. A missing or unreadable file holds no keys.
class RegistryFile final : public MachineRegistry
{
public:
    explicit RegistryFile(QString path = DefaultPath());

    static QString DefaultPath();
    QString path() const { return m_path; }

    std::optional<Value> QueryValue(quint32 root, const QString& keyPath,
                                    const QString& valueName) const override;

private:
    QString m_path;
};

// Finds one value in the text of a registry export (UTF-8, or UTF-16 with its
// byte-order mark). Lines that cannot be parsed are skipped.
std::optional<MachineRegistry::Value> FindRegistryValue(const QByteArray& fileContents,
                                                        quint32 root, const QString& keyPath,
                                                        const QString& valueName);
