/*
 * Presents the grouped history to a view as a two-level tree over m_days, which SetDays replaces
 * and RemoveVisits shrinks. An index holds no pointer, only its row and an internal id that tells
 * days from entries: the fifth entry of the third day has row 4 and id 3. The method index makes
 * these ids, and parent, IsDay and EntryAt read them back, so they must change together.
 */
#include "core/browser/historymodel.h"

#include "core/browser/hostdisplay.h"

#include <QSet>
#include <QUrl>

namespace {
// A day's row has no parent; an entry's internal id is its day's row + 1.
constexpr quintptr kDayRow = 0;
} // namespace

HistoryModel::HistoryModel(QObject* parent) : QAbstractItemModel(parent) {}

// Captions are worded against the day given here, so after midnight they stay as they were until
// the next call.
void HistoryModel::SetDays(QList<HistoryList::Day> days, const QDate& today)
{
    beginResetModel();
    m_days = std::move(days);
    m_today = today;
    endResetModel();
}

bool HistoryModel::IsDay(const QModelIndex& index) const
{
    return index.isValid() && index.internalId() == kDayRow;
}

// The pointer leads into m_days, so it must not be kept across SetDays or RemoveVisits. An index
// beyond the present rows gives null.
const HistoryList::Entry* HistoryModel::EntryAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == kDayRow)
        return nullptr;
    const qsizetype day = qsizetype(index.internalId()) - 1;
    if (day >= m_days.size() || index.row() >= m_days[day].entries.size())
        return nullptr;
    return &m_days[day].entries[index.row()];
}

QList<qint64> HistoryModel::VisitsAt(const QModelIndex& index) const
{
    if (const HistoryList::Entry* entry = EntryAt(index))
        return entry->visits;
    QList<qint64> visits;
    if (IsDay(index) && index.row() < m_days.size()) {
        for (const HistoryList::Entry& entry : m_days[index.row()].entries)
            visits.append(entry.visits);
    }
    return visits;
}

// An entry goes as a whole, matched by its first visit, so the list should hold whole entries as
// VisitsAt gives them. Both loops run from the end, so that a removal does not shift the rows
// still to be looked at.
void HistoryModel::RemoveVisits(const QList<qint64>& visits)
{
    const QSet<qint64> gone(visits.cbegin(), visits.cend());
    for (int day = int(m_days.size()) - 1; day >= 0; --day) {
        QList<HistoryList::Entry>& entries = m_days[day].entries;
        for (int row = int(entries.size()) - 1; row >= 0; --row) {
            if (!gone.contains(entries[row].visits.constFirst()))
                continue;
            // Qt requires the announcement before the data changes and endRemoveRows after it.
            beginRemoveRows(index(day, 0), row, row);
            entries.removeAt(row);
            endRemoveRows();
        }
        if (entries.isEmpty()) {
            beginRemoveRows({}, day, day);
            m_days.removeAt(day);
            endRemoveRows();
        }
    }
}

QModelIndex HistoryModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= kColumns)
        return {};
    if (!parent.isValid())
        return row < m_days.size() ? createIndex(row, column, kDayRow) : QModelIndex();
    // Only days have children; an entry as parent gives an invalid index.
    if (!IsDay(parent) || parent.row() >= m_days.size() ||
        row >= m_days[parent.row()].entries.size())
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex HistoryModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kDayRow)
        return {};
    // Undoes the + 1 of index: id 3 leads to the day in row 2. The column is 0 whichever cell of
    // the entry is asked about.
    return createIndex(int(child.internalId() - 1), 0, kDayRow);
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_days.size());
    // Only the first column of a day has children, by Qt's convention for trees, which fits the
    // column that parent gives.
    if (IsDay(parent) && parent.column() == 0 && parent.row() < m_days.size())
        return int(m_days[parent.row()].entries.size());
    return 0;
}

int HistoryModel::columnCount(const QModelIndex&) const
{
    return kColumns;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (IsDay(index)) {
        if (index.column() != kTitle || index.row() >= m_days.size())
            return {};
        const HistoryList::Day& day = m_days[index.row()];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QStringLiteral("%1 (%2 件)")
                .arg(HistoryList::DayCaption(day.date, m_today))
                .arg(day.entries.size());
        return {};
    }
    const HistoryList::Entry* entry = EntryAt(index);
    if (!entry)
        return {};
    // The address as stored, not the form made for display below.
    if (role == kAddressRole)
        return entry->address;
    const QString shownAddress = HostDisplay::Address(QUrl(entry->address));
    if (role == Qt::ToolTipRole)
        return shownAddress;
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case kTitle:
        return entry->title.isEmpty() ? shownAddress : entry->title;
    case kAddress:
        return shownAddress;
    case kTime:
        return entry->time.toLocalTime().toString(QStringLiteral("HH:mm"));
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case kTitle:
        return QStringLiteral("タイトル");
    case kAddress:
        return QStringLiteral("アドレス");
    case kTime:
        return QStringLiteral("時刻");
    default:
        return {};
    }
}
