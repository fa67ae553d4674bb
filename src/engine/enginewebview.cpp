#include "engine/enginewebview.h"

#include "core/browser/addressrules.h"
#include "core/browser/droppedaddresses.h"
#include "core/browser/hostdisplay.h"
#include "core/browser/loadfeedback.h"
#include "engine/enginecover.h"
#include "engine/enginefullscreen.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/engineversion.h"
#include "engine/pagemenu.h"
#include "engine/pagetexts.h"
#include "engine/pdfprint.h"
#include "engine/readernames.h"
#include "widgets/benchmarkmarks.h"
#include "widgets/fillwhenseen.h"

#include <memory>
#include <QChildEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QTimer>
#include <QUuid>
#include <QWebEngineFindTextResult>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWindow>
#include <utility>
#if TAVROLIN_ENGINE_AT_LEAST(6, 8)
#include <QWebEngineFrame>
#endif

namespace {
// Command numbers of CommandStateChange.
constexpr qint32 kCommandForward = 1;
constexpr qint32 kCommandBack = 2;
// How long a shown window may stay off the screen before its view is made
// regardless.
constexpr int kFallbackMs = 1000;
// How long a page may take to answer a close before its window goes anyway.
constexpr int kCloseWaitMs = 3000;
constexpr int kCloseRetries = 3;
// How long the page may take to say what it shows.
constexpr int kAnswerMs = 5000;
// How long a shown PDF may take to come again from its server or the cache.
constexpr int kPdfFetchMs = 60000;
constexpr int kPdfPollMs = 100;
// Larger documents are not handed through a script's answer, which the
// engine carries in one message.
constexpr qint64 kMaxPdfBytes = qint64(50) << 20;

// Runs `script` in the program's own world of `page` and waits at most
// `timeoutMs` for its value; an invalid value when none came.
QVariant Evaluate(QWebEnginePage* page, const QString& script, int timeoutMs)
{
    struct Answer
    {
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    QEventLoop loop;
    const auto answer = std::make_shared<Answer>();
    answer->loop = &loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant& v) {
        answer->value = v;
        if (answer->loop)
            answer->loop->quit();
    });
    loop.exec();
    return answer->value;
}
} // namespace

QUrl EngineWebView::HomePage() const
{
    const QUrl start = m_homePage ? AddressRules::FromUserText(m_homePage()) : QUrl();
    // An empty start page is a blank page, as a new window shows it.
    return start.isValid() ? start : QUrl(QStringLiteral("about:blank"));
}

QUrl EngineWebView::SearchPage() const
{
    if (m_chosenSearchPage) {
        const QUrl chosen = m_chosenSearchPage();
        if (chosen.isValid() && !chosen.isEmpty())
            return chosen;
    }
    return m_searchPage;
}

EngineWebView::EngineWebView(EngineProfile& profile, QObject* parent)
    : WebView(parent), m_profile(profile), m_host(new QWidget)
{
    // The engine paints a blank page white; the view's arrival changes
    // nothing on the screen.
    m_host->setAutoFillBackground(true);
    QPalette palette = m_host->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_host->setPalette(palette);
    // A tab stop of its own, as the view is not there yet to be one; the
    // focus passes on to the view once it is.
    m_host->setFocusPolicy(Qt::StrongFocus);
    m_host->setAcceptDrops(true);
    m_host->installEventFilter(this);
    m_host->setAccessibleName(LoadFeedback::PageName(QString()));
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(kFallbackMs);
    connect(&m_fallback, &QTimer::timeout, this, &EngineWebView::CreateView);
    m_closeWait.setSingleShot(true);
    m_closeWait.setInterval(kCloseWaitMs);
    connect(&m_closeWait, &QTimer::timeout, this, &EngineWebView::CloseWaitOver);
    connect(&m_profile.questions(), &OpenQuestions::AllAnswered, this, [this] {
        if (std::exchange(m_closeWaitHeld, false))
            m_closeWait.start();
    });
    // The owner places the control and may show its window before the
    // event loop runs; only then is it known whether a paint is coming.
    QTimer::singleShot(0, this, &EngineWebView::CreateWhenPainted);
}

EngineWebView::~EngineWebView()
{
    // Full screen gives the page back to the view, which must still exist.
    delete m_fullScreen.data();
    // While the view that the questions belong to is whole.
    if (m_page)
        m_page->RefusePermissions();
    delete m_host.data();
}

QWidget* EngineWebView::widget()
{
    return m_host;
}

EnginePage* EngineWebView::page()
{
    CreateView();
    return m_page;
}

QWebEngineView* EngineWebView::view()
{
    CreateView();
    return m_view;
}

bool EngineWebView::WindowOnScreen() const
{
    const QWidget* top = m_host->window();
    const QWindow* handle = top->windowHandle();
    return top->isVisible() && handle && handle->isExposed();
}

void EngineWebView::CreateWhenPainted()
{
    if (m_view)
        return;
    QWidget* top = m_host->window();
    // A hidden window paints nothing the engine could delay; an exposed one
    // has painted already.
    if (!top->isVisible() || !top->windowHandle() || WindowOnScreen()) {
        CreateView();
        return;
    }
    m_watched = top->windowHandle();
    m_watched->installEventFilter(this);
    m_fallback.start();
}

// Files and links dropped on the page are the program's to open; anything
// else (text, a page's own drags) goes on to the engine.
bool EngineWebView::TakeDrop(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList addresses = DroppedAddresses(drop->mimeData());
        const Qt::DropAction action = CopyOrLinkAction(drop->possibleActions());
        if (addresses.isEmpty() || action == Qt::IgnoreAction)
            return false;
        drop->setDropAction(action);
        drop->accept();
        if (event->type() == QEvent::Drop)
            emit Dropped(addresses);
        return true;
    }
    default:
        return false;
    }
}

void EngineWebView::UserActed()
{
    if (m_page)
        m_page->downloadGate().UserActed();
    m_pagePrintAllowed = true;
}

// Drawn by the program, as the engine can draw nothing in the page's place.
void EngineWebView::ShowGoneNote(bool cannotStart)
{
    if (!m_host)
        return;
    if (!m_goneNote) {
        m_goneNote = new QLabel(m_host);
        m_goneNote->setObjectName(QStringLiteral("rendererGoneNote"));
        m_goneNote->setAlignment(Qt::AlignCenter);
        m_goneNote->setWordWrap(true);
        m_goneNote->setMargin(24);
        m_goneNote->setAutoFillBackground(true);
        m_goneNote->setFocusPolicy(Qt::NoFocus);
    }
    const QString address =
        HostDisplay::Address(m_page->crashedUrl().isEmpty() ? m_page->url() : m_page->crashedUrl());
    const QString text =
        cannotStart
            ? tr("ページを表示するエンジンの部品が終了したため、このページを表示できません。\n%1"
                 "\n\nTavrolin を終了して起動し直すと、また表示できるようになります。")
                  .arg(address)
            : tr("このページを表示していたプロセスが終了しました。\n%1\n\n"
                 "F5 キーを押すと読み込み直します。")
                  .arg(address);
    m_goneNote->setText(text);
    m_goneNote->setAccessibleName(text);
    m_goneNote->setGeometry(m_host->rect());
    m_goneNote->show();
    m_goneNote->raise();
    emit StatusTextChange(cannotStart ? tr("ページを表示できません: %1").arg(address)
                                      : tr("ページのプロセスが終了しました: %1").arg(address));
}

bool EngineWebView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_host && event->type() == QEvent::Resize && m_goneNote)
        m_goneNote->setGeometry(m_host->rect());
    if (watched->isWidgetType() && TakeDrop(event))
        return true;
    // A click or a key in the page: what the page starts next is the user's
    // doing.
    if (watched->isWidgetType() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        UserActed();
        if (m_page)
            m_page->hangWatch().Check();
        // Esc, once more or held, is the user getting out, not asking in.
        const auto* key =
            event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (!key || (key->key() != Qt::Key_Escape && !key->isAutoRepeat()))
            m_fullScreenBarred = false;
        else if (key->key() == Qt::Key_Escape && m_fullScreenInWindow && m_page)
            m_page->triggerAction(QWebEnginePage::ExitFullScreen);
    }
    // The engine puts its drawing widget into the view, and makes it anew
    // after a renderer crash.
    if (watched == m_view && event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            child->installEventFilter(this);
    }
    // The widget that had the focus may have gone with the old one.
    if (watched == m_view &&
        (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved))
        QTimer::singleShot(0, this, [this] {
            NameForReaders();
            emit DrawingReplaced();
        });
    if (event->type() == QEvent::Wheel && watched != m_watched) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        if (wheel->modifiers() & Qt::ControlModifier) {
            if (delta != 0)
                emit ZoomWheel(delta > 0 ? 1 : -1);
            return true;
        }
        return false;
    }
    if (watched == m_watched && event->type() == QEvent::Expose && m_watched->isExposed()) {
        m_watched->removeEventFilter(this);
        m_watched.clear();
        // The window paints while it handles this event; the engine starts
        // right after.
        QTimer::singleShot(0, this, &EngineWebView::CreateView);
    }
    return false;
}

void EngineWebView::CreateView()
{
    if (m_view)
        return;
    m_fallback.stop();
    if (m_watched) {
        m_watched->removeEventFilter(this);
        m_watched.clear();
    }
    // Focus given to the placeholder, also while its window was inactive,
    // goes on to the view.
    const bool hadFocus = m_host->window()->focusWidget() == m_host;
    m_view = new QWebEngineView;
    // The view owns its page; the profile outlives both.
    m_page = new EnginePage(m_profile, m_view);
    m_page->SetWaitingForWindow(m_waitingForWindow);
    m_view->setPage(m_page);
    // The program's own Japanese menu in place of the engine's English one.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &EngineWebView::ShowPageMenu);
    // Drops, and Ctrl+wheel as the window's zoom, on every drawing widget.
    m_view->installEventFilter(this);
    for (QWidget* child : m_view->findChildren<QWidget*>())
        child->installEventFilter(this);
    // Before the view is a child: a child proxy would move the placeholder
    // to the end of the window's tab chain, where new widgets go.
    m_host->setFocusProxy(m_view);
    m_view->setParent(m_host);
    new FillWhenSeen(*m_view, m_view);
    m_cover = new EngineCover(m_page, m_host);
    m_host->installEventFilter(this);
    // Shown with its window; a queued show from the layout would leave it
    // out of the next paint.
    m_view->show();
    if (hadFocus)
        m_view->setFocus();
    ConnectPage();
    NameForReaders();
    emit viewCreated();
    const QList<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const std::function<void()>& call : waiting)
        call();
    // From here the engine's own events say whether a load is under way.
    m_loadWaiting = false;
    if (m_activity != Activity::Shown)
        ApplyActivity();
}

void EngineWebView::SetActivity(Activity activity)
{
    m_activity = activity;
    ApplyActivity();
}

void EngineWebView::ApplyActivity()
{
    if (!m_page)
        return;
    // A page in full screen is on the screen whatever its window, in a view
    // of its own that shows it.
    if (m_fullScreen) {
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
        return;
    }
    // Frozen, not discarded: the page keeps everything typed into it and
    // runs again as it was. A load under way ends first; a page that plays
    // sound goes on being heard.
    const bool freeze = m_activity == Activity::Minimised && !m_busy && !m_page->recentlyAudible();
    if (!freeze)
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    // A covered or minimised page need not paint.
    m_page->setVisible(m_activity == Activity::Shown && m_view->isVisible());
    if (freeze)
        m_page->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

void EngineWebView::NameForReaders()
{
    const QString title = m_page ? m_page->title() : QString();
    m_host->setAccessibleName(LoadFeedback::PageName(title));
    if (m_view)
        NameViewForReaders(*m_view, title);
}

void EngineWebView::ShowPageMenu(const QPoint& position)
{
    const QWebEngineContextMenuRequest* request = m_view->lastContextMenuRequest();
    if (!request)
        return;
    auto* menu = new QMenu(m_view);
    menu->setObjectName(QStringLiteral("PageMenu"));
    menu->setAccessibleName(tr("ページのメニュー"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    PageMenu::Fill(*menu, PageMenu::FromRequest(*request, m_view, this));
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(m_view->mapToGlobal(position));
}

void EngineWebView::WithPage(std::function<void()> call)
{
    if (!m_view && WindowOnScreen())
        CreateView();
    if (m_view)
        call();
    else
        m_waiting.append(std::move(call));
}

void EngineWebView::ConnectPage()
{
    connect(m_page, &QWebEnginePage::navigationRequested, this,
            [this](QWebEngineNavigationRequest& request) {
                const QString address = request.url().toString();
                if (request.isMainFrame())
                    emit BeforeNavigate(address);
                else
                    emit FrameBeforeNavigate(address);
            });
    // The page's createWindow gives no page (the view makes none), so the
    // engine asks here with the address and opens no window of its own,
    // processed or not: the program shows pages only in document windows.
    connect(m_page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                // The engine hands over no address for one it cannot parse (a
                // host label too long): a window for it would stand empty.
                const QUrl target = request.requestedUrl();
                if (target.isEmpty() || !target.isValid()) {
                    emit StatusTextChange(AddressRules::InvalidAddressText(target.toString()));
                    return;
                }
                // A link the user follows goes where it points; a window the
                // page's script opens is held to the stricter rule. The link
                // is the one under the pointer, which the status bar shows.
                const bool followed = request.isUserInitiated() && !m_hoveredLink.isEmpty() &&
                                      target == m_hoveredLink;
                if (!AddressRules::PageMayOpenWindow(m_page->url(), target) ||
                    (!followed && !AddressRules::ScriptWindowMayOpen(m_page->url(), target))) {
                    emit StatusTextChange(
                        tr("このページからは開けません: %1").arg(HostDisplay::Address(target)));
                    return;
                }
                bool processed = false;
                emit NewWindow(request.requestedUrl().toString(), &processed);
            });
    connect(m_page, &EnginePage::viewSourceRequested, this, [this](const QUrl& source) {
        bool processed = false;
        emit NewWindow(source.toString(), &processed);
    });
    connect(m_page, &EnginePage::rendererGone, this, &EngineWebView::ShowGoneNote);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok && m_goneNote)
            m_goneNote->hide();
    });
    connect(m_page, &EnginePage::navigationRefused, this, [this](const QUrl& target) {
        emit StatusTextChange(
            tr("このページからは開けません: %1").arg(HostDisplay::Address(target)));
    });
    connect(m_page, &QWebEnginePage::findTextFinished, this,
            [this](const QWebEngineFindTextResult& result) {
                emit FindResult(result.activeMatch(), result.numberOfMatches());
            });
    connect(m_page, &QWebEnginePage::fullScreenRequested, this,
            &EngineWebView::onFullScreenRequested);
    connect(m_page, &EnginePage::popupBlocked, this, [this](const QUrl& target) {
        m_blockedPopup = target;
        m_popupNoticeWaits = m_busy;
        emit StatusTextChange(PopupBlockedText());
    });
    // The page's own print button opens the print preview as Ctrl+P does,
    // once for each click or key of the user's, so that a page printing in
    // a loop cannot bring the dialog back again and again.
    connect(m_page, &QWebEnginePage::printRequested, this, &EngineWebView::onPrintRequested);
#if TAVROLIN_ENGINE_AT_LEAST(6, 8)
    // The PDF viewer's print button asks from the viewer's own frame.
    connect(m_page, &QWebEnginePage::printRequestedByFrame, this, &EngineWebView::onPrintRequested);
#endif
    connect(m_page, &QWebEnginePage::recentlyAudibleChanged, this, &EngineWebView::ApplyActivity);
    connect(m_page, &EnginePage::leaveAsked, this, [this] {
        m_closeWait.stop();
        m_closeWaitHeld = false;
        emit LeaveAsked();
    });
    connect(m_page, &EnginePage::leaveAnswered, this, [this](bool leave) {
        if (!leave)
            emit LeaveRefused();
    });
    connect(&m_page->hangWatch(), &EngineHangWatch::Answered, this, &EngineWebView::PageAnswered);
    connect(m_page, &QWebEnginePage::loadStarted, this, &EngineWebView::onLoadStarted);
    connect(m_page, &QWebEnginePage::loadProgress, this, &EngineWebView::onLoadProgress);
    connect(m_page, &QWebEnginePage::loadFinished, this, &EngineWebView::onLoadFinished);
    connect(m_page, &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& loading) {
                const auto status = loading.status();
                if (status == QWebEngineLoadingInfo::LoadStartedStatus)
                    return;
                const bool stopped = status == QWebEngineLoadingInfo::LoadStoppedStatus;
                m_cover->LoadEnded(stopped);
                if (std::exchange(m_userStopped, false) && stopped)
                    BackIfStoppedBlank();
            });
    connect(m_page, &QWebEnginePage::linkHovered, this, [this](const QString& link) {
        m_hoveredLink = QUrl(link);
        emit StatusTextChange(HostDisplay::AddressText(link));
    });
    connect(m_page, &QWebEnginePage::titleChanged, this, &WebView::TitleChange);
    connect(m_page, &QWebEnginePage::titleChanged, this, &EngineWebView::NameForReaders);
    connect(m_page, &QWebEnginePage::urlChanged, this, &EngineWebView::onUrlChanged);
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, [this] {
        m_closeWait.stop();
        m_closeWaitHeld = false;
        CloseOnceAnswered(&WebView::WindowClosing);
    });
}

void EngineWebView::onPrintRequested()
{
    if (!m_pagePrintAllowed)
        return;
    m_pagePrintAllowed = false;
    // Queued: the preview runs a loop of its own, outside the engine's call.
    QTimer::singleShot(0, this,
                       [this] { emit PageCommandRequested(QStringLiteral("PAGE_PRINT")); });
}

void EngineWebView::onLoadStarted()
{
    m_busy = true;
    m_pdf.clear();
    m_userStopped = false;
    m_blockedPopup.clear();
    m_popupNoticeWaits = false;
    emit DownloadBegin();
}

void EngineWebView::onLoadProgress(int progress)
{
    // A late 100 after the load ended would refill the progress row that
    // NavigateComplete has just cleared.
    if (m_busy)
        emit ProgressChange(progress, 100);
}

void EngineWebView::onLoadFinished()
{
    // The engine may report the end of a failed load twice (once for the
    // error page); the load completed once.
    if (!m_busy)
        return;
    m_busy = false;
    // The engine may reset the zoom when the page changes site or process.
    if (!qFuzzyCompare(m_page->zoomFactor(), m_zoom))
        m_page->setZoomFactor(m_zoom);
    m_completedUrl = LocationURL();
    Bench::Mark("complete");
    emit NavigateComplete(m_completedUrl);
    emit DownloadComplete();
    if (std::exchange(m_popupNoticeWaits, false))
        emit StatusTextChange(PopupBlockedText());
    if (m_activity == Activity::Minimised)
        ApplyActivity();
}

void EngineWebView::onUrlChanged()
{
    RaiseCommandStates();
    // During a load the address changes as the new page takes the place of
    // the one shown.
    if (m_busy)
        m_cover->Committed();
    // A fragment or history.pushState moves the page without a load; it is
    // a completed navigation of its own.
    if (!m_busy && LocationURL() != m_completedUrl) {
        m_completedUrl = LocationURL();
        emit NavigateComplete(m_completedUrl);
    }
}

void EngineWebView::BackIfStoppedBlank()
{
    const QUrl stopped = m_page->url();
    const QPointer<EngineWebView> self(this);
    m_cover->AskPainted([self, stopped](bool painted) {
        if (!self || painted || self->m_busy || !self->m_page || self->m_page->url() != stopped)
            return;
        // Only a page that has become the current entry has one before it
        // to go back to; a load stopped before its answer never did.
        QWebEngineHistory* history = self->m_page->history();
        if (history->currentItem().url() != stopped || history->currentItemIndex() < 1)
            return;
        // The entry itself: Back would pass over a page that went on by
        // script without a click.
        history->goToItem(history->backItem());
    });
}

void EngineWebView::RaiseCommandStates()
{
    const QWebEngineHistory* history = m_page->history();
    emit CommandStateChange(kCommandForward, history->canGoForward());
    emit CommandStateChange(kCommandBack, history->canGoBack());
}

void EngineWebView::Navigate(const QString& address)
{
    Bench::Mark("navigate");
    UserActed();
    const QUrl url = AddressRules::FromUserText(address);
    if (!url.isValid()) {
        emit StatusTextChange(AddressRules::InvalidAddressText(address));
        return;
    }
    WithPage([this, url] { m_page->load(url); });
    if (!m_view)
        m_loadWaiting = true;
}

void EngineWebView::GoBack()
{
    UserActed();
    WithPage([this] { m_page->triggerAction(QWebEnginePage::Back); });
}

void EngineWebView::GoForward()
{
    UserActed();
    WithPage([this] { m_page->triggerAction(QWebEnginePage::Forward); });
}

void EngineWebView::GoHome()
{
    UserActed();
    WithPage([this] { m_page->load(HomePage()); });
    if (!m_view)
        m_loadWaiting = true;
}

void EngineWebView::GoSearch()
{
    UserActed();
    WithPage([this] { m_page->load(SearchPage()); });
    if (!m_view)
        m_loadWaiting = true;
}

void EngineWebView::Refresh()
{
    UserActed();
    WithPage([this] { m_page->triggerAction(QWebEnginePage::Reload); });
}

void EngineWebView::Stop()
{
    m_userStopped = m_busy;
    WithPage([this] { m_page->triggerAction(QWebEnginePage::Stop); });
    // A script that loops is stopped only with its renderer: the user is
    // asked if the page does not answer.
    if (m_page)
        m_page->hangWatch().Check();
}

QString EngineWebView::LocationName() const
{
    return m_page ? m_page->title() : QString();
}

QString EngineWebView::LocationURL() const
{
    if (!m_page)
        return QString();
    // The crash message stands in for the lost page at its address; a
    // look-alike host shows in its ASCII form. A user name before the host
    // would pose as the host, and a password is never shown or kept.
    const QUrl shown = m_page->crashedUrl().isEmpty() ? m_page->url() : m_page->crashedUrl();
    return HostDisplay::Address(shown, QUrl::PrettyDecoded | QUrl::RemoveUserInfo);
}

bool EngineWebView::Busy() const
{
    return m_busy || m_loadWaiting;
}

QString EngineWebView::SelText() const
{
    return m_page ? m_page->selectedText() : QString();
}

void EngineWebView::SetSelText(const QString& text)
{
    // execCommand acts on the selection in editable content only, as the
    // selection of a read-only page cannot be replaced.
    QString script = QStringLiteral("document.execCommand('delete', false);");
    if (!text.isEmpty()) {
        const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        script = QStringLiteral("document.execCommand('insertText', false, %1[0]);")
                     .arg(QString::fromUtf8(quoted));
    }
    WithPage([this, script] { m_page->runJavaScript(script); });
}

bool EngineWebView::PrepareToClose()
{
    if (!m_page || !m_page->scriptDialogOpen())
        return true;
    // Queued: the engine's call that shows the dialog returns first. Before
    // the dialogs end, as they may end at once.
    connect(m_page, &EnginePage::scriptDialogsEnded, this, &EngineWebView::DialogsEnded,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    m_page->EndScriptDialogs();
    return false;
}

void EngineWebView::EndDialogs(bool end)
{
    if (!m_page)
        return;
    if (end)
        m_page->EndScriptDialogs();
    else
        m_page->ResumeScriptDialogs();
}

void EngineWebView::SetWaitingForWindow(bool waiting)
{
    m_waitingForWindow = waiting;
    if (m_page)
        m_page->SetWaitingForWindow(waiting);
}

void EngineWebView::DialogsEnded()
{
    CloseOnceAnswered(&WebView::CloseReady);
}

void EngineWebView::CloseOnceAnswered(void (WebView::*letGo)())
{
    // The script runs on after the page let its window go (or the engine
    // stopped waiting for it); one that loops would keep the renderer of
    // every window of its site busy once this window is gone.
    m_page->hangWatch().Ping();
    m_letGo = letGo;
    if (!m_page->hangWatch().Waiting()) {
        LetWindowGo();
        return;
    }
    m_closeWait.start();
}

void EngineWebView::PageAnswered()
{
    if (!m_letGo)
        return;
    m_closeWait.stop();
    m_closeWaitHeld = false;
    LetWindowGo();
}

void EngineWebView::CloseWaitOver()
{
    // A page that waits behind a question to the user is silent for the
    // user's sake; it gets its time once the question is answered.
    if (m_profile.questions().Open()) {
        m_closeWaitHeld = true;
        return;
    }
    // The page answers, yet neither asked nor let its window go: the engine
    // drops a request made while the page's answer to the last one is still
    // on its way (a close right after the user chose to stay). Sent again; a
    // leave handler that loops leaves the next check unanswered.
    if (!m_letGo && m_page && !m_page->hangWatch().Waiting() && m_closeRetries > 0 &&
        CanAskToLeave()) {
        --m_closeRetries;
        SendCloseRequest();
        return;
    }
    // No answer in time: the page hangs, and with it every window of its
    // site, as they share its renderer. Ending the renderer frees them.
    if (m_page && m_page->hangWatch().Waiting()) {
        EngineHangWatch::EndRenderer(*m_page);
        emit NotAnswering();
    }
    LetWindowGo();
}

void EngineWebView::LetWindowGo()
{
    const auto letGo = std::exchange(m_letGo, nullptr);
    (this->*(letGo ? letGo : &WebView::WindowClosing))();
}

void EngineWebView::SelectAll()
{
    WithPage([this] { m_page->triggerAction(QWebEnginePage::SelectAll); });
}

void EngineWebView::FindText(const QString& text, bool backward, bool caseSensitive)
{
    // The engine goes on with the running search for the same text and
    // would keep its old case rule.
    if (caseSensitive != m_findCaseSensitive && !text.isEmpty())
        WithPage([this] { m_page->findText(QString()); });
    m_findCaseSensitive = caseSensitive;
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (caseSensitive)
        flags |= QWebEnginePage::FindCaseSensitively;
    WithPage([this, text, flags] { m_page->findText(text, flags); });
}

void EngineWebView::SetZoomFactor(qreal factor)
{
    m_zoom = factor;
    WithPage([this] { m_page->setZoomFactor(m_zoom); });
}

bool EngineWebView::Print(QPrinter& printer)
{
    CreateView();
    // The engine drops a second print while one runs, without an answer.
    static bool printing = false;
    if (printing)
        return false;
    printing = true;
    m_printProblem.clear();
    bool printed = false;
    if (ShowsPdf()) {
        // The engine prints the page its viewer sits in, without the document.
        const QByteArray pdf = ShownPdf();
        const PdfPrint::Result result =
            pdf.isEmpty() ? PdfPrint::Result::Unreadable : PdfPrint::Draw(pdf, printer);
        printed = result == PdfPrint::Result::Printed;
        if (pdf.isEmpty())
            m_printProblem = tr("表示中の PDF を読み込めませんでした (50 MB を超えるか、"
                                "サーバーから取得し直せません)。\n"
                                "50 MB を超える PDF は、[PDFとして保存] で保存してから、"
                                "PDF を扱うほかのプログラムで印刷してください。");
        else if (result == PdfPrint::Result::Unreadable)
            m_printProblem = tr("この PDF は読み込めないため印刷できません"
                                " (壊れているか、パスワードで保護されています)。");
        else if (result == PdfPrint::Result::NoPages)
            m_printProblem = tr("指定したページ範囲に、この PDF のページがありません。");
    } else {
        printed = PrintPage(printer);
    }
    printing = false;
    return printed;
}

bool EngineWebView::PrintPage(QPrinter& printer)
{
    QEventLoop loop;
    bool printed = false;
    const auto finish = [&](bool success) {
        printed = success;
        loop.quit();
    };
    QMetaObject::Connection done;
    // A PDF file is written by the engine itself, which keeps the text as
    // text; a printer gets the pages as pictures.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        done = connect(m_page, &QWebEnginePage::pdfPrintingFinished, &loop,
                       [&](const QString&, bool success) { finish(success); });
        m_page->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
    } else {
        done = connect(m_view, &QWebEngineView::printFinished, &loop, finish);
        m_view->print(&printer);
    }
    loop.exec();
    disconnect(done);
    return printed;
}

bool EngineWebView::ShowsPdf()
{
    return m_page && m_page->crashedUrl().isEmpty() &&
           Evaluate(m_page, QStringLiteral("document.contentType"), kAnswerMs).toString() ==
               QLatin1String("application/pdf");
}

QByteArray EngineWebView::ShownPdf()
{
    const QUrl address = m_page->url().adjusted(QUrl::RemoveFragment);
    if (address == m_pdfAddress && !m_pdf.isEmpty())
        return m_pdf;
    QByteArray pdf;
    if (address.isLocalFile()) {
        QFile file(address.toLocalFile());
        if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxPdfBytes)
            pdf = file.readAll();
    } else {
        pdf = FetchShownPdf();
    }
    m_pdfAddress = address;
    m_pdf = pdf;
    return pdf;
}

QByteArray EngineWebView::FetchShownPdf()
{
    // The page fetches its own address, so that its cookies and the cache
    // serve it as they served the viewer; the answer waits under a name of
    // the program's world that the page cannot see.
    const QString key = QStringLiteral("tavrolinPdf") + QUuid::createUuid().toString(QUuid::Id128);
    const QString start =
        QStringLiteral("(() => { const key = '%1'; window[key] = null;"
                       " fetch(location.href, {cache: 'force-cache'})"
                       "  .then(r => r.ok ? r.arrayBuffer() : Promise.reject(r.status))"
                       "  .then(b => { if (b.byteLength > %2) throw 'too large';"
                       "   const a = new Uint8Array(b); let s = '';"
                       "   for (let i = 0; i < a.length; i += 0x8000)"
                       "    s += String.fromCharCode.apply(null, a.subarray(i, i + 0x8000));"
                       "   window[key] = btoa(s); })"
                       "  .catch(() => { window[key] = ''; });"
                       " return true; })()")
            .arg(key)
            .arg(kMaxPdfBytes);
    if (!Evaluate(m_page, start, kAnswerMs).toBool())
        return {};
    const QString take =
        // Gone with a load in between: no answer will come.
        QStringLiteral("(() => { const r = window['%1']; if (r === undefined) return '';"
                       " if (r !== null) delete window['%1']; return r; })()")
            .arg(key);
    QElapsedTimer waited;
    waited.start();
    const QPointer<EnginePage> page = m_page;
    while (page && waited.elapsed() < kPdfFetchMs) {
        const QVariant answer = Evaluate(page, take, kAnswerMs);
        if (answer.userType() == QMetaType::QString)
            return QByteArray::fromBase64(answer.toString().toLatin1());
        QEventLoop pause;
        QTimer::singleShot(kPdfPollMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return {};
}

bool EngineWebView::SaveShownFile()
{
    CreateView();
    if (!ShowsPdf())
        return false;
    // As the viewer's own save button does: a download of the document,
    // named, placed and listed as any other. The user asked for it, so it
    // is no download the page started on its own.
    m_page->downloadGate().UserActed();
    m_page->download(m_page->url().adjusted(QUrl::RemoveFragment));
    return true;
}

bool EngineWebView::CanAskToLeave() const
{
    return m_page && m_page->crashedUrl().isEmpty() && !m_page->url().isEmpty();
}

void EngineWebView::RequestClose()
{
    if (!CanAskToLeave()) {
        // Not from inside the close that asks.
        QTimer::singleShot(0, this, &WebView::WindowClosing);
        return;
    }
    m_closeRetries = kCloseRetries;
    SendCloseRequest();
}

void EngineWebView::SendCloseRequest()
{
    m_closeWait.start();
    m_page->hangWatch().Ping();
    m_page->triggerAction(QWebEnginePage::RequestClose);
}

void EngineWebView::OpenBlockedPopup()
{
    const QUrl target = std::exchange(m_blockedPopup, QUrl());
    if (target.isEmpty() || !m_page || !AddressRules::PageMayOpenWindow(m_page->url(), target))
        return;
    bool processed = false;
    emit NewWindow(target.toString(), &processed);
}

QWidget* EngineWebView::fullScreenWindow() const
{
    return m_fullScreen;
}

void EngineWebView::onFullScreenRequested(QWebEngineFullScreenRequest request)
{
    if (request.toggleOn()) {
        if (m_fullScreen || !m_view) {
            request.reject();
            return;
        }
        // Granted all the same but kept in its window: the page's element
        // fills the view, not the screen. A refused request is never
        // answered to the page, whose later requests would then wait for
        // good, in this window and on the pages it goes to.
        request.accept();
        m_fullScreenInWindow = m_fullScreenBarred;
        if (!m_fullScreenInWindow) {
            m_fullScreen = new EngineFullScreen(m_page, m_view);
            ApplyActivity();
        }
        return;
    }
    request.accept();
    m_fullScreenInWindow = false;
    if (m_fullScreen)
        m_fullScreenBarred = true;
    delete m_fullScreen.data();
    // Back in its window, which may have been minimised meanwhile.
    ApplyActivity();
}
