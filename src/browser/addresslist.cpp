#include "browser/addresslist.h"

namespace AddressList {

int FindExact(const QStringList& entries, const QString& address)
{
    return entries.indexOf(address);
}

QStringList MoveToTop(QStringList entries, const QString& address)
{
    const int i = FindExact(entries, address);
    if (i >= 0)
        entries.removeAt(i);
    else if (entries.size() >= kMaxEntries)
        entries.removeLast();
    entries.prepend(address);
    return entries;
}

} // namespace AddressList
