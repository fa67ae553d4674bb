/*
 * Checks how visits become the history shown to the user. HistoryList::Group takes the visits
 * newest first and gathers them into days, with one entry for each address in a day, keeping only
 * those that match the search text. HistoryModel then offers the days as top rows with their
 * entries below, and removes visits by their ids. Dates are fixed and "today" is passed in, so the
 * clock has no influence.
 */
#include "core/browser/historylist.h"
#include "core/browser/historymodel.h"
#include "support/core/warnings.h"

#include <QtTest>

namespace {
BrowsingData::Visit At(qint64 id, const char* address, const char* title, const QDateTime& time)
{
    return {id, QString::fromUtf8(address), QString::fromUtf8(title), time};
}
} // namespace

class HistoryListTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }

    void groupedByDayNewestFirst()
    {
        // Ten in the morning leaves room to move a minute either way without changing the day.
        const QDateTime today(QDate(2027, 1, 4), QTime(10, 0));
        const QDateTime yesterday = today.addDays(-1);
        // Newest first, as the database reads them.
        const QList<BrowsingData::Visit> visits{
            At(6, "http://a.test/", "", today.addSecs(60)),
            At(5, "http://b.test/", "ビー", today),
            At(4, "http://a.test/", "エー", today.addSecs(-60)),
            At(3, "http://a.test/", "エー", yesterday),
            At(2, "http://xn--wgv71a.test/", "日本", yesterday.addSecs(-1)),
            At(1, "http://c.test/", "シー", today.addDays(-30)),
        };
        // An empty search text keeps every visit.
        const QList<HistoryList::Day> days = HistoryList::Group(visits, QString());
        QCOMPARE(days.size(), 3);
        QCOMPARE(days[0].date, today.date());
        // Three visits but two addresses: visits 6 and 4 share one entry. Visit 3 has the same
        // address but belongs to yesterday's group.
        QCOMPARE(days[0].entries.size(), 2);
        QCOMPARE(days[0].entries[0].address, QStringLiteral("http://a.test/"));
        // The latest visit's time, the title an earlier one gave, every visit.
        QCOMPARE(days[0].entries[0].time, today.addSecs(60));
        // Visit 6 has no title, so the one of visit 4 is used.
        QCOMPARE(days[0].entries[0].title, QStringLiteral("エー"));
        QCOMPARE(days[0].entries[0].visits, (QList<qint64>{6, 4}));
        QCOMPARE(days[1].entries.size(), 2);
        QCOMPARE(days[2].entries[0].title, QStringLiteral("シー"));

        // The search looks at titles, addresses and hosts as shown.
        QCOMPARE(HistoryList::Group(visits, QStringLiteral("ビ")).value(0).entries.size(), 1);
        // Blanks around the text and the case of letters don't matter. The address occurs today
        // and yesterday, hence two days.
        QCOMPARE(HistoryList::Group(visits, QStringLiteral(" A.TEST ")).size(), 2);
        const QList<HistoryList::Day> shownHost =
            HistoryList::Group(visits, QStringLiteral("日本"));
        QCOMPARE(shownHost.size(), 1);
        // Visit 2 is the one match; its address holds only the encoded form of the host.
        QCOMPARE(shownHost[0].entries[0].visits, QList<qint64>{2});
        QVERIFY(HistoryList::Group(visits, QStringLiteral("無い")).isEmpty());

        HistoryModel model;
        model.SetDays(days, today.date());
        QCOMPARE(model.rowCount(), 3);
        // The number counts entries, not visits: two, although three visits lie behind them.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("今日 (2 件)"));
        const QModelIndex first = model.index(0, 0, model.index(0, 0));
        QCOMPARE(model.data(first).toString(), QStringLiteral("エー"));
        QCOMPARE(model.data(first.siblingAtColumn(HistoryModel::kTime)).toString(),
                 today.addSecs(60).toString(QStringLiteral("HH:mm")));
        // A day's row stands for the visits of all its entries, in the order of the entries and
        // not by time: 6 and 4 of the first, then 5 of the second.
        QCOMPARE(model.VisitsAt(model.index(0, 0)), (QList<qint64>{6, 4, 5}));
        // With its last visit gone the day's row goes too, so yesterday moves up to row 0.
        model.RemoveVisits({6, 4, 5});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("昨日 (2 件)"));
    }

    void dayCaptions_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("caption");
        QTest::newRow("today") << QDate(2027, 1, 4) << "今日";
        QTest::newRow("yesterday") << QDate(2027, 1, 3) << "昨日";
        // From two days back the caption is the full date with its weekday, even within the same
        // year.
        QTest::newRow("saturday") << QDate(2027, 1, 2) << "2027年1月2日 (土)";
        QTest::newRow("last year") << QDate(2026, 12, 28) << "2026年12月28日 (月)";
    }
    void dayCaptions()
    {
        QFETCH(QDate, date);
        QFETCH(QString, caption);
        QCOMPARE(HistoryList::DayCaption(date, QDate(2027, 1, 4)), caption);
    }
};

QTEST_MAIN(HistoryListTest)
#include "tst_historylist.moc"
