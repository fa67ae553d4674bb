#pragma once

#include <memory>
#include <QObject>
#include <QPointer>

class EngineProfile;
class QWebEnginePage;
class QWidget;

// Starts the engine while the splash screen is up, so that the first
// document window finds it running: the profile, and a renderer process for
// a hidden blank page. Nothing of it is shown, and no window's events change:
// the engine's events reach only the hidden page.
class EngineWarmup : public QObject
{
    Q_OBJECT

public:
    explicit EngineWarmup(EngineProfile& engine, QObject* parent = nullptr);
    ~EngineWarmup() override;

    // Warms up once `splash` is on the screen, if it is still up by then; a
    // splash that closes first leaves the engine untouched.
    void StartBehind(QWidget* splash);
    // Drops the hidden page, once a real view exists or the splash is gone;
    // the engine stays up.
    void Release();

    bool isStarted() const { return m_started; }
    QWebEnginePage* page() const { return m_page.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartSoon();
    void Start();

    EngineProfile& m_engine;
    QPointer<QWidget> m_splash;
    std::unique_ptr<QWebEnginePage> m_page;
    bool m_started = false;
};
