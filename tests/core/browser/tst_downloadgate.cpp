/*
 * Checks the verdict a DownloadGate gives to each of several downloads in a row. One gate lives
 * through a whole row of the table, since a verdict depends on the downloads, answers and user
 * actions before it.
 */
#include "core/browser/downloadgate.h"

#include <QtTest>

using Verdict = DownloadGate::Verdict;

class tst_DownloadGate : public QObject
{
    Q_OBJECT

private slots:
    void sequence_data();
    void sequence();
};

// Steps: 'd' a download starts (its verdict is recorded), 'y'/'n' the answer
// to the question, 'u' a user action.
void tst_DownloadGate::sequence_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("verdicts"); // g go, a ask, r refuse
    QTest::newRow("one download") << "d"
                                  << "g";
    QTest::newRow("a loop, refused") << "dd n ddd"
                                     << "garrr";
    // One "yes" lets both later downloads go without a new question.
    QTest::newRow("a loop, allowed") << "dd y dd"
                                     << "gagg";
    QTest::newRow("each after a click") << "d u d u d"
                                        << "ggg";
    // The first two give g and a, and after the "no" the third gives r. The user action clears the
    // refusal, so the next gives g, but the one right behind it is asked about again.
    QTest::newRow("a click ends the refusal") << "dd n d u d d"
                                              << "garga";
}

void tst_DownloadGate::sequence()
{
    QFETCH(QString, steps);
    QFETCH(QString, verdicts);
    DownloadGate gate;
    QString seen;
    // Blanks match no branch; they only make the steps easier to read.
    for (QChar step : steps) {
        if (step == u'd') {
            const Verdict v = gate.Next();
            seen += v == Verdict::Go ? u'g' : v == Verdict::Ask ? u'a' : u'r';
        } else if (step == u'y' || step == u'n') {
            gate.Answer(step == u'y');
        } else if (step == u'u') {
            gate.UserActed();
        }
    }
    QCOMPARE(seen, verdicts);
}

QTEST_APPLESS_MAIN(tst_DownloadGate)
#include "tst_downloadgate.moc"
