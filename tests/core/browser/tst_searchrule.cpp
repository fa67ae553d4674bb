/*
 * Checks how typed text becomes either an address to open or a search, and how a search becomes an
 * address. SearchRule::IsSearch makes the first decision. SearchEngines then supplies the known
 * engines, fills the words into an engine's query address and judges addresses the user enters for
 * an engine of their own. The last test looks at the engine that comes from the build's own search
 * page.
 */
#include "core/browser/searchengines.h"
#include "core/browser/searchrule.h"
#include "core/buildinfo.h"
#include "support/core/warnings.h"

#include <QtTest>

class SearchRuleTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }

    void addressOrSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("search");
        // Searches: blanks, or one word without a dot, scheme or port.
        QTest::newRow("one word") << "天気" << true;
        QTest::newRow("two words") << "東京 天気" << true;
        // The blank here is U+3000, which Japanese input methods type, so a test for the ASCII
        // space alone would miss it.
        QTest::newRow("ideographic space") << "東京　天気" << true;
        QTest::newRow("latin word") << "weather" << true;
        QTest::newRow("question") << "what is example.org" << true;
        // A dot makes a domain only with something on both sides of it; this row and the next have
        // it at an edge.
        QTest::newRow("dot at the end") << "天気." << true;
        QTest::newRow("dot at the start") << ".bashrc" << true;
        QTest::newRow("word with a path") << "foo/bar" << true;
        QTest::newRow("blanks around") << "  天気  " << true;
        // The blank outweighs the dotted name: one word that looks like a host does not make the
        // whole text an address.
        QTest::newRow("address and words") << "example.org 天気" << true;
        // Addresses.
        QTest::newRow("host and port") << "localhost:8000" << false;
        QTest::newRow("blank after a port") << "localhost:8000/a?b=c d" << true;
        QTest::newRow("name and port") << "intranet:8080/a" << false;
        // The one bare word that counts as a host; the next row shows that its case does not
        // matter and that a path may follow.
        QTest::newRow("localhost") << "localhost" << false;
        QTest::newRow("localhost path") << "LOCALHOST/x" << false;
        QTest::newRow("domain") << "example.org" << false;
        QTest::newRow("domain path") << "example.org/a/b.htm?q=1#x" << false;
        QTest::newRow("japanese domain") << "日本語.jp" << false;
        QTest::newRow("ipv4") << "192.168.0.1" << false;
        QTest::newRow("ipv4 port") << "127.0.0.1:8080" << false;
        QTest::newRow("ipv6") << "[::1]:8000" << false;
        QTest::newRow("http") << "http://天気/" << false;
        QTest::newRow("scheme with blanks") << "https://a.test/a b" << false;
        QTest::newRow("file address") << "file:///tmp/a.htm" << false;
        QTest::newRow("file bare") << "file:/tmp/a b.htm" << false;
        // Paths that start with / or ~ are addresses even with blanks in them, unlike "foo/bar"
        // above.
        QTest::newRow("absolute path") << "/home/u/my page.htm" << false;
        QTest::newRow("home path") << "~/a.htm" << false;
        QTest::newRow("view-source") << "view-source:http://a.test/" << false;
        QTest::newRow("view-source bare") << "VIEW-SOURCE:example.org" << false;
        QTest::newRow("about") << "about:blank" << false;
        QTest::newRow("data") << "data:text/html,<b>x y</b>" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("mailto") << "mailto:a@example.org" << false;
        // Nothing typed is not a search, so no engine is asked for an empty query.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
    }
    void addressOrSearch()
    {
        QFETCH(QString, text);
        QFETCH(bool, search);
        QCOMPARE(SearchRule::IsSearch(text), search);
    }

    void queries_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("start");
        // The words are sent as percent-encoded UTF-8. The blank becomes %20, & becomes %26 and +
        // becomes %2B; left bare, & would start a new parameter and + could be read as a blank.
        QTest::newRow("duckduckgo") << "duckduckgo"
                                    << "https://duckduckgo.com/?q=%E5%A4%A9%E6%B0%97%20%26%2B"
                                    << "https://duckduckgo.com/";
        QTest::newRow("google") << "google"
                                << "https://www.google.com/search?q=%E5%A4%A9%E6%B0%97%20%26%2B"
                                << "https://www.google.com/";
        QTest::newRow("bing") << "bing"
                              << "https://www.bing.com/search?q=%E5%A4%A9%E6%B0%97%20%26%2B"
                              << "https://www.bing.com/";
        // The start page is on another host than the query address, so one can't be derived from
        // the other.
        QTest::newRow("yahoo japan")
            << "yahoojapan"
            << "https://search.yahoo.co.jp/search?p=%E5%A4%A9%E6%B0%97%20%26%2B"
            << "https://www.yahoo.co.jp/";
    }
    void queries()
    {
        QFETCH(QString, key);
        QFETCH(QString, query);
        QFETCH(QString, start);
        // Looks the engine up by key rather than by position, so the order of Choices() is free to
        // change.
        for (const SearchEngines::Engine& engine : SearchEngines::Choices()) {
            if (engine.key != key)
                continue;
            QCOMPARE(SearchEngines::QueryFor(engine, QStringLiteral("天気 &+")), query);
            QCOMPARE(engine.startPage, start);
            return;
        }
        // Reached only when no key matched; without it a renamed or removed engine would pass
        // unnoticed.
        QFAIL("no such engine");
    }

    void customAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("usable");
        QTest::newRow("query") << "https://s.test/?q=%s" << true;
        QTest::newRow("path") << "http://127.0.0.1:8000/find/%s" << true;
        // Without %s there is no place for the words to go.
        QTest::newRow("no %s") << "https://s.test/?q=" << false;
        // Having %s is not enough: this row and the next carry it and are refused for their
        // scheme, the last one for its empty host.
        QTest::newRow("script") << "javascript:go('%s')" << false;
        QTest::newRow("file") << "file:///tmp/%s" << false;
        QTest::newRow("no host") << "http:///%s" << false;
    }
    void customAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, usable);
        QCOMPARE(SearchEngines::IsUsableCustomAddress(address), usable);
    }

    // The build's page: a known engine's host is searched as that engine.
    void buildEngine()
    {
        const SearchEngines::Engine engine = SearchEngines::BuildEngine();
        // The empty key tells the build's engine apart from the choices, which are found by a key.
        QCOMPARE(engine.key, QString());
        QCOMPARE(engine.startPage, QString::fromUtf8(BuildInfo::kSearchPage));
        QVERIFY(engine.queryAddress.contains(QLatin1String("%s")));
        // The derived query address has to meet the same rule as one typed by the user.
        QVERIFY(SearchEngines::IsUsableCustomAddress(engine.queryAddress));
    }
};

QTEST_MAIN(SearchRuleTest)
#include "tst_searchrule.moc"
