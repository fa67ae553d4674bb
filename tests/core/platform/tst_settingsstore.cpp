/*
 * Tests QSettingsStore, which keeps string settings by section and key in an INI file. Values
 * saved with SaveSetting are readable at once and reach the file through Flush, which returns
 * false and explains itself in FlushProblem when it cannot write. Most tests go through
 * TemporarySettings to prepare the file or inspect its bytes, while those about folders, special
 * files and the default location build the store themselves. A recurring rule is that a failed
 * write changes nothing on disk and loses nothing in memory.
 */
#include "core/platform/settingsstore.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    // Covers three ways to be missing: no file, a section without the key, and no section.
    void missingKeyReadsTheDefault()
    {
        TemporarySettings settings;
        QCOMPARE(settings.Store().GetSetting("Config", "Start Page", "0"), QString("0"));
        settings.WriteFile("[Config]\nVersion=100\n");
        QCOMPARE(settings.Store().GetSetting("Config", "Start Page", "0"), QString("0"));
        QCOMPARE(settings.Store().GetSetting("Status", "Form Width", "500"), QString("500"));
    }

    // These values hold characters that mean something in an INI file or to QSettings: a comma
    // separates list items, a semicolon opens a comment, and "@Invalid()" is how QSettings writes
    // an invalid variant.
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
        // Flushed and reopened first, so the comparison is with what the file holds and not with a
        // value still in memory.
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
        // QSettings' own INI format would write the blank in the key as %20 and put quotes around
        // a value with a comma. Neither may happen here.
        QVERIFY2(text.contains("[Config]\nStart Page=http://a.example/x,y\n"), text.constData());
        QVERIFY2(text.contains("[Status]\nForm Top=-15\n"), text.constData());
    }

    void readsAHandEditedFile()
    {
        TemporarySettings settings;
        // Has the marks of an editor: a comment, CRLF line ends, and blanks around the equals sign
        // and after the value. Those blanks are dropped, while blanks inside quotes are kept, so "
        // 7" keeps its two.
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
        // Two entries in all: the old start page was replaced and the version survived.
        QCOMPARE(entries.size(), 2);
    }

    // QSettings would wait for a held lock for ever: the store gives up
    // after a few seconds, says why, and keeps the values for a later try.
    void heldLockFailsWithinABound()
    {
        TemporarySettings settings;
        settings.WriteFile("[Config]\nVersion=100\n");
        // Takes the lock under the name the store itself uses, the settings path with ".lock"
        // added, so Flush() meets a lock that is held.
        QLockFile held(settings.Path() + ".lock");
        QVERIFY(held.tryLock(0));
        settings.Store().SaveSetting("Status", "Form Top", "15");
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!settings.Store().Flush());
        // The limit is in milliseconds and generous: it tells a bounded wait from an endless one
        // and does not fix the exact time.
        QVERIFY(waited.elapsed() < 10000);
        QVERIFY2(settings.Store().FlushProblem().contains(settings.Path() + ".lock"),
                 qPrintable(settings.Store().FlushProblem()));
        QCOMPARE(settings.FileBytes(), QByteArray("[Config]\nVersion=100\n"));
        // The failed Flush() left the file alone but the new value is still served from memory.
        QCOMPARE(settings.Store().GetSetting("Status", "Form Top", "0"), QString("15"));
        held.unlock();
        // No second SaveSetting is needed: the kept value goes out once the lock is free, and the
        // old problem text is cleared.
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
            // The block ends the first store before the second opens, so the value read back must
            // come from the file. Neither folder in the path exists beforehand.
            QSettingsStore store(file);
            store.SaveSetting("Config", "Version", "100");
            QVERIFY2(store.Flush(), qPrintable(store.FlushProblem()));
        }
        QSettingsStore reopened(file);
        QCOMPARE(reopened.GetSetting("Config", "Version", "0"), QString("100"));
    }

    // QSettings would wait on a FIFO or read a device without end; the store
    // reads none of them, gives the defaults, and writes nothing over them,
    // also when one takes the file's place after it was read.
    void fileThatIsNoFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        // False puts the object in place before the store opens, true swaps it in after an
        // ordinary file was read.
        QTest::addColumn<bool>("afterOpening");
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("link to /dev/zero") << "zero" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("larger than any settings file") << "large" << false;
        QTest::newRow("FIFO after opening") << "fifo" << true;
        QTest::newRow("link to /dev/zero after opening") << "zero" << true;
    }
    void fileThatIsNoFileIsLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(bool, afterOpening);
        QTemporaryDir dir;
        const QString file = dir.filePath("TAVROLIN.ini");
        const QString zero = ZeroDevice(dir.path());
        // Puts the object of this row at the settings path, removing whatever file is there. A
        // failing check inside returns only from the lambda, but the test is still marked as
        // failed.
        auto plant = [&] {
            QFile::remove(file);
            if (kind == QLatin1String("fifo")) {
                QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            } else if (kind == QLatin1String("zero")) {
                QVERIFY(QFile::link(zero, file));
            } else if (kind == QLatin1String("folder")) {
                QVERIFY(QDir().mkpath(file));
            } else {
                QFile large(file);
                QVERIFY(large.open(QIODevice::WriteOnly));
                QVERIFY(large.write("[Config]\nVersion=100\n") > 0);
                // One byte above the limit, with a valid start that says Version=100. Reading "0"
                // below therefore shows the file was refused as a whole and not read in part.
                QVERIFY(large.resize(QSettingsStore::kMaximumSize + 1));
            }
        };
        // The plain file is closed at the end of this block, which pushes its text to disk before
        // the store reads it.
        if (afterOpening) {
            QFile plain(file);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.write("[Config]\nVersion=100\n");
        } else {
            plant();
        }
        QSettingsStore store(file);
        // Only the rows that begin with an ordinary file may open without a read problem.
        QCOMPARE(store.ReadProblem().isEmpty(), afterOpening);
        if (afterOpening) {
            QCOMPARE(store.GetSetting("Config", "Version", "0"), QString("100"));
            // The swap comes after the read, so Flush() has to look at the path again and cannot
            // rely on what it saw on opening.
            plant();
        } else {
            QVERIFY2(store.ReadProblem().contains(file), qPrintable(store.ReadProblem()));
            QCOMPARE(store.GetSetting("Config", "Version", "0"), QString("0"));
        }
        struct stat before;
        // lstat describes the link itself, where stat would follow it to the device.
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &before), 0);
        store.SaveSetting("Status", "Form Top", "15");
        QVERIFY(!store.Flush());
        QVERIFY2(store.FlushProblem().contains(file), qPrintable(store.FlushProblem()));
        // Kept for this run.
        QCOMPARE(store.GetSetting("Status", "Form Top", "0"), QString("15"));
        struct stat after;
        QCOMPARE(::lstat(QFile::encodeName(file).constData(), &after), 0);
        // The same inode means nothing was renamed over the object, and the same size means
        // nothing was written into it.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        // The target of the link must not have been replaced by an ordinary file either.
        QVERIFY(!QFileInfo(zero).isFile());
    }

    // The user's file is where QSettings puts it; the store names it before
    // QSettings reads it, so the two must agree.
    void userFileIsWhereQSettingsKeepsIt()
    {
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // Points the user's configuration at a temporary folder, so the real settings file is not
        // involved.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QString expected =
            QSettings(QSettings::IniFormat, QSettings::UserScope, "TAVROLIN", "TAVROLIN")
                .fileName();
        const QString location = QSettingsStore().Location();
        // Put back before the checks, because a failing check returns at once and would leave the
        // variable changed for later tests.
        qputenv("XDG_CONFIG_HOME", saved);
        QCOMPARE(location, expected);
        QVERIFY(location.startsWith(config.path()));
    }

    void locationIsTheFile()
    {
        TemporarySettings settings;
        QCOMPARE(settings.Store().Location(), settings.Path());
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
