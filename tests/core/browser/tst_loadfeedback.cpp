/*
 * Checks the feedback given while a page loads: a row of squares for progress, a frame number for
 * the busy animation and names for screen readers. The _data slots fill tables that the slots of
 * the same name run through LoadFeedback row by row. The busy frame is passed in and returned, so
 * the caller keeps it between steps.
 */
#include "core/browser/loadfeedback.h"
#include "support/core/warnings.h"

#include <QtTest>

class LoadFeedbackTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void oneSquarePerFullTwentyUnits_data()
    {
        QTest::addColumn<qint32>("progress");
        QTest::addColumn<int>("squares");
        QTest::newRow("-5") << -5 << 0;
        // The telling negative row: plain division by 20 would give -1 here, but the count must
        // not drop below 0.
        QTest::newRow("-20") << -20 << 0;
        QTest::newRow("-1000000") << -1000000 << 0;
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("19") << 19 << 0;
        QTest::newRow("20") << 20 << 1;
        QTest::newRow("39") << 39 << 1;
        QTest::newRow("100") << 100 << 5;
        QTest::newRow("10000 (engine scale unknown)") << 10000 << 500;
    }
    void oneSquarePerFullTwentyUnits()
    {
        QFETCH(qint32, progress);
        QFETCH(int, squares);
        // QString(n, ch) repeats the character n times, so 39 expects a single square and 0 an
        // empty string.
        QCOMPARE(LoadFeedback::ProgressSquares(progress), QString(squares, QChar(0x25A0)));
    }

    void busyFramesRunOneToSevenAndRoundAgain()
    {
        qint16 frame = 0; // at program start
        QList<qint16> seen;
        for (int i = 0; i < 9; ++i) {
            // The result is fed back in, so 7 has to lead to 1; 0 occurs only before the first
            // step.
            frame = LoadFeedback::NextBusyFrame(frame);
            seen.append(frame);
        }
        QCOMPARE(seen, (QList<qint16>{1, 2, 3, 4, 5, 6, 7, 1, 2}));
    }

    void aBusyFrameOutOfRangeStartsOver()
    {
        QCOMPARE(LoadFeedback::NextBusyFrame(-3), qint16(1));
        QCOMPARE(LoadFeedback::NextBusyFrame(32767), qint16(1));
    }

    void pageNamesForScreenReaders_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("drawing");
        QTest::newRow("titled") << "Example"
                                << "ページ: Example"
                                << "ページの描画領域: Example";
        QTest::newRow("untitled") << ""
                                  << "ページ"
                                  << "ページの描画領域";
        QTest::newRow("blank title") << " \t\n "
                                     << "ページ"
                                     << "ページの描画領域";
        // Blanks at the ends are dropped and each run inside, line breaks included, becomes one
        // space.
        QTest::newRow("lines in the title") << "  Top\n\n  News "
                                            << "ページ: Top News"
                                            << "ページの描画領域: Top News";
    }
    void pageNamesForScreenReaders()
    {
        QFETCH(QString, title);
        QFETCH(QString, page);
        QFETCH(QString, drawing);
        QCOMPARE(LoadFeedback::PageName(title), page);
        QCOMPARE(LoadFeedback::DrawingName(title), drawing);
    }
};

QTEST_APPLESS_MAIN(LoadFeedbackTest)
#include "tst_loadfeedback.moc"
