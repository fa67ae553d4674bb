/*
 * Checks when the engine's security fixes count as outdated and how its versions are listed.
 * FixesOutdated compares the major version of the engine's security patch level with that of a
 * current Chromium, and a gap of more than 26 releases is too old. If either side can't be read as
 * a version, the answer is false. VersionLines turns an EngineVersions into lines for display.
 */
#include "core/platform/engineage.h"
#include "support/core/warnings.h"

#include <QtTest>

class EngineAgeTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void fixesOutdated_data()
    {
        QTest::addColumn<QString>("securityPatch");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("outdated");
        // The engines Debian offers, against its chromium 156.
        QTest::newRow("Debian 12") << "108.0.5359.94"
                                   << "156.0.8078.159" << true;
        // 156 - 132 = 24 releases, within the 26 allowed; for Debian 12 above the gap is 48.
        QTest::newRow("Debian 13") << "132.0.6834.111"
                                   << "156.0.8078.159" << false;
        QTest::newRow("Debian 13 backports") << "144.0.7559.96"
                                             << "156.0.8078.159" << false;
        // Two years are 26 releases: the 26th is not more than that.
        QTest::newRow("exactly two years") << "130.0.1.2"
                                           << "156.0.8078.159" << false;
        // 156 - 129 = 27, the smallest gap that counts as outdated.
        QTest::newRow("one release more") << "129.0.1.2"
                                          << "156.0.8078.159" << true;
        // The packaging suffix after the version must not keep the major number from being read.
        QTest::newRow("Debian's package version") << "108.0.5359.94"
                                                  << "156.0.8078.159-1~deb12u1" << true;
        QTest::newRow("a bare major") << "108.0.5359.94"
                                      << "156" << true;
        // The gap is negative here, 140 - 156 = -16, and must not be taken by its size alone.
        QTest::newRow("engine newer than the reference") << "156.0.1.2"
                                                         << "140.0.1.2" << false;
        // Nothing to measure against: no notice rather than a wrong one.
        QTest::newRow("reference unknown") << "108.0.5359.94"
                                           << "" << false;
        QTest::newRow("reference no version") << "108.0.5359.94"
                                              << "chromium" << false;
        QTest::newRow("engine unknown") << ""
                                        << "156.0.8078.159" << false;
        QTest::newRow("engine no version") << "x.1"
                                           << "156.0.8078.159" << false;
        // Zero parses as a number, and 156 - 0 would be far over the limit, so a major of 0 has to
        // count as unknown.
        QTest::newRow("zero") << "0.0.0.0"
                              << "156.0.8078.159" << false;
    }
    void fixesOutdated()
    {
        QFETCH(QString, securityPatch);
        QFETCH(QString, current);
        QFETCH(bool, outdated);
        QCOMPARE(EngineAge::FixesOutdated(securityPatch, current), outdated);
    }

    void versionLines()
    {
        // The values are filled in by position: Qt WebEngine, the Chromium it is based on, then
        // the Chromium its security fixes reach. Both Chromium values are strings, so swapping
        // them would still compile.
        const EngineVersions versions{QStringLiteral("6.10.2"), QStringLiteral("134.0.6998.208"),
                                      QStringLiteral("144.0.7559.96")};
        QCOMPARE(EngineAge::VersionLines(versions),
                 QStringList({QStringLiteral("Qt WebEngine 6.10.2"),
                              QStringLiteral("Chromium 134.0.6998.208"),
                              QStringLiteral("セキュリティ修正: Chromium 144.0.7559.96 まで")}));
    }
};

QTEST_GUILESS_MAIN(EngineAgeTest)
#include "tst_engineage.moc"
