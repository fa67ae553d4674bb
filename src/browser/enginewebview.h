#pragma once

#include "browser/enginepage.h"
#include "browser/webview.h"

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

class EngineProfile;

// The web view over Qt WebEngine: maps the engine's page signals onto the
// events of WebView. The engine does not say which frame asks for a new
// window, so every request comes as NewWindow; it has nothing that matches
// PropertyChange or WindowActivate, which are never raised.
class EngineWebView : public WebView
{
    Q_OBJECT

public:
    // The engine's own home and search pages. Both are built in, so that
    // neither reaches the network; the program's start page is a setting.
    static QUrl HomePage();
    static QUrl SearchPage();

    // Turns what the user or the open-file command hands over into an
    // address: web addresses, file: addresses and plain file paths. Gives
    // an invalid QUrl for empty or malformed text.
    static QUrl AddressFromText(const QString& text);

    explicit EngineWebView(EngineProfile& profile, QObject* parent = nullptr);
    ~EngineWebView() override;

    QWidget* widget() override;
    EnginePage* page() const { return m_page; }
    QWebEngineView* view() const { return m_view; }

    void Navigate(const QString& address) override;
    void GoBack() override;
    void GoForward() override;
    void GoHome() override;
    void GoSearch() override;
    void Refresh() override;
    void Stop() override;

    QString LocationName() const override;
    QString LocationURL() const override;
    bool Busy() const override;

    QString SelText() const override;
    void SetSelText(const QString& text) override;
    void SelectAll() override;

private:
    void connectPage();
    void onLoadStarted();
    void onLoadProgress(int progress);
    void onLoadFinished();
    void onUrlChanged();
    void raiseCommandStates();

    QPointer<QWebEngineView> m_view;
    QPointer<EnginePage> m_page;
    bool m_busy = false;
    // The address last reported by NavigateComplete.
    QString m_completedUrl;
};
