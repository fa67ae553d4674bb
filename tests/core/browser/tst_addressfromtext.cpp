/*
 * Checks how typed or pasted text becomes an address, and what is shown when it does not.
 * FromUserText either returns a normalised URL or an empty QUrl, which the rows use as the sign of
 * refusal. Around it stand the length limit, the removal of leading script schemes by
 * WithoutScript, and the message InvalidAddressText builds from refused text. The tests call
 * static functions and share no state, so their order does not matter.
 */
#include "core/browser/addressrules.h"
#include "support/core/warnings.h"

#include <QtTest>

class AddressFromTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and again before each data row.
    void init() { FailOnUnexpectedWarnings(); }
    void turnsTextIntoAnAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("web address") << "http://a.test/x?y=1#z" << QUrl("http://a.test/x?y=1#z");
        QTest::newRow("blanks around") << "  https://a.test/  " << QUrl("https://a.test/");
        QTest::newRow("no scheme") << "a.test/page" << QUrl("http://a.test/page");
        // An encoded and a plain blank must lead to the same local file, so file: text may come in
        // either form.
        QTest::newRow("file: address")
            << "file:///home/u/a%20b.htm" << QUrl::fromLocalFile("/home/u/a b.htm");
        QTest::newRow("file: address, blank")
            << "file:///home/u/a b.htm" << QUrl::fromLocalFile("/home/u/a b.htm");
        QTest::newRow("plain path") << "/home/u/a b.htm" << QUrl::fromLocalFile("/home/u/a b.htm");
        // A plain path is taken literally: "#" starts no fragment and "%" no escape, so both
        // remain part of the file name.
        QTest::newRow("plain path, hash and percent")
            << "/home/u/#1 100%.htm" << QUrl::fromLocalFile("/home/u/#1 100%.htm");
        QTest::newRow("Japanese path")
            << "/home/u/ページ.htm" << QUrl::fromLocalFile("/home/u/ページ.htm");
        QTest::newRow("about page") << "about:blank" << QUrl("about:blank");
        QTest::newRow("view-source of a web page")
            << "view-source:http://a.test/x" << QUrl("view-source:http://a.test/x");
        // The part behind view-source: goes through the same completion as an address typed alone:
        // a missing scheme becomes http, and a plain path becomes an encoded file: URL.
        QTest::newRow("view-source without a scheme")
            << "view-source:a.test/x" << QUrl("view-source:http://a.test/x");
        QTest::newRow("view-source of a file")
            << "view-source:/home/u/a b.htm" << QUrl("view-source:file:///home/u/a%20b.htm");
        QTest::newRow("view-source in capitals")
            << "VIEW-SOURCE:http://a.test/" << QUrl("view-source:http://a.test/");
        QTest::newRow("typed data:")
            << "data:text/html,<b>hi</b>" << QUrl("data:text/html,%3Cb%3Ehi%3C/b%3E");
        // From here on the text is refused. An empty QUrl is expected rather than a partly parsed
        // one, since the comparison is with QUrl().
        QTest::newRow("view-source of nothing") << "view-source:" << QUrl();
        // The prefix may be used once only; a nested one is refused even though the innermost
        // address is good.
        QTest::newRow("view-source of view-source")
            << "view-source:view-source:http://a.test/" << QUrl();
        QTest::newRow("view-source of a broken address") << "view-source:http://" << QUrl();
        // Of the about: pages, about:blank passes above while this one does not, so the scheme
        // alone decides nothing.
        QTest::newRow("other about: page") << "about:settings" << QUrl();
        QTest::newRow("empty") << "" << QUrl();
        QTest::newRow("blanks only") << "   " << QUrl();
        QTest::newRow("broken host") << "http://[::1" << QUrl();
        // Ports end at 65535.
        QTest::newRow("port out of range") << "http://127.0.0.1:99999999/" << QUrl();
        QTest::newRow("scheme only") << "http://" << QUrl();
        QTest::newRow("blank in a host") << "a b.htm" << QUrl();
        QTest::newRow("percent signs") << "%%%" << QUrl();
        // The engine's own pages, which debug, crash or hang it.
        for (const char* page :
             {"chrome://gpu", "chrome://net-internals", "chrome://crash", "chrome://kill",
              "chrome://hang", "chrome://inducebrowsercrashforrealz", "CHROME://crash",
              " chrome://kill ", "chrome:crash", "chrome-devtools://devtools/inspector.html",
              "devtools://devtools/bundled/inspector.html", "chrome-error://chromewebdata/",
              "view-source:chrome://gpu"})
            QTest::addRow("engine page %s", page) << page << QUrl();
    }
    void turnsTextIntoAnAddress()
    {
        QFETCH(QString, text);
        QFETCH(QUrl, url);
        QCOMPARE(AddressRules::FromUserText(text), url);
    }

    void longestAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // These 15 characters count towards the limit, so the fill is kMaxLength - 15 for an
        // address that just passes. The last row types fewer characters than the limit, but each
        // U+3042 becomes %E3%81%82, nine characters for one, which takes the encoded address past
        // it.
        const QString start = QStringLiteral("http://a.test/?");
        QTest::newRow("100,000 characters") << start + QString(100000, u'a') << true;
        QTest::newRow("at the limit")
            << start + QString(AddressRules::kMaxLength - start.size(), u'a') << true;
        QTest::newRow("one beyond")
            << start + QString(AddressRules::kMaxLength - start.size() + 1, u'a') << false;
        // The limit is on the address as the engine gets it.
        QTest::newRow("beyond once encoded")
            << start + QString(AddressRules::kMaxLength / 2, QChar(0x3042)) << false;
    }
    void longestAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const QUrl url = AddressRules::FromUserText(text);
        QCOMPARE(url.isValid(), valid);
        // Equal sizes show that a long address is kept whole and not cut to fit. This works
        // because the accepted rows hold only characters that need no encoding.
        if (valid)
            QCOMPARE(url.toString().size(), text.size());
    }

    void pastedScriptDropped_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("address") << "http://a.test/"
                                 << "http://a.test/";
        // Blanks are dropped only together with a script scheme behind them; otherwise the pasted
        // text comes back unchanged.
        QTest::newRow("blanks of an address kept") << "  a.test "
                                                   << "  a.test ";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "alert(1)";
        QTest::newRow("upper case") << "JAVASCRIPT:alert(1)"
                                    << "alert(1)";
        // The \x01 escape ends at the "j", which is no hex digit. A letter from a to f in that
        // place would be read as part of the escape.
        QTest::newRow("blanks and controls before") << " \t\n\x01javascript:x"
                                                    << "x";
        // Removal repeats until no script scheme leads the text, including one behind a blank. A
        // single pass would leave a working javascript: address.
        QTest::newRow("repeated") << "javascript:javascript: javascript:x"
                                  << "x";
        // Only a leading scheme counts; the same word further in is ordinary text.
        QTest::newRow("inside") << "a javascript:x"
                                << "a javascript:x";
        QTest::newRow("only the scheme") << "javascript:"
                                         << "";
        QTest::newRow("other scheme") << "vbscript:x"
                                      << "vbscript:x";
    }
    void pastedScriptDropped()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QCOMPARE(AddressRules::WithoutScript(pasted), kept);
    }

    void invalidAddressTextShowsTheStart()
    {
        // Short text appears in full behind the message, without an ellipsis.
        QCOMPARE(AddressRules::InvalidAddressText(QStringLiteral("http://")),
                 QStringLiteral("ｱﾄﾞﾚｽが正しくありません: http://"));
        // Text of the greatest accepted length must still give a short message: under 300
        // characters with the wording included, and ending in U+2026 to show the cut.
        const QString shown =
            AddressRules::InvalidAddressText(QString(AddressRules::kMaxLength, u'a'));
        QVERIFY(shown.size() < 300);
        QVERIFY(shown.endsWith(QChar(0x2026)));
    }
};

// No application object is created; the tests need only string and URL handling, without an event
// loop.
QTEST_APPLESS_MAIN(AddressFromTextTest)
#include "tst_addressfromtext.moc"
