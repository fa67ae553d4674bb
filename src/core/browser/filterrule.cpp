/*
 * Turns one filter list line into a Parsed value by cutting it apart with string views. Parse
 * trims the line, drops comments and headers, then hands it to ParseCosmetic when a hiding
 * separator follows a plausible domain list, and to ParseNetwork otherwise. ParseNetwork gives the
 * options after the dollar sign to ParseOptions, and both kinds of rule collect their domains
 * through AddDomain. Nothing is kept between calls, and the results copy their text, so a Parsed
 * may outlive its line. Read kind first: a skipped line can leave its rule half filled.
 */
#include "core/browser/filterrule.h"

#include <algorithm>
#include <cstring>

namespace FilterRule {
namespace {

// Folds ASCII letters only, so the bytes of UTF-8 text pass unchanged and the locale has no say.
void Lower(std::string& text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

// Cuts the view without copying, so the result lives only as long as the text behind it. A
// carriage return is cut at the end alone, where a list with CRLF line ends leaves one.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Hands on every piece, empty ones included: "a,,b" gives three, "a," gives two, and an empty text
// gives one empty piece. The loop runs while start is at most the size, so that the piece after a
// final separator still counts. It cannot be stopped early, so callers keep a flag instead.
template <typename Each> void Split(std::string_view text, char separator, Each each)
{
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
            end = text.size();
        each(text.substr(start, end - start));
        start = end + 1;
    }
}

// Expects text already in lower case. Brackets and the colon let IPv6 addresses through, and bytes
// from 0x80 up let UTF-8 names through; the cast is needed because char may be signed.
bool IsDomainChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' ||
           c == '*' || c == '[' || c == ']' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// A domain of a domain list: a host name, or a name under any public
// suffix ("example.*"). False for what we cannot read (regular expressions,
// paths).
bool AddDomain(std::string_view text, std::vector<std::string>& domains,
               std::vector<std::string>& notDomains)
{
    bool negated = false;
    if (!text.empty() && text.front() == '~') {
        negated = true;
        text.remove_prefix(1);
    }
    std::string domain(text);
    Lower(domain);
    // A final dot only marks a name as fully qualified, so "~Ads.Example.com." is stored in
    // notDomains as "ads.example.com".
    while (!domain.empty() && domain.back() == '.')
        domain.pop_back();
    if (domain.empty())
        return false;
    for (size_t i = 0; i < domain.size(); ++i) {
        const char c = domain[i];
        if (!IsDomainChar(c))
            return false;
        // A wildcard only as the whole public suffix.
        if (c == '*' && !(i == domain.size() - 1 && i > 0 && domain[i - 1] == '.'))
            return false;
    }
    (negated ? notDomains : domains).push_back(std::move(domain));
    return true;
}

struct TypeName
{
    const char* name;
    unsigned type;
};

const TypeName kTypeNames[] = {
    {"script", kScript},      {"image", kImage},       {"stylesheet", kStylesheet},
    {"css", kStylesheet},     {"object", kObject},     {"object-subrequest", kObject},
    {"xmlhttprequest", kXhr}, {"xhr", kXhr},           {"subdocument", kSubdocument},
    {"frame", kSubdocument},  {"ping", kPing},         {"beacon", kPing},
    {"media", kMedia},        {"font", kFont},         {"websocket", kWebSocket},
    {"other", kOther},        {"document", kDocument}, {"doc", kDocument},
    {"popup", kPopup},
};

// Compares exactly, so the caller lowers the name first. Zero can mean unknown because every type
// in the table is a nonzero bit.
unsigned TypeOf(std::string_view name)
{
    for (const TypeName& t : kTypeNames) {
        if (name == t.name)
            return t.type;
    }
    return 0;
}

// Options that ask for something other than not loading (rewriting the
// response or the address, headers, policies): a block under them would do
// what the list never meant.
const char* const kOtherEffects[] = {
    "csp",          "rewrite",      "redirect", "redirect-rule", "removeparam",   "queryprune",
    "header",       "method",       "replace",  "permissions",   "urlskip",       "urltransform",
    "uritransform", "denyallow",    "to",       "genericblock",  "inline-script", "inline-font",
    "webrtc",       "empty",        "mp4",      "cname",         "strict1p",      "strict3p",
    "popunder",     "ipaddress",    "sitekey",  "jsinject",      "content",       "extension",
    "stealth",      "cookie",       "network",  "specifichide",  "shide",         "app",
    "all",          "webtransport",
};

// Fills the rule from the comma separated options, or returns false with the reason set. Type
// names gather in two masks first, since the effect of a negated type depends on whether a
// positive one is present, which is known only at the end. An unrecognised option, an empty one
// included, fails the whole rule: without it the rule could block more than was asked.
bool ParseOptions(std::string_view options, Network& rule, const char*& reason)
{
    unsigned positive = 0;
    unsigned negative = 0;
    bool ok = true;
    Split(options, ',', [&](std::string_view option) {
        // Split goes on after a failure; returning here keeps the reason of the first one.
        if (!ok)
            return;
        option = Trimmed(option);
        bool negated = false;
        if (!option.empty() && option.front() == '~') {
            negated = true;
            option.remove_prefix(1);
        }
        std::string_view value;
        const size_t equals = option.find('=');
        std::string name(option.substr(0, equals));
        Lower(name);
        if (equals != std::string_view::npos)
            value = option.substr(equals + 1);
        if (const unsigned type = TypeOf(name); type && equals == std::string_view::npos) {
            (negated ? negative : positive) |= type;
            return;
        }
        if (equals == std::string_view::npos) {
            if (name == "third-party" || name == "3p") {
                rule.party = negated ? Party::First : Party::Third;
                return;
            }
            if (name == "first-party" || name == "1p") {
                rule.party = negated ? Party::Third : Party::First;
                return;
            }
            // These flags have no negated form: "~important" ends as an unknown option.
            if (!negated) {
                if (name == "important") {
                    rule.important = true;
                    return;
                }
                if (name == "match-case") {
                    rule.matchCase = true;
                    return;
                }
                if (name == "badfilter") {
                    rule.badFilter = true;
                    return;
                }
                if (name == "generichide" || name == "ghide") {
                    rule.genericHide = true;
                    return;
                }
                if (name == "elemhide" || name == "ehide") {
                    rule.elementHide = true;
                    return;
                }
            }
        } else if (!negated && (name == "domain" || name == "from")) {
            bool any = false;
            // Pieces are not trimmed, so a space beside '|' fails the option.
            // "domain=a.com|~b.a.com" puts a.com in domains and b.a.com in notDomains; "domain="
            // gives one empty piece, which AddDomain refuses.
            Split(value, '|', [&](std::string_view domain) {
                if (ok && !AddDomain(domain, rule.domains, rule.notDomains))
                    ok = false;
                any = true;
            });
            if (!ok || !any) {
                ok = false;
                reason = "domain option";
            }
            return;
        }
        ok = false;
        reason = "unknown option";
        for (const char* other : kOtherEffects) {
            if (name == other) {
                reason = "option with another effect";
                break;
            }
        }
    });
    if (!ok)
        return false;
    if ((rule.genericHide || rule.elementHide) && !rule.exception) {
        reason = "hiding option on a block";
        return false;
    }
    // Positive types replace the default set, negated ones are taken out of it. "image" leaves 2,
    // "~image" leaves 2047 - 2 = 2045, and "image,~image" leaves 0, which is refused below. The
    // default set lacks kDocument and kPopup, so they come in only by name or through a hiding
    // option.
    if (positive)
        rule.types = positive & ~negative;
    else
        rule.types = kDefaultTypes & ~negative;
    if (rule.genericHide || rule.elementHide) {
        // They speak of the page, not of what it loads.
        if (!positive)
            rule.types = kDocument;
        else
            rule.types |= kDocument;
    }
    if (!rule.types) {
        reason = "no type left";
        return false;
    }
    return true;
}

// For "@@||Ads.Example.com^$image" the prefix sets exception, the dollar sign splits off "image",
// "||" sets hostAnchor, and the pattern is stored as "ads.example.com^".
Parsed ParseNetwork(std::string_view line)
{
    Parsed parsed;
    Network& rule = parsed.network;
    if (line.substr(0, 2) == "@@") {
        rule.exception = true;
        line.remove_prefix(2);
    }
    std::string_view pattern = line;
    std::string_view options;
    // A line that is a regular expression from end to end has no options, so a '$' inside it stays
    // part of the expression.
    const bool bareRegex = line.size() > 2 && line.front() == '/' && line.back() == '/';
    if (!bareRegex) {
        // Searched from the end, so that an earlier '$' stays in the address: "/a$b$image" has the
        // pattern "/a$b".
        const size_t dollar = line.rfind('$');
        if (dollar != std::string_view::npos) {
            pattern = line.substr(0, dollar);
            options = line.substr(dollar + 1);
            if (options.empty()) {
                parsed.kind = Kind::Skipped;
                parsed.reason = "empty options";
                return parsed;
            }
        }
    }
    // Options are read before the pattern because match-case decides below whether the text is
    // lowered.
    if (!options.empty() && !ParseOptions(options, rule, parsed.reason)) {
        parsed.kind = Kind::Skipped;
        return parsed;
    }
    // The expression is kept as written: lowering would turn \D into \d, and the anchors,
    // wildcards and space check below do not apply to it.
    if (pattern.size() > 2 && pattern.front() == '/' && pattern.back() == '/') {
        rule.regex = true;
        rule.pattern = std::string(pattern.substr(1, pattern.size() - 2));
        parsed.kind = Kind::Network;
        return parsed;
    }
    if (pattern.substr(0, 2) == "||") {
        rule.hostAnchor = true;
        pattern.remove_prefix(2);
    } else if (pattern.substr(0, 1) == "|") {
        rule.startAnchor = true;
        pattern.remove_prefix(1);
    }
    if (!pattern.empty() && pattern.back() == '|') {
        rule.endAnchor = true;
        pattern.remove_suffix(1);
    }
    std::string text;
    text.reserve(pattern.size());
    for (const char c : pattern) {
        // Runs of '*' are one.
        if (c == '*' && !text.empty() && text.back() == '*')
            continue;
        if (c == ' ' || c == '\t') {
            parsed.kind = Kind::Skipped;
            parsed.reason = "space in pattern";
            return parsed;
        }
        text.push_back(c);
    }
    // A leading '*' of an unanchored pattern, or a trailing one, says nothing.
    if (!rule.hostAnchor && !rule.startAnchor) {
        while (!text.empty() && text.front() == '*')
            text.erase(0, 1);
    } else if (!text.empty() && text.front() == '*') {
        // A wildcard right after the anchor lets the match begin anywhere, so the anchor goes too:
        // "||*ads" becomes plain "ads".
        rule.hostAnchor = rule.startAnchor = false;
        text.erase(0, 1);
    }
    // Likewise "ads*|" becomes "ads" without an end anchor, as any text may follow.
    if (!text.empty() && text.back() == '*') {
        text.pop_back();
        rule.endAnchor = false;
    }
    if (rule.hostAnchor && text.empty()) {
        parsed.kind = Kind::Skipped;
        parsed.reason = "empty host";
        return parsed;
    }
    if (!rule.matchCase)
        Lower(text);
    rule.pattern = std::move(text);
    parsed.kind = Kind::Network;
    return parsed;
}

// Selectors that need a procedure of their own (text, ancestors, styles) or
// that would change more than the visibility of what they name.
const char* const kProcedural[] = {
    ":-abp-",
    ":has-text(",
    ":contains(",
    ":xpath(",
    ":upward(",
    ":remove(",
    ":style(",
    ":matches-css",
    ":min-text-length(",
    ":watch-attr(",
    ":matches-path(",
    ":matches-attr(",
    ":matches-prop(",
    ":others(",
    ":if(",
    ":if-not(",
    ":nth-ancestor(",
    ":matches-media(",
    ":remove-attr(",
    ":remove-class(",
    ":shadow",
    "{",
    "}",
    "\\",
    "/*",
};

Parsed ParseCosmetic(std::string_view domains, std::string_view separator,
                     std::string_view selector)
{
    Parsed parsed;
    Cosmetic& rule = parsed.cosmetic;
    // Skipped from the start, so that each early return has to set just the reason; the kind
    // changes once everything has been read.
    parsed.kind = Kind::Skipped;
    if (separator != "##" && separator != "#@#") {
        parsed.reason = "extended hiding";
        return parsed;
    }
    rule.exception = separator == "#@#";
    selector = Trimmed(selector);
    if (selector.empty()) {
        parsed.reason = "empty selector";
        return parsed;
    }
    if (selector.front() == '+' || selector.front() == '^') {
        parsed.reason = "script or content filter";
        return parsed;
    }
    for (const char* procedural : kProcedural) {
        if (selector.find(procedural) != std::string_view::npos) {
            parsed.reason = "procedural selector";
            return parsed;
        }
    }
    bool ok = true;
    // The test is needed because Split hands on one empty piece for an empty text, which AddDomain
    // would refuse, while a rule without domains is a valid generic one. A list of negated domains
    // alone also leaves the rule generic.
    if (!domains.empty()) {
        Split(domains, ',', [&](std::string_view domain) {
            if (ok && !AddDomain(Trimmed(domain), rule.domains, rule.notDomains))
                ok = false;
        });
    }
    if (!ok) {
        parsed.reason = "domain list";
        return parsed;
    }
    // The case is kept, since class names and ids in a selector can be case sensitive.
    rule.selector = std::string(selector);
    parsed.kind = Kind::Cosmetic;
    return parsed;
}

} // namespace

Parsed Parse(std::string_view line)
{
    line = Trimmed(line);
    if (line.empty() || line.front() == '!' || line.front() == '[')
        return {};
    // "#" starts a comment in some lists when a space follows.
    if (line.substr(0, 2) == "# " || line == "#")
        return {};
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) {
        static const char* const kSeparators[] = {"#@?#", "#@$#", "#@%#", "#@#",
                                                  "#?#",  "#$#",  "#%#",  "##"};
        for (size_t at = hash; at != std::string_view::npos; at = line.find('#', at + 1)) {
            const std::string_view rest = line.substr(at);
            for (const char* separator : kSeparators) {
                const size_t length = strlen(separator);
                if (rest.substr(0, length) != separator)
                    continue;
                const std::string_view domains = line.substr(0, at);
                // A network rule may hold "##" in its address; the domain
                // list of a hiding rule holds none of these.
                if (domains.find_first_of("/|$^=?&@") != std::string_view::npos)
                    break;
                return ParseCosmetic(domains, separator, rest.substr(length));
            }
            break;
        }
    }
    return ParseNetwork(line);
}

} // namespace FilterRule
