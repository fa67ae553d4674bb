/*
 * Checks that MachineRegistry finds single values in registry export text. Each test writes text
 * or raw bytes through the shared TemporaryRegistry, asks its registry() for a value by root, key
 * path and value name, and compares the type and the bytes of the answer. A value that is absent,
 * deleted or malformed must come back as an empty optional. The table in findsValues_data covers
 * the syntax of the export, and the two later tests cover UTF-16 input and a file that changes or
 * disappears between queries.
 */
#include "core/platform/machineregistry.h"
#include "support/core/temporaryregistry.h"
#include "support/core/warnings.h"

#include <QtTest>

using Value = MachineRegistry::Value;
// QFETCH and addColumn carry cells through the Qt meta-type system, which must be told about this
// type.
Q_DECLARE_METATYPE(std::optional<Value>)

namespace {
// Ends with its newline, so a row can append value lines directly or repeat the key to open it a
// second time.
const QByteArray kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Tool]\n";

// Returns the optional rather than a bare Value because a cell must have exactly the type its
// column was declared with.
std::optional<Value> Of(quint32 type, const QByteArray& data)
{
    return Value{type, data};
}
} // namespace

class MachineRegistryTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void findsValues_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("keyPath");
        QTest::addColumn<QString>("valueName");
        QTest::addColumn<std::optional<Value>>("expected");

        const QString key = QStringLiteral("SOFTWARE\\Vendor\\Tool");
        const QString path = QStringLiteral("PATH");
        // The explicit length keeps the final NUL: 25 characters of path and one terminator make
        // 26. In the body each backslash of the path is doubled, as the export format escapes it.
        QTest::newRow("text keeps its NUL")
            << kKey + "\"PATH\"=\"C:\\\\Program Files\\\\tool.exe\"\n"
            << key << path
            << Of(MachineRegistry::kSz, QByteArray("C:\\Program Files\\tool.exe\0", 26));
        // Four ASCII bytes, three for the one Japanese character and the NUL make 8. The data is
        // UTF-8, not UTF-16.
        QTest::newRow("escaped quote, UTF-8 text")
            << kKey + "\"PATH\"=\"a\\\"b \xe6\x83\x85\"\n"
            << key << path << Of(MachineRegistry::kSz, QByteArray("a\"b \xe6\x83\x85\0", 8));
        // The digits 0000010a are the number 266, stored lowest byte first as 0a 01 00 00.
        QTest::newRow("dword is four bytes, little-endian")
            << kKey + "\"PATH\"=dword:0000010a\n"
            << key << path << Of(MachineRegistry::kDword, QByteArray("\x0a\x01\0\0", 4));
        // hex(1) has the same type as quoted text, but here the three bytes 41 42 43 are the whole
        // value. Only the quoted form gains a NUL.
        QTest::newRow("hex(1) bytes as given, no terminator added")
            << kKey + "\"PATH\"=hex(1):41,42,43\n"
            << key << path << Of(MachineRegistry::kSz, QByteArray("ABC"));
        // A backslash at the end of a line continues the list, and the indent of the next line is
        // not data. Three lines yield four bytes.
        QTest::newRow("binary over continued lines")
            << kKey + "\"PATH\"=hex:00,ff,\\\n  10,\\\n  20\n"
            << key << path << Of(MachineRegistry::kBinary, QByteArray("\x00\xff\x10\x20", 4));
        QTest::newRow("hex(7) keeps its type")
            << kKey + "\"PATH\"=hex(7):61,00,00\n"
            << key << path << Of(MachineRegistry::kMultiSz, QByteArray("a\0\0", 3));
        QTest::newRow("key and name match without regard to case")
            << QByteArray("[hkey_local_machine\\software\\VENDOR\\tool]\n\"path\"=\"x\"\n") << key
            << path << Of(MachineRegistry::kSz, QByteArray("x\0", 2));
        QTest::newRow("default value")
            << kKey + "@=\"d\"\n"
            << key << QString() << Of(MachineRegistry::kSz, QByteArray("d\0", 2));
        // The same key is opened twice, so the second section has to add to the first and override
        // its value.
        QTest::newRow("later value wins")
            << kKey + "\"PATH\"=\"old\"\n" + kKey + "\"PATH\"=\"new\"\n"
            << key << path << Of(MachineRegistry::kSz, QByteArray("new\0", 4));
        QTest::newRow("deleted value") << kKey + "\"PATH\"=\"old\"\n\"PATH\"=-\n"
                                       << key << path << std::optional<Value>();
        QTest::newRow("deleted key")
            << kKey + "\"PATH\"=\"old\"\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Tool]\n"
            << key << path << std::optional<Value>();
        QTest::newRow("missing value") << kKey + "\"OTHER\"=\"x\"\n"
                                       << key << path << std::optional<Value>();
        // The path must match the whole key: a section that merely begins with the wanted path
        // does not count.
        QTest::newRow("value of a subkey is not the key's")
            << QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Tool\\Sub]\n\"PATH\"=\"x\"\n")
            << key << path << std::optional<Value>();
        QTest::newRow("another root") << QByteArray("[HKEY_CURRENT_USER\\SOFTWARE\\Vendor\\Tool]\n"
                                                    "\"PATH\"=\"x\"\n")
                                      << key << path << std::optional<Value>();
        QTest::newRow("a later section ends the key")
            << kKey + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"PATH\"=\"x\"\n"
            << key << path << std::optional<Value>();
        // The closing quote is missing, so the line gives no value at all, not the text up to the
        // line end.
        QTest::newRow("unterminated text is skipped") << kKey + "\"PATH\"=\"open\n"
                                                      << key << path << std::optional<Value>();
        // One bad digit, the g in 4g, drops the whole value. The valid 42 after it is not kept.
        QTest::newRow("bad hex is skipped") << kKey + "\"PATH\"=hex(1):4g,42\n"
                                            << key << path << std::optional<Value>();
    }
    void findsValues()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, keyPath);
        QFETCH(QString, valueName);
        QFETCH(std::optional<Value>, expected);

        // The root asked for is the local machine in each row, which is why the row with another
        // root expects nothing.
        m_file.Write(body);
        const std::optional<Value> found =
            m_file.registry().QueryValue(MachineRegistry::kLocalMachine, keyPath, valueName);
        // Presence is compared first, so the optionals are dereferenced only when both hold a
        // value.
        QCOMPARE(found.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(found->type, expected->type);
            QCOMPARE(found->data, expected->data);
        }
    }

    void readsUtf16Exports()
    {
        const QString text = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tool]\r\n"
                                            "\"PATH\"=\"C:\\\\ツール\\\\t.exe\"\r\n");
        // FF FE is the byte order mark of little-endian UTF-16. utf16() gives units in host order,
        // two bytes each, so mark and text agree on a little-endian machine.
        QByteArray bytes("\xff\xfe");
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        m_file.WriteRaw(bytes);
        const auto found =
            m_file.registry().QueryValue(MachineRegistry::kLocalMachine,
                                         QStringLiteral("SOFTWARE\\Tool"), QStringLiteral("PATH"));
        QVERIFY(found);
        // The answer is UTF-8 with a NUL although the export was UTF-16, the same form an 8-bit
        // export gives.
        QCOMPARE(found->data, QStringLiteral("C:\\ツール\\t.exe").toUtf8() + '\0');
    }

    void readsTheFileAfreshAndMissingFileHoldsNothing()
    {
        const QString key = QStringLiteral("SOFTWARE\\Vendor\\Tool");
        m_file.Write(kKey + "\"PATH\"=\"one\"\n");
        QCOMPARE(m_file.registry()
                     .QueryValue(MachineRegistry::kLocalMachine, key, QStringLiteral("PATH"))
                     ->data,
                 QByteArray("one\0", 4));
        // The same path now holds other text, and the next query has to see "two", not a
        // remembered "one".
        m_file.Write(kKey + "\"PATH\"=\"two\"\n");
        QCOMPARE(m_file.registry()
                     .QueryValue(MachineRegistry::kLocalMachine, key, QStringLiteral("PATH"))
                     ->data,
                 QByteArray("two\0", 4));
        // With the file gone the query must give an empty optional, and init() has set the test to
        // fail on unexpected warnings.
        m_file.Remove();
        QVERIFY(!m_file.registry().QueryValue(MachineRegistry::kLocalMachine, key,
                                              QStringLiteral("PATH")));
    }

private:
    TemporaryRegistry m_file;
};

QTEST_GUILESS_MAIN(MachineRegistryTest)
#include "tst_machineregistry.moc"
