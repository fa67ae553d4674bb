/*
 * Checks the Chromium switches that the program adds to those the user has set.
 * WithProgramSwitches works on a flag string alone, and the table covers what it adds, merges or
 * leaves out. Apply does the same to QTWEBENGINE_CHROMIUM_FLAGS in the environment of the process,
 * which Qt WebEngine reads when it starts.
 */
#include "core/platform/engineswitches.h"
#include "support/core/warnings.h"

#include <QtTest>

class EngineSwitchesTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void addsProcessPerSiteUnlessAModelIsChosen_data()
    {
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray spare("--disable-features=SpareRendererForSitePerProcess");
        // What is added when the user has chosen nothing; the order matters, since the results are
        // compared as whole strings.
        const QByteArray both("--site-per-process --process-per-site " + spare);
        QTest::newRow("none") << QByteArray() << both;
        QTest::newRow("blanks only") << QByteArray("  ") << both;
        // The user's flags come first, with runs of blanks reduced to one space.
        QTest::newRow("user's flags kept, in order")
            << QByteArray(" --disable-gpu  --lang=ja ") << "--disable-gpu --lang=ja " + both;
        QTest::newRow("isolation already there") << QByteArray("--site-per-process") << both;
        // The user's choice against isolation stands: --site-per-process is left out, while the
        // other two switches are still added.
        QTest::newRow("user turns isolation off")
            << QByteArray("--disable-site-isolation-trials")
            << "--disable-site-isolation-trials --process-per-site " + spare;
        // Chromium keeps one value per switch, so a second --disable-features would replace the
        // user's list. The name is added to the existing switch, which stays in its place.
        QTest::newRow("user's disabled features extended")
            << QByteArray("--disable-features=A,B --lang=ja")
            << QByteArray("--disable-features=A,B,SpareRendererForSitePerProcess --lang=ja "
                          "--site-per-process --process-per-site");
        // No comma may come before the name when the list is empty.
        QTest::newRow("an empty list of disabled features")
            << QByteArray("--disable-features=")
            << spare + " --site-per-process --process-per-site";
        QTest::newRow("spare renderer already disabled")
            << spare << spare + " --site-per-process --process-per-site";
        // Once a process model is named, nothing is added at all, not even the switch for the
        // spare renderer.
        QTest::newRow("model already there")
            << QByteArray("--process-per-site") << QByteArray("--process-per-site");
        QTest::newRow("user wants a process per tab")
            << QByteArray("--disable-gpu --process-per-tab")
            << QByteArray("--disable-gpu --process-per-tab");
        QTest::newRow("user wants one process")
            << QByteArray("--single-process") << QByteArray("--single-process");
        // Switches are matched by their full name; a match on the beginning would take this for
        // --process-per-site and add nothing.
        QTest::newRow("a similar name is no model")
            << QByteArray("--process-per-site-instance") << "--process-per-site-instance " + both;
    }
    void addsProcessPerSiteUnlessAModelIsChosen()
    {
        QFETCH(QByteArray, flags);
        QFETCH(QByteArray, expected);
        QCOMPARE(EngineSwitches::WithProgramSwitches(flags), expected);
    }

    void applyKeepsTheEnvironmentsFlags()
    {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        EngineSwitches::Apply();
        QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                 QByteArray("--disable-gpu --site-per-process --process-per-site "
                            "--disable-features=SpareRendererForSitePerProcess"));
        // A second call finds its own --process-per-site in the variable and must leave the value
        // unchanged.
        EngineSwitches::Apply();
        QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                 QByteArray("--disable-gpu --site-per-process --process-per-site "
                            "--disable-features=SpareRendererForSitePerProcess"));
    }
};

QTEST_APPLESS_MAIN(EngineSwitchesTest)
#include "tst_engineswitches.moc"
