#pragma once

#include "app/browser/aheadpages.h"
#include "engineapi/engine.h"

#include <memory>
#include <QList>
#include <QObject>
#include <QPluginLoader>
#include <QPointer>
#include <QString>
#include <QTimer>

class Module1;
class PendingWebView;
class WebView;

// Loads the engine plugin (tavrolin-engine.so beside the program), the one
// part of the program that links Qt WebEngine. Binding the engine's
// libraries takes a while, so it waits until the program's first window is
// on the screen; document windows made before then get a web view that
// takes its engine view once the engine has come.
class EngineLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr const char kFileName[] = "tavrolin-engine.so";

    EngineLoader(const QString& path, const Engine::Host& host, QObject* parent = nullptr);
    ~EngineLoader() override;

    // The plugin in `programDir`.
    static QString PluginPath(const QString& programDir);
    // The engine's versions from the plugin at `path`, loaded without
    // starting the engine (tavrolin --version); false with `error` set when
    // it cannot be loaded.
    static bool ReadVersions(const QString& path, EngineVersions& versions, QString& error);

    // A document window's web view: the engine's own once it is loaded, a
    // waiting one until then.
    WebView* NewWebView(QObject* owner, bool offTheRecord = false);

    // Starts loading `addresses`, those the frame's first windows will open,
    // while the splash is up; the windows take the pages that have loaded
    // on meanwhile (app/browser/aheadpages.h). What no window has taken once
    // the splash is gone is closed. Called again with the list grown at its
    // end (a hand-over read meanwhile), it loads the new ones.
    void LoadAhead(const QStringList& addresses);
    // Pages loading ahead that no window has taken yet.
    qsizetype aheadCount() const { return m_ahead ? m_ahead->size() : 0; }

    // Loads once a window of `module` has painted: behind the splash while
    // it waits, or after the frame's first paint when the frame comes at
    // once.
    void LoadAfterFirstPaint(Module1& module);
    // Loads now, once: Loaded or Failed follows. False when the engine could
    // not be loaded.
    bool Load();

    Engine* engine() const { return m_engine.get(); }
    // Those of the loaded engine.
    EngineVersions versions() const { return m_versions; }
    QString path() const { return m_path; }
    // Why the engine could not be loaded.
    QString error() const { return m_error; }
    // What the user is told then.
    QString FailureMessage() const;

signals:
    // The engine is up; the waiting views have their engine views.
    void Loaded();
    void Failed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadUnlessFrameIsDue();

    const QString m_path;
    const Engine::Host m_host;
    QPluginLoader m_plugin;
    std::unique_ptr<Engine> m_engine;
    EngineVersions m_versions;
    QString m_error;
    bool m_tried = false;
    struct Waiting
    {
        QPointer<PendingWebView> view;
        bool offTheRecord = false;
    };
    QList<Waiting> m_waiting;
    std::unique_ptr<AheadPages> m_ahead;
    // How many of the first windows' addresses LoadAhead has been given.
    qsizetype m_aheadGiven = 0;
    Module1* m_module = nullptr;
    bool m_framePainted = false;
    bool m_queued = false;
    // Loads all the same when no window of the program paints (the frame
    // shown minimised).
    QTimer m_fallback;
};
