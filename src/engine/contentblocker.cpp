/*
 * Decides for a page's requests whether the filter lists block them, and writes the script that
 * hides the elements the lists name. Load builds the filter on a worker thread, or takes the one
 * another blocker still holds, and Ready follows; until a filter is there BlocksOn answers false,
 * so requests pass and HidingScript is empty. Intercept and HidingScript both go through BlocksOn,
 * which joins the switch, the sites turned off and the lists' own exemptions. The first two come
 * from the settings, and SetOffFor writes changed sites back.
 */
#include "engine/contentblocker.h"

#include "core/browser/contentfilter.h"
#include "core/platform/settings.h"
#include "core/platform/settingsstore.h"

#include <QFile>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QThread>
#include <QWebEngineUrlRequestInfo>

namespace {

// Folds the engine's resource types into the kinds a filter rule can name: workers count as
// scripts, a favicon as an image, and a preload as the frame it is for. A type without a case
// here, or one a newer engine adds, becomes kOther.
unsigned TypeOf(QWebEngineUrlRequestInfo::ResourceType type)
{
    using Info = QWebEngineUrlRequestInfo;
    switch (type) {
    case Info::ResourceTypeMainFrame:
    case Info::ResourceTypeNavigationPreloadMainFrame:
        return FilterRule::kDocument;
    case Info::ResourceTypeSubFrame:
    case Info::ResourceTypeNavigationPreloadSubFrame:
        return FilterRule::kSubdocument;
    case Info::ResourceTypeStylesheet:
        return FilterRule::kStylesheet;
    case Info::ResourceTypeScript:
    case Info::ResourceTypeWorker:
    case Info::ResourceTypeSharedWorker:
    case Info::ResourceTypeServiceWorker:
        return FilterRule::kScript;
    case Info::ResourceTypeImage:
    case Info::ResourceTypeFavicon:
        return FilterRule::kImage;
    case Info::ResourceTypeFontResource:
        return FilterRule::kFont;
    case Info::ResourceTypeObject:
    case Info::ResourceTypePluginResource:
        return FilterRule::kObject;
    case Info::ResourceTypeMedia:
        return FilterRule::kMedia;
    case Info::ResourceTypeXhr:
        return FilterRule::kXhr;
    case Info::ResourceTypePing:
        return FilterRule::kPing;
    case Info::ResourceTypeWebSocket:
        return FilterRule::kWebSocket;
    default:
        return FilterRule::kOther;
    }
}

// Runs on the worker thread, so it works from its argument alone and touches no blocker. The
// suffixes go in before the lists, and Finish comes after the last list. A list that can't be read
// is skipped, so the result is never null, even when none could be read.
std::shared_ptr<const ContentFilter> Build(const QStringList& lists)
{
    PublicSuffix suffixes;
    suffixes.Load(PublicSuffix::SystemListPath());
    auto filter = std::make_shared<ContentFilter>(std::move(suffixes));
    for (const QString& path : lists) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            filter->AddList(file.readAll());
        } else {
            // Blocking goes on with the other list; the system lacks this one.
            qWarning("tavrolin: cannot read the filter list %s: %s", qPrintable(path),
                     qPrintable(file.errorString()));
        }
    }
    filter->Finish();
#ifdef __GLIBC__
    // Reading leaves many freed blocks in this thread's heap; they go back
    // to the system rather than stay with the process.
    malloc_trim(0);
#endif
    return filter;
}

// The filter last read, while a blocker holds it: a second profile (the
// private windows') shares it rather than read the lists again.
struct SharedFilter
{
    // The paths can outlast the filter they were read from; they count only while the pointer
    // below can still be locked.
    QStringList paths;
    // Weak, so that the filter is freed with the last blocker that holds it and not kept by this
    // record for the rest of the run.
    std::weak_ptr<const ContentFilter> filter;
};

// Used by Load and by its finished handler, not by the worker thread, so it has no lock of its
// own.
SharedFilter& Shared()
{
    static SharedFilter shared;
    return shared;
}

} // namespace

ContentBlocker::ContentBlocker(QObject* parent) : QObject(parent) {}

ContentBlocker::~ContentBlocker()
{
    // The thread has no parent, and destroying a QThread that still runs is fatal: wait for the
    // lists to be read, then delete it here, as the finished handler won't run for a blocker that
    // is gone.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void ContentBlocker::Load(const QStringList& lists)
{
    // Set from the start of a load until its finished handler has run, so it also serves as the
    // "loading" mark.
    if (m_thread)
        return;
    const QStringList paths = lists.isEmpty() ? ContentFilter::SystemListPaths() : lists;
    // The lists are compared in order: the same paths in another order are read again.
    if (Shared().paths == paths) {
        // On this path Ready is emitted before Load returns, so a receiver has to be connected
        // before the call.
        if (std::shared_ptr<const ContentFilter> filter = Shared().filter.lock()) {
            m_filter = std::move(filter);
            emit Ready();
            return;
        }
    }
    // Held by both lambdas, so the place for the result lives as long as either needs it. The
    // worker writes it and the handler reads it only after the thread has finished.
    auto result = std::make_shared<std::shared_ptr<const ContentFilter>>();
    // Off the user-interface thread: the lists take a tenth of a second.
    m_thread = QThread::create([paths, result] { *result = Build(paths); });
    // With this object as context the handler runs in the blocker's own thread, not in the worker,
    // so m_filter is never swapped in the middle of a BlocksOn or Intercept call there.
    connect(m_thread, &QThread::finished, this, [this, result, paths] {
        m_thread->deleteLater();
        m_thread = nullptr;
        m_filter = *result;
        Shared() = {paths, m_filter};
        // The remembered answer came from the filter before this one; without the reset the same
        // page would keep it.
        m_exemptPage.clear();
        emit Ready();
    });
    m_thread->start(QThread::LowPriority);
}

void ContentBlocker::setSettings(SettingsStore* settings)
{
    m_settings = settings;
    // Refresh leaves the flag alone when there is no store, so the default has to be set first.
    m_enabled = true;
    Refresh();
    m_offSites.clear();
    if (m_settings) {
        const QString sites = ReadSetting(*m_settings, SettingKeys::BlockContentOffSites);
        // The setting holds hosts parted by spaces: "a.example b.example" gives two entries.
        // Skipping empty parts keeps an empty setting from adding an empty host.
        for (const QString& site : sites.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            m_offSites.insert(site);
    }
}

// Reads only the switch. The set of sites stays as it is, so sites turned off just for this run
// survive.
void ContentBlocker::Refresh()
{
    if (m_settings)
        m_enabled = ReadFlag(*m_settings, SettingKeys::BlockContent);
}

QString ContentBlocker::SiteOf(const QUrl& page)
{
    return page.host(QUrl::FullyEncoded).toLower();
}

bool ContentBlocker::isOffFor(const QUrl& page) const
{
    const QString site = SiteOf(page);
    // A page without a host, such as one from disk, can't be turned off by site.
    return !site.isEmpty() && m_offSites.contains(site);
}

void ContentBlocker::SetOffFor(const QUrl& page, bool off)
{
    const QString site = SiteOf(page);
    // Returns early when nothing would change, which also spares a write of the settings.
    if (site.isEmpty() || off == m_offSites.contains(site))
        return;
    if (off)
        m_offSites.insert(site);
    else
        m_offSites.remove(site);
    SaveOffSites();
}

void ContentBlocker::SaveOffSites()
{
    // The set in memory has already changed by now, so the choice holds for the run even when it
    // isn't saved.
    if (!m_settings || !m_keepsSites)
        return;
    QStringList sites(m_offSites.begin(), m_offSites.end());
    // A QSet has no fixed order; sorted, the same sites give the same text each time.
    sites.sort();
    WriteSetting(*m_settings, SettingKeys::BlockContentOffSites, sites.join(QLatin1Char(' ')));
    m_settings->Flush();
}

bool ContentBlocker::BlocksOn(const QUrl& page) const
{
    if (!m_enabled || !m_filter || isOffFor(page))
        return false;
    // A page makes many requests in a row, so the lists' answer for the last page is kept. The
    // switch and the turned-off sites are tested above, outside this memory, so a change to them
    // counts from the next request on.
    if (page != m_exemptPage) {
        m_exemptPage = page;
        m_exempt = m_filter->PageExempt(page);
    }
    return !m_exempt;
}

void ContentBlocker::Intercept(QWebEngineUrlRequestInfo& info)
{
    // The page the user goes to is always opened; the lists speak of what
    // pages load.
    const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
        type == QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame)
        return;
    const QUrl url = info.requestUrl();
    // Only web and WebSocket addresses are matched; others, such as data: and blob:, pass without
    // a look at the lists.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
        scheme != QLatin1String("ws") && scheme != QLatin1String("wss"))
        return;
    // The address of the top document: a request from an embedded frame is judged by the page the
    // user sees, and turning that site off covers its frames too.
    const QUrl page = info.firstPartyUrl();
    if (!BlocksOn(page))
        return;
    // BlocksOn returned true, so m_filter is set here.
    const ContentFilter::Decision decision =
        m_filter->Decide(m_filter->MakeRequest(url, page, TypeOf(type)));
    if (decision.blocked) {
        info.block(true);
        emit RequestBlocked(page);
    }
}

// Returns the script text for one page, or an empty string when the page isn't a web page,
// BlocksOn says no or no rule applies. The page's own style sheet is written out at each call; the
// look-up table, which is large and mostly shared, is written out only when it changes.
QString ContentBlocker::HidingScript(const QUrl& page) const
{
    // The lists speak of web pages; a page from disk or the engine's own
    // pays nothing for them.
    const QString scheme = page.scheme();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !BlocksOn(page))
        return {};
    const ContentFilter::HidingSheet sheet = m_filter->HidingFor(page);
    if (sheet.isEmpty())
        return {};
    // Makes a script string literal by way of JSON, which escapes quotes, backslashes and line
    // ends. A JSON document needs an array or object at its top, so the text is wrapped in an
    // array and the two brackets are cut off again: ["a\"b"] becomes "a\"b".
    const auto literal = [](const std::string& text) {
        const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        QByteArray json = QJsonDocument(QJsonArray{string}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(json.mid(1, json.size() - 2));
    };
    // The generic part is the same for nearly every page: written once.
    if (sheet.keyed != m_keyedShown) {
        // Holding the table, not just its address, keeps it alive, so a later table can't turn up
        // at the same address and be taken for this one.
        m_keyedShown = sheet.keyed;
        QJsonArray other;
        if (sheet.keyed) {
            for (const auto& [key, selector] : sheet.keyed->other)
                other.append(
                    QJsonArray{QString::fromStdString(key), QString::fromStdString(selector)});
        }
        // Three values that fill the script's [plain, count, pairs]. The script finds each name by
        // its start: for ".ad\n.box" and a count of 2 its starts are 0, 4 and 9, and a name ends
        // one before the next start, so the second is characters 4 to 7.
        m_keyedLiteral =
            QStringLiteral("%1, %2, %3")
                .arg(literal(sheet.keyed ? sheet.keyed->plain : std::string()))
                .arg(sheet.keyed ? sheet.keyed->plainCount : 0)
                .arg(QString::fromUtf8(QJsonDocument(other).toJson(QJsonDocument::Compact)));
    }
    // The style sheet goes in as soon as the document has its root. Each id
    // and class an element has, or is given later, is looked up once: in the
    // sorted list of the selectors that are a name alone (one string, so
    // that every frame holds little), then among the others; what waited
    // for it joins the sheet before the next paint. Prototype methods are
    // taken first: a form's fields could stand in for its own.
    static const char* const kSource = R"((() => {
  // Once a document: the page may run it again after its load.
  if (window.tavrolinHiding) return;
  window.tavrolinHiding = true;
  const css = %1;
  const [plain, count, pairs] = [%2];
  const getAttribute = Element.prototype.getAttribute;
  const inside = Element.prototype.querySelectorAll;
  const all = Document.prototype.querySelectorAll;
  const seen = new Set();
  let style = null, waiting = [], starts = null, other = null, folded = null;
  const sheet = () => {
    if (!style) {
      style = document.createElement('style');
      style.textContent = css;
      (document.head || document.documentElement).appendChild(style);
    }
    return style.sheet;
  };
  const prepare = () => {
    starts = new Uint32Array(count + 1);
    for (let i = 1, at = -1; i < count; i++) starts[i] = (at = plain.indexOf('\n', at + 1)) + 1;
    starts[count] = plain.length + 1;
    other = new Map();
    for (const [key, selector] of pairs) {
      if (!other.has(key)) other.set(key, []);
      other.get(key).push(selector);
    }
  };
  const compare = (key, from, to) => {
    const length = to - from, n = Math.min(key.length, length);
    for (let i = 0; i < n; i++) {
      const d = key.charCodeAt(i) - plain.charCodeAt(from + i);
      if (d) return d;
    }
    return key.length - length;
  };
  const inPlain = (key) => {
    let low = 0, high = count - 1;
    while (low <= high) {
      const mid = (low + high) >> 1, d = compare(key, starts[mid], starts[mid + 1] - 1);
      if (!d) return true;
      if (d < 0) high = mid - 1; else low = mid + 1;
    }
    return false;
  };
  const lower = (key) => /[A-Z]/.test(key) ? key.replace(/[A-Z]/g, (c) => c.toLowerCase()) : key;
  const look = (key) => {
    if (seen.has(key)) return;
    seen.add(key);
    if (!starts) prepare();
    if (inPlain(key)) waiting.push(key);
    const low = lower(key);
    const found = other.get(low);
    if (found) waiting.push(...found);
    // Quirks mode compares names whatever their case.
    if (document.compatMode === 'BackCompat') {
      if (!folded) {
        folded = new Map();
        for (let i = 0; i < count; i++) {
          const selector = plain.slice(starts[i], starts[i + 1] - 1), l = lower(selector);
          if (l !== selector) {
            if (!folded.has(l)) folded.set(l, []);
            folded.get(l).push(selector);
          }
        }
      }
      const more = folded.get(low);
      if (more) waiting.push(...more);
      if (low !== key && inPlain(low)) waiting.push(low);
    }
  };
  const note = (el) => {
    const id = getAttribute.call(el, 'id');
    if (id) look('#' + id);
    const names = getAttribute.call(el, 'class');
    if (names) for (const name of names.split(/[ \t\n\f\r]+/)) if (name) look('.' + name);
  };
  const flush = () => {
    if (!waiting.length) return;
    const rules = waiting;
    waiting = [];
    const target = sheet();
    if (!target) return;
    for (const selector of rules) {
      try { target.insertRule(selector + '{display:none!important}', target.cssRules.length); }
      catch (e) {}
    }
  };
  const scan = () => {
    for (const el of all.call(document, '[id],[class]')) note(el);
    flush();
  };
  // While the document is parsed, every element before each frame: an
  // observer then would be told of every node the parser adds, which costs
  // the renderer far more than these look-ups.
  const watch = () => {
    scan();
    new MutationObserver((records) => {
      let added = 0;
      for (const record of records) added += record.addedNodes.length;
      if (added > 200) {
        for (const el of all.call(document, '[id],[class]')) note(el);
      } else {
        for (const record of records) {
          if (record.type === 'attributes') { note(record.target); continue; }
          for (const node of record.addedNodes) {
            if (node.nodeType !== 1) continue;
            note(node);
            for (const el of inside.call(node, '[id],[class]')) note(el);
          }
        }
      }
      flush();
    }).observe(document, { childList: true, subtree: true, attributes: true,
                           attributeFilter: ['id', 'class'] });
  };
  const start = () => {
    if (css) sheet();
    if (!count && !pairs.length) return;
    if (document.readyState !== 'loading') { watch(); return; }
    let frames = 0;
    const frame = () => {
      if (document.readyState !== 'loading') return;
      // A document that never ends its parsing is watched as any other.
      if (++frames > 300) { document.removeEventListener('DOMContentLoaded', watch); watch(); return; }
      scan();
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    document.addEventListener('DOMContentLoaded', watch, { once: true });
  };
  if (document.documentElement) { start(); return; }
  new MutationObserver((m, o) => {
    if (document.documentElement) { o.disconnect(); start(); }
  }).observe(document, { childList: true });
})();)";
    // Both texts go in with one arg call, which replaces in a single pass: a "%2" inside the style
    // sheet stays as it is. With separate calls the second would fill it in.
    return QString::fromLatin1(kSource).arg(literal(sheet.css), m_keyedLiteral);
}
