#pragma once

#include "core/buildinfo.h"
#include "engine/enginepage.h"
#include "engineapi/webview.h"

#include <functional>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

class EngineCover;
class EngineFullScreen;
class EngineProfile;
class QLabel;
class QWebEngineFullScreenRequest;
class QWindow;

// The web view over Qt WebEngine: maps the engine's page signals onto the
// events of WebView. The engine does not say which frame asks for a new
// window, so every request comes as NewWindow; it has nothing that matches
// PropertyChange or WindowActivate, which are never raised.
//
// The control starts as a plain placeholder with a blank page's background;
// the engine view and its page are made inside it once its window has been
// painted, so that the engine does not delay the frame's first paint. Calls
// made before then wait and run in order; reads answer as an empty page
// does, except Busy, which is true once a load waits.
class EngineWebView : public WebView
{
    Q_OBJECT

public:
    // Home is the start page setting as it is when the user goes there (a
    // blank page when it is empty); search is a page set at build time.
    QUrl HomePage() const;
    QUrl SearchPage() const;
    void setHomePage(std::function<QString()> startPage) { m_homePage = std::move(startPage); }
    void setSearchPage(const QUrl& address) { m_searchPage = address; }
    // The search page as the settings choose it when the user goes there.
    void setSearchPage(std::function<QUrl()> searchPage)
    {
        m_chosenSearchPage = std::move(searchPage);
    }

    explicit EngineWebView(EngineProfile& profile, QObject* parent = nullptr);
    ~EngineWebView() override;

    QWidget* widget() override;
    // The engine view and its page, made now if they do not exist yet.
    EnginePage* page();
    QWebEngineView* view();
    bool hasView() const { return m_view != nullptr; }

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
    void SetWaitingForWindow(bool waiting) override;

    void FindText(const QString& text, bool backward, bool caseSensitive) override;
    qreal ZoomFactor() const override { return m_zoom; }
    void SetZoomFactor(qreal factor) override;
    bool Print(QPrinter& printer) override;
    bool SaveShownFile() override;
    QString PrintProblem() const override { return m_printProblem; }
    bool CanAskToLeave() const override;
    void RequestClose() override;

    // The last window the page was refused without a click, until it goes
    // to another page; empty when there is none.
    QUrl blockedPopup() const { return m_blockedPopup; }
    // Opens it in a new document window, as a page's own request.
    void OpenBlockedPopup();

    // The view that covers the screen while the page is full screen, or nullptr.
    QWidget* fullScreenWindow() const;

signals:
    // The engine view and its page exist from now on.
    void viewCreated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakeDrop(QEvent* event);
    void CreateWhenPainted();
    // A click or key in the page, or an address the user chose.
    void UserActed();
    void ShowPageMenu(const QPoint& position);
    // Names the page's widgets for screen readers by its title.
    void NameForReaders();
    void ShowGoneNote(bool cannotStart);
    void CreateView();
    bool WindowOnScreen() const;
    // Runs `call` on the page: now if the page exists or may be made now,
    // otherwise once it is made.
    void WithPage(std::function<void()> call);
    void ConnectPage();
    // The page's own print button, or the PDF viewer's.
    void onPrintRequested();
    void onLoadStarted();
    void onLoadProgress(int progress);
    void onLoadFinished();
    void onUrlChanged();
    // After the user's Stop: a page that took the address and showed
    // nothing gives way to the page before.
    void BackIfStoppedBlank();
    void RaiseCommandStates();
    // The engine's print of the page as it is drawn.
    bool PrintPage(QPrinter& printer);
    // The page is the engine's PDF viewer.
    bool ShowsPdf();
    // The bytes of the PDF the viewer shows, empty when they cannot be had.
    QByteArray ShownPdf();
    QByteArray FetchShownPdf();
    void ApplyActivity();
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    void DialogsEnded();
    // The page lets its window go: `letGo` is raised once the page answers
    // a check, or when the close wait is over and its renderer is ended.
    void CloseOnceAnswered(void (WebView::*letGo)());
    void PageAnswered();
    void CloseWaitOver();
    // RequestClose to the page, with a check and the close wait.
    void SendCloseRequest();
    void LetWindowGo();

    EngineProfile& m_profile;
    QPointer<QWidget> m_host;
    QPointer<QWebEngineView> m_view;
    QPointer<EnginePage> m_page;
    // Hides the page before while a new one has not painted.
    QPointer<EngineCover> m_cover;
    // Over the page once its renderer has gone with nothing drawn instead.
    QPointer<QLabel> m_goneNote;
    QList<std::function<void()>> m_waiting;
    QPointer<QWindow> m_watched;
    // Makes the view of a window that is shown but never exposed (minimised,
    // on another desktop), so that its page loads all the same.
    QTimer m_fallback;
    bool m_busy = false;
    // The user stopped the load under way.
    bool m_userStopped = false;
    QUrl m_blockedPopup;
    // Said again once the load has ended, whose end clears the status bar.
    bool m_popupNoticeWaits = false;
    // A load waits for the view.
    bool m_loadWaiting = false;
    // The address last reported by NavigateComplete.
    QString m_completedUrl;
    Activity m_activity = Activity::Shown;
    bool m_waitingForWindow = false;
    std::function<QString()> m_homePage;
    QUrl m_searchPage = QUrl(QString::fromUtf8(BuildInfo::kSearchPage));
    std::function<QUrl()> m_chosenSearchPage;
    qreal m_zoom = 1.0;
    bool m_findCaseSensitive = false;
    // The PDF last printed and its address, kept for the preview's repaints
    // until the next load.
    QUrl m_pdfAddress;
    QByteArray m_pdf;
    QString m_printProblem;
    // The user has clicked or typed in the page since it last printed.
    bool m_pagePrintAllowed = false;
    // Full screen was left: the page may not take it again before the
    // user's next click or key in it, or Esc could never get out.
    bool m_fullScreenBarred = false;
    // The page is in full screen inside its window, as it asked while
    // barred; Esc in the page leaves it.
    bool m_fullScreenInWindow = false;
    QPointer<EngineFullScreen> m_fullScreen;
    // The link under the pointer, empty when none.
    QUrl m_hoveredLink;
    // Closes the window when a page neither answers RequestClose nor asks
    // the user: a script that hangs cannot keep its window open, nor, once
    // its renderer is ended, the other windows of its site frozen.
    QTimer m_closeWait;
    // What CloseOnceAnswered raises, while it waits.
    void (WebView::*m_letGo)() = nullptr;
    // The close wait ran out while a question waited for the user: it
    // starts again once every question is answered.
    bool m_closeWaitHeld = false;
    // Times RequestClose may yet be sent again to a page that answers but
    // neither asked nor let its window go.
    int m_closeRetries = 0;
};
