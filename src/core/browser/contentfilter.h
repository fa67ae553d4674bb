#pragma once

#include "core/browser/filterrule.h"
#include "core/browser/publicsuffix.h"

#include <map>
#include <memory>
#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Decides which requests the filter lists block and which elements they
// hide. Built once from the lists' text (AddList, then Finish), it is not
// changed afterwards, so any thread may ask it.
class ContentFilter
{
public:
    // The lists as Debian packages them (webext-ublock-origin-chromium).
    static QStringList SystemListPaths();

    struct Counts
    {
        int network = 0;
        int hiding = 0;
        int skipped = 0;
        // Skipped lines by reason.
        std::map<std::string, int> skippedBy;
    };

    // A request as the matcher reads it; make it with Request().
    struct Request
    {
        std::string url;
        std::string lowerUrl;
        size_t hostBegin = 0;
        size_t hostEnd = 0;
        unsigned type = FilterRule::kOther;
        bool thirdParty = false;
        // Hashes of the page's host, its parents and their names under any
        // public suffix ("example.*").
        std::vector<quint64> pageDomains;
    };

    struct Decision
    {
        bool blocked = false;
        // The rule that decided, as written in its list: the block, or the
        // exception that let a blocked address through; empty when none.
        // Valid while the filter lives.
        std::string_view rule;
    };

    explicit ContentFilter(PublicSuffix suffixes = PublicSuffix());
    ~ContentFilter();
    ContentFilter(const ContentFilter&) = delete;
    ContentFilter& operator=(const ContentFilter&) = delete;

    void AddList(const QByteArray& text);
    // Builds the look-up tables; call once, after the last AddList.
    void Finish();
    const Counts& counts() const { return m_counts; }

    // `url` and `page` as encoded addresses (QUrl::toEncoded); `type` one of
    // FilterRule::Type. An empty page counts as the request's own.
    Request MakeRequest(std::string_view url, std::string_view page, unsigned type) const;
    Request MakeRequest(const QUrl& url, const QUrl& page, unsigned type) const;
    Decision Decide(const Request& request) const;

    // What the lists hide on `page`, in two parts. `css` applies from the
    // document's start (the site's own rules and the generic ones that need
    // no particular id or class); every rule is
    // `selectors{display:none!important}`. The generic rules that can only
    // match once some element has a given id or class wait in `keyed` until
    // the document has one: the page then carries the few that can match
    // rather than the whole list's.
    struct Keyed
    {
        // Selectors that are a single ASCII id or class and nothing else
        // ("#name", ".name"), sorted, one a line: each is its own key.
        std::string plain;
        int plainCount = 0;
        // The others, under their key: ".class" or "#id" with A-Z
        // lower-cased, as quirks mode compares them.
        std::vector<std::pair<std::string, std::string>> other;
    };
    struct HidingSheet
    {
        std::string css;
        // Null when nothing waits.
        std::shared_ptr<const Keyed> keyed;
        bool isEmpty() const { return css.empty() && !keyed; }
    };
    HidingSheet HidingFor(const QUrl& page) const;
    // The selectors of `keyed` that wait for an element's `key` (".class"
    // or "#id", as the element has it) in a document of standards mode.
    static std::vector<std::string> KeyedSelectors(const HidingSheet& sheet, std::string_view key);
    // Both parts as one style sheet, as if every id and class were there.
    // Empty when nothing is hidden.
    std::string HidingCss(const QUrl& page) const;
    // True when an exception of the lists lets everything through on
    // `page` ($document).
    bool PageExempt(const QUrl& page) const;

private:
    struct Filter;
    struct Index;
    struct Hiding;

    void AddNetwork(FilterRule::Network&& rule, std::string_view line);
    void AddHiding(FilterRule::Cosmetic&& rule);
    bool Matches(const Filter& filter, const Request& request) const;
    bool PatternMatches(const Filter& filter, const Request& request) const;
    template <typename Each>
    void ForEachMatch(const Index& index, const Request& request,
                      const std::vector<quint32>& tokens, Each each) const;
    const Filter* FirstMatch(const Index& index, const Request& request,
                             const std::vector<quint32>& tokens) const;
    void PageDomains(std::string_view host, std::vector<quint64>& out) const;
    // What the page's exceptions lift: all hiding, or the generic part.
    void PageHidingOptions(const QUrl& page, bool& none, bool& noGeneric) const;

    PublicSuffix m_suffixes;
    Counts m_counts;
    std::string_view Text(const Filter& filter) const;
    std::string_view Pattern(const Filter& filter) const;

    std::vector<Filter> m_filters;
    // The rules' text and patterns, one after the other: one block rather
    // than two hundred thousand small ones.
    std::string m_strings;
    std::vector<QRegularExpression> m_regexes;
    std::vector<std::string> m_badFilters;
    std::unique_ptr<Index> m_important;
    std::unique_ptr<Index> m_block;
    std::unique_ptr<Index> m_exception;
    // Exceptions that speak of the page ($document, $elemhide, $generichide).
    std::unique_ptr<Index> m_page;
    std::unique_ptr<Hiding> m_hiding;
    std::shared_ptr<const Keyed> m_genericKeyed;
    bool m_finished = false;
};
