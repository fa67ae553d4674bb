/*
 * Runs registry lookups on small registry texts and checks the result code, the text left in the
 * in/out argument and, for the program search, how often the existence callback ran. The
 * data-driven lookups first write their row's text to the shared m_file and then pass on its
 * registry, so the write has to come first. The value rows probe a 1024-byte buffer at its edges,
 * the formatting rows cover the "&h" text that numbers pass through, and the program rows cover
 * the fall-back from one value to the other.
 */
#include "core/about/keyvalue.h"
#include "core/about/sysinfo.h"
#include "support/core/temporaryregistry.h"
#include "support/core/warnings.h"

#include <QtTest>

// Lets QTest::addColumn and QFETCH carry the enum; it has to stand before their first use with
// this type.
Q_DECLARE_METATYPE(KeyValueResult)

namespace {
// The key lines end in a newline so that a row can append its value lines directly.
const QByteArray kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tool]\n";
const QByteArray kPathKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";
const QByteArray kLocationKey =
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n";

// A hex(N) list of `count` bytes `byte`.
QByteArray HexList(int count, const char* byte)
{
    // The list has no trailing comma: a count of 3 with "61" gives 61,61,61.
    QByteArrayList bytes;
    for (int i = 0; i < count; ++i)
        bytes << byte;
    return bytes.join(',');
}

QByteArray Quoted(const QString& path)
{
    // Backslashes are doubled because the registry text uses them as escapes: C:\a is written as
    // "C:\\a". Double quotes are not escaped, so the path must not contain one.
    QString escaped = path;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return '"' + escaped.toUtf8() + '"';
}
} // namespace

class SysInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void readsValuesThroughTheBuffer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("passedIn");
        QTest::addColumn<KeyValueResult>("result");
        QTest::addColumn<QString>("text");

        // With its zero byte this text takes exactly 1024 bytes, the most that is still read. One
        // more character makes 1025, which counts as Missing and clears the text.
        const QString a1023(1023, QLatin1Char('a'));
        QTest::newRow("text") << kKey + "\"V\"=\"C:\\\\Program Files\\\\ツール\"\n"
                              << "keep" << KeyValueResult::Read << "C:\\Program Files\\ツール";
        QTest::newRow("text filling the buffer with its zero byte")
            << kKey + "\"V\"=\"" + a1023.toUtf8() + "\"\n"
            << "" << KeyValueResult::Read << a1023;
        QTest::newRow("text one byte too long for the buffer")
            << kKey + "\"V\"=\"" + a1023.toUtf8() + "a\"\n"
            << "keep" << KeyValueResult::Missing << "";
        // All 1024 bytes fit but leave no room for a zero byte. Unlike Missing, this result leaves
        // the caller's text alone.
        QTest::newRow("1024 bytes without a zero byte")
            << kKey + "\"V\"=hex(1):" + HexList(1024, "61") + "\n"
            << "keep" << KeyValueResult::NotTerminated << "keep";
        QTest::newRow("1023 bytes end at the buffer's zero fill")
            << kKey + "\"V\"=hex(1):" + HexList(1023, "61") + "\n"
            << "" << KeyValueResult::Read << a1023;
        QTest::newRow("cut at the first zero byte") << kKey + "\"V\"=hex(1):41,00,42\n"
                                                    << "" << KeyValueResult::Read << "A";
        QTest::newRow("number as decimal") << kKey + "\"V\"=dword:0000000a\n"
                                           << "" << KeyValueResult::Read << "10";
        // The stored bytes are 0A 41 00 00. Cut at the first zero and taken last first, they give
        // "41" and then "A" without padding, so "&h41A", which is 1050.
        QTest::newRow("number: characters last first")
            << kKey + "\"V\"=dword:0000410a\n"
            << "" << KeyValueResult::Read << QString::number(0x41A);
        // The digits go behind what the caller passed in: "1" and "A" become "&h1A", or 26.
        // Callers wanting the plain number must pass an empty string.
        QTest::newRow("number appends to the text passed in")
            << kKey + "\"V\"=dword:0000000a\n"
            << "1" << KeyValueResult::Read << QString::number(0x1A);
        // The first byte is already zero, so no digits follow the prefix, and FormatGeneral
        // returns a bare "&h" unchanged.
        QTest::newRow("number that cuts to nothing stays unformatted")
            << kKey + "\"V\"=dword:00000000\n"
            << "" << KeyValueResult::Read << "&h";
        // Read does not imply that the text was set: binary data is found, yet "keep" survives.
        QTest::newRow("other type leaves the text") << kKey + "\"V\"=hex:41,42\n"
                                                    << "keep" << KeyValueResult::Read << "keep";
        QTest::newRow("missing value") << kKey + "\"W\"=\"x\"\n"
                                       << "keep" << KeyValueResult::Missing << "";
        QTest::newRow("missing key") << QByteArray() << "keep" << KeyValueResult::Missing << "";
    }
    void readsValuesThroughTheBuffer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, passedIn);
        QFETCH(KeyValueResult, result);
        QFETCH(QString, text);

        m_file.Write(body);
        // GetKeyValue changes its last argument, so it gets a copy of the row's text.
        QString value = passedIn;
        QCOMPARE(GetKeyValue(&m_file.registry(), MachineRegistry::kLocalMachine,
                             QStringLiteral("SOFTWARE\\Tool"), QStringLiteral("V"), value),
                 result);
        QCOMPARE(value, text);
    }

    void noRegistryReadsNothing()
    {
        // Starting from "keep" shows that a null registry clears the text, just as a missing value
        // does.
        QString value = QStringLiteral("keep");
        QCOMPARE(GetKeyValue(nullptr, MachineRegistry::kLocalMachine, QStringLiteral("SOFTWARE"),
                             QStringLiteral("V"), value),
                 KeyValueResult::Missing);
        QCOMPARE(value, QString());
    }

    void formatsHexText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("hex") << "&hFF"
                             << "255";
        QTest::newRow("lower-case prefix") << "&ha"
                                           << "10";
        QTest::newRow("prefix alone") << "&h"
                                      << "&h";
        QTest::newRow("not hex") << "&hxyz"
                                 << "&hxyz";
        // A plain signed conversion would accept "-1" in base 16, so this row pins that only
        // digits may follow the prefix.
        QTest::newRow("sign is no digit") << "&h-1"
                                          << "&h-1";
        QTest::newRow("plain text") << "abc"
                                    << "abc";
    }
    void formatsHexText()
    {
        QFETCH(QString, text);
        QFETCH(QString, formatted);
        QCOMPARE(FormatGeneral(text), formatted);
    }

    void findsTheProgram_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("toolInFolder");
        QTest::addColumn<QString>("expected"); // "<tool>" is the folder's MSINFO32.EXE
        // Calls of the existence callback expected during one search.
        QTest::addColumn<int>("existenceTests");

        // The folder exists only once the test function runs, so a placeholder stands here. It has
        // no quotes because Quoted adds them.
        const QByteArray location = kLocationKey + "\"MSINFO\"=<folder>\n";
        // The path does not exist, yet it wins over the second value and the callback is not
        // asked.
        QTest::newRow("first value, taken as it stands")
            << kPathKey + "\"PATH\"=\"/no such/msinfo32\"\n" + location << true
            << "/no such/msinfo32" << 0;
        QTest::newRow("second lookup, tool present") << location << true << "<tool>" << 1;
        QTest::newRow("second lookup, tool absent") << location << false << "" << 1;
        QTest::newRow("both missing") << QByteArray() << true << "" << 0;
        QTest::newRow("first value too long counts as missing")
            << kPathKey + "\"PATH\"=\"" + QByteArray(1100, 'a') + "\"\n" + location << true
            << "<tool>" << 1;
        // Only a missing first value leads on to the second. An unterminated one ends the search,
        // although the tool is present in the folder.
        QTest::newRow("first value unterminated fails at once")
            << kPathKey + "\"PATH\"=hex(1):" + HexList(1024, "61") + "\n" + location << true << ""
            << 0;
        QTest::newRow("second value unterminated")
            << kLocationKey + "\"MSINFO\"=hex(1):" + HexList(1024, "61") + "\n"
            << true << "" << 0;
    }
    void findsTheProgram()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, toolInFolder);
        QFETCH(QString, expected);
        QFETCH(int, existenceTests);

        QTemporaryDir folder;
        const QString tool = folder.filePath(QStringLiteral("MSINFO32.EXE"));
        if (toolInFolder) {
            // An empty file is enough for isFile(); it is closed at the end of this block, before
            // the search.
            QFile file(tool);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        m_file.Write(body.replace("<folder>", Quoted(folder.path())));
        int tests = 0;
        const auto isFile = [&tests](const QString& path) {
            ++tests;
            return QFileInfo(path).isFile();
        };

        const std::optional<QString> program = FindSysInfoProgram(&m_file.registry(), isFile);
        // No program and an empty string compare alike here, so rows expecting "" stand for a
        // search without a result.
        QCOMPARE(program.value_or(QString()), expected == "<tool>" ? tool : expected);
        QCOMPARE(tests, existenceTests);
    }

private:
    TemporaryRegistry m_file;
};

QTEST_GUILESS_MAIN(SysInfoTest)
#include "tst_sysinfo.moc"
