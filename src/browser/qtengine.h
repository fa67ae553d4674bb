#pragma once

#include "browser/downloadmanager.h"
#include "browser/engine.h"
#include "browser/engineprofile.h"
#include "browser/enginewarmup.h"

// The engine over Qt WebEngine: the program's one profile, its warm-up and
// its downloads.
class QtEngine final : public Engine
{
public:
    explicit QtEngine(const Host& host);
    ~QtEngine() override;

    WebView* NewWebView(QObject* owner) override;
    void WarmUpBehind(QWidget* splash) override;

private:
    Host m_host;
    // Declared first, so that it outlives every page and the warm-up.
    EngineProfile m_profile;
    EngineWarmup m_warmup;
    DownloadManager m_downloads;
};
