/*
 * Starts the program and feeds document windows into the main frame. Main builds the frame, reads
 * the settings and shows the splash; Running marks the point from which notices may appear over
 * the frame. Addresses pass through two queues: whole requests wait in m_waiting until the frame
 * is visible and any question is answered, then OpenWaitingAddresses splits them into single
 * entries in m_opening, which OpenSome turns into windows in small batches. Each window learns its
 * address through the shared NextWindowUrl, so that value must be set before the window loads.
 */
#include "app/shell/module1.h"

#include "app/browser/frmbrowser.h"
#include "app/shell/frmsplash.h"
#include "app/shell/mdiform1.h"
#include "app/shell/windowcommands.h"
#include "core/browser/localtarget.h"
#include "core/buildinfo.h"
#include "core/platform/browsingdata.h"
#include "core/platform/settings.h"
#include "core/platform/settingsstore.h"
#include "widgets/benchmarkmarks.h"
#include "widgets/messageboxes.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <utility>

Module1::Module1(Services services) : SharedState(std::move(services)) {}

Module1::~Module1()
{
    // The splash refers to this module; it must not outlive it.
    delete m_splash;
    // The callback set in Running captures this module, so it is cleared here; a later status
    // change would otherwise call into a destroyed object.
    if (BrowsingData* data = services().data)
        data->StatusChanged = nullptr;
}

// The frame is built before the settings are read but is not shown here. Either settings failure
// reports itself through StopOnSettingError and returns false before any splash exists.
bool Module1::Main()
{
    Bench::Mark("trace_main");
    m_frame = std::make_unique<MDIForm1>(*this);
    // m_frame owns the frame. MainFrame only watches it and turns null when the frame is
    // destroyed, which is why the other methods test it first.
    MainFrame = m_frame.get();
    Bench::Mark("trace_frame_built");
    WindowsDir =
        services().windowsDir.isEmpty() ? QString() : QDir::cleanPath(services().windowsDir);

    SettingError error;
    const std::optional<qint16> version =
        ReadInteger16(*services().settings, SettingKeys::Version, &error);
    if (!version) {
        StopOnSettingError(error);
        return false;
    }
    // The defaults must be stored before LoadSettings runs, so that this same start already reads
    // them back.
    if (*version == 0)
        WriteDefaultSettings(*services().settings, HomePage());
    const std::optional<StartSettings> settings = LoadSettings(*services().settings, &error);
    if (!settings) {
        StopOnSettingError(error);
        return false;
    }
    StartPage = settings->startPage;
    MaxForm = settings->maxForm;
    OpenPage = settings->openPage;

    Bench::Mark("trace_settings");
    m_splash = new frmSplash(*this);
    Bench::Mark("trace_splash_built");
    m_splash->Show();
    // Paints the splash at once, since no event loop turn comes between showing it and returning.
    m_splash->repaint();
    Bench::Mark("trace_splash_shown");
    return true;
}

QWidget* Module1::FrameWindow() const
{
    return MainFrame;
}

frmBrowser* Module1::ActiveForm() const
{
    return MainFrame ? MainFrame->ActiveForm() : nullptr;
}

void Module1::SetPanelText(int panel, const QString& text)
{
    if (MainFrame)
        MainFrame->SetPanelText(panel, text);
}

frmSplash* Module1::Splash() const
{
    return m_splash;
}

// The new window joins the frame before Form_Load runs, so it loads as an MDI child. Callers set
// NextWindowUrl beforehand.
frmBrowser* Module1::NewBrowserWindow()
{
    if (!MainFrame)
        return nullptr;
    Bench::Mark("trace_window");
    auto* form = new frmBrowser(*this);
    MainFrame->AddDocumentWindow(form);
    form->Form_Load();
    Bench::Mark("trace_window_loaded");
    return form;
}

frmBrowser* Module1::NewPrivateWindow(const QString& address)
{
    if (!MainFrame)
        return nullptr;
    auto* form = new frmBrowser(*this, frmBrowser::Kind::Private);
    MainFrame->AddDocumentWindow(form);
    // Loaded as any new window is; a private address is not handed on to
    // the next normal window.
    const QString handedOver = std::exchange(NextWindowUrl, address);
    form->Form_Load();
    NextWindowUrl = handedOver;
    return form;
}

QAction* Module1::FrameCommand(const QString& name) const
{
    return MainFrame ? MainFrame->WindowTools()->Action(name) : nullptr;
}

// Queued as neither agreed nor keeping NextWindowUrl. While the frame is hidden the request just
// waits for the OpenWaitingAddresses call made by the frame's load.
void Module1::OpenFromOutside(const QStringList& addresses)
{
    m_waiting.append({addresses, false, false});
    if (MainFrame && MainFrame->isVisible())
        OpenWaitingAddresses();
}

// Both flags are set: no question is asked whatever the count, and OpenSome puts NextWindowUrl
// back after each window.
void Module1::OpenAgreed(const QStringList& addresses)
{
    m_waiting.append({addresses, true, true});
    if (MainFrame && MainFrame->isVisible())
        OpenWaitingAddresses();
}

void Module1::OpenBeforeWaiting(const QStringList& addresses)
{
    // The user asked for them in the settings: not asked about again.
    m_waiting.prepend({addresses, true, false});
    if (MainFrame && MainFrame->isVisible())
        OpenWaitingAddresses();
}

// Kept apart from m_waiting because this list opens nothing; FirstAddresses reads it and Running
// empties it.
void Module1::Announce(const QStringList& addresses)
{
    m_announced.append({addresses, false, false});
}

// Predicts without changing either queue. With start page S and waiting requests [a, b], [], [25
// addresses not agreed], [c], the candidates are a, b, S: the large request ends the walk, so c is
// left out too.
QStringList Module1::FirstAddresses() const
{
    QStringList addresses;
    if (m_waiting.isEmpty() && OpenPage == 1 && !StartPage.isEmpty())
        addresses.append(StartPage);
    QList<Request> requests = m_waiting;
    requests.append(m_announced);
    for (const Request& request : std::as_const(requests)) {
        if (request.addresses.isEmpty()) {
            // A window at the start page; blank when there is none.
            if (!StartPage.isEmpty())
                addresses.append(StartPage);
            continue;
        }
        if (request.addresses.size() > kAskAbove && !request.agreed)
            break;
        addresses.append(request.addresses);
    }
    // As the window's first Navigate gets them.
    QStringList navigated;
    for (const QString& address : std::as_const(addresses)) {
        // Addresses that do not resolve, or resolve to nothing, are dropped, so the result can be
        // shorter than the list of windows to open.
        const LocalTarget target = ResolveLocalTarget(address);
        if (target.problem.isEmpty() && !target.address.isEmpty())
            navigated.append(target.address);
    }
    return navigated;
}

// Takes requests in order and moves their addresses to m_opening. A request of 20 addresses passes
// without a question; one of 21 is asked about unless already agreed.
void Module1::OpenWaitingAddresses()
{
    // Hand-overs during the question wait behind it.
    if (m_asking)
        return;
    while (!m_waiting.isEmpty()) {
        Request request = m_waiting.takeFirst();
        if (request.addresses.isEmpty()) {
            m_opening.append({std::nullopt, false});
            continue;
        }
        if (request.addresses.size() > kAskAbove && !request.agreed) {
            // Asked over the frame, once it shows.
            if (!MainFrame || !MainFrame->isVisible()) {
                // Put back at the front to keep its place, and tried again from the event loop.
                // Leaving the loop still lets the requests taken before it open below.
                m_waiting.prepend(request);
                if (MainFrame)
                    QTimer::singleShot(0, MainFrame, [this] { OpenWaitingAddresses(); });
                break;
            }
            MessageBoxes* messages = services().messages;
            // The message box runs its own event loop, so new hand-overs can arrive meanwhile.
            // They only join m_waiting, and this loop picks them up after the answer. Without a
            // message service the request counts as agreed.
            m_asking = true;
            const QPointer<MDIForm1> frame = MainFrame;
            const bool open =
                !messages ||
                messages->Ask(
                    frame, QString::fromLatin1(BuildInfo::kTitle),
                    QStringLiteral("%1 個のウィンドウを開きますか?").arg(request.addresses.size()),
                    MessageBoxes::Default::No);
            m_asking = false;
            // Closed while it asked.
            if (!frame || !frame->isVisible()) {
                m_waiting.clear();
                return;
            }
            // A refusal drops this request alone; those behind it are still handled.
            if (!open)
                continue;
        }
        for (const QString& address : std::as_const(request.addresses))
            m_opening.append({address, request.keepNextWindowUrl});
    }
    OpenSome();
}

// Opens at least 4 windows per turn and up to 8 while less than 40 ms have passed. At 6 ms a
// window it stops after 7 (42 ms); at 15 ms a window it stops after 4, although 40 ms went by
// during the third. What remains follows after a 10 ms pause.
void Module1::OpenSome()
{
    m_openingQueued = false;
    // A few now; the rest after the event loop has had its turn, so that
    // the frame paints and answers while many windows open.
    constexpr int kAtLeast = 4;
    constexpr int kAtMost = 8;
    constexpr int kTurnMs = 40;
    constexpr int kPauseMs = 10;
    QElapsedTimer turn;
    turn.start();
    for (int opened = 0; !m_opening.isEmpty() &&
                         (opened < kAtLeast || (opened < kAtMost && turn.elapsed() < kTurnMs));
         ++opened) {
        if (!MainFrame) {
            m_opening.clear();
            return;
        }
        const Pending pending = m_opening.takeFirst();
        if (!pending.address) {
            NextWindowUrl = StartPage;
            NewBrowserWindow();
            continue;
        }
        // Saved so that an agreed request leaves no trace in NextWindowUrl; for other requests the
        // address just opened stays there.
        const QString handedOver = NextWindowUrl;
        NextWindowUrl = *pending.address;
        frmBrowser* form = NewBrowserWindow();
        // A window stays blank under an empty start page; an address the
        // user handed over by name is opened all the same.
        if (form && StartPage.isEmpty())
            form->OpenFirstAddress(*pending.address);
        if (pending.keepNextWindowUrl)
            NextWindowUrl = handedOver;
    }
    if (!m_opening.isEmpty() && MainFrame && !m_openingQueued) {
        m_openingQueued = true;
        // The frame is the timer's context, so the call is dropped if the frame is destroyed
        // first.
        QTimer::singleShot(kPauseMs, MainFrame, [this] { OpenSome(); });
    }
}

// Asks at most once a run. A loss while the frame is hidden is only noted, and Running calls again
// later.
void Module1::RenderersLost()
{
    // Lost behind the splash (the first pages load there): asked once the
    // frame shows.
    if (MainFrame && !MainFrame->isVisible() && !m_renderersLost) {
        m_renderersLostWaits = true;
        return;
    }
    if (std::exchange(m_renderersLost, true) || !MainFrame || !MainFrame->isVisible())
        return;
    // Gathered before the question, so the number shown matches what is handed on. Of five
    // windows, one private and one without an address, the message counts three.
    QStringList addresses;
    for (QMdiSubWindow* sub : MainFrame->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        const auto* form = qobject_cast<frmBrowser*>(sub->widget());
        // A private window's address is not handed to another program.
        if (form && !form->IsPrivate())
            if (const QString address = form->CurrentAddress(); !address.isEmpty())
                addresses.append(address);
    }
    MessageBoxes* messages = services().messages;
    const QString text =
        QStringLiteral(
            "ページを表示するエンジンの部品が終了したため、これ以上ページを開いたり"
            "読み込み直したりできません。\n\n"
            "Tavrolin を起動し直して、いま開いている %1 個のウィンドウを開き直しますか？")
            .arg(addresses.size());
    const QPointer<MDIForm1> frame = MainFrame;
    if (!messages || !messages->Ask(frame, QString::fromLatin1(BuildInfo::kTitle), text,
                                    MessageBoxes::Default::Yes))
        return;
    // The frame may have been destroyed while the message box waited.
    if (!frame)
        return;
    if (OnRestart)
        OnRestart(addresses);
    frame->close();
}

// An OpenSome call still pending on its timer then finds an empty list and opens nothing.
void Module1::CancelOpening()
{
    m_waiting.clear();
    m_opening.clear();
}

// Announced addresses are dropped before OnRunning, since from then on they arrive as real
// requests and would otherwise be counted twice by FirstAddresses.
void Module1::Running()
{
    // Handed over now, in their order, as the channel opens.
    m_announced.clear();
    if (OnRunning)
        OnRunning();
    ShowSettingsNotice();
    if (std::exchange(m_renderersLostWaits, false))
        QTimer::singleShot(0, MainFrame.data(), [this] { RenderersLost(); });
    if (BrowsingData* data = services().data) {
        // Not inside the data's own call: the message box waits for the user.
        data->StatusChanged = [this] {
            if (MainFrame)
                QTimer::singleShot(0, MainFrame.data(), [this] { ShowDataNotice(); });
        };
        // Called directly as well, because a status set before the callback was installed would
        // otherwise go unreported.
        ShowDataNotice();
    }
}

void Module1::ShowSettingsNotice()
{
    SettingsStore* settings = services().settings;
    if (!settings || settings->ReadProblem().isEmpty() || !MainFrame)
        return;
    const QString text = settings->ReadProblem() +
                         QStringLiteral("\n既定の設定で起動しました。終了するまで設定は保存されま"
                                        "せん。ファイルはそのまま残してあります。");
    std::fprintf(stderr, "tavrolin: %s\n", qUtf8Printable(settings->ReadProblem()));
    std::fflush(stderr);
    if (services().messages)
        services().messages->Show(MainFrame, QString::fromLatin1(BuildInfo::kTitle), text,
                                  MessageBoxes::Icon::Warning);
}

void Module1::ShowDataNotice()
{
    BrowsingData* data = services().data;
    if (m_dataNoticeShown || !data || !MainFrame || data->StatusMessage().isEmpty())
        return;
    // Set before the box opens: its event loop can deliver another status change, which would
    // stack a second notice on the first.
    m_dataNoticeShown = true;
    if (services().messages)
        services().messages->Show(MainFrame, QString::fromLatin1(BuildInfo::kTitle),
                                  data->StatusMessage(), MessageBoxes::Icon::Warning);
}

// The report has no parent window, and m_stopped turns true only after the user has dismissed it.
void Module1::StopOnSettingError(const SettingError& error)
{
    // Before the report waits for the user: a start meanwhile runs alone.
    if (OnStopping)
        OnStopping();
    std::fprintf(stderr, "%s\n", qUtf8Printable(error.LogLine()));
    std::fflush(stderr);
    if (services().messages)
        services().messages->Show(nullptr, QString::fromLatin1(BuildInfo::kTitle), error.Message(),
                                  MessageBoxes::Icon::Critical);
    m_stopped = true;
    // This has no effect when no event loop is running yet; a stop inside Main is then known by
    // its false return and by Stopped().
    QCoreApplication::exit(1);
}
