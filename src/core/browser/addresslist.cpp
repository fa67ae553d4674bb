#include "core/browser/addresslist.h"

#include <QAbstractItemModel>
#include <QHashFunctions>

#include <algorithm>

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

Index::Index(QAbstractItemModel* model) : QObject(model), m_model(model)
{
    connect(model, &QAbstractItemModel::rowsInserted, this, &Index::onRowsInserted);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &Index::onRowsRemoved);
    connect(model, &QAbstractItemModel::dataChanged, this, &Index::onDataChanged);
    // Anything that reorders rows is rare: the hashes are made again.
    connect(model, &QAbstractItemModel::rowsMoved, this, &Index::Rebuild);
    connect(model, &QAbstractItemModel::layoutChanged, this, &Index::Rebuild);
    connect(model, &QAbstractItemModel::modelReset, this, &Index::Rebuild);
    Rebuild();
}

int Index::FindExact(const QString& address) const
{
    const size_t hash = qHash(address);
    const size_t* begin = m_hashes.constData();
    const size_t* end = begin + m_hashes.size();
    for (const size_t* p = std::find(begin, end, hash); p != end; p = std::find(p + 1, end, hash)) {
        const int row = int(p - begin);
        if (textAt(row) == address)
            return row;
    }
    return -1;
}

QString Index::textAt(int row) const
{
    return m_model->data(m_model->index(row, 0)).toString();
}

void Index::Rebuild()
{
    const int rows = m_model->rowCount();
    m_hashes.resize(rows);
    for (int row = 0; row < rows; ++row)
        m_hashes[row] = qHash(textAt(row));
}

void Index::onRowsInserted(const QModelIndex& parent, int first, int last)
{
    if (parent.isValid())
        return;
    m_hashes.insert(first, last - first + 1, 0);
    for (int row = first; row <= last; ++row)
        m_hashes[row] = qHash(textAt(row));
}

void Index::onRowsRemoved(const QModelIndex& parent, int first, int last)
{
    if (!parent.isValid())
        m_hashes.remove(first, last - first + 1);
}

void Index::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (topLeft.parent().isValid() || topLeft.column() > 0)
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        m_hashes[row] = qHash(textAt(row));
}

} // namespace AddressList
