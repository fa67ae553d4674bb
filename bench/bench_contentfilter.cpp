// The content filter over the system's lists: the CPU time of reading both
// lists, the heap its tables keep, and the time of one decision (the
// interceptor's work: the request built from its addresses, then decided)
// over a corpus of requests (bench/adblock_corpus.py). Prints JSON.
// Usage: tavrolin_bench_contentfilter CORPUS.tsv [ROUNDS]
#include "core/browser/contentfilter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <QFile>
#include <QUrl>
#include <vector>

namespace {

unsigned TypeNamed(const QByteArray& name)
{
    using namespace FilterRule;
    const std::pair<const char*, unsigned> types[] = {
        {"script", kScript},       {"image", kImage}, {"stylesheet", kStylesheet},
        {"object", kObject},       {"xhr", kXhr},     {"subdocument", kSubdocument},
        {"ping", kPing},           {"media", kMedia}, {"font", kFont},
        {"websocket", kWebSocket},
    };
    for (const auto& [text, type] : types) {
        if (name == text)
            return type;
    }
    return kOther;
}

double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Entry
{
    QUrl url;
    QUrl page;
    unsigned type;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s CORPUS.tsv [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    std::vector<Entry> corpus;
    {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 3)
                corpus.push_back(
                    {QUrl::fromEncoded(f[0]), QUrl::fromEncoded(f[1]), TypeNamed(f[2])});
        }
    }

    const size_t heapBefore = mallinfo2().uordblks;
    const double cpuStart = CpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    PublicSuffix suffixes;
    suffixes.Load(PublicSuffix::SystemListPath());
    ContentFilter filter(std::move(suffixes));
    for (const QString& path : ContentFilter::SystemListPaths()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        filter.AddList(file.readAll());
    }
    filter.Finish();
    const double loadCpu = CpuMs() - cpuStart;
    const double loadWall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count();
    malloc_trim(0);
    const size_t heapAfter = mallinfo2().uordblks;

    std::vector<double> samples;
    samples.reserve(corpus.size() * static_cast<size_t>(rounds));
    size_t blocked = 0;
    for (int round = 0; round < rounds + 1; ++round) {
        for (const Entry& e : corpus) {
            const auto start = std::chrono::steady_clock::now();
            const bool b = filter.Decide(filter.MakeRequest(e.url, e.page, e.type)).blocked;
            const auto end = std::chrono::steady_clock::now();
            // The first round warms the caches and is not counted.
            if (round == 0) {
                blocked += b;
                continue;
            }
            samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        return samples.empty() ? 0.0 : samples[static_cast<size_t>(q * (samples.size() - 1))];
    };

    const auto cssStart = std::chrono::steady_clock::now();
    const size_t cssBytes =
        filter.HidingCss(QUrl(QStringLiteral("https://news.example.com/"))).size();
    const double cssMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cssStart)
            .count();

    printf("{\"requests\": %zu, \"blocked\": %zu, \"rounds\": %d, \"load_cpu_ms\": %.1f, "
           "\"load_wall_ms\": %.1f, \"heap_mib\": %.1f, \"decide_median_us\": %.2f, "
           "\"decide_p99_us\": %.2f, \"decide_max_us\": %.2f, \"network_rules\": %d, "
           "\"hiding_rules\": %d, \"skipped_rules\": %d, \"hiding_css_kib\": %.0f, "
           "\"hiding_css_ms\": %.2f}\n",
           corpus.size(), blocked, rounds, loadCpu, loadWall,
           (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) / (1024.0 * 1024.0),
           at(0.5), at(0.99), samples.empty() ? 0.0 : samples.back(), filter.counts().network,
           filter.counts().hiding, filter.counts().skipped, cssBytes / 1024.0, cssMs);
    return 0;
}
