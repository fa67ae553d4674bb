/*
 * Checks that twips become rounded whole pixels at the logical DPI and come back within one
 * pixel's worth.
 */
#include "app/platform/twips.h"
#include "support/core/warnings.h"

#include <QtTest>

class TwipsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void roundTripsAtTheScreenDpi_data()
    {
        QTest::addColumn<double>("twips");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("address strip") << 375.0;
        QTest::newRow("one inch") << 1440.0;
    }
    void roundTripsAtTheScreenDpi()
    {
        QFETCH(double, twips);
        const int px = Twips::ToPixels(twips);
        // At 96 DPI, 375 twips give 375 * 96 / 1440 = 25 pixels.
        QCOMPARE(px, qRound(twips * Twips::LogicalDpi() / 1440.0));
        QVERIFY(qAbs(Twips::FromPixels(px) - twips) <= 1440.0 / Twips::LogicalDpi());
    }
};

QTEST_MAIN(TwipsTest)
#include "tst_twips.moc"
