#pragma once

#include "app/browser/aheadpages.h"
#include "engineapi/webview.h"

#include <functional>
#include <QList>
#include <QPointer>

// The web view of a document window made before the engine is loaded. Its
// control is a placeholder with a blank page's background; once the engine
// has come, the real view is put inside it, the calls made so far run on
// that view in order, and its events are raised as this one's. Until then
// reads answer as an empty page does, except Busy, which is true once a
// load waits.
class PendingWebView : public WebView
{
    Q_OBJECT

public:
    explicit PendingWebView(QObject* parent = nullptr);
    ~PendingWebView() override;

    // Takes `view`, made with this object as its parent, as the real view.
    void Attach(WebView* view);
    // For a window made while pages load ahead: the real view is chosen at
    // the first load. `choose` gets the address of a first Navigate (empty
    // for another load) and gives the page that loads it, whose events so
    // far are raised here after that call, or a view of its own.
    using Chooser = std::function<AheadPages::Taken(const QString& address)>;
    void ChooseAtFirstLoad(Chooser choose) { m_choose = std::move(choose); }
    WebView* attached() const { return m_view; }

    QWidget* widget() override { return m_host; }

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
    void SetActivity(Activity activity) override;
    bool PrepareToClose() override;
    void EndDialogs(bool end) override;

    void FindText(const QString& text, bool backward, bool caseSensitive) override;
    qreal ZoomFactor() const override;
    void SetZoomFactor(qreal factor) override;
    bool Print(QPrinter& printer) override;
    bool SaveShownFile() override;
    QString PrintProblem() const override;
    bool CanAskToLeave() const override;
    void RequestClose() override;

private:
    // Runs `call` on the real view: now if it is there, otherwise once it is.
    void Call(std::function<void(WebView&)> call);
    // A call that starts a load.
    void Load(std::function<void(WebView&)> call);
    // True when the chosen view loads `address` already.
    bool Choose(const QString& address);
    void AttachView(WebView* view, HeldEvents* events);

    QPointer<QWidget> m_host;
    QPointer<WebView> m_view;
    QList<std::function<void(WebView&)>> m_waiting;
    Chooser m_choose;
    bool m_loadWaiting = false;
    Activity m_activity = Activity::Shown;
    qreal m_zoom = 1.0;
};
