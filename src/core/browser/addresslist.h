#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QModelIndex;

namespace AddressList {

// The list's index is a 16-bit signed number.
constexpr int kMaxEntries = 32767;

// Index of the first entry equal to `address`, compared exactly (case and
// every character), or -1.
int FindExact(const QStringList& entries, const QString& address);

// The entry that a navigation to an address removes before it puts the
// address first: its equal entry at `found`, else the oldest entry of a full
// list of `count` entries, else none (-1).
int EntryToRemove(int found, int count);

// The list after a completed navigation to `address`: its equal entry
// removed and `address` put first. A full list drops its oldest entry.
QStringList MoveToTop(QStringList entries, const QString& address);

// A list model's entries (column 0, display text) as hashes in the same
// order, kept up to date from the model's signals, so that finding an entry
// compares one number per entry instead of one string.
class Index : public QObject
{
public:
    explicit Index(QAbstractItemModel* model);

    // Same answer as FindExact on the model's entries.
    int FindExact(const QString& address) const;

private:
    QString textAt(int row) const;
    void Rebuild();
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QAbstractItemModel* m_model;
    QList<size_t> m_hashes;
};

} // namespace AddressList
