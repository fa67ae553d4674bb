// The history with 100,000 entries: the completion list shown after a key
// press in the address box, a visit recorded (what the user-interface thread
// pays), and the history window opened until its list is painted. The goals:
// 10 ms, 0.2 ms and 150 ms.

#include "app/browser/addresscompletion.h"
#include "app/browser/frmbrowser.h"
#include "app/browser/historywindow.h"
#include "app/platform/sqlitebrowsingdata.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "benchwebview.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int kEntries = 100000;

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A database of kEntries addresses, one visit each over the last 100 days,
// written as a long history would have left it.
QString FilledDatabase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(SqliteBrowsingData::FileName());
    {
        // The program makes the schema.
        SqliteBrowsingData schema(path);
        QEventLoop wait;
        QObject::connect(&schema, &SqliteBrowsingData::StatusKnown, &wait, &QEventLoop::quit);
        wait.exec();
    }
    {
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        database.setDatabaseName(path);
        database.open();
        QSqlQuery query(database);
        query.exec(QStringLiteral("BEGIN"));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        QSqlQuery address(database);
        address.prepare(QStringLiteral("INSERT INTO addresses VALUES (?, ?, ?, ?, ?)"));
        QSqlQuery visit(database);
        visit.prepare(QStringLiteral("INSERT INTO visits VALUES (?, ?, ?, ?)"));
        for (int i = 1; i <= kEntries; ++i) {
            const qint64 time = now - qint64(i) * 86400000LL * 100 / kEntries;
            const QString title = QStringLiteral("ページ %1 の記事 — Example サイト").arg(i);
            address.addBindValue(i);
            address.addBindValue(QStringLiteral("https://www%1.example.org/articles/%2/index.html")
                                     .arg(i % 500)
                                     .arg(i));
            address.addBindValue(title);
            address.addBindValue(1 + i % 7);
            address.addBindValue(time);
            address.exec();
            visit.addBindValue(i);
            visit.addBindValue(i);
            visit.addBindValue(title);
            visit.addBindValue(time);
            visit.exec();
        }
        query.exec(QStringLiteral("COMMIT"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return path;
}

// The real frame with one document window over the filled history.
class Fixture
{
public:
    static Fixture& Get()
    {
        if (!s_fixture)
            s_fixture.reset(new Fixture);
        return *s_fixture;
    }
    // Before QApplication goes.
    static void Drop() { s_fixture.reset(); }

    frmBrowser* form() const { return m_form; }
    SqliteBrowsingData& data() { return *m_data; }
    Module1& module() { return *m_module; }

private:
    Fixture()
    {
        m_data = std::make_unique<SqliteBrowsingData>(FilledDatabase(m_dir));
        QEventLoop wait;
        QObject::connect(m_data.get(), &SqliteBrowsingData::StatusKnown, &wait, &QEventLoop::quit);
        wait.exec();
        Services services;
        services.data = m_data.get();
        services.webViews = [](QObject* owner) {
            return new BenchWebView(owner);
        };
        m_module = std::make_unique<Module1>(services);
        m_frame = std::make_unique<MDIForm1>(*m_module);
        m_module->MainFrame = m_frame.get();
        m_module->StartPage = QStringLiteral("https://start.example/");
        m_module->NextWindowUrl = m_module->StartPage;
        m_frame->showMaximized();
        m_module->NewBrowserWindow();
        m_form = qobject_cast<frmBrowser*>(m_frame->mdiArea()->subWindowList().last()->widget());
        // Without a window manager nobody else activates the frame.
        QApplication::setActiveWindow(m_frame.get());
        m_form->cboAddress->lineEdit()->setFocus();
        Settle();
    }

    static inline std::unique_ptr<Fixture> s_fixture;
    QTemporaryDir m_dir;
    std::unique_ptr<SqliteBrowsingData> m_data;
    std::unique_ptr<Module1> m_module;
    std::unique_ptr<MDIForm1> m_frame;
    frmBrowser* m_form = nullptr;
};

double Slowest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// One key press, until the list is painted under the box. Each press ends
// a text that matches a different part of the history.
void BM_CompletionShown(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    QLineEdit* edit = fixture.form()->cboAddress->lineEdit();
    static int round = 0;
    for (auto _ : state) {
        const QString base = QStringLiteral("articles/%1").arg(round++ % 90 + 10);
        edit->setFocus();
        edit->setText(base);
        fixture.form()->Completion()->Hide();
        Settle();
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QCoreApplication::sendEvent(edit, &press);
        Settle();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!fixture.form()->Completion()->isShown())
            state.SkipWithError("the list did not show");
    }
    state.counters["entries"] = fixture.data().CompletionEntries();
}
BENCHMARK(BM_CompletionShown)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("max", Slowest);

// What recording a visit costs the user-interface thread; the write itself
// runs on the database's thread.
void BM_RecordVisit(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    static int n = 0;
    for (auto _ : state)
        fixture.data().RecordVisit(QStringLiteral("https://new.example/%1").arg(n++),
                                   QStringLiteral("新しいページ"), BrowsingData::Recording::Normal);
    // After the timed loop: the writes are not the user-interface thread's.
    fixture.data().Flush();
}
BENCHMARK(BM_RecordVisit)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5);

// The history window from the command until its list of 100,000 visits is
// painted.
void BM_HistoryWindowOpen(benchmark::State& state)
{
    Fixture& fixture = Fixture::Get();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto* window =
            new HistoryWindow(fixture.module(), fixture.data(), fixture.module().MainFrame);
        window->show();
        {
            QEventLoop wait;
            QObject::connect(window, &HistoryWindow::ListShown, &wait, &QEventLoop::quit);
            wait.exec();
        }
        window->tree()->repaint();
        Settle();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // The rest of the history, which follows, is not timed.
        if (!window->loaded()) {
            QEventLoop wait;
            QObject::connect(window, &HistoryWindow::Loaded, &wait, &QEventLoop::quit);
            wait.exec();
        }
        window->close();
        Settle();
    }
}
BENCHMARK(BM_HistoryWindowOpen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("max", Slowest);

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    Fixture::Drop();
    benchmark::Shutdown();
    return 0;
}
