// Any bytes as a filter list. Reading must not crash or hang, and the style
// sheet it makes must hold nothing but the hiding rules themselves: a
// selector must never open or close a rule of its own.
#include "core/browser/contentfilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "fuzz_filterlist: %s\n", what);
        abort();
    }
}

size_t Count(const std::string& text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const char* const kRequests[][2] = {
    {"https://ads.example.com/a/b.js?x=1&y=2", "https://site.example.org/"},
    {"http://127.0.0.1:8080/banner/ad.gif", "http://127.0.0.1:8080/"},
    {"https://cdn.example.co.uk/%E3%81%82/track", "https://www.example.co.uk/page"},
    {"wss://socket.example.net/", ""},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const PublicSuffix suffixes(QByteArray("com\nnet\norg\nuk\nco.uk\n*.ck\n!www.ck\n"));
    ContentFilter filter(suffixes);
    filter.AddList(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    filter.Finish();
    for (const auto& request : kRequests) {
        for (unsigned type = 1; type <= FilterRule::kPopup; type <<= 1) {
            const ContentFilter::Decision decision =
                filter.Decide(filter.MakeRequest(request[0], request[1], type));
            Check(!decision.blocked || !decision.rule.empty(), "a block without its rule");
        }
        const std::string css = filter.HidingCss(QUrl(QString::fromLatin1(request[0])));
        Check(Count(css, "{") == Count(css, "{display:none!important}"),
              "a selector opened a rule");
        Check(Count(css, "}") == Count(css, "{display:none!important}"),
              "a selector closed a rule");
    }
    return 0;
}
