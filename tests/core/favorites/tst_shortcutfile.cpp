/*
 * Checks how the address is read from a .url shortcut file. Each test writes real files into a
 * temporary directory and hands their paths to ShortcutFile. Read reports an outcome together with
 * the address, while ReadUrl gives only an optional address, and the last test holds the two
 * against each other. The tests on files that can't be read also count the open descriptors before
 * and after, so a file left open shows up.
 */
#include "core/favorites/shortcutfile.h"
#include "support/core/warnings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
// Counts the entries of /proc/self/fd, where Linux keeps one link for each open descriptor of the
// process. QDir::System is needed because links to pipes and sockets have no file behind them that
// QDir::Files would match. Callers compare two counts, so the number itself means nothing.
int OpenDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}
} // namespace

class ShortcutFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void readsTheFirstUrlLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("url");

        QTest::newRow("section header then URL")
            << QByteArray("[InternetShortcut]\r\nURL=http://a.example/\r\n") << true
            << "http://a.example/";
        // BASEURL= contains URL= but does not start with it; a search anywhere in the line would
        // return the base address.
        QTest::newRow("base address line before the real one")
            << QByteArray("[DEFAULT]\r\nBASEURL=http://base.example/\r\n"
                          "[InternetShortcut]\r\nURL=http://real.example/\r\n")
            << true << "http://real.example/";
        QTest::newRow("lower-case url= is passed over")
            << QByteArray("[InternetShortcut]\r\nurl=http://low.example/\r\n") << false << "";
        // The search goes on after a line that does not match, and the match is by case.
        QTest::newRow("lower-case first, upper-case later")
            << QByteArray("url=http://low.example/\r\nURL=http://up.example/\r\n") << true
            << "http://up.example/";
        QTest::newRow("leading space")
            << QByteArray("[InternetShortcut]\r\n URL=http://space.example/\r\n") << false << "";
        // An empty address is still found: the optional holds an empty string, which differs from
        // the rows that find no line.
        QTest::newRow("bare URL=")
            << QByteArray("[InternetShortcut]\r\nURL=\r\nIconIndex=1\r\n") << true << "";
        // Only the line ending is cut off; blanks before it belong to the value.
        QTest::newRow("trailing spaces kept")
            << QByteArray("URL=http://a.example/  \r\n") << true << "http://a.example/  ";
        QTest::newRow("no URL line")
            << QByteArray("[InternetShortcut]\r\nIconIndex=1\r\n") << false << "";
        QTest::newRow("empty file") << QByteArray() << false << "";
        QTest::newRow("first match wins")
            << QByteArray("URL=http://first.example/\r\nURL=http://second.example/\r\n") << true
            << "http://first.example/";
        // A lone CR ends a line too. If only LF counted, the whole file would be one line starting
        // with the section header, and nothing would be found.
        QTest::newRow("CR endings")
            << QByteArray("[InternetShortcut]\rURL=http://cr.example/\rIconIndex=1\r") << true
            << "http://cr.example/";
        QTest::newRow("LF endings")
            << QByteArray("[InternetShortcut]\nURL=http://lf.example/\nIconIndex=1\n") << true
            << "http://lf.example/";
        QTest::newRow("LF ends a leading URL line")
            << QByteArray("URL=http://lf.example/\nIconIndex=1") << true << "http://lf.example/";
        QTest::newRow("last line without an ending")
            << QByteArray("[InternetShortcut]\r\nURL=http://end.example/") << true
            << "http://end.example/";
        // 0x97 can't start a character in UTF-8, so these bytes have to be read as Shift-JIS. The
        // next row holds the same address in UTF-8, and both must give the same text.
        QTest::newRow("Shift-JIS bytes")
            << QByteArray(
                   "[InternetShortcut]\r\nURL=http://\x97\xe1.jp/\x83\x79\x81\x5b\x83\x57\r\n")
            << true << QString::fromUtf8(u8"http://例.jp/ページ");
        QTest::newRow("UTF-8 bytes") << QByteArray("[InternetShortcut]\nURL=http://\xe4\xbe\x8b.jp/"
                                                   "\xe3\x83\x9a\xe3\x83\xbc\xe3\x82\xb8\n")
                                     << true << QString::fromUtf8(u8"http://例.jp/ページ");
    }
    void readsTheFirstUrlLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        QFETCH(QString, url);

        // Removes the directory and its contents when the test returns, also when a check fails
        // halfway.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("entry.url"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Flushes the buffered bytes to disk; ReadUrl opens the file anew by its path and would
        // otherwise find it empty.
        file.close();

        const std::optional<QString> result = ShortcutFile::ReadUrl(path);
        QCOMPARE(result.has_value(), found);
        // An empty optional must not be dereferenced, so the address is compared only where one is
        // expected.
        if (found)
            QCOMPARE(*result, url);
    }

    void unreadableFilesGiveNothingAndStayClosed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A directory with the right ending: it exists and has a matching name, yet holds no text
        // to read.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.url")));
        QFile good(dir.filePath(QStringLiteral("good.url")));
        QVERIFY(good.open(QIODevice::WriteOnly));
        good.write("URL=http://a.example/\r\n");
        good.close();

        // Taken after good.url is closed, so that its descriptor does not count.
        const int before = OpenDescriptors();
        QVERIFY(!ShortcutFile::ReadUrl(dir.filePath(QStringLiteral("missing.url"))));
        QVERIFY(!ShortcutFile::ReadUrl(dir.filePath(QStringLiteral("folder.url"))));
        // A successful read belongs between the two counts as well, since it is the one sure to
        // have opened a file.
        QCOMPARE(ShortcutFile::ReadUrl(good.fileName()), QString("http://a.example/"));
        QCOMPARE(OpenDescriptors(), before);
    }

    // A FIFO would block the open, /dev/zero would read for ever: neither is
    // opened for reading. A regression hangs here until the test times out.
    void specialAndLargeFilesAreNotRead_data()
    {
        using Outcome = ShortcutFile::Reading::Outcome;
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Outcome>("outcome");
        // Links are followed before the kind is judged, so a link gets the outcome of its target,
        // here and for /dev/zero.
        QTest::newRow("link to a FIFO") << "fifo link" << Outcome::NotRegular;
        QTest::newRow("FIFO") << "fifo" << Outcome::NotRegular;
        QTest::newRow("link to /dev/zero") << "zero link" << Outcome::NotRegular;
        // There is no target to judge, hence Unreadable and not NotRegular.
        QTest::newRow("broken link") << "broken link" << Outcome::Unreadable;
        QTest::newRow("one byte over the limit") << "large" << Outcome::TooLarge;
        // The limit is inclusive: kMaximumSize bytes are read, one more is refused.
        QTest::newRow("at the limit") << "limit" << Outcome::Address;
        QTest::newRow("link to a shortcut") << "shortcut link" << Outcome::Address;
    }
    void specialAndLargeFilesAreNotRead()
    {
        QFETCH(QString, kind);
        QFETCH(ShortcutFile::Reading::Outcome, outcome);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("entry.url"));
        const QString fifo = dir.filePath(QStringLiteral("fifo"));
        // Made for every row, though only the two FIFO rows put it to use; mode 0600 gives the
        // owner read and write access.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        const QByteArray address = "URL=http://a.example/\r\n";
        QFile shortcut(dir.filePath(QStringLiteral("real.url")));
        QVERIFY(shortcut.open(QIODevice::WriteOnly));
        shortcut.write(address);
        shortcut.close();

        if (kind == "fifo link")
            QVERIFY(QFile::link(fifo, path));
        else if (kind == "fifo")
            QVERIFY(QFile::rename(fifo, path));
        else if (kind == "zero link")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == "broken link")
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
        else if (kind == "shortcut link")
            QVERIFY(QFile::link(shortcut.fileName(), path));
        else {
            // Handles "large" and "limit". The file closes at the end of this block, which writes
            // out its bytes before Read looks at the size.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const qint64 size = ShortcutFile::kMaximumSize + (kind == "large" ? 1 : 0);
            // The address line comes first and x fills the rest, so both files hold a valid
            // address and only the size decides. The address takes 23 bytes, leaving size - 23 for
            // the filling.
            file.write(address + QByteArray(size - address.size(), 'x'));
        }

        const int before = OpenDescriptors();
        const ShortcutFile::Reading reading = ShortcutFile::Read(path);
        QCOMPARE(reading.outcome, outcome);
        // The address stays empty for the other outcomes, so a caller can't take a partial one by
        // mistake.
        QCOMPARE(reading.url,
                 outcome == ShortcutFile::Reading::Outcome::Address ? "http://a.example/" : "");
        // ReadUrl must agree with Read: it has a value exactly when the outcome is Address.
        QCOMPARE(ShortcutFile::ReadUrl(path).has_value(),
                 outcome == ShortcutFile::Reading::Outcome::Address);
        QCOMPARE(OpenDescriptors(), before);
    }
};

QTEST_MAIN(ShortcutFileTest)
#include "tst_shortcutfile.moc"
