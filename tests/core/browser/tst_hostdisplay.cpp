/*
 * Checks how hosts and addresses are written for the user, so that one that looks like another can
 * be told apart. Shown decides for a host between readable Unicode and its ASCII form (punycode,
 * "xn--"). Address does this for a whole QUrl and also keeps invisible or misleading characters
 * percent-encoded, and AddressText takes an address as text. The tables pair real words in many
 * scripts, which stay readable, with look-alikes, which don't.
 */
#include "core/browser/hostdisplay.h"
#include "support/core/warnings.h"

#include <QtTest>

class tst_HostDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void shown_data();
    void shown();
    void address_data();
    void address();
    void addressText_data();
    void addressText();
};

void tst_HostDisplay::shown_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << "www.example.com"
                           << "www.example.com";
    QTest::newRow("loopback") << "127.0.0.1"
                              << "127.0.0.1";
    QTest::newRow("IPv6") << "::1"
                          << "::1";
    // Every letter before ".com" is Cyrillic but looks Latin, so the ASCII form stays. The next
    // row starts from the Unicode form and must end at the same text.
    QTest::newRow("Cyrillic look-alike, ACE") << "xn--80ak6aa92e.com"
                                              << "xn--80ak6aa92e.com";
    QTest::newRow("Cyrillic look-alike, Unicode")
        << QStringLiteral("аррӏе.com") << "xn--80ak6aa92e.com";
    // The same label is readable under a Cyrillic or Russian domain, where such letters are to be
    // expected.
    QTest::newRow("Cyrillic look-alike under a Cyrillic domain")
        << QStringLiteral("аррӏе.рф") << QStringLiteral("аррӏе.рф");
    QTest::newRow("Cyrillic look-alike under .ru")
        << QStringLiteral("аррӏе.ru") << QStringLiteral("аррӏе.ru");
    // Cyrillic alone is no reason to encode: this word has letters that look like no Latin ones.
    QTest::newRow("Cyrillic word") << QStringLiteral("пример.com") << QStringLiteral("пример.com");
    QTest::newRow("Japanese") << QStringLiteral("日本語.jp") << QStringLiteral("日本語.jp");
    QTest::newRow("Japanese, ACE") << "xn--wgv71a119e.jp" << QStringLiteral("日本語.jp");
    // Kanji, kana and Latin together are normal in Japanese, so this mixture is allowed, as is
    // Korean with Latin.
    QTest::newRow("Japanese with kana and Latin")
        << QStringLiteral("ドメイン名例abc.jp") << QStringLiteral("ドメイン名例abc.jp");
    QTest::newRow("hiragana long vowel")
        << QStringLiteral("らーめん.jp") << QStringLiteral("らーめん.jp");
    QTest::newRow("Korean with Latin")
        << QStringLiteral("한국abc.kr") << QStringLiteral("한국abc.kr");
    QTest::newRow("German") << QStringLiteral("münchen.de") << QStringLiteral("münchen.de");
    QTest::newRow("Greek word") << QStringLiteral("παράδειγμα.gr")
                                << QStringLiteral("παράδειγμα.gr");
    // One Cyrillic letter among Latin ones is enough. In this and the later rows the expected text
    // comes from QUrl::toAce, which avoids punycode written by hand.
    QTest::newRow("mixed Cyrillic and Latin")
        << QStringLiteral("pаypal.com")
        << QString::fromLatin1(QUrl::toAce(QStringLiteral("pаypal.com")));
    QTest::newRow("mixed Greek and Latin")
        << QStringLiteral("gοogle.com")
        << QString::fromLatin1(QUrl::toAce(QStringLiteral("gοogle.com")));
    QTest::newRow("mixed Cyrillic and Japanese")
        << QStringLiteral("日本а.jp")
        << QString::fromLatin1(QUrl::toAce(QStringLiteral("日本а.jp")));
    // Greek letters only, yet the whole label could be read as Latin.
    QTest::newRow("Greek look-alike")
        << QStringLiteral("ορτ.com") << QString::fromLatin1(QUrl::toAce(QStringLiteral("ορτ.com")));
    // The dotless i belongs to the Latin script, so a check for mixed scripts alone would not
    // catch it.
    QTest::newRow("dotless i") << QStringLiteral("lınk.com")
                               << QString::fromLatin1(QUrl::toAce(QStringLiteral("lınk.com")));
    // U+30FC is fine after hiragana, as in "らーめん", but between Latin letters it can pass for a
    // dash.
    QTest::newRow("long vowel mark in Latin")
        << QStringLiteral("ab\u30fcc.com")
        << QString::fromLatin1(QUrl::toAce(QStringLiteral("ab\u30fcc.com")));
    // The middle dot is refused even between katakana letters.
    QTest::newRow("katakana middle dot")
        << QStringLiteral("ア\u30fbイ.jp")
        << QString::fromLatin1(QUrl::toAce(QStringLiteral("ア\u30fbイ.jp")));
    // The Japanese label would be shown on its own, but the host is written in one form
    // throughout.
    QTest::newRow("one bad label spoils the host")
        << QStringLiteral("日本語.аррӏе.com")
        << QString::fromLatin1(QUrl::toAce(QStringLiteral("日本語.аррӏе.com")));
}

void tst_HostDisplay::shown()
{
    QFETCH(QString, host);
    QFETCH(QString, shown);
    QCOMPARE(HostDisplay::Shown(host), shown);
    // A host already in its shown form must not change when it is passed in again.
    QCOMPARE(HostDisplay::Shown(shown), shown);
}

void tst_HostDisplay::address_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QUrl("http://a.test/x?y=1#z") << "http://a.test/x?y=1#z";
    QTest::newRow("look-alike") << QUrl("http://xn--80ak6aa92e.com/")
                                << "http://xn--80ak6aa92e.com/";
    QTest::newRow("look-alike typed in Unicode")
        << QUrl(QStringLiteral("http://аррӏе.com/")) << "http://xn--80ak6aa92e.com/";
    // Only the host is encoded; user, port and the Cyrillic path, query and fragment stay as they
    // are.
    QTest::newRow("look-alike with user, port and path")
        << QUrl(QStringLiteral("https://u@аррӏе.com:8443/пути?q=а#я"))
        << QStringLiteral("https://u@xn--80ak6aa92e.com:8443/пути?q=а#я");
    QTest::newRow("Japanese") << QUrl("http://xn--wgv71a119e.jp/")
                              << QStringLiteral("http://日本語.jp/");
    QTest::newRow("Japanese, no path")
        << QUrl(QStringLiteral("http://日本語.jp")) << QStringLiteral("http://日本語.jp");
    QTest::newRow("no host") << QUrl("about:blank") << "about:blank";
    // The blank stays encoded, so the address remains one unbroken piece of text.
    QTest::newRow("file, its blank encoded")
        << QUrl::fromLocalFile("/tmp/a b.htm") << "file:///tmp/a%20b.htm";
    // Escapes that spell ordinary letters are decoded for reading.
    QTest::newRow("Japanese path") << QUrl("http://a.test/%E6%97%A5%E6%9C%AC?q=%E8%AA%9E")
                                   << QStringLiteral("http://a.test/日本?q=語");
    const QString tail = QStringLiteral("https://bank.example.jp/login.html");
    // Shown as blanks, the two U+3000 would set the second address apart, as if it were the real
    // one. Each becomes its three UTF-8 bytes, %E3%80%80.
    QTest::newRow("ideographic spaces before a fake address")
        << QUrl(QStringLiteral("http://127.0.0.1:8765/\u3000\u3000") + tail)
        << "http://127.0.0.1:8765/%E3%80%80%E3%80%80" + tail;
    // The no-break space becomes %C2%A0 and the plain one %20; the rule holds after '?' and '#' as
    // well as in the path.
    QTest::newRow("blanks in query and fragment")
        << QUrl(QStringLiteral("http://a.test/?q=a\u00a0b#c d"))
        << "http://a.test/?q=a%C2%A0b#c%20d";
    // Decoded, the override would turn the rest around and make it read "exe.png".
    QTest::newRow("direction override")
        << QUrl(QStringLiteral("http://a.test/\u202egnp.exe")) << "http://a.test/%E2%80%AEgnp.exe";
    // These characters take up no visible room, so decoding them would hide that they are there.
    QTest::newRow("zero-width and soft hyphen")
        << QUrl("http://a.test/a%E2%80%8Bb%C2%ADc%EF%BB%BFd")
        << "http://a.test/a%E2%80%8Bb%C2%ADc%EF%BB%BFd";
    // Neither character counts as a space in Unicode, but both look blank, so a test for spaces
    // alone would miss them.
    QTest::newRow("Hangul filler and braille blank")
        << QUrl(QStringLiteral("http://a.test/\u3164\u2800")) << "http://a.test/%E3%85%A4%E2%A0%80";
    // A padlock in the text could be taken for the browser's own sign of a secure connection.
    QTest::newRow("padlock") << QUrl(QStringLiteral("http://a.test/\U0001F512"))
                             << "http://a.test/%F0%9F%94%92";
}

void tst_HostDisplay::address()
{
    QFETCH(QUrl, url);
    QFETCH(QString, text);
    QCOMPARE(HostDisplay::Address(url), text);
    // What is shown leads back to the same address.
    QCOMPARE(QUrl(HostDisplay::Address(url)), url);
}

void tst_HostDisplay::addressText_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "http://a.test/x?y=1"
                           << "http://a.test/x?y=1";
    // The first letter of the host is Cyrillic, which only the ASCII form reveals.
    QTest::newRow("one Cyrillic letter")
        << QStringLiteral("http://аpple.com/x") << "http://xn--pple-43d.com/x";
    QTest::newRow("whole-script look-alike")
        << QStringLiteral("http://аррӏе.com/") << "http://xn--80ak6aa92e.com/";
    QTest::newRow("punycode stays") << "http://xn--80ak6aa92e.com/"
                                    << "http://xn--80ak6aa92e.com/";
    QTest::newRow("two Cyrillic letters")
        << QStringLiteral("https://gооgle.com/") << "https://xn--ggle-55da.com/";
    // The part before '@' is a user name and password, though it reads like a host. It is dropped
    // here, whereas Address keeps the user.
    QTest::newRow("user in front of the host")
        << QStringLiteral("http://apple.com:pw@аpple.com/") << "http://xn--pple-43d.com/";
    QTest::newRow("Japanese") << QStringLiteral("http://日本語.jp/")
                              << QStringLiteral("http://日本語.jp/");
    // An address without a host comes back unchanged, and so does text that is no address at all,
    // as in the last row.
    QTest::newRow("mail") << "mailto:a@b.test"
                          << "mailto:a@b.test";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no address") << QStringLiteral("ページ 1") << QStringLiteral("ページ 1");
}

void tst_HostDisplay::addressText()
{
    QFETCH(QString, address);
    QFETCH(QString, text);
    QCOMPARE(HostDisplay::AddressText(address), text);
}

QTEST_APPLESS_MAIN(tst_HostDisplay)
#include "tst_hostdisplay.moc"
