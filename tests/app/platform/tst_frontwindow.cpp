/*
 * Checks that StartupIdTime reads the number after the last "_TIME" in a startup id, and returns
 * no value when that number is missing, malformed, zero or too large for 32 bits.
 */
#include "app/platform/frontwindow.h"
#include "support/core/warnings.h"

#include <QtTest>

class FrontWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }

    // The time of the user's click in a startup id, by which the window
    // manager lets the frame come forward.
    void startupIdTime_data()
    {
        QTest::addColumn<QString>("id");
        // Wider than the quint32 result, so -1 can stand for "no time" without clashing with a
        // real one such as 4294967295.
        QTest::addColumn<qint64>("time");
        QTest::newRow("launcher") << "xfce4-panel-1234-host-tavrolin-0_TIME567890"
                                  << qint64(567890);
        QTest::newRow("time alone") << "_TIME4294967295" << qint64(4294967295);
        QTest::newRow("last one counts") << "a_TIME1-b_TIME22" << qint64(22);
        QTest::newRow("none") << "kde-launch-1234" << qint64(-1);
        QTest::newRow("not a number") << "x_TIME12ab" << qint64(-1);
        // 2^32, one more than the largest accepted value above, must be refused rather than wrap
        // to 0.
        QTest::newRow("beyond 32 bits") << "x_TIME4294967296" << qint64(-1);
        QTest::newRow("zero") << "x_TIME0" << qint64(-1);
        QTest::newRow("empty") << QString() << qint64(-1);
    }
    void startupIdTime()
    {
        QFETCH(QString, id);
        QFETCH(qint64, time);
        const std::optional<quint32> read = StartupIdTime(id);
        QCOMPARE(read ? qint64(*read) : qint64(-1), time);
    }
};

QTEST_MAIN(FrontWindowTest)
#include "tst_frontwindow.moc"
