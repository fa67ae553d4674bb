/*
 * Compares the user-facing texts of the engine code with exact Japanese strings: site names,
 * permission questions, download progress and failures, the crash page, script dialogs and sign-in
 * realms. Each _data slot fills a table, and Qt Test runs the slot of the same name once per row,
 * which reads its row with QFETCH. No web page is loaded; the tests call plain functions and look
 * at the strings they return, so no order between them matters.
 */
#include "engine/pagetexts.h"
#include "support/core/warnings.h"

#include <QtTest>
#include <QUrl>
#include <QWebEngineDownloadRequest>

class tst_EngineTexts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so a warning is
    // tied to the row that caused it.
    void init() { FailOnUnexpectedWarnings(); }
    void siteName_data();
    void siteName();
    void featureNamesDiffer();
    void downloadProgress_data();
    void downloadProgress();
    void failureReasons();
    void crashPageEscapesAddress();
    void crashPageShowsHostSafely_data();
    void crashPageShowsHostSafely();
    void scriptDialogTextFitsTheScreen_data();
    void scriptDialogTextFitsTheScreen();
    void realmShown_data();
    void realmShown();
};

void tst_EngineTexts::siteName_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("site");
    QTest::newRow("host") << "https://example.org/a/b?c=d"
                          << "example.org";
    QTest::newRow("port") << "http://127.0.0.1:8080/"
                          << "127.0.0.1:8080";
    QTest::newRow("origin") << "http://example.org:81"
                            << "example.org:81";
    QTest::newRow("ipv6") << "http://[::1]:8080/"
                          << "[::1]:8080";
    QTest::newRow("user info hidden") << "http://user:pw@example.org/"
                                      << "example.org";
    // The look-alike host has to stay in its ASCII xn-- form, while the Japanese host in the next
    // row is decoded for reading. Both start as xn-- names, so SiteName has to tell the two cases
    // apart.
    QTest::newRow("look-alike host") << "http://xn--80ak6aa92e.com/"
                                     << "xn--80ak6aa92e.com";
    QTest::newRow("Japanese host") << "http://xn--wgv71a119e.jp/"
                                   << "日本語.jp";
    // A file address gives a fixed label and no path; addresses without any host, the empty one
    // included, share another.
    QTest::newRow("file") << "file:///home/a/index.htm"
                          << "ローカル ファイル";
    QTest::newRow("no host") << "data:text/html,hi"
                             << "このページ";
    QTest::newRow("empty") << ""
                           << "このページ";
}

void tst_EngineTexts::siteName()
{
    QFETCH(QString, url);
    QFETCH(QString, site);
    QCOMPARE(SiteName(QUrl(url)), site);
}

void tst_EngineTexts::featureNamesDiffer()
{
    // The set merges equal names, so three values with two different names would give size 2
    // against known 3. The loop relies on the enumerators running without gaps from Unknown to
    // LocalFonts; a value added after LocalFonts is not covered until the bound is moved.
    QSet<QString> names;
    int known = 0;
    for (int value = int(PagePermission::Unknown) + 1; value <= int(PagePermission::LocalFonts);
         ++value, ++known)
        names.insert(PermissionName(PagePermission(value)));
    QCOMPARE(names.size(), known);
    // Needed beside the size check: a single value that fell back to the text of Unknown would
    // still be unique in the set.
    QVERIFY(!names.contains(PermissionName(PagePermission::Unknown)));
    QCOMPARE(PermissionName(PagePermission::ScreenShare), QStringLiteral("画面の共有"));
    QVERIFY(PermissionQuestion(QStringLiteral("example.org"), QStringLiteral("カメラの使用"))
                .startsWith(QStringLiteral("example.org がカメラの使用を求めています。")));
}

void tst_EngineTexts::downloadProgress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    // A total of -1 leaves out both the percentage and the second amount. 2048 / 1024 gives the
    // 2.0 KB.
    QTest::newRow("unknown total")
        << qint64(2048) << qint64(-1) << QStringLiteral("ダウンロード中: a.zip (2.0 KB)");
    // Zero must take the same path as an unknown total, or the percentage would divide by zero.
    QTest::newRow("zero total") << qint64(0) << qint64(0)
                                << QStringLiteral("ダウンロード中: a.zip (0 バイト)");
    // 512 * 100 / 1024 is 50. Each amount picks its own unit, so bytes and KB can stand side by
    // side.
    QTest::newRow("half") << qint64(512) << qint64(1024)
                          << QStringLiteral("ダウンロード中: a.zip 50% (512 バイト / 1.0 KB)");
    // 2048 of 1024 would be 200%; the percentage stops at 100 but the amounts are shown as they
    // are.
    QTest::newRow("more than announced")
        << qint64(2048) << qint64(1024)
        << QStringLiteral("ダウンロード中: a.zip 100% (2.0 KB / 1.0 KB)");
    // The qint64 on the first factor makes the whole product 64-bit; plain int would overflow.
    QTest::newRow("huge") << qint64(5) * 1024 * 1024 * 1024 * 1024
                          << qint64(10) * 1024 * 1024 * 1024 * 1024
                          << QStringLiteral("ダウンロード中: a.zip 50% (5.0 TB / 10.0 TB)");
}

void tst_EngineTexts::downloadProgress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(DownloadProgressText(QStringLiteral("a.zip"), received, total), text);
}

void tst_EngineTexts::failureReasons()
{
    // With an empty reason the text ends at the file name, with no dangling separator.
    QCOMPARE(DownloadFailedText(QStringLiteral("a.zip"), QString()),
             QStringLiteral("ダウンロードに失敗しました: a.zip"));
    QCOMPARE(DownloadFailureReason(QWebEngineDownloadRequest::FileNoSpace),
             QStringLiteral("ディスクの空きが足りません"));
    // Values the engine's enumeration does not name still get a text.
    QCOMPARE(DownloadFailureReason(38), QStringLiteral("データが途中で途切れました"));
    QCOMPARE(DownloadFailureReason(4), QStringLiteral("ファイルに書き込めません"));
    QCOMPARE(DownloadFailureReason(25), QStringLiteral("ネットワークのエラー"));
    QCOMPARE(DownloadFailureReason(99), QStringLiteral("サーバーのエラー"));
}

void tst_EngineTexts::crashPageEscapesAddress()
{
    // QUrl percent-encodes the angle brackets but keeps the ampersand, which therefore has to be
    // escaped for HTML: & becomes &amp;. The check below also means that the page's own markup
    // cannot use a b element.
    const QString html = CrashPageHtml(QUrl(QStringLiteral("http://example.org/?a=<b>&c=d")));
    QVERIFY(!html.contains(QStringLiteral("<b>")));
    QVERIFY2(html.contains(QStringLiteral("http://example.org/?a=%3Cb%3E&amp;c=d")),
             qPrintable(html));
    QVERIFY(html.contains(CrashPageTitle()));
}

void tst_EngineTexts::crashPageShowsHostSafely_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown");
    QTest::newRow("look-alike") << "http://xn--80ak6aa92e.com/"
                                << "http://xn--80ak6aa92e.com/";
    QTest::newRow("Japanese") << "http://xn--wgv71a119e.jp/"
                              << "http://日本語.jp/";
    QTest::newRow("password left out") << "http://user:pw@example.org/"
                                       << "http://user@example.org/";
}

void tst_EngineTexts::crashPageShowsHostSafely()
{
    QFETCH(QString, url);
    QFETCH(QString, shown);
    const QString html = CrashPageHtml(QUrl(url));
    // Matching the whole span proves that nothing else stands beside the address. The user name
    // stays here, unlike in SiteName; just the password goes.
    QVERIFY2(html.contains(QStringLiteral("<span id=\"address\">") + shown + "</span>"),
             qPrintable(html));
}

void tst_EngineTexts::scriptDialogTextFitsTheScreen_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    const QString line = QStringLiteral("行");
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << line;
    const QString thousand(1000, QChar(u'あ'));
    QTest::newRow("short") << "ループ"
                           << "ループ";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("20 lines kept") << twenty.join(u'\n') << twenty.join(u'\n');
    // The limit is 20 lines: 21 lines are cut to the first 20, and the ellipsis follows the last
    // one kept without a line break.
    QTest::newRow("21st line cut")
        << (twenty + QStringList{line}).join(u'\n') << twenty.join(u'\n') + QChar(0x2026);
    QTest::newRow("1000 characters kept") << thousand << thousand;
    // The ellipsis comes on top of the 1000 characters, so a cut text can be 1001 long. In the
    // next row the emoji takes two UTF-16 units, 999 + 2 = 1001, and a cut at 1000 would leave
    // half of it.
    QTest::newRow("1001st character cut") << thousand + u'い' << thousand + QChar(0x2026);
    // An emoji across the limit goes whole.
    QTest::newRow("pair at the limit") << QString(999, QChar(u'あ')) + QStringLiteral("😀")
                                       << QString(999, QChar(u'あ')) + QChar(0x2026);
}

void tst_EngineTexts::scriptDialogTextFitsTheScreen()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ScriptDialogText(message), shown);
}

void tst_EngineTexts::realmShown_data()
{
    QTest::addColumn<QString>("realm");
    QTest::addColumn<QString>("shown");
    const QByteArray utf8 = QStringLiteral("テスト").toUtf8();
    QTest::newRow("ascii") << "Admin area"
                           << "Admin area";
    QTest::newRow("utf-8 read as latin-1") << QString::fromLatin1(utf8) << QStringLiteral("テスト");
    // In Latin-1 é is the byte 0xE9, which UTF-8 would need to see followed by continuation bytes.
    // A plain e follows, so decoding fails and the text is kept.
    QTest::newRow("real latin-1") << QStringLiteral("Zone privée") << QStringLiteral("Zone privée");
    QTest::newRow("already wide") << QStringLiteral("テスト") << QStringLiteral("テスト");
    // The four bytes are E3 83 86 E3, one whole character and the start of another. Decoding
    // fails, so they stay Latin-1, and 83 and 86 are then dropped as C1 controls, which leaves E3
    // E3.
    QTest::newRow("broken utf-8 stays latin-1")
        << QString::fromLatin1(utf8.left(4)) << QString::fromLatin1("\xe3\xe3");
    QTest::newRow("c0 and c1 dropped")
        << QString(u'a') + QChar(0x01) + u'b' + QChar(0x85) + u'c' + u'\n' + u'd' + QChar(0x7f)
        << "abcd";
    // C2 85 is UTF-8 for the control U+0085. Controls must be dropped after decoding: done before,
    // 85 would go alone and leave a stray C2.
    QTest::newRow("utf-8 c1 dropped") << QString::fromLatin1("x\xc2\x85y") << "xy";
    // U+202E is a format character, not a control, so the category check in realmShown would not
    // notice it; this row does.
    QTest::newRow("bidi override dropped") << QStringLiteral("ab\u202Ecd") << "abcd";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_EngineTexts::realmShown()
{
    QFETCH(QString, realm);
    QFETCH(QString, shown);
    QCOMPARE(RealmText(realm), shown);
    // The raw realm is passed, so SignInText has to clean it itself. Line breaks are exempt from
    // the check below.
    const QString text = SignInText(QStringLiteral("example.jp"), realm, false);
    QVERIFY2(
        std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c.category() == QChar::Other_Control && c != u'\n'; }),
        qPrintable(text));
}

QTEST_GUILESS_MAIN(tst_EngineTexts)
#include "tst_pagetexts.moc"
