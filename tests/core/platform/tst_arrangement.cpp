/*
 * Checks the geometry for arranging windows and icons inside an area, using plain sizes and no
 * real windows. Rows, Columns and Cascaded take the area and a count and return one rectangle per
 * window. Icons takes the icon sizes and returns their top left corners. The count comes from the
 * length of the expected list, so an empty list also tests a count of zero.
 */
#include "core/platform/arrangegeometry.h"
#include "support/core/warnings.h"

#include <QtTest>

using Rects = QList<QRect>;
using Points = QList<QPoint>;
using Sizes = QList<QSize>;

class ArrangementTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void rows_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<Rects>("cells");
        QTest::newRow("none") << QSize(600, 400) << Rects{};
        QTest::newRow("one") << QSize(600, 400) << Rects{{0, 0, 600, 400}};
        // 400 / 3 is 133 with 1 left over; the last row takes it and is 134 high, so no strip
        // stays uncovered.
        QTest::newRow("three share the height")
            << QSize(600, 400) << Rects{{0, 0, 600, 133}, {0, 133, 600, 133}, {0, 266, 600, 134}};
    }
    void rows()
    {
        QFETCH(QSize, area);
        QFETCH(Rects, cells);
        QCOMPARE(Arrangement::Rows(area, cells.size()), cells);
    }

    void columns_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<Rects>("cells");
        QTest::newRow("none") << QSize(600, 400) << Rects{};
        QTest::newRow("one") << QSize(600, 400) << Rects{{0, 0, 600, 400}};
        // 601 / 3 is 200 with 1 left over, which goes to the last column.
        QTest::newRow("three share the width")
            << QSize(601, 400) << Rects{{0, 0, 200, 400}, {200, 0, 200, 400}, {400, 0, 201, 400}};
    }
    void columns()
    {
        QFETCH(QSize, area);
        QFETCH(Rects, cells);
        QCOMPARE(Arrangement::Columns(area, cells.size()), cells);
    }

    void cascade_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("step");
        QTest::addColumn<Rects>("cells");
        QTest::newRow("none") << QSize(600, 400) << 20 << Rects{};
        QTest::newRow("one fills the area") << QSize(600, 400) << 20 << Rects{{0, 0, 600, 400}};
        // Two steps of 20 separate the first from the last, so the size is 600 - 40 by 400 - 40,
        // and the last one ends exactly at 600, 400.
        QTest::newRow("three, last at the corner")
            << QSize(600, 400) << 20
            << Rects{{0, 0, 560, 360}, {20, 20, 560, 360}, {40, 40, 560, 360}};
        // 600 - 5 * 50 is under half the width: the windows keep half the
        // area and start again at the top left once the next would run out.
        QTest::newRow("six, wrapping")
            << QSize(600, 400) << 50
            << Rects{{0, 0, 350, 200},     {50, 50, 350, 200},   {100, 100, 350, 200},
                     {150, 150, 350, 200}, {200, 200, 350, 200}, {0, 0, 350, 200}};
    }
    void cascade()
    {
        QFETCH(QSize, area);
        QFETCH(int, step);
        QFETCH(Rects, cells);
        const Rects got = Arrangement::Cascaded(area, cells.size(), step);
        QCOMPARE(got, cells);
        // Holds for each row whatever its numbers: no window may reach outside the area.
        for (const QRect& cell : got)
            QVERIFY(QRect(QPoint(0, 0), area).contains(cell));
    }

    void icons_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<Points>("corners");
        QTest::newRow("none") << QSize(500, 400) << Sizes{} << Points{};
        QTest::newRow("a row along the bottom")
            << QSize(500, 400) << Sizes{{160, 30}, {160, 30}} << Points{{0, 370}, {160, 370}};
        // Three icons take 480 of 500 and a fourth would need 640, so it starts a row 30 higher,
        // at 340.
        QTest::newRow("a full row goes on above")
            << QSize(500, 400) << Sizes(5, QSize(160, 30))
            << Points{{0, 370}, {160, 370}, {320, 370}, {0, 340}, {160, 340}};
        // A row takes its first icon even if that is too wide; otherwise no row could ever hold
        // it.
        QTest::newRow("an icon wider than the area keeps its own row")
            << QSize(100, 400) << Sizes{{160, 30}, {160, 30}} << Points{{0, 370}, {0, 340}};
    }
    void icons()
    {
        QFETCH(QSize, area);
        QFETCH(Sizes, sizes);
        QFETCH(Points, corners);
        QCOMPARE(Arrangement::Icons(area, sizes), corners);
    }
};

QTEST_APPLESS_MAIN(ArrangementTest)
#include "tst_arrangement.moc"
