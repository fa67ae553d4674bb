#include "shell/module1.h"

#include "browser/frmbrowser.h"
#include "buildinfo.h"
#include "platform/browsingdata.h"
#include "platform/messageboxes.h"
#include "platform/settings.h"
#include "shell/frmsplash.h"
#include "shell/mdiform1.h"
#include "shell/windowcommands.h"

#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <utility>

Module1::Module1(Services services) : SharedState(std::move(services)) {}

Module1::~Module1()
{
    // The splash refers to this module; it must not outlive it.
    delete m_splash;
    if (BrowsingData* data = services().data)
        data->StatusChanged = nullptr;
}

bool Module1::Main()
{
    m_frame = std::make_unique<MDIForm1>(*this);
    MainFrame = m_frame.get();
    WindowsDir =
        services().windowsDir.isEmpty() ? QString() : QDir::cleanPath(services().windowsDir);

    SettingError error;
    const std::optional<qint16> version =
        ReadInteger16(*services().settings, SettingKeys::Version, &error);
    if (!version) {
        StopOnSettingError(error);
        return false;
    }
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

    m_splash = new frmSplash(*this);
    m_splash->Show();
    m_splash->repaint();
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

frmBrowser* Module1::NewBrowserWindow()
{
    if (!MainFrame)
        return nullptr;
    auto* form = new frmBrowser(*this);
    MainFrame->AddDocumentWindow(form);
    form->Form_Load();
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

void Module1::OpenFromOutside(const QStringList& addresses)
{
    m_waiting.append(addresses);
    if (MainFrame && MainFrame->isVisible())
        OpenWaitingAddresses();
}

void Module1::OpenBeforeWaiting(const QStringList& addresses)
{
    m_waiting.prepend(addresses);
    if (MainFrame && MainFrame->isVisible())
        OpenWaitingAddresses();
}

void Module1::OpenWaitingAddresses()
{
    while (!m_waiting.isEmpty()) {
        const QStringList addresses = m_waiting.takeFirst();
        if (addresses.isEmpty()) {
            NextWindowUrl = StartPage;
            NewBrowserWindow();
            continue;
        }
        for (const QString& address : addresses) {
            NextWindowUrl = address;
            frmBrowser* form = NewBrowserWindow();
            // A window stays blank under an empty start page; an address the
            // user handed over by name is opened all the same.
            if (form && StartPage.isEmpty())
                form->OpenFirstAddress(address);
        }
    }
}

void Module1::Running()
{
    if (OnRunning)
        OnRunning();
    if (BrowsingData* data = services().data) {
        // Not inside the data's own call: the message box waits for the user.
        data->StatusChanged = [this] {
            if (MainFrame)
                QTimer::singleShot(0, MainFrame.data(), [this] { ShowDataNotice(); });
        };
        ShowDataNotice();
    }
}

void Module1::ShowDataNotice()
{
    BrowsingData* data = services().data;
    if (m_dataNoticeShown || !data || !MainFrame || data->StatusMessage().isEmpty())
        return;
    m_dataNoticeShown = true;
    if (services().messages)
        services().messages->Show(MainFrame, QString::fromLatin1(BuildInfo::kTitle),
                                  data->StatusMessage(), MessageBoxes::Icon::Warning);
}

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
    QCoreApplication::exit(1);
}
