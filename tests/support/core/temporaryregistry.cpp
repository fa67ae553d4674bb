/*
 * Keeps one registry text file in a temporary folder; each write replaces its whole content, while
 * the path given to m_registry stays the same.
 */
#include "support/core/temporaryregistry.h"

#include <QFile>

// m_dir is declared before m_registry, so the folder exists when the path is built.
TemporaryRegistry::TemporaryRegistry() : m_registry(m_dir.filePath(QStringLiteral("registry.reg")))
{}

void TemporaryRegistry::Write(const QByteArray& body)
{
    WriteRaw("Windows Registry Editor Version 5.00\n\n" + body);
}

void TemporaryRegistry::WriteRaw(const QByteArray& bytes)
{
    QFile file(m_registry.path());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void TemporaryRegistry::Remove()
{
    QFile::remove(m_registry.path());
}
