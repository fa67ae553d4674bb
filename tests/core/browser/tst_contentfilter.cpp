#include "core/browser/contentfilter.h"
#include "support/core/warnings.h"

#include <QFile>
#include <QtTest>

using namespace FilterRule;

namespace {

// A small suffix list: "co.uk" and the wildcard under "ck" with its exception.
const QByteArray kSuffixes =
    "// list\ncom\norg\ntest\nuk\nco.uk\n*.ck\n!www.ck\n\xe5\x85\xac\xe5\x8f\xb8.test\n";

std::unique_ptr<ContentFilter> FilterOf(const QByteArray& rules)
{
    auto filter = std::make_unique<ContentFilter>(PublicSuffix(kSuffixes));
    filter->AddList(rules);
    filter->Finish();
    return filter;
}

bool Blocked(const ContentFilter& filter, const char* url, const char* page, unsigned type)
{
    return filter
        .Decide(filter.MakeRequest(QUrl(QString::fromLatin1(url)), QUrl(QString::fromLatin1(page)),
                                   type))
        .blocked;
}

} // namespace

class tst_ContentFilter : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void network_data();
    void network();
    void decidingRule();
    void skippedAreCounted();
    void registrableDomain_data();
    void registrableDomain();
    void hiding_data();
    void hiding();
    void waitingForKeys_data();
    void waitingForKeys();
    void pageExceptions();
    void systemLists();
};

void tst_ContentFilter::network_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("page");
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<bool>("blocked");
    const QString page = QStringLiteral("https://site.test/");
    const unsigned script = kScript;
    const unsigned image = kImage;

    QTest::newRow("host anchor") << QByteArray("||ads.test^") << "https://ads.test/a.js" << page
                                 << script << true;
    QTest::newRow("host anchor, subdomain")
        << QByteArray("||ads.test^") << "https://x.ads.test/a.js" << page << script << true;
    QTest::newRow("host anchor, not inside a label")
        << QByteArray("||ads.test^") << "https://badads.test/a.js" << page << script << false;
    QTest::newRow("host anchor, longer host")
        << QByteArray("||ads.test^") << "https://ads.test.example/" << page << script << false;
    QTest::newRow("host anchor, not in the path")
        << QByteArray("||ads.test^") << "https://cdn.test/ads.test/x" << page << script << false;
    QTest::newRow("separator at the end")
        << QByteArray("||ads.test^") << "https://ads.test" << page << script << true;
    QTest::newRow("separator, port")
        << QByteArray("||ads.test^") << "https://ads.test:8080/" << page << script << true;
    QTest::newRow("substring") << QByteArray("/banner/*") << "https://cdn.test/img/banner/1.png"
                               << page << image << true;
    QTest::newRow("substring, absent")
        << QByteArray("/banner/*") << "https://cdn.test/banners/1" << page << image << false;
    QTest::newRow("case folded") << QByteArray("/Banner/") << "https://cdn.test/BANNER/1" << page
                                 << image << true;
    QTest::newRow("match-case") << QByteArray("/Banner/$match-case") << "https://cdn.test/banner/1"
                                << page << image << false;
    QTest::newRow("wildcard") << QByteArray("/ad*.gif") << "https://cdn.test/adverts/x.gif" << page
                              << image << true;
    QTest::newRow("wildcard, order")
        << QByteArray("/ad*.gif") << "https://cdn.test/x.gif?/ad" << page << image << false;
    QTest::newRow("separator in the middle")
        << QByteArray("^ad^") << "https://cdn.test/ad?x=1" << page << image << true;
    QTest::newRow("separator is no letter")
        << QByteArray("^ad^") << "https://cdn.test/ad-x/" << page << image << false;
    QTest::newRow("start anchor") << QByteArray("|https://cdn.test/") << "https://cdn.test/a.js"
                                  << page << script << true;
    QTest::newRow("start anchor, elsewhere")
        << QByteArray("|cdn.test/") << "https://cdn.test/a.js" << page << script << false;
    QTest::newRow("end anchor") << QByteArray(".js|") << "https://cdn.test/a.js" << page << script
                                << true;
    QTest::newRow("end anchor, more after")
        << QByteArray(".js|") << "https://cdn.test/a.js?x" << page << script << false;
    QTest::newRow("exception") << QByteArray("||ads.test^\n@@||ads.test/ok/")
                               << "https://ads.test/ok/a.js" << page << script << false;
    QTest::newRow("exception elsewhere") << QByteArray("||ads.test^\n@@||ads.test/ok/")
                                         << "https://ads.test/no/a.js" << page << script << true;
    QTest::newRow("important beats exception") << QByteArray("||ads.test^$important\n@@||ads.test^")
                                               << "https://ads.test/a.js" << page << script << true;
    QTest::newRow("third-party, foreign") << QByteArray("||ads.test^$third-party")
                                          << "https://ads.test/a.js" << page << script << true;
    QTest::newRow("third-party, own site")
        << QByteArray("||ads.test^$third-party") << "https://cdn.ads.test/a.js"
        << "https://www.ads.test/" << script << false;
    QTest::newRow("first-party only") << QByteArray("||ads.test^$~third-party")
                                      << "https://ads.test/a.js" << page << script << false;
    QTest::newRow("third-party by public suffix")
        << QByteArray("/t.js$third-party") << "https://a.co.uk/t.js"
        << "https://b.co.uk/" << script << true;
    QTest::newRow("same registrable domain under co.uk")
        << QByteArray("/t.js$third-party") << "https://x.a.co.uk/t.js"
        << "https://a.co.uk/" << script << false;
    QTest::newRow("type named") << QByteArray("/t.js$script") << "https://cdn.test/t.js" << page
                                << script << true;
    QTest::newRow("type not named")
        << QByteArray("/t.js$script") << "https://cdn.test/t.js" << page << image << false;
    QTest::newRow("type excluded")
        << QByteArray("/t.js$~script") << "https://cdn.test/t.js" << page << script << false;
    QTest::newRow("type excluded, other")
        << QByteArray("/t.js$~script") << "https://cdn.test/t.js" << page << image << true;
    QTest::newRow("no type: not the page itself")
        << QByteArray("||ads.test^") << "https://ads.test/" << page << unsigned(kDocument) << false;
    QTest::newRow("document named") << QByteArray("||ads.test^$document") << "https://ads.test/"
                                    << page << unsigned(kDocument) << true;
    QTest::newRow("popup only") << QByteArray("||ads.test^$popup") << "https://ads.test/a.js"
                                << page << script << false;
    QTest::newRow("domain") << QByteArray("/t.js$domain=site.test") << "https://cdn.test/t.js"
                            << "https://www.site.test/" << script << true;
    QTest::newRow("domain, other page")
        << QByteArray("/t.js$domain=site.test") << "https://cdn.test/t.js"
        << "https://other.test/" << script << false;
    QTest::newRow("domain excluded")
        << QByteArray("/t.js$domain=~site.test") << "https://cdn.test/t.js"
        << "https://a.site.test/" << script << false;
    QTest::newRow("domain excluded, other")
        << QByteArray("/t.js$domain=~site.test") << "https://cdn.test/t.js"
        << "https://b.test/" << script << true;
    QTest::newRow("domain entity") << QByteArray("/t.js$domain=shop.*") << "https://cdn.test/t.js"
                                   << "https://shop.co.uk/" << script << true;
    QTest::newRow("domain without pattern") << QByteArray("$script,domain=site.test")
                                            << "https://cdn.test/x.js" << page << script << true;
    QTest::newRow("slashes make a regular expression")
        << QByteArray("/banner/") << "https://cdn.test/xbannerx" << page << image << true;
    QTest::newRow("regex") << QByteArray("/^https?:\\/\\/[0-9]+\\.test\\/ad/")
                           << "https://123.test/ad.js" << page << script << true;
    QTest::newRow("regex, no match") << QByteArray("/^https?:\\/\\/[0-9]+\\.test\\/ad/")
                                     << "https://x123.test/ad.js" << page << script << false;
    QTest::newRow("regex with options") << QByteArray("/\\/[0-9a-f]{4}\\/go\\.js/$script")
                                        << "https://a.test/beef/go.js" << page << script << true;
    QTest::newRow("badfilter cancels")
        << QByteArray("||ads.test^$third-party\n||ads.test^$third-party,badfilter")
        << "https://ads.test/a.js" << page << script << false;
    QTest::newRow("unreadable option skipped, not guessed")
        << QByteArray("||ads.test^$redirect=noop.js") << "https://ads.test/a.js" << page << script
        << false;
    QTest::newRow("comment") << QByteArray("! ||ads.test^") << "https://ads.test/a.js" << page
                             << script << false;
    QTest::newRow("hiding rule blocks nothing")
        << QByteArray("ads.test##.ad") << "https://ads.test/a.js" << page << script << false;
}

void tst_ContentFilter::network()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, url);
    QFETCH(QString, page);
    QFETCH(unsigned, type);
    QFETCH(bool, blocked);
    const auto filter = FilterOf(rules);
    QCOMPARE(Blocked(*filter, url.toLatin1().constData(), page.toLatin1().constData(), type),
             blocked);
}

void tst_ContentFilter::decidingRule()
{
    const auto filter = FilterOf("||ads.test^\n@@||ads.test/ok/$script\n");
    ContentFilter::Decision blocked =
        filter->Decide(filter->MakeRequest("https://ads.test/a.js", "https://site.test/", kScript));
    QVERIFY(blocked.blocked);
    QCOMPARE(QString::fromStdString(std::string(blocked.rule)), QStringLiteral("||ads.test^"));
    ContentFilter::Decision excepted = filter->Decide(
        filter->MakeRequest("https://ads.test/ok/a.js", "https://site.test/", kScript));
    QVERIFY(!excepted.blocked);
    QCOMPARE(QString::fromStdString(std::string(excepted.rule)),
             QStringLiteral("@@||ads.test/ok/$script"));
    ContentFilter::Decision none =
        filter->Decide(filter->MakeRequest("https://cdn.test/a.js", "https://site.test/", kScript));
    QVERIFY(!none.blocked);
    QVERIFY(none.rule.empty());
}

void tst_ContentFilter::skippedAreCounted()
{
    const auto filter = FilterOf("[Adblock Plus 2.0]\n"
                                 "! comment\n"
                                 "\n"
                                 "||a.test^\n"
                                 "||b.test^$csp=script-src 'none'\n"
                                 "||c.test^$unknown-option\n"
                                 "site.test#?#div:-abp-has(.ad)\n"
                                 "site.test##div:has-text(Sponsored)\n"
                                 "site.test##+js(set, x, 1)\n"
                                 "##.ad\n"
                                 "/[unclosed/\n"
                                 "||d.test^$domain=/regex/\n");
    const ContentFilter::Counts& counts = filter->counts();
    QCOMPARE(counts.network, 1);
    QCOMPARE(counts.hiding, 1);
    QCOMPARE(counts.skipped, 7);
    QCOMPARE(counts.skippedBy.at("option with another effect"), 1);
    QCOMPARE(counts.skippedBy.at("unknown option"), 1);
    QCOMPARE(counts.skippedBy.at("extended hiding"), 1);
    QCOMPARE(counts.skippedBy.at("procedural selector"), 1);
    QCOMPARE(counts.skippedBy.at("script or content filter"), 1);
    QCOMPARE(counts.skippedBy.at("regular expression"), 1);
    QCOMPARE(counts.skippedBy.at("domain option"), 1);
    QVERIFY(!Blocked(*filter, "https://b.test/", "https://site.test/", kScript));
    QVERIFY(!Blocked(*filter, "https://c.test/", "https://site.test/", kScript));
}

void tst_ContentFilter::registrableDomain_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("domain");
    QTest::newRow("plain") << "www.example.com"
                           << "example.com";
    QTest::newRow("itself") << "example.com"
                            << "example.com";
    QTest::newRow("two-label suffix") << "a.b.example.co.uk"
                                      << "example.co.uk";
    QTest::newRow("suffix alone") << "co.uk"
                                  << "co.uk";
    QTest::newRow("wildcard") << "a.b.foo.ck"
                              << "b.foo.ck";
    QTest::newRow("wildcard exception") << "a.www.ck"
                                        << "www.ck";
    QTest::newRow("unknown suffix") << "a.b.example"
                                    << "b.example";
    QTest::newRow("address") << "127.0.0.1"
                             << "127.0.0.1";
    // A suffix the list writes in Unicode, as hosts come: in punycode.
    QTest::newRow("international suffix") << "a.b.xn--55qx5d.test"
                                          << "b.xn--55qx5d.test";
    QTest::newRow("single label") << "localhost"
                                  << "localhost";
}

void tst_ContentFilter::registrableDomain()
{
    QFETCH(QString, host);
    QFETCH(QString, domain);
    const PublicSuffix suffixes(kSuffixes);
    const std::string text = host.toStdString();
    QCOMPARE(QString::fromStdString(std::string(suffixes.RegistrableDomain(text))), domain);
}

void tst_ContentFilter::hiding_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("generic") << QByteArray("##.ad\n") << "https://site.test/" << QStringList{".ad"}
                             << QStringList{};
    QTest::newRow("for its site and below")
        << QByteArray("site.test##.promo\n") << "https://www.site.test/" << QStringList{".promo"}
        << QStringList{};
    QTest::newRow("not for another site")
        << QByteArray("site.test##.promo\n") << "https://other.test/" << QStringList{}
        << QStringList{".promo"};
    QTest::newRow("site exception") << QByteArray("##.ad\nsite.test#@#.ad\n")
                                    << "https://site.test/" << QStringList{} << QStringList{".ad"};
    QTest::newRow("site exception, other site")
        << QByteArray("##.ad\nsite.test#@#.ad\n") << "https://other.test/" << QStringList{".ad"}
        << QStringList{};
    QTest::newRow("everywhere but") << QByteArray("~site.test##.ad\n") << "https://site.test/"
                                    << QStringList{} << QStringList{".ad"};
    QTest::newRow("everywhere but, elsewhere")
        << QByteArray("~site.test##.ad\n") << "https://b.test/" << QStringList{".ad"}
        << QStringList{};
    QTest::newRow("site with an exception below")
        << QByteArray("site.test,~shop.site.test##.ad\n") << "https://shop.site.test/"
        << QStringList{} << QStringList{".ad"};
    QTest::newRow("generichide keeps the site's own")
        << QByteArray("##.ad\nsite.test##.promo\n@@||site.test^$generichide\n")
        << "https://site.test/" << QStringList{".promo"} << QStringList{".ad"};
    QTest::newRow("elemhide hides nothing")
        << QByteArray("##.ad\nsite.test##.promo\n@@||site.test^$elemhide\n") << "https://site.test/"
        << QStringList{} << QStringList{".ad", ".promo"};
    QTest::newRow("pseudo-class alone")
        << QByteArray("##.ad\n##div:has(> .sponsored)\n") << "https://site.test/"
        << QStringList{".ad{display:none!important}",
                       "div:has(> .sponsored){display:none!important}"}
        << QStringList{};
}

void tst_ContentFilter::hiding()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, page);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, shown);
    const auto filter = FilterOf(rules);
    const QString css = QString::fromStdString(filter->HidingCss(QUrl(page)));
    for (const QString& selector : hidden)
        QVERIFY2(css.contains(selector), qPrintable(css));
    for (const QString& selector : shown)
        QVERIFY2(!css.contains(selector), qPrintable(css));
}

void tst_ContentFilter::waitingForKeys_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("key");
    // What waits for the key; empty: the rule is in the sheet from the start.
    QTest::addColumn<QStringList>("waiting");
    QTest::addColumn<QString>("always");
    const QByteArray several = "##.ad\n##.Ad-Box\n###ad\n##.ad .inner\n##.ad.wide\n"
                               "##.ad:not(.x)\n##.ad > p\n##.ad[title]\n";
    QTest::newRow("class") << several << ".ad"
                           << QStringList{".ad",         ".ad .inner", ".ad.wide",
                                          ".ad:not(.x)", ".ad > p",    ".ad[title]"}
                           << QString();
    QTest::newRow("id") << several << "#ad" << QStringList{"#ad"} << QString();
    QTest::newRow("case as written") << several << ".Ad-Box" << QStringList{".Ad-Box"} << QString();
    QTest::newRow("other case") << several << ".ad-box" << QStringList{} << QString();
    QTest::newRow("not ascii") << QByteArray("##.広告\n") << ".広告" << QStringList{".広告"}
                               << QString();
    QTest::newRow("tag first") << QByteArray("##div.ad\n") << ".ad" << QStringList{} << "div.ad";
    QTest::newRow("attribute") << QByteArray("##[id^=\"ad-\"]\n") << "#ad-1" << QStringList{}
                               << "[id^=\"ad-\"]";
    QTest::newRow("list") << QByteArray("##.ad, .promo\n") << ".ad" << QStringList{}
                          << ".ad, .promo";
    QTest::newRow("site's own") << QByteArray("site.test##.ad\n") << ".ad" << QStringList{}
                                << ".ad";
    QTest::newRow("site exception")
        << QByteArray("##.ad\n##.promo\nsite.test#@#.ad\n") << ".ad" << QStringList{} << QString();
    QTest::newRow("site exception keeps the others")
        << QByteArray("##.ad\n##.promo\nsite.test#@#.ad\n") << ".promo" << QStringList{".promo"}
        << QString();
}

void tst_ContentFilter::waitingForKeys()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, key);
    QFETCH(QStringList, waiting);
    QFETCH(QString, always);
    const auto filter = FilterOf(rules);
    const ContentFilter::HidingSheet sheet = filter->HidingFor(QUrl("https://site.test/"));
    QStringList found;
    for (const std::string& selector : ContentFilter::KeyedSelectors(sheet, key.toStdString()))
        found << QString::fromStdString(selector);
    found.sort();
    waiting.sort();
    QCOMPARE(found, waiting);
    const QString css = QString::fromStdString(sheet.css);
    if (always.isEmpty())
        QVERIFY2(css.isEmpty(), qPrintable(css));
    else
        QVERIFY2(css.contains(always + QStringLiteral("{display:none!important}")),
                 qPrintable(css));
    // Together they are the whole sheet.
    const QString whole = QString::fromStdString(filter->HidingCss(QUrl("https://site.test/")));
    for (const QString& selector : waiting)
        QVERIFY2(whole.contains(selector), qPrintable(whole));
}

void tst_ContentFilter::pageExceptions()
{
    const auto filter = FilterOf("||ads.test^\n@@||site.test^$document\n");
    QVERIFY(filter->PageExempt(QUrl("https://www.site.test/a")));
    QVERIFY(!filter->PageExempt(QUrl("https://other.test/")));
    QVERIFY(filter->HidingCss(QUrl("https://site.test/")).empty());
}

// The lists as the system has them: they load, and well-known addresses of
// their kind are decided as the lists mean.
void tst_ContentFilter::systemLists()
{
    PublicSuffix suffixes;
    QVERIFY(suffixes.Load(PublicSuffix::SystemListPath()));
    ContentFilter filter(std::move(suffixes));
    for (const QString& path : ContentFilter::SystemListPaths()) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        filter.AddList(file.readAll());
    }
    filter.Finish();
    const ContentFilter::Counts& counts = filter.counts();
    QVERIFY2(counts.network > 50000, qPrintable(QString::number(counts.network)));
    QVERIFY2(counts.hiding > 10000, qPrintable(QString::number(counts.hiding)));
    // What is skipped stays a small part of the lists.
    QVERIFY2(counts.skipped < (counts.network + counts.hiding) / 100,
             qPrintable(QString::number(counts.skipped)));
    const char* page = "https://news.example/article";
    QVERIFY(Blocked(filter, "https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js", page,
                    kScript));
    QVERIFY(Blocked(filter, "https://www.google-analytics.com/analytics.js", page, kScript));
    QVERIFY(!Blocked(filter, "https://news.example/static/app.js", page, kScript));
    QVERIFY(!Blocked(filter, "https://news.example/images/photo.jpg", page, kImage));
    QVERIFY(!filter.HidingCss(QUrl(QString::fromLatin1(page))).empty());
}

QTEST_APPLESS_MAIN(tst_ContentFilter)
#include "tst_contentfilter.moc"
