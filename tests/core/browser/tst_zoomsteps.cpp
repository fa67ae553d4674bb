/*
 * Checks the zoom factors reached by stepping up or down. The table gives ZoomSteps::Next single
 * starting points, on a step, between steps and outside the range. The second test walks the whole
 * ladder from kMinimum to kMaximum and collects the percentages shown.
 */
#include "core/browser/zoomsteps.h"
#include "support/core/warnings.h"

#include <QtTest>

class ZoomStepsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void next_data()
    {
        QTest::addColumn<double>("current");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("next");
        QTest::newRow("100 up") << 1.0 << 1 << 1.1;
        QTest::newRow("100 down") << 1.0 << -1 << 0.9;
        // 1.17 lies between 1.1 and 1.25, so a step goes to the neighbour on that side and not
        // past it.
        QTest::newRow("between steps, up") << 1.17 << 1 << 1.25;
        QTest::newRow("between steps, down") << 1.17 << -1 << 1.1;
        // 1.249 is taken as 1.25. Without that tolerance the step up would land on 1.25 and seem
        // to do nothing.
        QTest::newRow("a hair off a step counts as the step") << 1.249 << 1 << 1.5;
        QTest::newRow("top stays") << 5.0 << 1 << 5.0;
        QTest::newRow("bottom stays") << 0.25 << -1 << 0.25;
        QTest::newRow("above the top comes down") << 7.0 << -1 << 5.0;
        QTest::newRow("below the bottom goes up") << 0.1 << 1 << 0.25;
    }
    void next()
    {
        QFETCH(double, current);
        QFETCH(int, direction);
        QFETCH(double, next);
        QCOMPARE(ZoomSteps::Next(current, direction), next);
    }

    void everyStepIsReachedAndInRange()
    {
        double factor = ZoomSteps::kMinimum;
        QStringList seen{ZoomSteps::Percent(factor)};
        while (factor < ZoomSteps::kMaximum) {
            const double up = ZoomSteps::Next(factor, 1);
            // Also ends the walk: QVERIFY returns on failure, so a step that fails to rise can't
            // loop for ever.
            QVERIFY(up > factor);
            QCOMPARE(ZoomSteps::Next(up, -1), factor);
            factor = up;
            seen.append(ZoomSteps::Percent(factor));
        }
        QCOMPARE(seen.first(), QStringLiteral("25%"));
        QVERIFY(seen.contains(QStringLiteral("100%")));
        QCOMPARE(seen.last(), QStringLiteral("500%"));
    }
};

QTEST_APPLESS_MAIN(ZoomStepsTest)
#include "tst_zoomsteps.moc"
