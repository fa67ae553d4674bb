/*
 * Tests the number conversions used for settings, and how Module1 loads or creates the settings
 * when the program starts. The start-up tests prepare a temporary settings file, build a Module1
 * from MakeServices(), call Main() and then compare the module's fields, the file and the recorded
 * message boxes. A missing file or version 0 leads to the defaults being written, while a value
 * that cannot be converted stops the start and leaves the file as it was. init() replaces the
 * settings and the message recorder before each test and each data row, so nothing carries over.
 */
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/buildinfo.h"
#include "core/platform/settings.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <cfloat>
#include <QtTest>
#include <unistd.h>

namespace {

// Collects what the code under test writes to stderr.
class StderrCapture
{
public:
    // Redirects at the level of the file descriptor, so output is caught whether it comes through
    // stdio, Qt or a direct write. The old target is kept as a duplicate descriptor for Restore().
    StderrCapture()
    {
        if (!m_file.open())
            qFatal("cannot open a temporary file for stderr");
        // Text still buffered belongs to the old target and must leave before the switch, or it
        // would land in the capture.
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { Restore(); }
    // Ends the capture: stderr is put back before the file is read, so later output is not
    // collected.
    QString Text()
    {
        Restore();
        // The redirected descriptor shares its file position with m_file, so after writing it
        // stands at the end and has to be rewound.
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    // Runs from both Text() and the destructor. Setting m_saved to -1 makes the second call do
    // nothing, where it would otherwise use a closed descriptor.
    void Restore()
    {
        if (m_saved < 0)
            return;
        // Flushed while stderr still points to the file, so that buffered text is part of the
        // capture.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// The blank in the folder name is deliberate: productHomePage() expects it to appear unescaped in
// the address.
const QString kApplicationDir = QStringLiteral("/opt/tavrolin test");
// Has to stand after kApplicationDir, because objects in one source file are initialised in order
// and this one reads it.
const QMap<QString, QString> kDefaults = {
    {"Config/Version", "100"},
    {"Config/Start Page", ProductHomePage(kApplicationDir)},
    {"Config/Max Form", "1"},
    {"Config/Open Page", "0"},
};

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_settings = std::make_unique<TemporarySettings>();
        m_messages = RecordingMessageBoxes();
    }

    void toInteger16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("marker") << "100" << true << 100;
        QTest::newRow("lowest") << "-32768" << true << -32768;
        QTest::newRow("highest") << "32767" << true << 32767;
        QTest::newRow("blanks") << " 1 " << true << 1;
        QTest::newRow("plus sign") << "+2" << true << 2;
        // Ties go to the even neighbour: 1.5 and 2.5 both become 2.
        QTest::newRow("half rounds to even up") << "1.5" << true << 2;
        QTest::newRow("half rounds to even down") << "2.5" << true << 2;
        QTest::newRow("exponent") << "1e2" << true << 100;
        QTest::newRow("above range") << "32768" << false << 0;
        QTest::newRow("below range") << "-32769" << false << 0;
        // The range is checked on the rounded number: 32767.5 lies between 32767 and 32768, the
        // tie goes to the even 32768, and that no longer fits.
        QTest::newRow("rounds out of range") << "32767.5" << false << 0;
        QTest::newRow("far out of range") << "1e300" << false << 0;
        QTest::newRow("word") << "abc" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("trailing junk") << "1x" << false << 0;
        // Forms that a C or locale-aware parser might accept are refused here: hex, infinity, NaN
        // and group separators.
        QTest::newRow("hex") << "0x10" << false << 0;
        QTest::newRow("infinity") << "inf" << false << 0;
        QTest::newRow("not a number") << "nan" << false << 0;
        QTest::newRow("group separator") << "1,000" << false << 0;
    }
    void toInteger16()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        const std::optional<qint16> result = ToInteger16(text);
        QCOMPARE(result.has_value(), valid);
        // Invalid rows carry a 0 only to fill the cell. It is never compared.
        if (valid)
            QCOMPARE(int(*result), value);
    }

    void toSingle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<float>("value");
        QTest::newRow("zero") << "0" << true << 0.0f;
        QTest::newRow("twips") << "7500" << true << 7500.0f;
        QTest::newRow("negative") << "-120" << true << -120.0f;
        QTest::newRow("fraction") << "12.5" << true << 12.5f;
        // This text is slightly more than FLT_MAX and rounds to it when narrowed. Comparing the
        // unrounded double with FLT_MAX would wrongly refuse it.
        QTest::newRow("largest") << "3.4028235e38" << true << FLT_MAX;
        QTest::newRow("too large") << "3.5e38" << false << 0.0f;
        QTest::newRow("word") << "left" << false << 0.0f;
        QTest::newRow("empty") << "" << false << 0.0f;
        QTest::newRow("infinity") << "inf" << false << 0.0f;
    }
    void toSingle()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(float, value);
        const std::optional<float> result = ToSingle(text);
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, value);
    }

    void fromSingleWritesTheShortestForm_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0f << "0";
        QTest::newRow("whole") << 9000.0f << "9000";
        QTest::newRow("negative whole") << -60.0f << "-60";
        QTest::newRow("half") << 7.5f << "7.5";
        // Eight digits are the fewest that lead back to the same float as one third.
        QTest::newRow("third") << 1.0f / 3.0f << "0.33333334";
    }
    void fromSingleWritesTheShortestForm()
    {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(FromSingle(value), text);
        // A short text is of use only if reading it gives the number again, so the round trip is
        // tested too.
        QCOMPARE(ToSingle(FromSingle(value)), value);
    }

    // Without an address from the build, the start page beside the program.
    void productHomePage()
    {
        if (!QString(BuildInfo::kHomePage).isEmpty()) {
            QCOMPARE(ProductHomePage(kApplicationDir), QString(BuildInfo::kHomePage));
            return;
        }
        QCOMPARE(ProductHomePage(kApplicationDir), QString("file:///opt/tavrolin test/start.htm"));
        // A trailing slash on the folder must not lead to a double slash in the address.
        QCOMPARE(ProductHomePage("/usr/lib/tavrolin/"),
                 QString("file:///usr/lib/tavrolin/start.htm"));
    }

    void firstRunWritesExactlyTheFourDefaults()
    {
        Module1 module(MakeServices());
        QVERIFY(module.Main());
        // Compares the whole map, so an additional key would fail as surely as a missing one.
        QCOMPARE(m_settings->FileEntries(), kDefaults);
        QCOMPARE(module.StartPage, ProductHomePage(kApplicationDir));
        QCOMPARE(module.MaxForm, qint16(1));
        QCOMPARE(module.OpenPage, qint16(0));
        // MakeServices() passes this folder with a trailing slash, and the module holds it without
        // one.
        QCOMPARE(module.WindowsDir, QDir::tempPath() + "/tavrolin-data");
        QVERIFY(m_messages.messages.isEmpty());
    }

    // Version 0 is treated like a first run: even a start page the user had set is replaced by the
    // default.
    void versionZeroRewritesTheDefaults()
    {
        m_settings->WriteFile("[Config]\nVersion=0\nStart Page=http://mine.example/\n"
                              "Max Form=0\nOpen Page=1\n");
        Module1 module(MakeServices());
        QVERIFY(module.Main());
        QCOMPARE(m_settings->FileEntries(), kDefaults);
        QCOMPARE(module.StartPage, ProductHomePage(kApplicationDir));
        QCOMPARE(module.MaxForm, qint16(1));
    }

    void storedSettingsAreLoadedUnchanged()
    {
        const QByteArray file = "[Config]\nVersion=100\nStart Page=\nMax Form=2\nOpen Page=-1\n";
        m_settings->WriteFile(file);
        Module1 module(MakeServices());
        QVERIFY(module.Main());
        // An empty start page that is present stays empty. Only an absent one reads as "0", as the
        // next test shows.
        QCOMPARE(module.StartPage, QString());
        QCOMPARE(module.MaxForm, qint16(2));
        QCOMPARE(module.OpenPage, qint16(-1));
        QCOMPARE(m_settings->FileBytes(), file);
    }

    void absentStartPageReadsAsZero()
    {
        m_settings->WriteFile("[Config]\nVersion=100\nMax Form=1\nOpen Page=0\n");
        Module1 module(MakeServices());
        QVERIFY(module.Main());
        QCOMPARE(module.StartPage, QString("0"));
        // Reading the fallback must not write it back to the file.
        QVERIFY(!m_settings->FileEntries().contains("Config/Start Page"));
    }

    void absentOptionsReadTheirDefaults()
    {
        m_settings->WriteFile("[Config]\nVersion=7\n");
        Module1 module(MakeServices());
        QVERIFY(module.Main());
        QCOMPARE(module.MaxForm, qint16(1));
        QCOMPARE(module.OpenPage, qint16(0));
    }

    void invalidValueStopsStartUpAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("version not a number")
            << QByteArray("[Config]\nVersion=abc\nStart Page=x\nMax Form=1\nOpen Page=0\n")
            << "Version"
            << "abc";
        QTest::newRow("version out of range")
            << QByteArray("[Config]\nVersion=40000\nMax Form=1\n") << "Version"
            << "40000";
        QTest::newRow("max form not a number")
            << QByteArray("[Config]\nVersion=100\nMax Form=yes\nOpen Page=0\n") << "Max Form"
            << "yes";
        // For a number, present but empty is an error and not the same as absent, which would give
        // the default 1.
        QTest::newRow("max form empty")
            << QByteArray("[Config]\nVersion=100\nMax Form=\nOpen Page=0\n") << "Max Form"
            << "";
        QTest::newRow("open page out of range")
            << QByteArray("[Config]\nVersion=100\nMax Form=0\nOpen Page=-32769\n") << "Open Page"
            << "-32769";
    }
    void invalidValueStopsStartUpAndChangesNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, value);
        m_settings->WriteFile(file);
        // Starts before the module exists. If a check below fails and returns early, the
        // destructor still puts stderr back.
        StderrCapture capture;
        bool started = true;
        {
            // The inner block destroys the module before the capture is read, so output from its
            // destructor is included.
            Module1 module(MakeServices());
            started = module.Main();
            QVERIFY(module.Stopped());
            QVERIFY(!module.MainFrame->isVisible());
        }
        const QString err = capture.Text();
        QVERIFY(!started);
        QCOMPARE(m_messages.messages.size(), 1);
        const QString message = m_messages.messages.first().text;
        QCOMPARE(m_messages.messages.first().icon, MessageBoxes::Icon::Critical);
        // The message box and stderr must each name the section, the key, the quoted value and the
        // file, so that the user can find and mend the entry.
        for (const QString& part :
             {QString("Config"), key, '"' + value + '"', m_settings->Path()}) {
            QVERIFY2(message.contains(part), qPrintable(message));
            QVERIFY2(err.contains(part), qPrintable(err));
        }
        // One newline means the whole report is a single line.
        QCOMPARE(err.count('\n'), 1);
        // In the language of the message box and the other command-line texts.
        QVERIFY2(err.startsWith(QStringLiteral("tavrolin: 設定ファイル ")), qPrintable(err));
        QCOMPARE(m_settings->FileBytes(), file);
    }

private:
    // Hands out pointers to the fixture's own members, so a Module1 built from this must not
    // outlive the test function.
    Services MakeServices()
    {
        Services services;
        services.settings = &m_settings->Store();
        services.messages = &m_messages;
        services.windowsDir = QDir::tempPath() + "/tavrolin-data/";
        services.applicationDir = kApplicationDir;
        return services;
    }

    std::unique_ptr<TemporarySettings> m_settings;
    RecordingMessageBoxes m_messages;
};

// Needs the full application object, since Module1 owns a main window whose visibility is checked.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
