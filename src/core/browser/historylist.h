#pragma once

#include "core/platform/browsingdata.h"

#include <QDate>
#include <QList>
#include <QString>

// The history as its window lists it: the visits grouped by day, newest day
// first, and within a day one entry per address, the latest visit first.
namespace HistoryList {

struct Entry
{
    QString address;
    QString title;
    // The latest visit of the day.
    QDateTime time;
    // Every visit of the address that day, for deleting them.
    QList<qint64> visits;
};

struct Day
{
    QDate date;
    QList<Entry> entries;
};

// `visits` newest first, as BrowsingData reads them. Only visits whose
// title or address (as shown) holds `filter`, case folded, when it is not
// empty.
QList<Day> Group(const QList<BrowsingData::Visit>& visits, const QString& filter);

// 「今日」, 「昨日」, else the date with its weekday: 「2027年1月2日 (土)」.
QString DayCaption(const QDate& date, const QDate& today);

} // namespace HistoryList
