#include "app/shell/application.h"

#include "app/platform/closesignals.h"
#include "app/platform/instancechannel.h"
#include "app/platform/japaneseinterface.h"
#include "app/platform/programlauncher.h"
#include "app/platform/sqlitebrowsingdata.h"
#include "app/shell/benchmarks.h"
#include "app/shell/engineloader.h"
#include "app/shell/enginenotice.h"
#include "app/shell/frmsplash.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/programclose.h"
#include "core/buildinfo.h"
#include "core/platform/engineswitches.h"
#include "core/platform/machineregistry.h"
#include "core/platform/plainfile.h"
#include "core/platform/renderingpath.h"
#include "core/platform/settingsstore.h"
#include "core/shell/commandline.h"
#include "core/shell/sessionfile.h"
#include "widgets/designfonts.h"
#include "widgets/messageboxes.h"
#include "widgets/openfiledialog.h"
#include "widgets/savefiledialog.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <unistd.h>

namespace {

// How long a second start tries to reach the running program, whose
// splash screen alone takes three seconds, before it gives up.
constexpr int kHandOverTimeoutMs = 30000;

// Exit codes of a start that hands nothing over (2 is a command-line error).
constexpr int kExitTooLong = 3;
constexpr int kExitNotTaken = 4;

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The X display or Wayland socket the frame would show on.
QString DisplayName()
{
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb"))
        display = qEnvironmentVariable("DISPLAY");
    else if (platform.startsWith(QLatin1String("wayland")))
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    return display.isEmpty() ? platform : platform + u'-' + display;
}

// The engine's profile lies in the data folder; the program that holds this
// lock for as long as it runs is the only one to use it, whichever display or
// settings folder it runs for.
constexpr char kProfileLockName[] = "running.lock";

enum class ProfileHold
{
    Held,
    InUse,
    Unusable,
};

ProfileHold HoldProfile(QLockFile& lock, qint64* holder)
{
    if (!PlainFile::LockUsable(lock.fileName()))
        return ProfileHold::Unusable;
    lock.setStaleLockTime(0);
    if (lock.tryLock(0))
        return ProfileHold::Held;
    if (lock.error() != QLockFile::LockFailedError)
        // No folder to lock in: the engine gets none either, and keeps
        // nothing another program could share.
        return ProfileHold::Held;
    QString host;
    QString name;
    if (!lock.getLockInfo(holder, &host, &name))
        *holder = 0;
    return ProfileHold::InUse;
}

// The folder of the real executable, known to the kernel before
// QCoreApplication can tell it; without /proc (a bare chroot), the folder of
// the path the program was started by.
QString ProgramFolder(const char* argv0 = nullptr)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!exe.isEmpty() || !argv0)
        return QFileInfo(exe).path();
    return QFileInfo(QFileInfo(QFile::decodeName(argv0)).canonicalFilePath()).path();
}

// The program's version, then its engine's from the plugin beside it.
int PrintVersions(const char* argv0)
{
    Print(stdout, CommandLineVersion() + u'\n');
    EngineVersions versions;
    QString error;
    const QString plugin = EngineLoader::PluginPath(ProgramFolder(argv0));
    if (!EngineLoader::ReadVersions(plugin, versions, error)) {
        Print(stderr, QStringLiteral("tavrolin: %1: %2\n").arg(plugin, error));
        return 1;
    }
    Print(stdout, EngineAge::VersionLines(versions).join(u'\n') + u'\n');
    return 0;
}

QStringList AddressesFrom(const InstanceChannel::HandOver& handOver)
{
    QStringList addresses;
    for (const QString& argument : handOver.arguments)
        addresses.append(AddressFromArgument(argument, handOver.workingDir));
    return addresses;
}

// The command line, read before anything starts so that --help needs no
// display: an exit code when it is all there is to do.
std::optional<int> AnswerCommandLine(int argc, char* argv[], CommandLine& commandLine)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    commandLine = ParseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        Print(stdout, CommandLineHelp());
        return 0;
    case CommandLine::Action::Version:
        return PrintVersions(argc > 0 ? argv[0] : nullptr);
    case CommandLine::Action::Error:
        Print(stderr,
              QStringLiteral("tavrolin: %1\n\n").arg(commandLine.error) + CommandLineHelp());
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return std::nullopt;
}

void NameApplication()
{
    QApplication::setApplicationName(QString::fromLatin1(BuildInfo::kFolderName));
    QApplication::setOrganizationName(QString::fromLatin1(BuildInfo::kFolderName));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(BuildInfo::kVersionMajor)
                                            .arg(BuildInfo::kVersionMinor)
                                            .arg(BuildInfo::kVersionPatch));
    UseJapaneseInterface();
    Bench::Mark("trace_interface");
    InstallFontSubstitutions();
    Bench::Mark("trace_fonts");
}

// A program started again for its windows (the engine lost its page
// processes) starts once this one has ended and given up its locks.
class RestartAtEnd
{
public:
    RestartAtEnd() = default;
    RestartAtEnd(const RestartAtEnd&) = delete;
    RestartAtEnd& operator=(const RestartAtEnd&) = delete;

    void Ask(const QStringList& addresses, const QString& dataFolder)
    {
        m_addresses = addresses;
        m_dataFolder = dataFolder;
    }

    ~RestartAtEnd()
    {
        if (!m_addresses)
            return;
        // Its windows come as arguments; kept for the next start as well,
        // they would open twice.
        if (!m_dataFolder.isEmpty())
            SessionFile::Remove(SessionFile::AtEndPathIn(m_dataFolder));
        // Not on this program's output: a pipe that ends with this program
        // would end the new one at its first line.
        QProcess again;
        again.setProgram(QCoreApplication::applicationFilePath());
        again.setArguments(QStringList{QStringLiteral("--")} + *m_addresses);
        again.setWorkingDirectory(QDir::currentPath());
        again.setStandardOutputFile(QProcess::nullDevice());
        again.setStandardErrorFile(QProcess::nullDevice());
        again.startDetached();
    }

private:
    std::optional<QStringList> m_addresses;
    QString m_dataFolder;
};

// One program per user, display and settings file: a second start hands its
// addresses over and ends before the engine or a window starts. An exit code
// when this start ends here.
std::optional<int> HandOverOrServe(InstanceChannel::Server& channel,
                                   const InstanceChannel::HandOver& ours,
                                   const QString& settingsFolder)
{
    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString socket = InstanceChannel::SocketPath(runtimeDir, DisplayName(), settingsFolder);
    switch (channel.Start(socket, ours, kHandOverTimeoutMs)) {
    case InstanceChannel::Outcome::HandedOver:
        return 0;
    case InstanceChannel::Outcome::TooLong:
        Print(stderr, QStringLiteral("tavrolin: 起動中の Tavrolin に渡す内容が %1 MiB を"
                                     "超えるため、渡しませんでした。アドレスを分けて"
                                     "開いてください。\n")
                          .arg(InstanceChannel::kMaxMessageBytes >> 20));
        return kExitTooLong;
    case InstanceChannel::Outcome::NoAnswer:
        Print(stderr, QStringLiteral("tavrolin: 起動中の Tavrolin (プロセス %1) が %2 秒"
                                     "待っても応答しないため、アドレスを渡せませんでした。"
                                     "同じ設定でもう一つ起動することはしません。\n")
                          .arg(channel.HolderPid())
                          .arg(kHandOverTimeoutMs / 1000));
        return kExitNotTaken;
    case InstanceChannel::Outcome::Unavailable:
        Print(stderr, QStringLiteral("tavrolin: 引き渡しの窓口 (%1) を開けないため、"
                                     "ほかの起動からアドレスを受け取れません。\n")
                          .arg(QFileInfo(socket).absolutePath()));
        break;
    case InstanceChannel::Outcome::Serving:
        break;
    }
    return std::nullopt;
}

// The data folder's lock, held while the program runs: an exit code when
// another program holds it or it cannot be taken.
std::optional<int> HoldDataFolder(QLockFile& profileLock, const QString& dataFolder)
{
    qint64 profileHolder = 0;
    switch (HoldProfile(profileLock, &profileHolder)) {
    case ProfileHold::Held:
        break;
    case ProfileHold::InUse:
        Print(stderr, QStringLiteral("tavrolin: データ フォルダー %1 は別の Tavrolin "
                                     "(プロセス %2) が使っているため、起動しません。\n")
                          .arg(dataFolder)
                          .arg(profileHolder));
        return kExitNotTaken;
    case ProfileHold::Unusable:
        Print(stderr, QStringLiteral("tavrolin: %1 が通常のファイルではないため、起動"
                                     "しません。取り除いてから起動し直してください。\n")
                          .arg(profileLock.fileName()));
        return 1;
    }
    return std::nullopt;
}

// The real platform layers the program runs on.
struct PlatformLayers
{
    PlatformLayers(SettingsStore& settings, const QString& dataFolder)
        // Opens on its own thread while the program starts.
        : data(QDir(dataFolder).filePath(SqliteBrowsingData::FileName()))
    {
        services.settings = &settings;
        services.messages = &messages;
        services.fileDialog = &fileDialog;
        services.registry = &registry;
        services.launcher = &launcher;
        services.saveDialog = &saveDialog;
        services.windowsDir = dataFolder;
        services.data = &data;
        services.applicationDir = QCoreApplication::applicationDirPath();
    }

    QtMessageBoxes messages;
    QtOpenFileDialog fileDialog;
    RegistryFile registry;
    QtProgramLauncher launcher;
    QtSaveFileDialog saveDialog;
    SqliteBrowsingData data;
    Services services;
};

// What the engine needs of the program. Views are made once Module1 exists
// (`shared`); Home reads its start page then.
Engine::Host EngineHost(PlatformLayers& layers, Module1*& shared)
{
    Engine::Host host;
    host.messages = &layers.messages;
    host.saveDialog = &layers.saveDialog;
    host.settings = layers.services.settings;
    host.data = &layers.data;
    // Downloads report on the frame's status bar.
    host.statusText = [&shared](const QString& text) {
        if (shared && shared->MainFrame)
            shared->MainFrame->SetPanelText(1, text);
    };
    host.startPage = [&shared] {
        return shared ? shared->StartPage : QString();
    };
    host.renderersLost = [&shared] {
        if (shared)
            shared->RenderersLost();
    };
    return host;
}

// The services that the engine carries out, through its loader.
void UseEngine(Services& services, EngineLoader& engine)
{
    services.webViews = [&engine](QObject* owner) {
        return engine.NewWebView(owner);
    };
    services.privateWebViews = [&engine](QObject* owner) {
        return engine.NewWebView(owner, true);
    };
    services.cancelDownload = [&engine](qint64 listId) {
        if (Engine* loaded = engine.engine())
            loaded->CancelDownload(listId);
    };
    services.retryDownload = [&engine](const QString& address) {
        if (engine.Load())
            engine.engine()->RetryDownload(address);
    };
    services.clearEngineData = [&engine](int kinds) {
        if (Engine* loaded = engine.engine())
            loaded->ClearData(kinds);
    };
    services.signIns = [&engine]() -> SavedSignIns* {
        return engine.Load() ? engine.engine()->signIns() : nullptr;
    };
}

// The engine loads after the first paint and warms up behind the splash; a
// plugin that cannot be loaded ends the program with a message. `loaded` is
// called once it is there.
void StartEngine(EngineLoader& engine, Module1& module, MessageBoxes& messages,
                 const std::function<void()>& loaded)
{
    QObject::connect(&engine, &EngineLoader::Loaded, qApp, [&engine, &module, loaded] {
        // The splash's three seconds start the engine.
        if (Bench::WarmupEnabled())
            engine.engine()->WarmUpBehind(module.Splash());
        // And the first windows' pages load behind it.
        if (Bench::AheadEnabled())
            engine.LoadAhead(module.FirstAddresses());
        loaded();
    });
    QObject::connect(&engine, &EngineLoader::Failed, qApp, [&engine, &messages, &module] {
        Print(stderr, QStringLiteral("tavrolin: %1: %2\n").arg(engine.path(), engine.error()));
        QWidget* splash = module.Splash();
        messages.Show(splash && splash->isVisible() ? splash : module.MainFrame.data(),
                      QString::fromLatin1(BuildInfo::kTitle), engine.FailureMessage(),
                      MessageBoxes::Icon::Critical);
        QCoreApplication::exit(1);
    });
    engine.LoadAfterFirstPaint(module);
}

// Hand-overs are taken once the frame runs, and no longer once the program
// is ending: either way a start meanwhile runs on its own. One read during
// the splash has its pages load behind it with the first windows'.
void ServeHandOvers(InstanceChannel::Server& channel, Module1& module, EngineLoader& engine)
{
    QObject::connect(&channel, &InstanceChannel::Server::Announced, qApp,
                     [&module, &engine](const InstanceChannel::HandOver& handOver) {
                         module.Announce(AddressesFrom(handOver));
                         if (Bench::AheadEnabled())
                             engine.LoadAhead(module.FirstAddresses());
                     });
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &channel,
                     &InstanceChannel::Server::Close);
    QObject::connect(&channel, &InstanceChannel::Server::HandedOver, qApp,
                     [&module](const InstanceChannel::HandOver& handOver) {
                         module.OpenFromOutside(AddressesFrom(handOver));
                         if (module.MainFrame)
                             module.MainFrame->BringToFront(handOver.activationToken);
                     });
}

} // namespace

void PrepareEngineProcess()
{
    RenderingPath::Choose();
    EngineSwitches::Apply();
    // Before anything asks fontconfig.
    UseFontPreferences(ProgramFolder());
    // Chromium refuses to start its sandbox as root (CI, containers); a
    // normal user keeps it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int RunTavrolin(int argc, char* argv[])
{
    Bench::Mark("start");
    CommandLine commandLine;
    if (const std::optional<int> done = AnswerCommandLine(argc, argv, commandLine))
        return *done;

    // Qt takes the X11 startup id out of the environment as it starts; a
    // second start hands its token to the running program.
    const QString activationToken =
        qEnvironmentVariable("XDG_ACTIVATION_TOKEN", qEnvironmentVariable("DESKTOP_STARTUP_ID"));
    PrepareEngineProcess();
    // The arguments are addresses for the program alone: Qt and the engine
    // would take some text (an address that starts with "--") as switches.
    int qtArgc = 1;
    char programName[] = "tavrolin";
    char* qtArgv[] = {argc > 0 ? argv[0] : programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    Bench::Mark("trace_application");
    NameApplication();

    RestartAtEnd restart;
    QSettingsStore settings;
    const QString settingsFolder = QFileInfo(settings.Location()).absolutePath();
    KeepFileDialogStateIn(settingsFolder);
    Bench::Mark("trace_settings_store");

    const InstanceChannel::HandOver ours{QDir::currentPath(), commandLine.addresses,
                                         activationToken};
    InstanceChannel::Server channel;
    if (const std::optional<int> done = HandOverOrServe(channel, ours, settingsFolder))
        return *done;
    Bench::Mark("trace_channel");
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dataFolder);
    QLockFile profileLock(QDir(dataFolder).filePath(QLatin1String(kProfileLockName)));
    if (const std::optional<int> done = HoldDataFolder(profileLock, dataFolder))
        return *done;

    Bench::Mark("trace_data_folder");
    PlatformLayers layers(settings, dataFolder);
    Bench::Mark("trace_layers");
    Module1* shared = nullptr;
    // The engine must outlive every page, so it lives longer than Module1.
    EngineLoader engine(EngineLoader::PluginPath(QCoreApplication::applicationDirPath()),
                        EngineHost(layers, shared));
    UseEngine(layers.services, engine);
    Module1 module(layers.services);
    shared = &module;
    const auto forgetModule = qScopeGuard([&shared] { shared = nullptr; });

    // Once the frame runs and the engine is known: an engine whose security
    // fixes are long past is named once, after the first start of an install.
    bool running = false;
    bool noticed = false;
    const auto noticeEngine = [&] {
        if (noticed || !running || !engine.engine())
            return;
        noticed = true;
        QTimer::singleShot(0, &app, [&] {
            EngineNotice::ShowIfDue(layers.messages, module.MainFrame.data(), engine.versions(),
                                    QString::fromLatin1(BuildInfo::kCurrentChromium),
                                    layers.services.windowsDir, layers.services.applicationDir);
        });
    };
    StartEngine(engine, module, layers.messages, noticeEngine);
    Bench::Attach(module);
    CloseSignals closeSignals([&module] { CloseAsTheCloseBox(module); });
    module.OnRunning = [&channel, &running, &noticeEngine] {
        channel.Open();
        running = true;
        noticeEngine();
    };
    module.OnRestart = [&restart, &dataFolder](const QStringList& addresses) {
        restart.Ask(addresses, dataFolder);
    };
    module.OnStopping = [&channel, &profileLock] {
        channel.StepAside();
        profileLock.unlock();
    };
    ServeHandOvers(channel, module, engine);
    if (!ours.arguments.isEmpty())
        module.OpenFromOutside(AddressesFrom(ours));
    Bench::Mark("trace_services");
    if (!module.Main())
        return 1;
    channel.ReadEarly();
    const int code = app.exec();
    // An end the program chose (its close, or a signal it answers as one)
    // keeps no list of windows to offer again.
    if (!module.Stopped() && module.MainFrame)
        module.MainFrame->EndSession();
    return module.Stopped() ? 1 : code;
}
