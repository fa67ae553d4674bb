/*
 * Brings up the engine plugin once and gives out web views before and after that moment. A paint
 * of the splash or frame, seen by an application-wide event filter, queues LoadUnlessFrameIsDue,
 * which calls Load or leaves it to a later paint; a timer calls Load if no paint has led to it in
 * time. Views asked for earlier wait in m_waiting until Load attaches their engine views.
 * LoadAhead needs the engine up and the splash visible, and NewWebView then lets a window's first
 * address claim one of its pages.
 */
#include "app/shell/engineloader.h"

#include "app/browser/pendingwebview.h"
#include "app/shell/frmsplash.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "widgets/benchmarkmarks.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

namespace {

// Counted from LoadAfterFirstPaint, not from construction; Load stops the timer.
constexpr int kFallbackMs = 2000;

// Null with `error` filled in when the file is missing, fails to load or holds another kind of
// plugin; on success `error` is left untouched. The loader keeps ownership of the returned object.
EnginePlugin* PluginAt(QPluginLoader& loader, const QString& path, QString& error)
{
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("ファイルがありません。");
        return nullptr;
    }
    loader.setFileName(path);
    // The engine's libraries cannot be unloaded safely. A symbol the plugin
    // misses fails the load here rather than a call later.
    loader.setLoadHints(QLibrary::PreventUnloadHint | QLibrary::ResolveAllSymbolsHint);
    QObject* root = loader.instance();
    auto* plugin = qobject_cast<EnginePlugin*>(root);
    if (!root)
        error = loader.errorString();
    else if (!plugin)
        error = QStringLiteral("Tavrolin のエンジンではありません。");
    return plugin;
}

} // namespace

EngineLoader::EngineLoader(const QString& path, const Engine::Host& host, QObject* parent)
    : QObject(parent), m_path(path), m_host(host)
{
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(kFallbackMs);
    connect(&m_fallback, &QTimer::timeout, this, &EngineLoader::Load);
}

EngineLoader::~EngineLoader()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

QString EngineLoader::PluginPath(const QString& programDir)
{
    return QDir(programDir).filePath(QString::fromLatin1(kFileName));
}

bool EngineLoader::ReadVersions(const QString& path, EngineVersions& versions, QString& error)
{
    // Destroying this local loader does not unload the library.
    QPluginLoader loader;
    EnginePlugin* plugin = PluginAt(loader, path, error);
    if (plugin)
        versions = plugin->Versions();
    return plugin != nullptr;
}

WebView* EngineLoader::NewWebView(QObject* owner, bool offTheRecord)
{
    // A private window is kept away from pages loaded ahead, which come from the ordinary
    // NewWebView.
    if (m_engine && !offTheRecord && m_ahead && !m_ahead->isEmpty()) {
        // Its first address decides whether it takes a page loading ahead.
        auto* view = new PendingWebView(owner);
        // Runs later, at the first address, when the pages may have been taken or dropped, so both
        // members are tested again. An empty address or no match gets a fresh engine view.
        view->ChooseAtFirstLoad([this, view](const QString& address) {
            AheadPages::Taken taken;
            if (m_ahead && !address.isEmpty())
                taken = m_ahead->Take(address, view);
            if (!taken.view && m_engine)
                taken.view = m_engine->NewWebView(view);
            return taken;
        });
        return view;
    }
    if (m_engine)
        return offTheRecord ? m_engine->NewPrivateWebView(owner) : m_engine->NewWebView(owner);
    auto* view = new PendingWebView(owner);
    m_waiting.append({view, offTheRecord});
    return view;
}

void EngineLoader::LoadAhead(const QStringList& addresses)
{
    // Null until LoadAfterFirstPaint has set m_module, so nothing loads ahead before that.
    frmSplash* splash = m_module ? m_module->Splash() : nullptr;
    if (!m_engine || addresses.size() <= m_aheadGiven || !splash || !splash->isVisible())
        return;
    if (!m_ahead) {
        m_ahead = std::make_unique<AheadPages>(
            [this](QObject* owner) { return m_engine->NewWebView(owner); });
        // The frame's load opens its first windows, and those handed over
        // meanwhile, before the splash goes.
        connect(splash, &QObject::destroyed, this, [this] {
            if (m_ahead)
                m_ahead->Drop();
        });
    }
    // Again as hand-overs come: the list grows at its end.
    for (qsizetype i = m_aheadGiven; i < addresses.size(); ++i)
        m_ahead->Load(addresses.at(i));
    // A call turned away above leaves this count alone, so its addresses can still be given later.
    // After a list of 2, a list of 3 loads only index 2.
    m_aheadGiven = addresses.size();
}

void EngineLoader::LoadAfterFirstPaint(Module1& module)
{
    m_module = &module;
    QCoreApplication::instance()->installEventFilter(this);
    m_fallback.start();
}

bool EngineLoader::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || !watched->isWidgetType() || m_tried || !m_module)
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    const bool frame = window == m_module->MainFrame.data();
    if (!frame && window != m_module->Splash())
        return false;
    // Noted even when a check is already queued, since that check reads it.
    m_framePainted = m_framePainted || frame;
    if (!m_queued) {
        m_queued = true;
        // Once the whole window has painted.
        QTimer::singleShot(0, this, &EngineLoader::LoadUnlessFrameIsDue);
    }
    return false;
}

void EngineLoader::LoadUnlessFrameIsDue()
{
    m_queued = false;
    // With no splash wait the frame is shown now: its first paint goes first.
    const frmSplash* splash = m_module->Splash();
    // A remaining time of 0 means the splash wait is over and its timeout is about to be handled;
    // with 1500 ms left, the engine loads behind the splash.
    const bool frameDue = splash && splash->isVisible() && splash->OpeningTimer->isActive() &&
                          splash->OpeningTimer->remainingTime() == 0;
    const MDIForm1* frame = m_module->MainFrame;
    // Nothing is queued again here: the next paint does that, or the fallback timer loads
    // directly.
    if (frameDue || (frame && frame->isVisible() && !m_framePainted))
        return;
    Load();
}

bool EngineLoader::Load()
{
    // Later calls repeat the first result without emitting a signal.
    if (m_tried)
        return m_engine != nullptr;
    m_tried = true;
    m_fallback.stop();
    if (m_module)
        QCoreApplication::instance()->removeEventFilter(this);
    Bench::Mark("engine_load");
    if (EnginePlugin* plugin = PluginAt(m_plugin, m_path, m_error)) {
        m_engine = plugin->Create(m_host);
        m_versions = plugin->Versions();
    }
    if (!m_engine) {
        emit Failed();
        return false;
    }
    Bench::Mark("engine_loaded");
    // Taken out of the member first, so the loop walks a list that nothing else can change.
    const QList<Waiting> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const Waiting& entry : waiting) {
        // Null when the window's view was destroyed while waiting.
        if (PendingWebView* view = entry.view)
            view->Attach(entry.offTheRecord ? m_engine->NewPrivateWebView(view)
                                            : m_engine->NewWebView(view));
    }
    emit Loaded();
    return true;
}

QString EngineLoader::FailureMessage() const
{
    // Both values go in with one arg() call, so a "%2" inside the path is not replaced.
    return QStringLiteral(
               "Web ページを表示するエンジンを読み込めないため、Tavrolin を終了します。\n\n"
               "%1\n%2\n\nTavrolin をインストールし直してください。")
        .arg(QDir::toNativeSeparators(m_path), m_error);
}
