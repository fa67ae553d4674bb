#pragma once

#include "engine/downloadmanager.h"
#include "engine/engineprofile.h"
#include "engine/enginewarmup.h"
#include "engine/zygotewatch.h"
#include "engineapi/engine.h"

#include <memory>
#include <QObject>

class EngineWebView;
class QWebEnginePage;

// The engine over Qt WebEngine: the program's one profile, its warm-up and
// its downloads.
class QtEngine final : public Engine
{
public:
    explicit QtEngine(const Host& host);
    ~QtEngine() override;

    WebView* NewWebView(QObject* owner) override;
    WebView* NewPrivateWebView(QObject* owner) override;
    void CancelDownload(qint64 listId) override;
    void RetryDownload(const QString& address) override;
    void WarmUpBehind(QWidget* splash) override;
    void ClearData(int kinds) override;
    SavedSignIns* signIns() override;

private:
    // Home is the start page, search the chosen engine's page, each as it is
    // when the user goes there.
    void HomeAndSearchFromSettings(EngineWebView* view) const;
    void PrivateViewGone();
    // Drops the private profile once no view and no download of it is left.
    void DropPrivateSoon();

    Host m_host;
    // Declared first, so that it outlives every page and the warm-up.
    EngineProfile m_profile;
    EngineWarmup m_warmup;
    DownloadManager m_downloads;
    // The private windows' profile while one of their views lives; the next
    // private window after the last one gets a fresh one.
    std::unique_ptr<EngineProfile> m_private;
    int m_privateViews = 0;
    // Context of the private views' connections.
    QObject m_privateWatch;
    // Starts the downloads the list asks for again; before the profile goes.
    std::unique_ptr<QWebEnginePage> m_retries;
    ZygoteWatch m_zygotes;
};
