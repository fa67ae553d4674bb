#pragma once

#include "core/browser/historylist.h"

#include <QAbstractItemModel>
#include <QDate>

// The history window's tree: the days, and under each its entries, with the
// columns title, address (its host as HostDisplay shows it) and time. Rows
// are made as the view asks for them, so that a long history opens at once.
class HistoryModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column
    {
        kTitle,
        kAddress,
        kTime,
        kColumns
    };
    // The address of an entry.
    static constexpr int kAddressRole = Qt::UserRole + 1;

    explicit HistoryModel(QObject* parent = nullptr);

    void SetDays(QList<HistoryList::Day> days, const QDate& today);
    const QList<HistoryList::Day>& days() const { return m_days; }
    // Nullptr for a day's row.
    const HistoryList::Entry* EntryAt(const QModelIndex& index) const;
    bool IsDay(const QModelIndex& index) const;
    // The visits of an entry, or of every entry of a day.
    QList<qint64> VisitsAt(const QModelIndex& index) const;
    // Removes the rows of these visits.
    void RemoveVisits(const QList<qint64>& visits);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<HistoryList::Day> m_days;
    QDate m_today;
};
