// A long session with the real program: its Module1, frame, document windows
// on the real engine, dialogs and settings file, driven through its own
// commands as a user would. The steps run in order and share one program.
#include "app/about/frmabout.h"
#include "app/browser/frmbrowser.h"
#include "app/favorites/frmurl.h"
#include "app/options/frmoptions.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/platform/machineregistry.h"
#include "core/platform/renderingpath.h"
#include "core/platform/settings.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "engineapi/webview.h"
#include "processtree.h"
#include "support/app/framefixture.h"
#include "support/app/recordinglauncher.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"
#include "widgets/designfonts.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <unistd.h>

namespace {

constexpr int kWindows = 50;
constexpr int kWarmUpSessions = 2;
// Generous guards against a hang; no step is timed against them.
constexpr int kLoadTimeout = 120000;
constexpr int kSettleTimeout = 60000;
constexpr int kAnswerTimeout = 10000;
// Memory samples while waiting for it to settle.
constexpr int kSampleMs = 1000;
constexpr int kSamples = 5;

QString Title(int window, int step)
{
    return QStringLiteral("Soak %1.%2").arg(window).arg(step);
}

double MiB(qint64 kib)
{
    return kib / 1024.0;
}

// Pss of the program and the engine's helpers. `own` leaves out the pages of
// mapped files (library code, fonts): their proportional share moves with
// whatever else on the machine maps the same libraries, such as the engine
// tests running beside this one, and says nothing about what the program
// keeps. `own` is what is judged; `total` is printed beside it.
struct Memory
{
    qint64 totalKiB = 0;
    qint64 ownKiB = 0;
};

Memory MemoryNow()
{
    const qint64 self = getpid();
    return {ProcessTree::TreePssKiB(self),
            ProcessTree::TreePssKiB(self, "Pss_Anon") + ProcessTree::TreePssKiB(self, "Pss_Shmem")};
}

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void initTestCase();
    void openFiftyWindowsOnLocalPages();
    void navigateEachWindow();
    void arrangeInEachMode();
    void closeThemAll();
    void openAndCancelEachDialog();
    void memoryBackNearItsStart();
    void quitsWithTheSettingsSaved();

private:
    // The steps of one session; the warm-up runs them all once before the
    // baseline is taken, the test slots once more.
    void OpenWindows(int count);
    void NavigateWindows();
    void ArrangeWindows();
    void CloseWindows();
    void CancelDialogs();
    QString PagePath(int window, int step) const;
    QAction* ToolButton(const char* key) const;
    // Opens a document window through the toolbar's open command, answering
    // the file dialog with `path`.
    void OpenThroughFileDialog(const QString& path);
    void TypeAddress(frmBrowser* window, const QString& address);
    // The event loop answers a zero timer; false after the hang guard.
    bool EventLoopAnswers(const char* when);
    // Runs `command`, which shows a modal dialog; `answer` closes it as a user
    // would. False when no dialog came up or it was left open.
    bool AnswerDialog(const std::function<void()>& command,
                      const std::function<bool(QWidget*)>& answer);
    bool RenderersGone();
    // Memory once the renderers have exited; zero when they did not in time.
    Memory SettledMemory(const char* when);

    QTemporaryDir m_home;
    std::unique_ptr<RegistryFile> m_registry;
    RecordingLauncher m_launcher;
    std::unique_ptr<EngineProfile> m_profile;
    std::unique_ptr<FrameFixture> m_program;
    QPointer<MDIForm1> m_frame;
    QList<QPointer<frmBrowser>> m_opened;
    QByteArray m_configBefore;
    Memory m_firstWindow;
    Memory m_baseline;
    Memory m_peak;
    QElapsedTimer m_clock;
};

QString SoakTest::PagePath(int window, int step) const
{
    return m_home.filePath(QStringLiteral("pages/w%1-%2.htm").arg(window).arg(step));
}

QAction* SoakTest::ToolButton(const char* key) const
{
    return m_frame->tbToolBar->findChild<QAction*>(QString::fromLatin1(key));
}

void SoakTest::OpenThroughFileDialog(const QString& path)
{
    m_program->files.answers.append(path);
    ToolButton("FileOpen")->trigger();
}

void SoakTest::TypeAddress(frmBrowser* window, const QString& address)
{
    window->cboAddress->setFocus();
    window->cboAddress->setEditText(QString());
    QTest::keyClicks(window->cboAddress, address);
    QTest::keyClick(window->cboAddress, Qt::Key_Return);
}

bool SoakTest::EventLoopAnswers(const char* when)
{
    bool answered = false;
    QElapsedTimer waited;
    waited.start();
    QTimer::singleShot(0, this, [&answered] { answered = true; });
    const bool inTime = QTest::qWaitFor([&answered] { return answered; }, kAnswerTimeout);
    qInfo("soak: event loop answered %s after %lld ms", when,
          static_cast<long long>(waited.elapsed()));
    return inTime;
}

bool SoakTest::AnswerDialog(const std::function<void()>& command,
                            const std::function<bool(QWidget*)>& answer)
{
    bool answered = false;
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !answered) {
            answered = answer(modal);
            return;
        }
        // A dialog the answer did not close is shut so that the test can fail
        // instead of hanging in its exec().
        if (modal && waited.elapsed() > kAnswerTimeout)
            modal->close();
    });
    poll.start();
    command();
    poll.stop();
    return answered && !QApplication::activeModalWidget();
}

bool SoakTest::RenderersGone()
{
    return ProcessTree::RendererCount(getpid()) == 0;
}

// Memory once the pages are gone: their renderers have exited and the event
// loop has run the deferred deletions. An idle program's figures still move
// by a few MiB from second to second, so each is the median of several
// samples.
Memory SoakTest::SettledMemory(const char* when)
{
    if (!QTest::qWaitFor([this] { return RenderersGone(); }, kSettleTimeout)) {
        qWarning("soak: renderers still running %s", when);
        return {};
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<qint64> totals;
    QList<qint64> owns;
    for (int i = 0; i < kSamples; ++i) {
        QTest::qWait(kSampleMs);
        const Memory now = MemoryNow();
        totals.append(now.totalKiB);
        owns.append(now.ownKiB);
    }
    std::sort(totals.begin(), totals.end());
    std::sort(owns.begin(), owns.end());
    const Memory median{totals.at(kSamples / 2), owns.at(kSamples / 2)};
    qInfo("soak: memory %s: own %.1f MiB (%.1f..%.1f), Pss %.1f MiB (%.1f..%.1f), %lld processes",
          when, MiB(median.ownKiB), MiB(owns.first()), MiB(owns.last()), MiB(median.totalKiB),
          MiB(totals.first()), MiB(totals.last()),
          static_cast<long long>(ProcessTree::WithDescendants(getpid()).size()));
    return median;
}

void SoakTest::initTestCase()
{
    m_clock.start();
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("pages")));
    // Each page builds some document so that its renderer does real work.
    for (int w = 0; w < kWindows; ++w) {
        for (int step = 0; step < 3; ++step) {
            QFile page(PagePath(w, step));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write(QStringLiteral("<html><head><meta charset='utf-8'><title>%1</title></head>"
                                      "<body><h1>ページ %1</h1><ul id='l'></ul><script>"
                                      "for (let i = 0; i < 300; ++i) {"
                                      " const li = document.createElement('li');"
                                      " li.textContent = '項目 ' + i; l.appendChild(li); }"
                                      "</script></body></html>")
                           .arg(Title(w, step))
                           .toUtf8());
        }
    }
    m_registry = std::make_unique<RegistryFile>(m_home.filePath(QStringLiteral("registry.reg")));
    m_profile = std::make_unique<EngineProfile>();

    // A settings file as an earlier run left it, with a local start page so
    // that nothing reaches outside the machine.
    FrameFixture::ProgramStart start;
    start.settings = "[Config]\nMax Form=1\nOpen Page=0\nStart Page=" +
                     QUrl::fromLocalFile(PagePath(0, 0)).toEncoded() + "\nVersion=100\n";
    start.registry = m_registry.get();
    start.launcher = &m_launcher;
    m_program = std::make_unique<FrameFixture>(EngineWebViews(*m_profile), start);
    m_configBefore =
        m_program->settings().FileEntries().value(QStringLiteral("Config/Start Page")).toUtf8();
    QVERIFY(m_program->module().Main());
    // The splash hands over to the frame after its three seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program->module().MainFrame && m_program->module().MainFrame->isVisible(), 30000);
    m_frame = m_program->module().MainFrame;
    QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    QVERIFY(ToolButton("FileOpen"));

    // The first window starts the engine's helper processes, which then stay.
    OpenWindows(1);
    CloseWindows();
    if (QTest::currentTestFailed())
        return;
    m_firstWindow = SettledMemory("after the first window");
    // Warm-up sessions of the same size: the first ones raise the engine's
    // pools and the heap's fragments to a level that later sessions share
    // (the first by some 15 MiB, the second by 2 or 3), and the soak asks
    // whether long use keeps adding to that.
    for (int session = 0; session < kWarmUpSessions; ++session) {
        OpenWindows(kWindows);
        for (const auto& step : {&SoakTest::NavigateWindows, &SoakTest::ArrangeWindows,
                                 &SoakTest::CloseWindows, &SoakTest::CancelDialogs}) {
            if (QTest::currentTestFailed())
                return;
            (this->*step)();
        }
        if (QTest::currentTestFailed())
            return;
    }
    m_baseline = SettledMemory("at the start, after the warm-up sessions");
    QVERIFY(m_firstWindow.ownKiB > 0 && m_baseline.ownKiB > 0);
}

void SoakTest::OpenWindows(int count)
{
    m_opened.clear();
    for (int w = 0; w < count; ++w) {
        OpenThroughFileDialog(PagePath(w, 0));
        QCOMPARE(m_program->Forms().size(), w + 1);
    }
    for (frmBrowser* window : m_program->Forms())
        m_opened.append(window);
    for (int w = 0; w < count; ++w)
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.at(w)->windowTitle(), Title(w, 0), kLoadTimeout);
}

void SoakTest::openFiftyWindowsOnLocalPages()
{
    OpenWindows(kWindows);
    if (QTest::currentTestFailed())
        return;
    m_peak = MemoryNow();
    qInfo("soak: memory with %d windows open: own %.1f MiB, Pss %.1f MiB, %lld processes (%d "
          "renderers)",
          kWindows, MiB(m_peak.ownKiB), MiB(m_peak.totalKiB),
          static_cast<long long>(ProcessTree::WithDescendants(getpid()).size()),
          ProcessTree::RendererCount(getpid()));
    QVERIFY(EventLoopAnswers("with 50 windows open"));
}

void SoakTest::NavigateWindows()
{
    const int count = m_opened.size();
    // Typed addresses, one round at a time over all windows, as a user
    // switching between them would.
    for (int step = 1; step < 3; ++step) {
        for (int w = 0; w < count; ++w) {
            QVERIFY(m_opened.at(w));
            TypeAddress(m_opened.at(w), PagePath(w, step));
        }
        for (int w = 0; w < count; ++w)
            QTRY_COMPARE_WITH_TIMEOUT(m_opened.at(w)->windowTitle(), Title(w, step), kLoadTimeout);
    }
    // Then back and forward from the toolbar, which acts on the active window.
    for (const char* key : {"Back", "Forward"}) {
        const int step = qstrcmp(key, "Back") == 0 ? 1 : 2;
        for (int w = 0; w < count; ++w) {
            m_frame->mdiArea()->setActiveSubWindow(
                qobject_cast<QMdiSubWindow*>(m_opened.at(w)->parentWidget()));
            QCOMPARE(m_frame->ActiveForm(), m_opened.at(w).data());
            ToolButton(key)->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(m_opened.at(w)->windowTitle(), Title(w, step), kLoadTimeout);
        }
    }
    // Every completed navigation went to the top of the window's list.
    for (int w = 0; w < count; ++w)
        QCOMPARE(m_opened.at(w)->cboAddress->itemText(0),
                 QUrl::fromLocalFile(PagePath(w, 2)).toString());
}

void SoakTest::navigateEachWindow()
{
    QCOMPARE(m_opened.size(), kWindows);
    NavigateWindows();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(EventLoopAnswers("after 200 navigations"));
}

void SoakTest::ArrangeWindows()
{
    const int count = m_opened.size();
    const QRect area = m_frame->mdiArea()->viewport()->rect();
    for (int mode = 0; mode <= 3; ++mode) {
        m_frame->Arrange(mode);
        QVERIFY2(EventLoopAnswers(qPrintable(QStringLiteral("after Arrange(%1)").arg(mode))),
                 "the program hangs after arranging");
        QCOMPARE(m_program->Forms().size(), count);
        // Tiling places every window inside the client area.
        if (mode == 1 || mode == 2) {
            for (QMdiSubWindow* sub : m_frame->mdiArea()->subWindowList())
                QVERIFY2(area.contains(sub->geometry()),
                         qPrintable(sub->windowTitle() + QStringLiteral(" lies outside")));
        }
    }
}

void SoakTest::arrangeInEachMode()
{
    QCOMPARE(m_opened.size(), kWindows);
    ArrangeWindows();
}

void SoakTest::CloseWindows()
{
    // Each window closed by itself, as its close box does; a window goes
    // once its page has answered the leave-page question.
    for (QMdiSubWindow* sub : m_frame->mdiArea()->subWindowList())
        sub->close();
    QTRY_VERIFY(m_program->Forms().isEmpty());
    for (const QPointer<frmBrowser>& window : m_opened)
        QTRY_VERIFY(window.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(RenderersGone(), kSettleTimeout);
}

void SoakTest::closeThemAll()
{
    QCOMPARE(m_opened.size(), kWindows);
    CloseWindows();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(EventLoopAnswers("after closing every window"));
}

void SoakTest::CancelDialogs()
{
    QVERIFY(m_program->Forms().isEmpty());
    Module1& module = m_program->module();
    const QString startPage = module.StartPage;

    QVERIFY2(AnswerDialog([this] { m_frame->OPTION_SETTING->trigger(); },
                          [](QWidget* modal) {
                              auto* dialog = qobject_cast<frmOptions*>(modal);
                              if (!dialog)
                                  return false;
                              dialog->Text1->setText(QStringLiteral("file:///not/kept.htm"));
                              QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
                              return true;
                          }),
             "the options dialog did not come up or did not close on ｷｬﾝｾﾙ");
    QCOMPARE(module.StartPage, startPage);

    module.FavoriteChosen = true;
    QVERIFY2(AnswerDialog([this] { m_frame->File_Okiniiri->trigger(); },
                          [](QWidget* modal) {
                              auto* dialog = qobject_cast<frmURL*>(modal);
                              if (!dialog)
                                  return false;
                              QTest::mouseClick(dialog->Command1, Qt::LeftButton);
                              return true;
                          }),
             "the favourites dialog did not come up or did not close on 閉じる");
    QVERIFY(!module.FavoriteChosen);

    QVERIFY2(AnswerDialog([this] { m_frame->Main_About->trigger(); },
                          [](QWidget* modal) {
                              auto* box = qobject_cast<frmAbout*>(modal);
                              if (!box)
                                  return false;
                              QTest::mouseClick(box->cmdOK, Qt::LeftButton);
                              return true;
                          }),
             "the about box did not come up or did not close on OK");

    // The open-file dialog, cancelled.
    FakeFileDialog& files = m_program->files;
    const qsizetype asked = files.shown.size();
    files.answers.append(std::nullopt);
    ToolButton("FileOpen")->trigger();
    QCOMPARE(files.shown.size(), asked + 1);

    QVERIFY(m_program->Forms().isEmpty());
    QVERIFY(m_launcher.programs.isEmpty());
    QCOMPARE(m_program->messages.messages.size(), 0);
}

void SoakTest::openAndCancelEachDialog()
{
    CancelDialogs();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(EventLoopAnswers("after the dialogs"));
}

void SoakTest::memoryBackNearItsStart()
{
    QVERIFY(m_baseline.ownKiB > 0);
    // Qt WebEngine 6.8.2 keeps about 15 MiB of the fifty windows in the
    // program's process after they close (+16 to +19 % of the start, 89.5 %
    // given back, seen twice, where the 6.10 engine on the same Qt comes
    // back within 10 %). A fifth over the start still fails what a leak of
    // about 400 KiB a window would keep.
    const qint64 limit = m_baseline.ownKiB + m_baseline.ownKiB / 5;
    // Freed memory goes back to the system a little later; give it time
    // rather than judge by the first figure.
    QElapsedTimer waited;
    waited.start();
    Memory after;
    do {
        after = SettledMemory("after closing everything");
        QVERIFY2(after.ownKiB > 0, "the renderers did not exit");
    } while (after.ownKiB > limit && waited.elapsed() < kSettleTimeout);
    // What the fifty windows added over the program with its first window,
    // and how much of it came back when they closed.
    const qint64 added = m_peak.ownKiB - m_firstWindow.ownKiB;
    const double givenBack = added > 0 ? double(m_peak.ownKiB - after.ownKiB) / added : 0;
    qInfo("soak: own memory: first window %.1f MiB, start %.1f MiB, %d windows %.1f MiB, end %.1f "
          "MiB (%+.1f%% of the start, limit +20%%; %.1f%% of what the windows added given back, "
          "at least 85%%)",
          MiB(m_firstWindow.ownKiB), MiB(m_baseline.ownKiB), kWindows, MiB(m_peak.ownKiB),
          MiB(after.ownKiB), 100.0 * (after.ownKiB - m_baseline.ownKiB) / m_baseline.ownKiB,
          100.0 * givenBack);
    qInfo("soak: Pss: first window %.1f MiB, start %.1f MiB, %d windows %.1f MiB, end %.1f MiB",
          MiB(m_firstWindow.totalKiB), MiB(m_baseline.totalKiB), kWindows, MiB(m_peak.totalKiB),
          MiB(after.totalKiB));
    QVERIFY2(after.ownKiB <= limit, "memory did not come back within 20% of the start");
    // Heap that closed pages freed and the process kept would still pass the
    // first check, since the warm-up left it behind as well.
    QVERIFY2(givenBack >= 0.85, "closing the windows gave back less than 85% of their memory");
}

void SoakTest::quitsWithTheSettingsSaved()
{
    // 終了 from the File menu, as a user would end the program.
    QPointer<MDIForm1> frame = m_frame;
    frame->File_End->trigger();
    QTRY_VERIFY(!frame->isVisible());
    QVERIFY(m_program->Forms().isEmpty());

    const QMap<QString, QString> entries = m_program->settings().FileEntries();
    QCOMPARE(entries.value(QStringLiteral("Config/Start Page")).toUtf8(), m_configBefore);
    QCOMPARE(entries.value(QStringLiteral("Config/Version")), QStringLiteral("100"));
    for (const char* key : {"Status/Form Top", "Status/Form Left"})
        QVERIFY2(ToSingle(entries.value(QString::fromLatin1(key))).has_value(), key);
    for (const char* key : {"Status/Form Width", "Status/Form Height"})
        QVERIFY2(ToSingle(entries.value(QString::fromLatin1(key))).value_or(0) > 0, key);

    // The program's own order of ending: module, then the profile its pages used.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Release of profile")));
    m_program.reset();
    m_profile.reset();
    QVERIFY(frame.isNull());
    qInfo("soak: whole session took %lld s", static_cast<long long>(m_clock.elapsed() / 1000));
}

// The program's own start-up (RunTavrolin) with the test's private folders:
// the rendering path is chosen for this machine as it would be for a user.
int main(int argc, char* argv[])
{
    EngineTestOptions options;
    options.beforeApplication = [] {
        RenderingPath::Choose();
    };
    options.afterApplication = [] {
        InstallFontSubstitutions();
    };
    return RunEngineTest<SoakTest>(argc, argv, options);
}

#include "tst_soak_engine.moc"
