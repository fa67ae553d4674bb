/*
 * Builds the grouped list in one pass over the visits and words the day captions. Group relies on
 * the visits coming newest first: a change of local date starts a new day, and the first visit
 * seen of an address sets its entry's time and place within that day.
 */
#include "core/browser/historylist.h"

#include "core/browser/hostdisplay.h"

#include <QHash>
#include <QStringMatcher>
#include <QUrl>

namespace HistoryList {

QList<Day> Group(const QList<BrowsingData::Visit>& visits, const QString& filter)
{
    QList<Day> days;
    const QString folded = filter.trimmed().toCaseFolded();
    const QStringMatcher matcher(folded, Qt::CaseSensitive);
    // Maps an address to its index in the current day's entries, or to -1 when the filter hides
    // it. Visits 9, 8 and 7 to A, B and A on one day give A with {9, 7}, then B with {8}.
    QHash<QString, qsizetype> entryOf;
    for (const BrowsingData::Visit& visit : visits) {
        const QDate date = visit.time.toLocalTime().date();
        if (days.isEmpty() || days.constLast().date != date) {
            days.append({date, {}});
            entryOf.clear();
        }
        Day& day = days.last();
        const auto known = entryOf.constFind(visit.address);
        if (known != entryOf.constEnd()) {
            if (*known < 0)
                continue;
            Entry& entry = day.entries[*known];
            entry.visits.append(visit.id);
            if (entry.title.isEmpty())
                entry.title = visit.title;
            continue;
        }
        if (!folded.isEmpty() && matcher.indexIn(visit.title.toCaseFolded()) < 0 &&
            matcher.indexIn(visit.address.toCaseFolded()) < 0 &&
            matcher.indexIn(HostDisplay::Address(QUrl(visit.address)).toCaseFolded()) < 0) {
            // Remembered as not shown, so that its other visits are skipped.
            entryOf.insert(visit.address, -1);
            continue;
        }
        entryOf.insert(visit.address, day.entries.size());
        day.entries.append({visit.address, visit.title, visit.time, {visit.id}});
    }
    // Days without entries go only now: dropped during the pass, a day would be opened again by
    // its next visit.
    QList<Day> shown;
    for (Day& day : days) {
        if (!day.entries.isEmpty())
            shown.append(std::move(day));
    }
    return shown;
}

QString DayCaption(const QDate& date, const QDate& today)
{
    if (date == today)
        return QStringLiteral("今日");
    if (date == today.addDays(-1))
        return QStringLiteral("昨日");
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: 2 January 2027 gives 6, so index 5.
    static const char* const kWeekdays[] = {"月", "火", "水", "木", "金", "土", "日"};
    return QStringLiteral("%1年%2月%3日 (%4)")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(QString::fromUtf8(kWeekdays[date.dayOfWeek() - 1]));
}

} // namespace HistoryList
