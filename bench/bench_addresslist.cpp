// The completed-navigation handler of a document window whose address list
// is full (32,767 entries), with the event loop and the repaint it causes.

#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "benchwebview.h"
#include "core/browser/addresslist.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>

#include <algorithm>

namespace {

QString Address(int n)
{
    return QStringLiteral("https://www.example.org/pages/%1/index.html").arg(n);
}

// The real frame with one document window, shown, its list filled to the
// limit as navigations would have left it.
class Fixture
{
public:
    Fixture() : m_module(MakeServices(&m_view)), m_frame(m_module)
    {
        m_module.MainFrame = &m_frame;
        m_module.StartPage = Address(0);
        m_module.NextWindowUrl = Address(0);
        m_frame.showMaximized();
        m_module.NewBrowserWindow();
        m_form = qobject_cast<frmBrowser*>(m_frame.mdiArea()->subWindowList().last()->widget());
        QStringList entries;
        for (int i = AddressList::kMaxEntries; i > 0; --i)
            entries << Address(i);
        m_form->cboAddress->clear();
        m_form->cboAddress->addItems(entries);
        Settle();
    }

    QComboBox* Box() const { return m_form->cboAddress; }
    void Complete(const QString& address)
    {
        m_view->Complete(address);
        Settle();
    }

private:
    static Services MakeServices(BenchWebView** view)
    {
        Services services;
        services.webViews = [view](QObject* owner) {
            *view = new BenchWebView(owner);
            return *view;
        };
        return services;
    }

    static void Settle()
    {
        // Posted events, then the paint they asked for.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    BenchWebView* m_view = nullptr;
    Module1 m_module;
    MDIForm1 m_frame;
    frmBrowser* m_form = nullptr;
};

// The slowest repetition beside the median: the goal holds for both.
double Slowest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// The oldest entry visited again: a full search, a removal at the end and an
// insertion at the front.
void BM_RevisitOldest(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        fixture.Complete(fixture.Box()->itemText(fixture.Box()->count() - 1));
    state.counters["entries"] = fixture.Box()->count();
}
BENCHMARK(BM_RevisitOldest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("max", Slowest);

// A new address into the full list: a search that finds nothing, the oldest
// entry dropped.
void BM_NewAddress(benchmark::State& state)
{
    Fixture fixture;
    int n = AddressList::kMaxEntries + 1;
    for (auto _ : state)
        fixture.Complete(Address(n++));
    state.counters["entries"] = fixture.Box()->count();
}
BENCHMARK(BM_NewAddress)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("max", Slowest);

// The newest entry again (a reload): found at once, nothing moves.
void BM_RevisitNewest(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        fixture.Complete(fixture.Box()->itemText(0));
    state.counters["entries"] = fixture.Box()->count();
}
BENCHMARK(BM_RevisitNewest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("max", Slowest);

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
