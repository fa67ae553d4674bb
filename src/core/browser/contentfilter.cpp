/*
 * Compiles text filter lists into hashed tables, then decides which requests to block and which
 * CSS hides elements on a page. AddList parses lines and stores their rules; Finish drops
 * cancelled rules, files the others under hashes and prepares the shared CSS. Until it has run,
 * the decision and hiding queries give empty answers. A query turns its address into a Request,
 * looks up the address's tokens and the page's domains, and runs the full match only on rules
 * found there or filed without a key.
 */
#include "core/browser/contentfilter.h"

#include <algorithm>
#include <unordered_set>

using FilterRule::Party;

namespace {

// The closing slash is needed: SystemListPaths appends the file names directly.
const char* const kListFolder =
    "/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/";

// Upper-case letters are no token characters, so callers must pass lower-cased text: "Ads/" would
// yield "ds". UrlTokens gets lowerUrl, and Finish takes no tokens from rules with matchCase.
bool IsTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '%';
}

// '^' stands for any character but a letter, a digit and "_-.%".
bool IsSeparator(char c)
{
    return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             c == '_' || c == '-' || c == '.' || c == '%');
}

// Rules and addresses must be hashed by the same function, or lookups would miss. Tokens that
// collide merely share a bucket, since Matches still compares the pattern itself.
quint32 TokenHash(std::string_view token)
{
    quint32 hash = 2166136261u;
    for (const char c : token) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Changes A-Z only and keeps the byte count, so a position found in the lowered address also fits
// the original. PatternMatches relies on that for case-sensitive rules.
std::string Lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Whether nothing but '*' follows position `from` of the pattern.
bool OnlyStarsFrom(std::string_view pattern, size_t from)
{
    for (size_t i = from; i < pattern.size(); ++i) {
        if (pattern[i] != '*')
            return false;
    }
    return true;
}

// The pattern matched at `start` of `s`: '*' any text, '^' a separator or,
// as the pattern's last character, the end of the address. With `toEnd` the
// match must reach the end of `s`.
bool GlobAt(std::string_view s, size_t start, std::string_view pattern, bool toEnd)
{
    size_t i = start;
    size_t j = 0;
    // Only the last '*' is remembered: starJ is the pattern position after it, starI where the
    // text after it is assumed to start. On a mismatch the star takes one more character and
    // matching resumes there, so no recursion is needed.
    size_t starJ = std::string_view::npos;
    size_t starI = 0;
    for (;;) {
        // The end of the pattern is a match unless the end of the text is required too; then the
        // last '*' has to take more. With "*.js" on "a.js.js" the first ".js" ends at 4, short of
        // 7, and a retry finds the second.
        if (j == pattern.size()) {
            if (!toEnd || i == s.size())
                return true;
        } else if (pattern[j] == '*') {
            starJ = ++j;
            starI = i;
            continue;
        } else if (i < s.size() && (pattern[j] == '^' ? IsSeparator(s[i]) : pattern[j] == s[i])) {
            ++i;
            ++j;
            continue;
        } else if (i == s.size() && pattern[j] == '^' && OnlyStarsFrom(pattern, j + 1)) {
            // The end of the address satisfies '^' without using up a character, so "/ads^"
            // matches an address ending in "/ads".
            ++j;
            continue;
        }
        if (starJ == std::string_view::npos || starI >= s.size())
            return false;
        i = ++starI;
        j = starJ;
    }
}

// The runs of a pattern that stand for whole tokens of every address it
// matches: a '*' beside a run would let the address's token be longer.
std::vector<std::string_view> PatternTokens(std::string_view pattern, bool leftAnchored,
                                            bool rightAnchored)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < pattern.size()) {
        if (!IsTokenChar(pattern[i])) {
            ++i;
            continue;
        }
        const size_t begin = i;
        while (i < pattern.size() && IsTokenChar(pattern[i]))
            ++i;
        // A run at an open edge may be part of a longer token. Unanchored "banner/" also matches
        // "topbanner/", whose token is "topbanner", so the run is left out, while "/banner/" keeps
        // it.
        const bool leftOk = begin > 0 ? pattern[begin - 1] != '*' : leftAnchored;
        const bool rightOk = i < pattern.size() ? pattern[i] != '*' : rightAnchored;
        if (leftOk && rightOk)
            tokens.push_back(pattern.substr(begin, i - begin));
    }
    return tokens;
}

// Expects a lowered address. Repeats are removed so that ForEachMatch visits a token's bucket once
// even when the word occurs twice.
void UrlTokens(std::string_view url, std::vector<quint32>& tokens)
{
    tokens.clear();
    size_t i = 0;
    while (i < url.size()) {
        if (!IsTokenChar(url[i])) {
            ++i;
            continue;
        }
        const size_t begin = i;
        while (i < url.size() && IsTokenChar(url[i]))
            ++i;
        tokens.push_back(TokenHash(url.substr(begin, i - begin)));
    }
    std::sort(tokens.begin(), tokens.end());
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
}

// A piece of text every match of the regular expression holds, so that the
// expression runs only on addresses that have it; empty when none is sure.
std::string RegexLiteral(std::string_view source)
{
    // Collects literal characters outside groups and classes into `run` and keeps the longest run.
    // For "ads?\.js" the '?' takes the s back, leaving "ad"; the later ".js" is longer and is
    // returned.
    std::string best;
    std::string run;
    int depth = 0;
    bool inClass = false;
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\\') {
            if (i + 1 >= source.size())
                return {};
            const char next = source[++i];
            if (inClass || depth > 0)
                continue;
            // An escaped letter or digit is not taken as itself and ends the run; an escaped sign,
            // as in "\.", is added as a literal character.
            const bool isClass = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
                                 (next >= '0' && next <= '9');
            if (isClass) {
                endRun();
                continue;
            }
            run.push_back(next);
            continue;
        }
        if (inClass) {
            if (c == ']')
                inClass = false;
            continue;
        }
        switch (c) {
        case '[':
            inClass = true;
            endRun();
            break;
        case '(':
            ++depth;
            endRun();
            break;
        case ')':
            --depth;
            break;
        case '|':
            // An alternative at the top: no piece is certain.
            if (depth == 0)
                return {};
            break;
        case '{':
            // A count: what it repeats may be absent ({0,n}).
            i = source.find('}', i);
            if (i == std::string_view::npos)
                return {};
            [[fallthrough]];
        case '*':
        case '?':
            // The quantifier covers just the last character, which may occur zero times, so that
            // one is dropped and the rest of the run kept.
            if (depth == 0) {
                if (!run.empty())
                    run.pop_back();
                endRun();
            }
            break;
        // Before '+' the character is certain to occur once, so the run keeps it, but ends there
        // because more copies may follow.
        case '+':
        case '.':
        case '^':
        case '$':
            if (depth == 0)
                endRun();
            break;
        default:
            if (depth == 0)
                run.push_back(c);
        }
    }
    endRun();
    return best;
}

// Host of an encoded address: [begin, end) in `url`.
void HostRange(std::string_view url, size_t& begin, size_t& end)
{
    // Without "://" the range stays empty, and a host-anchored rule then has no position to match
    // at.
    begin = end = 0;
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return;
    begin = scheme + 3;
    end = url.find_first_of("/?#", begin);
    if (end == std::string_view::npos)
        end = url.size();
    // Whatever stands before the last '@' is user information and must not pass for the host.
    const size_t at = url.substr(begin, end - begin).rfind('@');
    if (at != std::string_view::npos)
        begin += at + 1;
    // An IPv6 host has colons of its own, so it is cut at ']' before the search for a port, which
    // would stop at the first colon.
    if (begin < end && url[begin] == '[') {
        const size_t close = url.find(']', begin);
        if (close != std::string_view::npos && close < end)
            end = close + 1;
        return;
    }
    const size_t colon = url.substr(begin, end - begin).find(':');
    if (colon != std::string_view::npos)
        end = begin + colon;
    // A host may be written with a closing dot; it is cut so that the name hashes like the one
    // without it.
    while (end > begin && url[end - 1] == '.')
        --end;
}

// Sorted because AnyIn uses a binary search. The names themselves are not kept, so a domain
// condition is decided by hash alone.
std::vector<quint64> DomainHashes(const std::vector<std::string>& domains)
{
    std::vector<quint64> hashes;
    hashes.reserve(domains.size());
    for (const std::string& domain : domains)
        hashes.push_back(HashText(domain));
    std::sort(hashes.begin(), hashes.end());
    return hashes;
}

// Only `sorted` has to be in order; `page` may stay as PageDomains made it.
bool AnyIn(const std::vector<quint64>& page, const std::vector<quint64>& sorted)
{
    for (const quint64 hash : page) {
        if (std::binary_search(sorted.begin(), sorted.end(), hash))
            return true;
    }
    return false;
}

// The text of a rule without its "badfilter" option: the rule it cancels.
std::string WithoutBadFilter(std::string_view line)
{
    // "||ads^$script,badfilter" becomes "||ads^$script", and "||ads^$badfilter" becomes "||ads^"
    // with no '$' left over. The other options keep their order, since Finish compares the result
    // with whole rule texts.
    const size_t dollar = line.rfind('$');
    if (dollar == std::string_view::npos)
        return std::string(line);
    std::string options;
    std::string_view rest = line.substr(dollar + 1);
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        const std::string_view option = rest.substr(0, comma);
        if (option != "badfilter") {
            if (!options.empty())
                options.push_back(',');
            options.append(option);
        }
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    std::string out(line.substr(0, dollar));
    if (!options.empty())
        out += "$" + options;
    return out;
}

// Decide's token buffer, kept between calls to spare an allocation per request; one per thread, so
// that calls on different threads do not overwrite each other's tokens.
thread_local std::vector<quint32> t_tokens;

} // namespace

// One network rule. It holds offsets instead of views because m_strings may move in memory as
// lists are added; Text and Pattern turn them into views when needed.
struct ContentFilter::Filter
{
    // In m_strings.
    quint32 textAt = 0;
    quint32 textLength = 0;
    quint32 patternAt = 0;
    quint32 patternLength = 0;
    // Text an address must contain before the regular expression is tried; empty means no such
    // test.
    std::string literal;
    std::vector<quint64> domains;
    std::vector<quint64> notDomains;
    // Place in m_regexes, or -1 for a rule with a plain pattern.
    int regex = -1;
    unsigned types = FilterRule::kDefaultTypes;
    Party party = Party::Any;
    bool hostAnchor = false;
    bool startAnchor = false;
    bool endAnchor = false;
    bool matchCase = false;
    bool exception = false;
    bool important = false;
    // Marks of rules about a page: pageAll and pageElements stop all hiding on it, pageGeneric
    // just the generic selectors. PageExempt heeds pageAll alone.
    bool pageAll = false;
    bool pageGeneric = false;
    bool pageElements = false;
    // Set by Finish. The rule stays in m_filters, so that the numbers of the others hold, but no
    // index receives it.
    bool cancelled = false;
};

namespace {

// Rules by a key (a token or a domain hash), built once: an open-addressing
// table of key ranges over one array of rule numbers.
template <typename Key> class FlatIndex
{
public:
    // Half-open; both pointers are null for an absent key, so a loop over the range runs zero
    // times.
    struct Range
    {
        const quint32* begin = nullptr;
        const quint32* end = nullptr;
    };

    // Takes the (key, rule) pairs; their order is lost.
    void Build(std::vector<std::pair<Key, quint32>>& pairs)
    {
        // Sorting brings equal keys together, so that a key's rules form one stretch of m_items.
        std::sort(pairs.begin(), pairs.end());
        size_t keys = 0;
        for (size_t i = 0; i < pairs.size(); ++i)
            keys += i == 0 || pairs[i].first != pairs[i - 1].first;
        // A power of two lets m_mask wrap the probing, and at least twice as many slots as keys
        // leaves empty ones, which Find needs in order to stop. Nine keys call for 18, so 16 grows
        // to 32. Without pairs no slots are made.
        size_t size = 16;
        while (size < keys * 2)
            size *= 2;
        m_slots.assign(keys ? size : 0, Slot{});
        m_mask = size - 1;
        m_items.resize(pairs.size());
        for (size_t i = 0; i < pairs.size();) {
            size_t j = i;
            while (j < pairs.size() && pairs[j].first == pairs[i].first) {
                m_items[j] = pairs[j].second;
                ++j;
            }
            const Key key = Stored(pairs[i].first);
            size_t at = Home(key);
            while (m_slots[at].key != 0)
                at = (at + 1) & m_mask;
            m_slots[at] = {key, static_cast<quint32>(i), static_cast<quint32>(j)};
            i = j;
        }
        // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
        std::vector<std::pair<Key, quint32>>().swap(pairs);
    }

    bool isEmpty() const { return m_items.empty(); }

    Range Find(Key key) const
    {
        if (m_slots.empty())
            return {};
        key = Stored(key);
        // Keys are not removed one by one, so the first empty slot on the way proves the key
        // absent.
        for (size_t at = Home(key);; at = (at + 1) & m_mask) {
            const Slot& slot = m_slots[at];
            if (slot.key == key)
                return {m_items.data() + slot.begin, m_items.data() + slot.end};
            if (slot.key == 0)
                return {};
        }
    }

private:
    struct Slot
    {
        Key key = 0;
        quint32 begin = 0;
        quint32 end = 0;
    };

    // 0 marks an empty slot.
    static Key Stored(Key key) { return key ? key : 1; }
    // Folds the upper half of a 64-bit key into the bits the mask keeps; for a 32-bit key the
    // shift gives 0 and the key is used unchanged.
    size_t Home(Key key) const
    {
        return static_cast<size_t>(key ^ (static_cast<quint64>(key) >> 32)) & m_mask;
    }

    std::vector<Slot> m_slots;
    std::vector<quint32> m_items;
    size_t m_mask = 0;
};

} // namespace

// Holds a rule in one of three ways: under one token of its pattern, else under each of its page
// domains, else in `rest`, which is tried whatever the address. Finish fills the pair lists, and
// lookups find them only after Build.
struct ContentFilter::Index
{
    FlatIndex<quint32> byToken;
    FlatIndex<quint64> byDomain;
    std::vector<quint32> rest;
    // While the index is built.
    std::vector<std::pair<quint32, quint32>> tokenPairs;
    std::vector<std::pair<quint64, quint32>> domainPairs;
    bool isEmpty() const { return byToken.isEmpty() && byDomain.isEmpty() && rest.empty(); }
    void Build()
    {
        byToken.Build(tokenPairs);
        byDomain.Build(domainPairs);
        rest.shrink_to_fit();
    }
};

// Hiding selectors by where they apply: `generic` on all pages, genericExcept on all but some
// domains, `specific` on the domains that specificByDomain maps to its positions. Exceptions
// without a domain are struck from `generic` in Finish; those with one are looked up for each
// page.
struct ContentFilter::Hiding
{
    struct Rule
    {
        std::string selector;
        std::vector<quint64> notDomains;
    };
    std::vector<std::string> generic;
    std::string genericCss;
    std::vector<Rule> genericExcept;
    std::vector<Rule> specific;
    std::unordered_map<quint64, std::vector<quint32>> specificByDomain;
    std::unordered_map<quint64, std::vector<std::string>> exceptionsByDomain;
    std::unordered_set<std::string> genericExceptions;
};

QStringList ContentFilter::SystemListPaths()
{
    const QString folder = QString::fromLatin1(kListFolder);
    return {folder + QStringLiteral("easylist.txt"), folder + QStringLiteral("easyprivacy.txt")};
}

ContentFilter::ContentFilter(PublicSuffix suffixes)
    : m_suffixes(std::move(suffixes)), m_important(std::make_unique<Index>()),
      m_block(std::make_unique<Index>()), m_exception(std::make_unique<Index>()),
      m_page(std::make_unique<Index>()), m_hiding(std::make_unique<Hiding>())
{}

ContentFilter::~ContentFilter() = default;

// May be called for several lists, whose rules add up, but before Finish. `line` points into
// `text`, so what AddNetwork keeps of it is copied.
void ContentFilter::AddList(const QByteArray& text)
{
    const std::string_view all(text.constData(), static_cast<size_t>(text.size()));
    // Each rule's text and pattern, at most twice the list.
    m_strings.reserve(m_strings.size() + 2 * all.size());
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        FilterRule::Parsed parsed = FilterRule::Parse(line);
        switch (parsed.kind) {
        case FilterRule::Kind::Nothing:
            break;
        case FilterRule::Kind::Skipped:
            ++m_counts.skipped;
            ++m_counts.skippedBy[parsed.reason ? parsed.reason : "unreadable"];
            break;
        case FilterRule::Kind::Network:
            AddNetwork(std::move(parsed.network), line);
            break;
        case FilterRule::Kind::Cosmetic:
            ++m_counts.hiding;
            AddHiding(std::move(parsed.cosmetic));
            break;
        }
    }
}

void ContentFilter::AddNetwork(FilterRule::Network&& rule, std::string_view line)
{
    // Outer blanks would make the text differ from the one a badfilter rule is compared by.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    // Makes no Filter of its own. Its text waits until Finish, so it cancels a rule whether that
    // was read before or after it.
    if (rule.badFilter) {
        m_badFilters.push_back(WithoutBadFilter(line));
        ++m_counts.network;
        return;
    }
    Filter filter;
    if (rule.regex) {
        QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
        if (!rule.matchCase)
            options |= QRegularExpression::CaseInsensitiveOption;
        QRegularExpression regex(
            QString::fromUtf8(rule.pattern.data(), static_cast<qsizetype>(rule.pattern.size())),
            options);
        if (!regex.isValid()) {
            ++m_counts.skipped;
            ++m_counts.skippedBy["regular expression"];
            return;
        }
        // Compiles the expression now instead of during the first request that needs it.
        regex.optimize();
        filter.regex = static_cast<int>(m_regexes.size());
        m_regexes.push_back(std::move(regex));
        // PatternMatches looks for the literal in the lowered address unless case matters, so the
        // literal is lowered under the same condition.
        filter.literal = RegexLiteral(rule.pattern);
        if (!rule.matchCase)
            filter.literal = Lowered(filter.literal);
    }
    // Each offset is taken before its append, while size() is still the place where the text will
    // start.
    filter.textAt = static_cast<quint32>(m_strings.size());
    filter.textLength = static_cast<quint32>(line.size());
    m_strings.append(line);
    filter.patternAt = static_cast<quint32>(m_strings.size());
    filter.patternLength = static_cast<quint32>(rule.pattern.size());
    m_strings.append(rule.pattern);
    filter.domains = DomainHashes(rule.domains);
    filter.notDomains = DomainHashes(rule.notDomains);
    filter.types = rule.types;
    filter.party = rule.party;
    filter.hostAnchor = rule.hostAnchor;
    filter.startAnchor = rule.startAnchor;
    filter.endAnchor = rule.endAnchor;
    filter.matchCase = rule.matchCase;
    filter.exception = rule.exception;
    // Decide asks the important rules first and blocks on a match, so an exception must not be
    // among them.
    filter.important = rule.important && !rule.exception;
    filter.pageGeneric = rule.genericHide;
    filter.pageElements = rule.elementHide;
    filter.pageAll = rule.exception && (rule.types & FilterRule::kDocument) && !rule.genericHide &&
                     !rule.elementHide;
    m_filters.push_back(std::move(filter));
    ++m_counts.network;
}

void ContentFilter::AddHiding(FilterRule::Cosmetic&& rule)
{
    Hiding& hiding = *m_hiding;
    if (rule.exception) {
        // Without domains the exception holds on all pages, so Finish can strike its selector
        // once; with domains it has to wait for HidingFor to know the page.
        if (rule.domains.empty()) {
            hiding.genericExceptions.insert(rule.selector);
            return;
        }
        for (const std::string& domain : rule.domains)
            hiding.exceptionsByDomain[HashText(domain)].push_back(rule.selector);
        return;
    }
    if (rule.domains.empty()) {
        if (rule.notDomains.empty())
            hiding.generic.push_back(std::move(rule.selector));
        else
            hiding.genericExcept.push_back(
                {std::move(rule.selector), DomainHashes(rule.notDomains)});
        return;
    }
    // Taken before the rule is added, so it is the rule's position in `specific`. A rule for two
    // domains is stored once and listed under both.
    const auto index = static_cast<quint32>(hiding.specific.size());
    for (const std::string& domain : rule.domains)
        hiding.specificByDomain[HashText(domain)].push_back(index);
    hiding.specific.push_back({std::move(rule.selector), DomainHashes(rule.notDomains)});
}

namespace {

// Plain selectors share a rule; one that names a pseudo-class stands alone,
// since an engine that does not know it drops the whole rule it is in.
void AppendCss(std::string& css, const std::vector<std::string_view>& selectors)
{
    // With 120 plain selectors the rules hold 50, 50 and 20.
    constexpr int kPerRule = 50;
    int inRule = 0;
    std::vector<std::string_view> alone;
    for (const std::string_view selector : selectors) {
        if (selector.find_first_of(":(") != std::string_view::npos) {
            alone.push_back(selector);
            continue;
        }
        if (inRule > 0)
            css.push_back(',');
        css.append(selector);
        if (++inRule == kPerRule) {
            css.append("{display:none!important}\n");
            inRule = 0;
        }
    }
    // Closes a last rule that is not full. After exactly 50 selectors inRule is 0 again and
    // nothing is open.
    if (inRule > 0)
        css.append("{display:none!important}\n");
    for (const std::string_view selector : alone) {
        css.append(selector);
        css.append("{display:none!important}\n");
    }
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The id or class that a generic selector's first simple selector names, as
// ".name" or "#name" with A-Z lower-cased; empty when the selector starts
// otherwise or is a list, which then always applies. (The lists' selectors
// with escapes are skipped when read.)
std::string NeededKey(std::string_view selector)
{
    // "#Ad-Box > div" needs "#ad-box", while "div.ad" and ".ad,.box" give no key. A list may match
    // through its second part, so waiting for the first name could miss elements.
    if (selector.size() < 2 || (selector[0] != '.' && selector[0] != '#') ||
        selector.find_first_of(",\t\n") != std::string_view::npos)
        return {};
    std::string key(1, selector[0]);
    size_t i = 1;
    while (i < selector.size()) {
        const char c = selector[i];
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-' || byte >= 0x80) {
            // KeyedSelectors folds the key it is asked for in the same way. Bytes from 0x80 up
            // belong to UTF-8 characters and pass unchanged.
            key.push_back(AsciiLower(c));
            ++i;
        } else {
            break;
        }
    }
    if (key.size() < 2)
        return {};
    // What may follow the name within the selector.
    if (i < selector.size() &&
        std::string_view(" >+~.#[:").find(selector[i]) == std::string_view::npos)
        return {};
    return key;
}

// A selector that is one ASCII id or class alone.
bool IsPlain(std::string_view selector)
{
    // Starts at 1 because NeededKey has already checked the '.' or '#' in front.
    for (size_t i = 1; i < selector.size(); ++i) {
        const char c = selector[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    }
    return true;
}

std::shared_ptr<const ContentFilter::Keyed>
KeyedOf(std::vector<std::pair<std::string, std::string_view>>& keyed)
{
    // Null means that no selector waits for a key; KeyedSelectors and HidingCss test for it.
    if (keyed.empty())
        return nullptr;
    // Receives copies of the selectors, so a HidingSheet sharing it does not depend on the strings
    // behind the views.
    auto result = std::make_shared<ContentFilter::Keyed>();
    std::vector<std::string_view> plain;
    for (const auto& [key, selector] : keyed) {
        if (IsPlain(selector))
            plain.push_back(selector);
        else
            result->other.emplace_back(key, selector);
    }
    // The plain selectors are packed into one string with '\n' between them, a character IsPlain
    // lets none contain. Sorting first lets unique drop all repeats, not just neighbours.
    std::sort(plain.begin(), plain.end());
    plain.erase(std::unique(plain.begin(), plain.end()), plain.end());
    for (const std::string_view selector : plain) {
        if (!result->plain.empty())
            result->plain.push_back('\n');
        result->plain.append(selector);
    }
    result->plainCount = static_cast<int>(plain.size());
    return result;
}

// Sorts the generic selectors into those that always apply and those that
// wait for their key.
void SplitGeneric(const std::vector<std::string_view>& selectors,
                  std::vector<std::string_view>& always,
                  std::vector<std::pair<std::string, std::string_view>>& keyed)
{
    for (const std::string_view selector : selectors) {
        std::string key = NeededKey(selector);
        if (key.empty())
            always.push_back(selector);
        else
            keyed.emplace_back(std::move(key), selector);
    }
}

} // namespace

void ContentFilter::Finish()
{
    // Call after the last AddList: a second call does nothing, so a network rule added later never
    // reaches an index.
    if (m_finished)
        return;
    m_finished = true;
    m_strings.shrink_to_fit();
    if (!m_badFilters.empty()) {
        // Whole texts are compared, so a badfilter line cancels every copy of its rule, but not
        // one that lists the options in another order.
        const std::unordered_set<std::string> bad(m_badFilters.begin(), m_badFilters.end());
        for (Filter& filter : m_filters) {
            if (bad.count(std::string(Text(filter))))
                filter.cancelled = true;
        }
        std::vector<std::string>().swap(m_badFilters);
    }
    // Each rule goes under the token of its pattern that the fewest rules
    // share. The tokens are found twice rather than kept: the tables are
    // built with as few short-lived blocks in between as may be.
    const auto tokensOf = [this](const Filter& filter) {
        // A regular expression is not literal text, and a case-sensitive pattern cannot be looked
        // up by tokens of the lowered address; neither gets tokens.
        if (filter.regex >= 0 || filter.matchCase)
            return std::vector<std::string_view>();
        return PatternTokens(Pattern(filter), filter.hostAnchor || filter.startAnchor,
                             filter.endAnchor);
    };
    std::unordered_map<quint32, int> uses;
    for (const Filter& filter : m_filters) {
        for (const std::string_view token : tokensOf(filter))
            ++uses[TokenHash(token)];
    }
    for (size_t i = 0; i < m_filters.size(); ++i) {
        const Filter& filter = m_filters[i];
        if (filter.cancelled)
            continue;
        const std::vector<std::string_view> tokens = tokensOf(filter);
        int best = -1;
        quint32 bestHash = 0;
        for (const std::string_view token : tokens) {
            const quint32 hash = TokenHash(token);
            const int count = uses[hash];
            // The strict comparison keeps the first of equally rare tokens. If a pattern's tokens
            // ads, example and com are used 40, 3 and 9000 times, the rule goes under example, and
            // addresses that merely contain com do not touch it.
            if (best < 0 || count < best) {
                best = count;
                bestHash = hash;
            }
        }
        const auto at = static_cast<quint32>(i);
        // A rule without a usable token and with several domains is entered once for each, so
        // ForEachMatch may meet it twice on one page.
        const auto add = [&](Index& index) {
            if (best >= 0) {
                index.tokenPairs.emplace_back(bestHash, at);
            } else if (!filter.domains.empty()) {
                for (const quint64 domain : filter.domains)
                    index.domainPairs.emplace_back(domain, at);
            } else {
                index.rest.push_back(at);
            }
        };
        // A pageAll rule goes into both m_page and m_exception: it answers for the page and also
        // lets matching requests through. The other two kinds, as exceptions, stay in m_page and
        // never unblock a request.
        if (filter.pageAll || filter.pageGeneric || filter.pageElements)
            add(*m_page);
        if (filter.exception) {
            if (!filter.pageGeneric && !filter.pageElements)
                add(*m_exception);
        } else {
            add(filter.important ? *m_important : *m_block);
        }
    }
    std::unordered_map<quint32, int>().swap(uses);
    // All pairs have to be in place by now, because Build consumes them.
    for (Index* index : {m_important.get(), m_block.get(), m_exception.get(), m_page.get()})
        index->Build();
    Hiding& hiding = *m_hiding;
    std::sort(hiding.generic.begin(), hiding.generic.end());
    hiding.generic.erase(std::unique(hiding.generic.begin(), hiding.generic.end()),
                         hiding.generic.end());
    if (!hiding.genericExceptions.empty()) {
        hiding.generic.erase(std::remove_if(hiding.generic.begin(), hiding.generic.end(),
                                            [&](const std::string& selector) {
                                                return hiding.genericExceptions.count(selector) > 0;
                                            }),
                             hiding.generic.end());
    }
    // Views into hiding.generic, which must not change until the CSS and the keyed set have been
    // made from them.
    const std::vector<std::string_view> all(hiding.generic.begin(), hiding.generic.end());
    std::vector<std::string_view> always;
    std::vector<std::pair<std::string, std::string_view>> keyed;
    SplitGeneric(all, always, keyed);
    AppendCss(hiding.genericCss, always);
    m_genericKeyed = KeyedOf(keyed);
}

// Selectors to add for an id or class given as "#name" or ".name". Plain ones must equal `key`
// exactly; the others compare their stored key with A-Z folded. So ".AdBox" finds ".adbox > img"
// but not the plain ".adbox".
std::vector<std::string> ContentFilter::KeyedSelectors(const HidingSheet& sheet,
                                                       std::string_view key)
{
    std::vector<std::string> selectors;
    if (!sheet.keyed)
        return selectors;
    const Keyed& keyed = *sheet.keyed;
    for (size_t start = 0; start < keyed.plain.size();) {
        size_t end = keyed.plain.find('\n', start);
        if (end == std::string::npos)
            end = keyed.plain.size();
        if (std::string_view(keyed.plain).substr(start, end - start) == key)
            selectors.emplace_back(key);
        start = end + 1;
    }
    std::string folded(key);
    for (char& c : folded)
        c = AsciiLower(c);
    for (const auto& [needed, selector] : keyed.other) {
        if (needed == folded)
            selectors.push_back(selector);
    }
    return selectors;
}

// Hashes the host and its parents, then the names with the suffix replaced by '*'. For
// news.shop.co.uk with a suffix length of 5 these are news.shop.co.uk, shop.co.uk, co.uk and uk,
// then news.shop.* and shop.*, the name being the first 15 - 5 - 1 = 9 characters.
void ContentFilter::PageDomains(std::string_view host, std::vector<quint64>& out) const
{
    out.clear();
    if (host.empty())
        return;
    for (size_t pos = 0;;) {
        out.push_back(HashText(host.substr(pos)));
        const size_t dot = host.find('.', pos);
        if (dot == std::string_view::npos)
            break;
        pos = dot + 1;
    }
    const size_t suffix = m_suffixes.SuffixLength(host);
    // There is no name to put before ".*" if the host is nothing but a suffix, and the length
    // below would wrap around.
    if (suffix == 0 || suffix >= host.size())
        return;
    const std::string_view name = host.substr(0, host.size() - suffix - 1);
    for (size_t pos = 0;;) {
        std::string entity(name.substr(pos));
        entity += ".*";
        out.push_back(HashText(entity));
        const size_t dot = name.find('.', pos);
        if (dot == std::string_view::npos)
            break;
        pos = dot + 1;
    }
}

// The view holds until m_strings next changes.
std::string_view ContentFilter::Text(const Filter& filter) const
{
    return std::string_view(m_strings).substr(filter.textAt, filter.textLength);
}

std::string_view ContentFilter::Pattern(const Filter& filter) const
{
    return std::string_view(m_strings).substr(filter.patternAt, filter.patternLength);
}

ContentFilter::Request ContentFilter::MakeRequest(std::string_view url, std::string_view page,
                                                  unsigned type) const
{
    Request request;
    request.url = std::string(url);
    request.lowerUrl = Lowered(url);
    request.type = type;
    HostRange(request.lowerUrl, request.hostBegin, request.hostEnd);
    const std::string_view host =
        std::string_view(request.lowerUrl)
            .substr(request.hostBegin, request.hostEnd - request.hostBegin);
    // Without a page the address stands for its own: domain conditions test its host, and
    // thirdParty keeps its default.
    if (page.empty()) {
        PageDomains(host, request.pageDomains);
        return request;
    }
    const std::string lowerPage = Lowered(page);
    size_t begin = 0;
    size_t end = 0;
    HostRange(lowerPage, begin, end);
    const std::string_view pageHost = std::string_view(lowerPage).substr(begin, end - begin);
    // Registrable domains are compared, not hosts, so two subdomains of one site are first party
    // to each other.
    request.thirdParty =
        m_suffixes.RegistrableDomain(host) != m_suffixes.RegistrableDomain(pageHost);
    PageDomains(pageHost, request.pageDomains);
    return request;
}

ContentFilter::Request ContentFilter::MakeRequest(const QUrl& url, const QUrl& page,
                                                  unsigned type) const
{
    // Both arrays must stay alive through the call, since the views passed on point into them; the
    // other overload copies the address.
    const QByteArray encoded = url.toEncoded();
    const QByteArray pageEncoded = page.isEmpty() ? QByteArray() : page.toEncoded();
    return MakeRequest(
        std::string_view(encoded.constData(), static_cast<size_t>(encoded.size())),
        std::string_view(pageEncoded.constData(), static_cast<size_t>(pageEncoded.size())), type);
}

bool ContentFilter::PatternMatches(const Filter& filter, const Request& request) const
{
    const std::string_view s = filter.matchCase ? request.url : request.lowerUrl;
    if (filter.regex >= 0) {
        // A missing literal rules the address out before the costlier match. The expression gets
        // the address in its original case, as its own option decides whether case counts.
        if (!filter.literal.empty() && s.find(filter.literal) == std::string_view::npos)
            return false;
        return m_regexes[static_cast<size_t>(filter.regex)]
            .match(
                QString::fromUtf8(request.url.data(), static_cast<qsizetype>(request.url.size())))
            .hasMatch();
    }
    const std::string_view pattern = Pattern(filter);
    if (filter.hostAnchor) {
        // Tries the start of the host and the position after each dot in it: "ads." fits the host
        // x.ads.net but not loads.net. GlobAt gets the whole address, so a match may run on into
        // the path.
        for (size_t p = request.hostBegin; p < request.hostEnd; ++p) {
            if (p > request.hostBegin && s[p - 1] != '.')
                continue;
            if (GlobAt(s, p, pattern, filter.endAnchor))
                return true;
        }
        return false;
    }
    if (filter.startAnchor)
        return GlobAt(s, 0, pattern, filter.endAnchor);
    // Text before the first '*' or '^' must occur literally, so find() can pick the positions
    // worth a full match.
    const size_t special = pattern.find_first_of("*^");
    const std::string_view prefix = pattern.substr(0, special);
    if (prefix.empty()) {
        // Includes s.size(), where '^' can still match the end of the address.
        for (size_t p = 0; p <= s.size(); ++p) {
            if (GlobAt(s, p, pattern, filter.endAnchor))
                return true;
        }
        return false;
    }
    for (size_t p = s.find(prefix); p != std::string_view::npos; p = s.find(prefix, p + 1)) {
        if (GlobAt(s, p, pattern, filter.endAnchor))
            return true;
    }
    return false;
}

// The tests on bits and hashes come first, the pattern last. An excluded domain beats an included
// one: with shop.com included and news.shop.com excluded, a page on news.shop.com is turned down.
bool ContentFilter::Matches(const Filter& filter, const Request& request) const
{
    if (!(filter.types & request.type))
        return false;
    if (filter.party == Party::Third && !request.thirdParty)
        return false;
    if (filter.party == Party::First && request.thirdParty)
        return false;
    if (!filter.domains.empty() && !AnyIn(request.pageDomains, filter.domains))
        return false;
    if (!filter.notDomains.empty() && AnyIn(request.pageDomains, filter.notDomains))
        return false;
    return PatternMatches(filter, request);
}

// Calls `each` on matching rules until it returns false. `tokens` must come from the request's own
// lowerUrl. Rules arrive bucket by bucket, not in list order, and possibly twice, so `each` has to
// bear both.
template <typename Each>
void ContentFilter::ForEachMatch(const Index& index, const Request& request,
                                 const std::vector<quint32>& tokens, Each each) const
{
    if (index.isEmpty())
        return;
    // False means that `each` asked to stop, which ends the whole walk and not just this bucket.
    const auto run = [&](const quint32* begin, const quint32* end) {
        for (const quint32* i = begin; i != end; ++i) {
            const Filter& filter = m_filters[*i];
            if (Matches(filter, request) && !each(filter))
                return false;
        }
        return true;
    };
    if (!index.byToken.isEmpty()) {
        for (const quint32 token : tokens) {
            const auto found = index.byToken.Find(token);
            if (!run(found.begin, found.end))
                return;
        }
    }
    if (!index.byDomain.isEmpty()) {
        for (const quint64 domain : request.pageDomains) {
            const auto found = index.byDomain.Find(domain);
            if (!run(found.begin, found.end))
                return;
        }
    }
    run(index.rest.data(), index.rest.data() + index.rest.size());
}

// Which of several matching rules comes first depends on the order of the token hashes. The result
// points into m_filters, or is null without a match.
const ContentFilter::Filter* ContentFilter::FirstMatch(const Index& index, const Request& request,
                                                       const std::vector<quint32>& tokens) const
{
    const Filter* first = nullptr;
    ForEachMatch(index, request, tokens, [&](const Filter& filter) {
        first = &filter;
        return false;
    });
    return first;
}

ContentFilter::Decision ContentFilter::Decide(const Request& request) const
{
    if (!m_finished)
        return {};
    std::vector<quint32>& tokens = t_tokens;
    UrlTokens(request.lowerUrl, tokens);
    // Important rules block without a look at the exceptions.
    if (const Filter* important = FirstMatch(*m_important, request, tokens))
        return {true, Text(*important)};
    // Exceptions are searched only once a block rule has matched, because otherwise the request
    // passes anyway. The text returned is that of the rule that settled the matter.
    const Filter* block = FirstMatch(*m_block, request, tokens);
    if (!block)
        return {};
    if (const Filter* exception = FirstMatch(*m_exception, request, tokens))
        return {false, Text(*exception)};
    return {true, Text(*block)};
}

void ContentFilter::PageHidingOptions(const QUrl& page, bool& none, bool& noGeneric) const
{
    none = noGeneric = false;
    if (m_page->isEmpty())
        return;
    // The page is passed as its own page, so domain conditions test its own host.
    const Request request = MakeRequest(page, page, FilterRule::kDocument);
    std::vector<quint32> tokens;
    UrlTokens(request.lowerUrl, tokens);
    ForEachMatch(*m_page, request, tokens, [&](const Filter& filter) {
        none = none || filter.pageAll || filter.pageElements;
        noGeneric = noGeneric || filter.pageGeneric;
        // Once `none` is set, noGeneric no longer matters: HidingFor returns an empty sheet.
        return !none;
    });
}

bool ContentFilter::PageExempt(const QUrl& page) const
{
    if (!m_finished || m_page->isEmpty())
        return false;
    const Request request = MakeRequest(page, page, FilterRule::kDocument);
    std::vector<quint32> tokens;
    UrlTokens(request.lowerUrl, tokens);
    bool exempt = false;
    ForEachMatch(*m_page, request, tokens, [&](const Filter& filter) {
        // Rules that concern hiding alone are passed over, and the search goes on until one
        // exempts the whole page.
        exempt = filter.pageAll;
        return !exempt;
    });
    return exempt;
}

ContentFilter::HidingSheet ContentFilter::HidingFor(const QUrl& page) const
{
    HidingSheet sheet;
    if (!m_finished)
        return sheet;
    bool none = false;
    bool noGeneric = false;
    PageHidingOptions(page, none, noGeneric);
    if (none)
        return sheet;
    // The encoded form gives international names in Punycode, as the encoded addresses in
    // MakeRequest do.
    const std::string host = Lowered(page.host(QUrl::FullyEncoded).toStdString());
    std::vector<quint64> domains;
    PageDomains(host, domains);
    const Hiding& hiding = *m_hiding;
    // Selectors that this site's exceptions lift; they count against specific and generic rules
    // alike.
    std::unordered_set<std::string_view> exempt;
    for (const quint64 domain : domains) {
        const auto found = hiding.exceptionsByDomain.find(domain);
        if (found == hiding.exceptionsByDomain.end())
            continue;
        for (const std::string& selector : found->second)
            exempt.insert(selector);
    }
    std::vector<std::string_view> selectors;
    std::unordered_set<quint32> seen;
    for (const quint64 domain : domains) {
        const auto found = hiding.specificByDomain.find(domain);
        if (found == hiding.specificByDomain.end())
            continue;
        for (const quint32 i : found->second) {
            const Hiding::Rule& rule = hiding.specific[i];
            // `seen` stops a rule listed under both a host and its parent domain from being added
            // twice.
            if (!seen.insert(i).second || AnyIn(domains, rule.notDomains) ||
                exempt.count(rule.selector))
                continue;
            selectors.push_back(rule.selector);
        }
    }
    if (!noGeneric) {
        for (const Hiding::Rule& rule : hiding.genericExcept) {
            if (!AnyIn(domains, rule.notDomains) && !exempt.count(rule.selector))
                selectors.push_back(rule.selector);
        }
        // Without site exceptions the page gets the CSS made by Finish and shares its keyed set.
        // Otherwise both are made anew from the selectors that remain.
        if (exempt.empty()) {
            sheet.css = hiding.genericCss;
            sheet.keyed = m_genericKeyed;
        } else {
            std::vector<std::string_view> generic;
            generic.reserve(hiding.generic.size());
            for (const std::string& selector : hiding.generic) {
                if (!exempt.count(selector))
                    generic.push_back(selector);
            }
            std::vector<std::string_view> always;
            std::vector<std::pair<std::string, std::string_view>> keyed;
            SplitGeneric(generic, always, keyed);
            AppendCss(sheet.css, always);
            sheet.keyed = KeyedOf(keyed);
        }
    }
    // Specific and genericExcept selectors do not wait for a key, whatever their form.
    AppendCss(sheet.css, selectors);
    return sheet;
}

// Gives HidingFor's result as one text, with the selectors that would wait for a key written out
// as well.
std::string ContentFilter::HidingCss(const QUrl& page) const
{
    HidingSheet sheet = HidingFor(page);
    if (!sheet.keyed)
        return std::move(sheet.css);
    std::vector<std::string_view> keyed;
    // The views point into *sheet.keyed, which `sheet` keeps alive until AppendCss has copied
    // them.
    const std::string_view plain(sheet.keyed->plain);
    for (size_t start = 0; start < plain.size();) {
        size_t end = plain.find('\n', start);
        if (end == std::string_view::npos)
            end = plain.size();
        keyed.push_back(plain.substr(start, end - start));
        start = end + 1;
    }
    for (const auto& entry : sheet.keyed->other)
        keyed.push_back(entry.second);
    AppendCss(sheet.css, keyed);
    // A member of a local object is not moved on return by itself, so the move is spelled out to
    // avoid copying the text.
    return std::move(sheet.css);
}
