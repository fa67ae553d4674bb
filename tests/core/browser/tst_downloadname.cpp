/*
 * Checks how a file name suggested from outside becomes one that can be offered and saved. Safe
 * cuts the suggestion down to a bare name within a byte limit, and WithTypeExtension adds an
 * extension from the media type where the name has none. StartFolder picks a folder that exists,
 * and PlainTarget judges the full path chosen in the end. Most tests run over tables of names;
 * those that need real folders make temporary ones.
 */
#include "core/browser/downloadname.h"
#include "support/core/warnings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_DownloadName : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void bareName_data();
    void bareName();
    void longNameKeepsItsExtension_data();
    void longNameKeepsItsExtension();
    void startFolder();
    void typeExtension_data();
    void typeExtension();
    void plainTarget_data();
    void plainTarget();
};

void tst_DownloadName::bareName_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("name");
    // Expected wherever nothing usable is left of the suggestion.
    const QString fallback = QStringLiteral("ダウンロード");
    QTest::newRow("plain") << "report.pdf"
                           << "report.pdf";
    QTest::newRow("Japanese") << "報告書 2026.pdf"
                              << "報告書 2026.pdf";
    QTest::newRow("up a folder") << "../x"
                                 << "x";
    QTest::newRow("into autostart") << "../.config/autostart/evil.desktop"
                                    << "evil.desktop";
    QTest::newRow("absolute") << "/abs/x"
                              << "x";
    QTest::newRow("system file") << "/etc/passwd"
                                 << "passwd";
    // A backslash separates folders here as a slash does, although Linux allows it inside a file
    // name.
    QTest::newRow("backslash") << "..\\x"
                               << "x";
    QTest::newRow("both separators") << "a\\b/c\\d.txt"
                                     << "d.txt";
    QTest::newRow("dot") << "." << fallback;
    QTest::newRow("dot dot") << ".." << fallback;
    QTest::newRow("dots after folders") << "/tmp/.." << fallback;
    // Only what follows the last separator counts, and here that is empty.
    QTest::newRow("folder only") << "sub/" << fallback;
    QTest::newRow("empty") << "" << fallback;
    QTest::newRow("blanks") << "   " << fallback;
    // A leading dot would hide the file, so it becomes an underscore. Each dot of a leading run is
    // replaced, as in "..profile"; later dots stay.
    QTest::newRow("hidden") << ".bashrc"
                            << "_bashrc";
    QTest::newRow("two leading dots") << "..profile"
                                      << "__profile";
    QTest::newRow("hidden with extension") << ".config.tar.gz"
                                           << "_config.tar.gz";
    // One underscore for each character: the newline, the tab, and the two controls before ".txt".
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x01\x7f.txt") << "a_b_c__.txt";
    QTest::newRow("C1 control") << QStringLiteral("a\u0085b.txt") << "a_b.txt";
    // The length 7 is given because the text would otherwise end at the NUL.
    QTest::newRow("NUL") << QString::fromUtf16(u"a\0b.txt", 7) << "a_b.txt";
    // U+202E shows what follows from right to left, so this program would appear as
    // "invoiceexe.pdf".
    QTest::newRow("right-to-left override")
        << QStringLiteral("invoice\u202Efdp.exe") << QStringLiteral("invoice_fdp.exe");
    // Four invisible characters give four underscores: one before the a, two between a and b, and
    // one after the b.
    QTest::newRow("isolates and marks")
        << QStringLiteral("\u2067a\u2069\u200Fb\u200B.txt") << QStringLiteral("_a__b_.txt");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b.txt") << "a_b.txt";
    // Half of a surrogate pair is no character and is replaced; the complete pair of the emoji in
    // the next row is kept.
    QTest::newRow("unpaired surrogate")
        << QString(QChar(0xd800)) + QStringLiteral("x.bin") << "_x.bin";
    QTest::newRow("emoji kept") << QStringLiteral("\U0001F600.png")
                                << QStringLiteral("\U0001F600.png");
    // The part before the extension holds nothing but replaced characters, so the fallback takes
    // its place and ".pdf" stays.
    QTest::newRow("nothing usable, extension kept")
        << QStringLiteral("\x01\x02.pdf") << fallback + QStringLiteral(".pdf");
    QTest::newRow("only an override") << QStringLiteral("\u202E") << fallback;
    QTest::newRow("trailing dot") << "name."
                                  << "name.";
    QTest::newRow("blanks around") << "  a.txt  "
                                   << "a.txt";
    // The save dialog reads quoted text as a list of names, and a leading
    // '~' as a home folder.
    QTest::newRow("quoted hidden name") << "x\".bash_aliases\""
                                        << "x_.bash_aliases_";
    // Only the quotes change. The dot of ".profile" is not at the start of the whole name and
    // stays.
    QTest::newRow("quoted list") << "\"a\" \".profile\""
                                 << "_a_ _.profile_";
    QTest::newRow("quoted bashrc") << "x\".bashrc\""
                                   << "x_.bashrc_";
    QTest::newRow("only quotes") << "\"\"" << fallback;
    // A lone tilde leaves nothing usable, while in "~root" only the tilde is replaced. Further
    // inside or at the end it has no special meaning and stays.
    QTest::newRow("home folder") << "~" << fallback;
    QTest::newRow("other user's home") << "~root"
                                       << "_root";
    QTest::newRow("tilde before extension") << "~.pdf" << fallback + QStringLiteral(".pdf");
    QTest::newRow("tilde inside kept") << "a~b.txt~"
                                       << "a~b.txt~";
}

void tst_DownloadName::bareName()
{
    QFETCH(QString, suggested);
    QFETCH(QString, name);
    const QString safe = DownloadName::Safe(suggested);
    QCOMPARE(safe, name);
    // Offering the name again changes nothing.
    QCOMPARE(DownloadName::Safe(safe), safe);
}

// The names are far over the limit in different ways: one, three or four bytes for each character
// in UTF-8. The 400 Japanese characters, for instance, make 1200 bytes before the extension.
void tst_DownloadName::longNameKeepsItsExtension_data()
{
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("extension");
    // Only the last part, ".gz", has to survive the cut.
    QTest::newRow("ASCII") << QString(1000, u'a') + QStringLiteral(".tar.gz") << ".gz";
    QTest::newRow("Japanese") << QString(400, QChar(0x65e5)) + QStringLiteral(".pdf") << ".pdf";
    QTest::newRow("emoji") << QString(QStringLiteral("\U0001F600")).repeated(200) +
                                  QStringLiteral(".png")
                           << ".png";
    // 500 letters after the dot are too long to keep as an extension, so the name is simply cut at
    // its end and no ending is expected.
    QTest::newRow("long extension") << QStringLiteral("a.") + QString(500, u'b') << "";
}

void tst_DownloadName::longNameKeepsItsExtension()
{
    QFETCH(QString, suggested);
    QFETCH(QString, extension);
    const QString safe = DownloadName::Safe(suggested);
    // The limit counts UTF-8 bytes, not QChars.
    QVERIFY2(safe.toUtf8().size() <= DownloadName::kMaxBytes, qPrintable(safe));
    // A character that does not fit is dropped whole. As the longest takes four bytes, at most
    // three bytes of the limit may stay unused; anything shorter has lost more than it had to.
    QVERIFY(safe.toUtf8().size() > DownloadName::kMaxBytes - 4);
    QVERIFY(safe.endsWith(extension));
    // What stands before the extension must be an unchanged beginning of the suggestion.
    QVERIFY(suggested.startsWith(safe.left(safe.size() - extension.size())));
    // No character was cut in two.
    QVERIFY(safe.isValidUtf16());
}

void tst_DownloadName::startFolder()
{
    QTemporaryDir home;
    const QString downloads = QDir(home.path()).filePath(QStringLiteral("Downloads"));
    // The folder is still missing, so the second argument is returned. The next check, that asking
    // did not create it, has to come before mkdir.
    QCOMPARE(DownloadName::StartFolder(downloads, home.path()), home.path());
    QVERIFY(!QFileInfo::exists(downloads));
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Downloads")));
    QCOMPARE(DownloadName::StartFolder(downloads, home.path()), downloads);
    // An empty path counts as no folder.
    QCOMPARE(DownloadName::StartFolder(QString(), home.path()), home.path());
}

void tst_DownloadName::typeExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("named");
    QTest::newRow("PDF") << "pdf"
                         << "application/pdf"
                         << "pdf.pdf";
    QTest::newRow("ZIP") << "archive"
                         << "application/zip"
                         << "archive.zip";
    // The parameters after the semicolon play no part in choosing the extension.
    QTest::newRow("with parameters") << "page"
                                     << "text/html; charset=utf-8"
                                     << "page.html";
    QTest::newRow("stand-in name")
        << QStringLiteral("ダウンロード") << "image/png" << QStringLiteral("ダウンロード.png");
    // An extension already there stays, even if the type says something else.
    QTest::newRow("has an extension") << "report.php"
                                      << "application/pdf"
                                      << "report.php";
    // Such a general type says too little about the content to name the file after it;
    // "text/plain" likewise leaves README alone.
    QTest::newRow("raw bytes") << "x"
                               << "application/octet-stream"
                               << "x";
    QTest::newRow("plain text") << "README"
                                << "text/plain"
                                << "README";
    QTest::newRow("no type") << "x"
                             << ""
                             << "x";
    QTest::newRow("unknown type") << "x"
                                  << "application/x-tavrolin-none"
                                  << "x";
}

void tst_DownloadName::typeExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, mimeType);
    QFETCH(QString, named);
    QCOMPARE(DownloadName::WithTypeExtension(name, mimeType), named);
}

void tst_DownloadName::plainTarget_data()
{
    // Paths are relative to a fresh folder that holds the subfolder "sub" and the file "old.txt".
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("plain");
    QTest::newRow("name") << "a.pdf" << true;
    // Unlike in Safe, a leading dot is accepted here.
    QTest::newRow("hidden name the user typed") << ".notes" << true;
    QTest::newRow("in a subfolder") << "sub/a.pdf" << true;
    QTest::newRow("existing file") << "old.txt" << true;
    QTest::newRow("folder") << "sub" << false;
    QTest::newRow("folder with slash") << "sub/" << false;
    // The file itself may be missing, but the folder around it must exist.
    QTest::newRow("missing folder") << "none/a.pdf" << false;
    // Both dot forms name a folder and not a file in it.
    QTest::newRow("dot") << "sub/." << false;
    QTest::newRow("dot dot") << "sub/.." << false;
    // A quote is refused anywhere in the path, the same character that Safe replaces.
    QTest::newRow("quote") << "x\".bashrc" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_DownloadName::plainTarget()
{
    QFETCH(QString, relative);
    QFETCH(bool, plain);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QFile old(QDir(folder.path()).filePath(QStringLiteral("old.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    // The empty case is passed on as an empty path; joined to the folder it would only repeat a
    // folder with a slash.
    const QString path = relative.isEmpty() ? QString() : folder.path() + u'/' + relative;
    QCOMPARE(DownloadName::PlainTarget(path), plain);
    // A relative path depends on the working folder: never plain.
    if (!relative.isEmpty())
        QVERIFY(!DownloadName::PlainTarget(relative));
}

QTEST_APPLESS_MAIN(tst_DownloadName)
#include "tst_downloadname.moc"
