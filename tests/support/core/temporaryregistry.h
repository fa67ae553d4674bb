#pragma once

#include "core/platform/machineregistry.h"

#include <QByteArray>
#include <QTemporaryDir>

// A registry file in a temporary folder, rewritten by each test.
class TemporaryRegistry
{
public:
    TemporaryRegistry();

    // Replaces the file with a header line and `body`.
    void Write(const QByteArray& body);
    // Replaces the file with exactly these bytes.
    void WriteRaw(const QByteArray& bytes);
    void Remove();

    RegistryFile& registry() { return m_registry; }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    RegistryFile m_registry;
};
