/*
 * Keeps visited addresses in a vector for fast scanning, with a hash from each address to its
 * position in it. Both must change together: Put and Remove do so, and Visit and SetTitle go
 * through Put. Find scans the vector and returns pointers into it, as Lookup does, so those
 * results hold only until the index next changes.
 */
#include "core/platform/completionindex.h"

#include <QStringMatcher>

namespace {

bool Before(const CompletionIndex::Entry& a, const CompletionIndex::Entry& b)
{
    if (a.visitCount != b.visitCount)
        return a.visitCount > b.visitCount;
    return a.lastVisit > b.lastVisit;
}

} // namespace

QString CompletionIndex::Fold(const QString& address, const QString& title)
{
    // The line break between the two keeps a search text without one from matching across the end
    // of the address and the start of the title.
    return (address + u'\n' + title).toCaseFolded();
}

void CompletionIndex::Clear()
{
    m_entries.clear();
    m_positions.clear();
}

void CompletionIndex::Put(const QString& address, const QString& title, int visitCount,
                          qint64 lastVisit)
{
    const auto found = m_positions.constFind(address);
    if (found != m_positions.constEnd()) {
        Entry& entry = m_entries[size_t(*found)];
        // Folding is the costly part of an update, so it is repeated only when the title differs.
        if (entry.title != title) {
            entry.title = title;
            entry.folded = Fold(address, title);
        }
        entry.visitCount = visitCount;
        entry.lastVisit = lastVisit;
        return;
    }
    // The size before the insertion is the position the new entry will get, so this line has to
    // precede push_back.
    m_positions.insert(address, int(m_entries.size()));
    m_entries.push_back({address, title, visitCount, lastVisit, Fold(address, title)});
}

void CompletionIndex::Visit(const QString& address, const QString& title, qint64 time)
{
    const auto found = m_positions.constFind(address);
    if (found == m_positions.constEnd()) {
        Put(address, title, 1, time);
        return;
    }
    const Entry& entry = m_entries[size_t(*found)];
    // Put finds the address present and updates it in place. The vector does not grow, so `entry`
    // and a title taken from it stay valid during the call.
    Put(address, title.isEmpty() ? entry.title : title, entry.visitCount + 1, time);
}

void CompletionIndex::SetTitle(const QString& address, const QString& title)
{
    const auto found = m_positions.constFind(address);
    if (found == m_positions.constEnd())
        return;
    const Entry& entry = m_entries[size_t(*found)];
    // Unlike in Visit, an empty title replaces the known one here.
    Put(address, title, entry.visitCount, entry.lastVisit);
}

const CompletionIndex::Entry* CompletionIndex::Lookup(const QString& address) const
{
    const auto found = m_positions.constFind(address);
    return found == m_positions.constEnd() ? nullptr : &m_entries[size_t(*found)];
}

void CompletionIndex::Remove(const QString& address)
{
    const auto found = m_positions.find(address);
    if (found == m_positions.end())
        return;
    const size_t position = size_t(*found);
    m_positions.erase(found);
    // The last entry fills the gap, which avoids shifting the rest: removing position 1 of 4 moves
    // the entry at 3 to 1 and corrects its hash value. The order of entries is not kept. The last
    // entry itself needs no move.
    if (position + 1 != m_entries.size()) {
        m_entries[position] = std::move(m_entries.back());
        m_positions[m_entries[position].address] = int(position);
    }
    m_entries.pop_back();
}

QList<const CompletionIndex::Entry*> CompletionIndex::Find(const QString& text, int limit) const
{
    QList<const Entry*> best;
    const QString folded = text.trimmed().toCaseFolded();
    if (folded.isEmpty() || limit <= 0)
        return best;
    const QStringMatcher matcher(folded, Qt::CaseSensitive);
    for (const Entry& entry : m_entries) {
        // Once the list is full, an entry that does not rank before its last one is skipped
        // without the slower text search. On a tie the entry found earlier stays.
        if (best.size() == limit && !Before(entry, *best.constLast()))
            continue;
        if (matcher.indexIn(entry.folded) < 0)
            continue;
        // A short list kept in order: insertion beats a sort of every match.
        qsizetype at = best.size();
        while (at > 0 && Before(entry, *best[at - 1]))
            --at;
        best.insert(at, &entry);
        if (best.size() > limit)
            best.removeLast();
    }
    return best;
}
