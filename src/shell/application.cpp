#include "shell/application.h"

#include "browser/savefiledialog.h"
#include "buildinfo.h"
#include "platform/closesignals.h"
#include "platform/designfonts.h"
#include "platform/engineswitches.h"
#include "platform/instancechannel.h"
#include "platform/japaneseinterface.h"
#include "platform/machineregistry.h"
#include "platform/messageboxes.h"
#include "platform/openfiledialog.h"
#include "platform/programlauncher.h"
#include "platform/renderingpath.h"
#include "platform/settingsstore.h"
#include "shell/benchmarks.h"
#include "shell/commandline.h"
#include "shell/engineloader.h"
#include "shell/frmsplash.h"
#include "shell/mdiform1.h"
#include "shell/module1.h"
#include "shell/programclose.h"

#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <unistd.h>

namespace {

// How long a second start waits for the running program's answer.
constexpr int kHandOverTimeoutMs = 5000;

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

QStringList AddressesFrom(const InstanceChannel::HandOver& handOver)
{
    QStringList addresses;
    for (const QString& argument : handOver.arguments)
        addresses.append(AddressFromArgument(argument, handOver.workingDir));
    return addresses;
}

} // namespace

void PrepareEngineProcess()
{
    RenderingPath::Choose();
    EngineSwitches::Apply();
    // Before anything asks fontconfig; the program's folder is known to the
    // kernel before QCoreApplication can tell it.
    UseFontPreferences(
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path());
    // Chromium refuses to start its sandbox as root (CI, containers); a
    // normal user keeps it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

int RunTavrolin(int argc, char* argv[])
{
    Bench::Mark("start");
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    // Read before anything starts, so that --help needs no display.
    const CommandLine commandLine = ParseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        Print(stdout, CommandLineHelp());
        return 0;
    case CommandLine::Action::Version:
        Print(stdout, CommandLineVersion() + u'\n');
        return 0;
    case CommandLine::Action::Error:
        Print(stderr,
              QStringLiteral("tavrolin: %1\n\n").arg(commandLine.error) + CommandLineHelp());
        return 2;
    case CommandLine::Action::Run:
        break;
    }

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
    QApplication::setApplicationName(QString::fromLatin1(BuildInfo::kFolderName));
    QApplication::setOrganizationName(QString::fromLatin1(BuildInfo::kFolderName));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                            .arg(BuildInfo::kVersionMajor)
                                            .arg(BuildInfo::kVersionMinor)
                                            .arg(BuildInfo::kVersionPatch));
    UseJapaneseInterface();
    InstallFontSubstitutions();

    QSettingsStore settings;
    KeepFileDialogStateIn(QFileInfo(settings.Location()).absolutePath());

    // One program per user, display and settings file: a second start hands
    // its addresses over and ends before the engine or a window starts.
    const InstanceChannel::HandOver ours{QDir::currentPath(), commandLine.addresses,
                                         activationToken};
    InstanceChannel::Server channel;
    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    switch (
        channel.Start(InstanceChannel::SocketPath(runtimeDir, DisplayName(),
                                                  QFileInfo(settings.Location()).absolutePath()),
                      ours, kHandOverTimeoutMs)) {
    case InstanceChannel::Outcome::HandedOver:
        return 0;
    case InstanceChannel::Outcome::NoAnswer:
        Print(stderr, QStringLiteral("tavrolin: 起動中の Tavrolin が応答しないため、"
                                     "別に起動します。\n"));
        break;
    case InstanceChannel::Outcome::Unavailable:
        Print(stderr, QStringLiteral("tavrolin: 起動中の Tavrolin を確かめられないため、"
                                     "別に起動します。\n"));
        break;
    case InstanceChannel::Outcome::Serving:
        break;
    }
    QtMessageBoxes messages;
    QtOpenFileDialog fileDialog;
    RegistryFile registry;
    QtProgramLauncher launcher;
    QtSaveFileDialog saveDialog;
    Services services;
    services.settings = &settings;
    services.messages = &messages;
    services.fileDialog = &fileDialog;
    services.registry = &registry;
    services.launcher = &launcher;
    services.saveDialog = &saveDialog;
    // Views are made once Module1 exists; Home reads its start page then.
    Module1* shared = nullptr;
    Engine::Host host;
    host.messages = &messages;
    host.saveDialog = &saveDialog;
    // Downloads report on the frame's status bar.
    host.statusText = [&shared](const QString& text) {
        if (shared && shared->MainFrame)
            shared->MainFrame->SetPanelText(1, text);
    };
    host.startPage = [&shared] {
        return shared ? shared->StartPage : QString();
    };
    // The engine must outlive every page, so it lives longer than Module1.
    EngineLoader engine(EngineLoader::PluginPath(QCoreApplication::applicationDirPath()), host);
    services.webViews = [&engine](QObject* owner) {
        return engine.NewWebView(owner);
    };
    services.windowsDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    services.applicationDir = QCoreApplication::applicationDirPath();

    Module1 module(services);
    shared = &module;
    const auto forgetModule = qScopeGuard([&shared] { shared = nullptr; });
    QObject::connect(&engine, &EngineLoader::Loaded, &app, [&engine, &module] {
        // The splash's three seconds start the engine.
        if (Bench::WarmupEnabled())
            engine.engine()->WarmUpBehind(module.Splash());
    });
    QObject::connect(&engine, &EngineLoader::Failed, &app, [&engine, &messages, &module] {
        Print(stderr, QStringLiteral("tavrolin: %1: %2\n").arg(engine.path(), engine.error()));
        QWidget* splash = module.Splash();
        messages.Show(splash && splash->isVisible() ? splash : module.MainFrame.data(),
                      QString::fromLatin1(BuildInfo::kTitle), engine.FailureMessage(),
                      MessageBoxes::Icon::Critical);
        QCoreApplication::exit(1);
    });
    engine.LoadAfterFirstPaint(module);
    Bench::Attach(module);
    CloseSignals closeSignals([&module] { CloseAsTheCloseBox(module); });
    // Hand-overs are taken once the frame runs, and no longer once the
    // program is ending: either way a start meanwhile runs on its own.
    module.OnRunning = [&channel] {
        channel.Open();
    };
    module.OnStopping = [&channel] {
        channel.Close();
    };
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &channel,
                     &InstanceChannel::Server::Close);
    QObject::connect(&channel, &InstanceChannel::Server::HandedOver, &app,
                     [&module](const InstanceChannel::HandOver& handOver) {
                         module.OpenFromOutside(AddressesFrom(handOver));
                         if (module.MainFrame)
                             module.MainFrame->BringToFront(handOver.activationToken);
                     });
    if (!ours.arguments.isEmpty())
        module.OpenFromOutside(AddressesFrom(ours));
    if (!module.Main())
        return 1;
    const int code = app.exec();
    // An end the program chose (its close, or a signal it answers as one)
    // keeps no list of windows to offer again.
    if (!module.Stopped() && module.MainFrame)
        module.MainFrame->EndSession();
    return module.Stopped() ? 1 : code;
}
