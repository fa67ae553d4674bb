#include "core/browser/refusalmemory.h"

QString RefusalMemory::Key(const QUrl& origin, int what)
{
    // Scheme, host and port: the page's path or query does not make it
    // another site.
    return QStringLiteral("%1://%2:%3 %4")
        .arg(origin.scheme(), origin.host())
        .arg(origin.port())
        .arg(what);
}

bool RefusalMemory::Refused(const QUrl& origin, int what) const
{
    return m_refused.contains(Key(origin, what));
}

void RefusalMemory::Remember(const QUrl& origin, int what)
{
    m_refused.insert(Key(origin, what));
}
