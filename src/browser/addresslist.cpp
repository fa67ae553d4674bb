#include "browser/addresslist.h"

namespace AddressList {

int FindExact(const QStringList& entries, const QString& address)
{
    return entries.indexOf(address);
}

int EntryToRemove(int found, int count)
{
    if (found >= 0)
        return found;
    return count >= kMaxEntries ? count - 1 : -1;
}

QStringList MoveToTop(QStringList entries, const QString& address)
{
    const int i = EntryToRemove(FindExact(entries, address), int(entries.size()));
    if (i >= 0)
        entries.removeAt(i);
    entries.prepend(address);
    return entries;
}

} // namespace AddressList
