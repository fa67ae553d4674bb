#pragma once

#include "app/platform/sharedstate.h"

#include <functional>
#include <memory>
#include <optional>
#include <QPointer>
#include <QString>
#include <QStringList>

class MDIForm1;
class frmBrowser;
class frmSplash;
struct SettingError;

// The state every window shares, and the procedures that open windows. One
// instance lives for the whole run; windows are handed a reference to its
// SharedState.
class Module1 : public SharedState
{
public:
    explicit Module1(Services services);
    ~Module1() override;

    // Start-up: settings, then the splash screen, which later shows the frame.
    // Returns false when start-up stopped with an error report.
    bool Main();
    // Creates a document window at NextWindowUrl and shows it in the frame.
    // Returns it, or nullptr while there is no frame.
    frmBrowser* NewBrowserWindow() override;

    // Addresses handed in from outside (the command line, a second start, a
    // drop): each opens in a new document window through NextWindowUrl, in
    // order; none at all opens one window at the start page. Until the frame
    // shows they wait, and its load opens them in place of its Open Page
    // window. More than kAskAbove windows from one request are asked about
    // first, once the frame shows; windows open a few at a time, the frame
    // answering in between.
    void OpenFromOutside(const QStringList& addresses) override;
    // The same for addresses the user has already agreed to open again (the
    // previous run's windows): NextWindowUrl stays as it was.
    void OpenAgreed(const QStringList& addresses);
    frmBrowser* NewPrivateWindow(const QString& address) override;
    QAction* FrameCommand(const QString& name) const override;
    // The same for windows that open before any that wait (the windows of
    // the last run, before those handed over).
    void OpenBeforeWaiting(const QStringList& addresses);
    bool AddressesWaiting() const { return !m_waiting.isEmpty(); }
    // A hand-over read during the splash: OpenFromOutside brings it once the
    // frame runs; until then its addresses follow the others among the
    // first windows' (FirstAddresses).
    void Announce(const QStringList& addresses);
    // What the frame's first windows will navigate to when it loads, as
    // far as it is known now: the start page with Open Page 1, or the
    // addresses handed over, then those announced, not those still to be
    // asked about nor any after them.
    QStringList FirstAddresses() const;
    // Opens what waits; the frame's load calls it.
    void OpenWaitingAddresses();
    // The frame closes: what is still to open is dropped.
    void CancelOpening();
    // Windows agreed to are still to open.
    bool StillOpening() const { return !m_opening.isEmpty(); }
    static constexpr int kAskAbove = 20;

    // Reports a stored value that does not convert (message box and stderr)
    // and ends the event loop with exit code 1.
    void StopOnSettingError(const SettingError& error);
    // True once the program has stopped on an error report.
    bool Stopped() const { return m_stopped; }
    // The frame has loaded and shows: start-up can no longer stop.
    void Running();
    // Called by Running, and by a stop on an error before its report: the
    // channel to later starts opens and closes with them.
    std::function<void()> OnRunning;
    std::function<void()> OnStopping;
    // Says once, over the frame, that the history cannot be kept this run.
    // A settings file that could not be read is named once the frame runs.
    void ShowSettingsNotice();
    void ShowDataNotice();
    // The engine can start no page process any more: asks whether to start
    // the program again with the open windows, and if so closes it.
    void RenderersLost();
    // Called with the windows to open in a new program once this one has
    // ended (its locks given up).
    std::function<void(const QStringList& addresses)> OnRestart;
    // The splash screen while it is up.
    frmSplash* Splash() const;

    QWidget* FrameWindow() const override;
    frmBrowser* ActiveForm() const override;
    void SetPanelText(int panel, const QString& text) override;

    QPointer<MDIForm1> MainFrame;
    // The close was asked for by a signal, with nobody there to answer a
    // message: what goes wrong is said on standard error only.
    bool ClosingUnattended = false;

private:
    std::unique_ptr<MDIForm1> m_frame;
    QPointer<frmSplash> m_splash;
    bool m_stopped = false;
    bool m_dataNoticeShown = false;
    void OpenSome();

    struct Request
    {
        QStringList addresses;
        bool agreed = false;
        bool keepNextWindowUrl = false;
    };
    // One entry per hand-over, each a list of addresses.
    QList<Request> m_waiting;
    QList<Request> m_announced;
    struct Pending
    {
        // nullopt stands for a window at the start page.
        std::optional<QString> address;
        bool keepNextWindowUrl = false;
    };
    QList<Pending> m_opening;
    bool m_asking = false;
    bool m_openingQueued = false;
    bool m_renderersLost = false;
    bool m_renderersLostWaits = false;
};
