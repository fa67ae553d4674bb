#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

// The visited addresses in memory, for completion as the user types: a
// search over a hundred thousand of them must answer within a key press.
class CompletionIndex
{
public:
    struct Entry
    {
        QString address;
        QString title;
        int visitCount = 0;
        // Milliseconds since the epoch.
        qint64 lastVisit = 0;
        // Address and title case folded, searched together.
        QString folded;
    };

    void Clear();
    // Replaces or adds the entry of `address`.
    void Put(const QString& address, const QString& title, int visitCount, qint64 lastVisit);
    // One visit more at `time`; an empty title keeps the one known.
    void Visit(const QString& address, const QString& title, qint64 time);
    void SetTitle(const QString& address, const QString& title);
    void Remove(const QString& address);
    int size() const { return int(m_entries.size()); }
    const std::vector<Entry>& entries() const { return m_entries; }
    // The entry of `address`, or nullptr.
    const Entry* Lookup(const QString& address) const;

    // The entries whose address or title holds `text`, case folded, most
    // visited first, then most recent; at most `limit`.
    QList<const Entry*> Find(const QString& text, int limit) const;

private:
    static QString Fold(const QString& address, const QString& title);

    std::vector<Entry> m_entries;
    QHash<QString, int> m_positions;
};
