/*
 * Builds engine records from three sources: the build's search page, a fixed table and the user's
 * settings. Chosen() picks one by its stored key and falls back to BuildEngine() whenever the
 * settings give nothing usable. QueryFor() then puts the encoded text into the record's query
 * address. The placeholder %s is not valid percent-encoding, so code that passes such an address
 * through QUrl has to replace or restore it.
 */
#include "core/browser/searchengines.h"

#include "core/buildinfo.h"
#include "core/platform/settings.h"

#include <QUrl>
#include <QUrlQuery>

namespace SearchEngines {

namespace {

struct KnownEngine
{
    const char* key;
    const char* name;
    const char* startPage;
    const char* queryAddress;
};

// The keys are matched against the lower-cased setting, so they must be in lower case and, once
// stored by users, stay as they are.
const KnownEngine kKnown[] = {
    {"duckduckgo", "DuckDuckGo", "https://duckduckgo.com/", "https://duckduckgo.com/?q=%s"},
    {"google", "Google", "https://www.google.com/", "https://www.google.com/search?q=%s"},
    {"bing", "Bing", "https://www.bing.com/", "https://www.bing.com/search?q=%s"},
    {"yahoojapan", "Yahoo! JAPAN", "https://www.yahoo.co.jp/",
     "https://search.yahoo.co.jp/search?p=%s"},
};

Engine FromKnown(const KnownEngine& known)
{
    return {QString::fromLatin1(known.key), QString::fromUtf8(known.name),
            QString::fromLatin1(known.startPage), QString::fromLatin1(known.queryAddress)};
}

// "www.google.co.jp" and "google.com" both belong to the engine "google".
bool SameSite(const QString& a, const QString& b)
{
    auto site = [](QString host) {
        host = host.toLower();
        if (host.startsWith(QLatin1String("www.")))
            host.remove(0, 4);
        return host.section(u'.', 0, 0);
    };
    return !a.isEmpty() && site(a) == site(b);
}

} // namespace

Engine BuildEngine()
{
    const QString page = QString::fromUtf8(BuildInfo::kSearchPage);
    Engine engine{QString(), QString(), page, QString()};
    const QUrl url(page);
    engine.name = QStringLiteral("標準 (%1)").arg(url.host().isEmpty() ? page : url.host());
    // A page that already holds the placeholder is a query address itself; only its start page has
    // to be derived.
    if (page.contains(QLatin1String("%s"))) {
        engine.queryAddress = page;
        engine.startPage = StartPageOf(page);
        return engine;
    }
    for (const KnownEngine& known : kKnown) {
        const QUrl start(QString::fromLatin1(known.startPage));
        if (!SameSite(url.host(), start.host()))
            continue;
        // google.co.jp is searched on its own host; Yahoo! JAPAN searches
        // on a host of its own.
        QUrl query(QString::fromLatin1(known.queryAddress));
        // Hosts are compared within the table entry: where search and start page share one, the
        // build's host takes its place; a separate search host is kept.
        if (query.host() == start.host())
            query.setHost(url.host());
        // QUrl stores the lone percent sign as "%25", so the placeholder is put back after
        // encoding.
        engine.queryAddress =
            query.toString(QUrl::FullyEncoded).replace(QLatin1String("%25s"), QLatin1String("%s"));
        return engine;
    }
    QUrl query = url;
    QUrlQuery items(url);
    items.removeAllQueryItems(QStringLiteral("q"));
    query.setQuery(items);
    QString address = query.toString(QUrl::FullyEncoded);
    address += (query.hasQuery() ? u'&' : u'?') + QStringLiteral("q=%s");
    engine.queryAddress = address;
    return engine;
}

QList<Engine> Choices()
{
    QList<Engine> engines{BuildEngine()};
    for (const KnownEngine& known : kKnown)
        engines.append(FromKnown(known));
    engines.append({QString::fromLatin1(kCustom), QStringLiteral("その他 (アドレスを指定)"),
                    QString(), QString()});
    return engines;
}

Engine Chosen(const SettingsStore& store)
{
    const QString key = ReadSetting(store, SettingKeys::SearchEngine).trimmed().toLower();
    if (key == QLatin1String(kCustom)) {
        const QString address = ReadSetting(store, SettingKeys::SearchAddress).trimmed();
        if (IsUsableCustomAddress(address))
            return {QString::fromLatin1(kCustom), QStringLiteral("その他"), StartPageOf(address),
                    address};
        return BuildEngine();
    }
    for (const KnownEngine& known : kKnown) {
        if (key == QLatin1String(known.key))
            return FromKnown(known);
    }
    return BuildEngine();
}

bool IsUsableCustomAddress(const QString& address)
{
    if (!address.contains(QLatin1String("%s")))
        return false;
    // A plain letter stands in for the placeholder, which strict parsing would reject.
    const QUrl url(QString(address).replace(QLatin1String("%s"), QLatin1String("x")),
                   QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString StartPageOf(const QString& queryAddress)
{
    const QUrl url(QString(queryAddress).replace(QLatin1String("%s"), QString()));
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
               .toString(QUrl::FullyEncoded) +
           u'/';
}

QString QueryFor(const Engine& engine, const QString& text)
{
    // Reserved characters are encoded too, so "a&b" goes in as "a%26b" and cannot start another
    // parameter.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
    return QString(engine.queryAddress).replace(QLatin1String("%s"), encoded);
}

} // namespace SearchEngines
