#pragma once

#include <string>
#include <string_view>
#include <vector>

// One line of an ad-blocking filter list (the syntax EasyList and
// EasyPrivacy are written in), read into what it asks for. Lines this
// reader does not understand are marked skipped with the reason, never
// guessed at.
namespace FilterRule {

// What a request loads, as the lists' type options name it.
enum Type : unsigned
{
    kScript = 1u << 0,
    kImage = 1u << 1,
    kStylesheet = 1u << 2,
    kObject = 1u << 3,
    kXhr = 1u << 4,
    kSubdocument = 1u << 5,
    kPing = 1u << 6,
    kMedia = 1u << 7,
    kFont = 1u << 8,
    kWebSocket = 1u << 9,
    kOther = 1u << 10,
    // The page itself, and a window that a page opens; a rule applies to
    // them only when it names them.
    kDocument = 1u << 11,
    kPopup = 1u << 12,
};
inline constexpr unsigned kDefaultTypes = (1u << 11) - 1;
inline constexpr unsigned kAllTypes = (1u << 13) - 1;

enum class Party
{
    Any,
    First,
    Third
};

struct Network
{
    // The address pattern: '*' any text, '^' a separator or the end. In
    // lower case unless matchCase; for a regular expression its source.
    std::string pattern;
    bool exception = false;
    bool important = false;
    bool matchCase = false;
    bool regex = false;
    // "||": the pattern starts at the start of a label of the host.
    bool hostAnchor = false;
    // "|" at the start or the end.
    bool startAnchor = false;
    bool endAnchor = false;
    Party party = Party::Any;
    unsigned types = kDefaultTypes;
    // $domain=: the page's host or one of its parents must be among
    // `domains` (when there are any) and none of `notDomains`. An entry
    // ending in ".*" stands for the name under any public suffix.
    std::vector<std::string> domains;
    std::vector<std::string> notDomains;
    // Exceptions only: what they lift on the pages they match.
    bool genericHide = false;
    bool elementHide = false;
    bool badFilter = false;
};

struct Cosmetic
{
    std::string selector;
    bool exception = false;
    std::vector<std::string> domains;
    std::vector<std::string> notDomains;
    bool isGeneric() const { return domains.empty(); }
};

enum class Kind
{
    Nothing,
    Network,
    Cosmetic,
    Skipped
};

struct Parsed
{
    Kind kind = Kind::Nothing;
    Network network;
    Cosmetic cosmetic;
    // Skipped: why, in a few words (for the counts).
    const char* reason = nullptr;
};

// A line without its line break. Comments, the list header and blank lines
// are Nothing.
Parsed Parse(std::string_view line);

} // namespace FilterRule
