#include "platform/settingsstore.h"
#include "support/temporarysettings.h"
#include "support/warnings.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void missingKeyReadsTheDefault()
    {
        TemporarySettings settings;
        QCOMPARE(settings.Store().GetSetting("Config", "Start Page", "0"), QString("0"));
        settings.WriteFile("[Config]\nVersion=100\n");
        QCOMPARE(settings.Store().GetSetting("Config", "Start Page", "0"), QString("0"));
        QCOMPARE(settings.Store().GetSetting("Status", "Form Width", "500"), QString("500"));
    }

    void valuesRoundTripThroughTheFile_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("address") << "https://tavrolin.example.org/start?a=1&b=2";
        QTest::newRow("comma") << "http://a.example/x,y, z";
        QTest::newRow("empty") << "";
        QTest::newRow("blanks around") << "  padded  ";
        QTest::newRow("quotes") << "\"quoted\" and \\ back";
        QTest::newRow("line break") << "one\ntwo\r\nthree";
        QTest::newRow("japanese") << QString::fromUtf8("ﾎｰﾑﾍﾟｰｼﾞ 日本語");
        QTest::newRow("at sign") << "@Invalid()";
        QTest::newRow("semicolon") << "; not a comment";
    }
    void valuesRoundTripThroughTheFile()
    {
        QFETCH(QString, value);
        TemporarySettings settings;
        settings.Store().SaveSetting("Config", "Start Page", value);
        QVERIFY(settings.Store().Flush());
        settings.Reopen();
        QCOMPARE(settings.Store().GetSetting("Config", "Start Page", "0"), value);
    }

    // The file is plain text a user can read and edit: keys keep their blanks.
    void fileHoldsKeysAndValuesAsText()
    {
        TemporarySettings settings;
        settings.Store().SaveSetting("Config", "Start Page", "http://a.example/x,y");
        settings.Store().SaveSetting("Status", "Form Top", "-15");
        QVERIFY(settings.Store().Flush());
        const QByteArray text = settings.FileBytes();
        QVERIFY2(text.contains("[Config]\nStart Page=http://a.example/x,y\n"), text.constData());
        QVERIFY2(text.contains("[Status]\nForm Top=-15\n"), text.constData());
    }

    void readsAHandEditedFile()
    {
        TemporarySettings settings;
        settings.WriteFile("; edited by hand\r\n[Config]\r\nStart Page = http://a.example/x,y \r\n"
                           "Max Form=2\r\n\r\n[Status]\r\nForm Top=\"  7\"\r\n");
        QCOMPARE(settings.Store().GetSetting("Config", "Start Page", "0"),
                 QString("http://a.example/x,y"));
        QCOMPARE(settings.Store().GetSetting("Config", "Max Form", "1"), QString("2"));
        QCOMPARE(settings.Store().GetSetting("Status", "Form Top", "0"), QString("  7"));
    }

    void writeReplacesAndKeepsOtherKeys()
    {
        TemporarySettings settings;
        settings.WriteFile("[Config]\nVersion=100\nStart Page=old\n");
        settings.Store().SaveSetting("Config", "Start Page", "new");
        QVERIFY(settings.Store().Flush());
        const QMap<QString, QString> entries = settings.FileEntries();
        QCOMPARE(entries.value("Config/Start Page"), QString("new"));
        QCOMPARE(entries.value("Config/Version"), QString("100"));
        QCOMPARE(entries.size(), 2);
    }

    // QSettings would wait for a held lock for ever: the store gives up
    // after a few seconds, says why, and keeps the values for a later try.
    void heldLockFailsWithinABound()
    {
        TemporarySettings settings;
        settings.WriteFile("[Config]\nVersion=100\n");
        QLockFile held(settings.Path() + ".lock");
        QVERIFY(held.tryLock(0));
        settings.Store().SaveSetting("Status", "Form Top", "15");
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!settings.Store().Flush());
        QVERIFY(waited.elapsed() < 10000);
        QVERIFY2(settings.Store().FlushProblem().contains(settings.Path() + ".lock"),
                 qPrintable(settings.Store().FlushProblem()));
        QCOMPARE(settings.FileBytes(), QByteArray("[Config]\nVersion=100\n"));
        QCOMPARE(settings.Store().GetSetting("Status", "Form Top", "0"), QString("15"));
        held.unlock();
        QVERIFY(settings.Store().Flush());
        QVERIFY(settings.Store().FlushProblem().isEmpty());
        QCOMPARE(settings.FileEntries().value("Status/Form Top"), QString("15"));
    }

    // A first run: the settings folder does not exist until the first write.
    void firstWriteMakesTheFolder()
    {
        QTemporaryDir home;
        const QString file = home.filePath("config/TAVROLIN/TAVROLIN.ini");
        {
            QSettingsStore store(file);
            store.SaveSetting("Config", "Version", "100");
            QVERIFY2(store.Flush(), qPrintable(store.FlushProblem()));
        }
        QSettingsStore reopened(file);
        QCOMPARE(reopened.GetSetting("Config", "Version", "0"), QString("100"));
    }

    void locationIsTheFile()
    {
        TemporarySettings settings;
        QCOMPARE(settings.Store().Location(), settings.Path());
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
