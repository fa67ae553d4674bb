#include "app/browser/frmbrowser.h"

#include "app/browser/addresscompletion.h"
#include "app/browser/addressedit.h"
#include "app/browser/documentmenus.h"
#include "app/browser/findbar.h"
#include "app/browser/pagecommands.h"
#include "app/platform/sharedstate.h"
#include "app/platform/twips.h"
#include "core/browser/addresslist.h"
#include "core/browser/addressrules.h"
#include "core/browser/browserlayout.h"
#include "core/browser/droppedaddresses.h"
#include "core/browser/loadfeedback.h"
#include "core/browser/localtarget.h"
#include "core/browser/searchengines.h"
#include "core/browser/searchrule.h"
#include "core/platform/browsingdata.h"
#include "core/platform/settingsstore.h"
#include "engineapi/webview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringListModel>
#include <QTimer>
#include <utility>

namespace {
constexpr qint16 kEnter = 13;
const QString kPrivateMark = QStringLiteral(" (プライベート)");
const QString kPrivateCaption = QStringLiteral("プライベートウィンドウ");
} // namespace

frmBrowser::frmBrowser(SharedState& module, QWidget* parent)
    : frmBrowser(module, Kind::Normal, parent)
{}

frmBrowser::frmBrowser(SharedState& module, Kind kind, QWidget* parent)
    : QWidget(parent), m_module(module), m_kind(kind)
{
    using namespace BrowserGeometry;
    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    picAddress->setGeometry(Twips::ToPixels(0, 0, kClientWidth, kStripHeight));

    lblAddress = new QLabel(tr("ｱﾄﾞﾚｽ(&A):"), picAddress);
    lblAddress->setObjectName(QStringLiteral("lblAddress"));
    lblAddress->setGeometry(Twips::ToPixels(kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight));

    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setGeometry(Twips::ToPixels(kBoxLeft, kBoxTop, kBoxWidth, kBoxHeight));
    // Holds addresses up to the engine's limit; pasting drops "javascript:".
    auto* edit = new AddressEdit(cboAddress);
    cboAddress->setLineEdit(edit);
    connect(edit, &AddressEdit::pasteRefused, this, [this](const QString& text) {
        brwWebBrowser_StatusTextChange(AddressRules::InvalidAddressText(text));
    });
    // The list changes only after completed navigations, and the box holds
    // exactly what was typed: no insertion on Enter, no completion.
    cboAddress->setInsertPolicy(QComboBox::NoInsert);
    // A plain string list can be searched without a model index per entry,
    // which matters for a list of 32,767 addresses.
    cboAddress->setModel(new QStringListModel(cboAddress));
    m_addressIndex = new AddressList::Index(cboAddress->model());
    cboAddress->setCompleter(nullptr);
    cboAddress->setDuplicatesEnabled(true);
    cboAddress->installEventFilter(this);
    cboAddress->lineEdit()->installEventFilter(this);
    lblAddress->setBuddy(cboAddress);
    connect(cboAddress, &QComboBox::activated, this, [this] { cboAddress_Click(); });
    // The program's own: a list of visited pages and favourites under the
    // box while the user types, apart from the box's own list.
    m_completion = new AddressCompletion(m_module, *cboAddress);
    connect(m_completion, &AddressCompletion::Chosen, this, &frmBrowser::OpenTyped);

    timTimer = new QTimer(this);
    timTimer->setInterval(100);
    connect(timTimer, &QTimer::timeout, this, &frmBrowser::timTimer_Timer);

    // A private window without an off-the-record engine shows no page
    // rather than one that would be kept.
    const WebViewFactory& webViews =
        IsPrivate() ? m_module.services().privateWebViews : m_module.services().webViews;
    if (webViews)
        brwWebBrowser = webViews(this);
    if (brwWebBrowser) {
        QWidget* view = brwWebBrowser->widget();
        view->setParent(this);
        view->setObjectName(QStringLiteral("brwWebBrowser"));
        view->setGeometry(Twips::ToPixels(kViewLeft, kViewTop, kViewWidth, kViewHeight));
        ConnectWebView();
    }
    setTabOrder(cboAddress, brwWebBrowser ? brwWebBrowser->widget() : nullptr);
    m_commands = new DocumentMenus(m_module, *this, *cboAddress, brwWebBrowser);
    m_menus = m_commands->Menus();

    findBar = new FindBar(this);
    connect(findBar, &FindBar::FindRequested, this,
            [this](const QString& text, bool backward, bool caseSensitive) {
                if (brwWebBrowser)
                    brwWebBrowser->FindText(text, backward, caseSensitive);
            });
    connect(findBar, &FindBar::Closed, this, &frmBrowser::OnFindBarClosed);
    m_pageCommands = new PageCommands(m_module, *this, brwWebBrowser, *findBar);
    connect(m_pageCommands, &PageCommands::AddressFocusAsked, this, [this] {
        cboAddress->setFocus(Qt::ShortcutFocusReason);
        ShowAddressStart(true);
    });
    connect(m_pageCommands, &PageCommands::FindBarAsked, this, &frmBrowser::ShowFindBar);
    connect(m_pageCommands, &PageCommands::NewWindowAsked, this, &frmBrowser::OpenNewWindow);
    connect(m_pageCommands, &PageCommands::StatusTextChanged, this,
            [this](const QString& text) { emit PanelTextChanged(kPanelStatus, text); });
    connect(this, &frmBrowser::PanelTextChanged, m_pageCommands,
            [this](int panel, const QString& text) {
                if (panel == kPanelStatus)
                    m_pageCommands->StatusShown(text);
            });
    if (IsPrivate()) {
        m_markingCaption = true;
        setWindowTitle(kPrivateCaption);
        m_markingCaption = false;
    }
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
}

frmBrowser::~frmBrowser()
{
    // Focus moves while the base widget goes; by then this is no frmBrowser.
    disconnect(qApp, nullptr, this, nullptr);
}

void frmBrowser::ConnectWebView()
{
    WebView* view = brwWebBrowser;
    connect(view, &WebView::BeforeNavigate, this, &frmBrowser::EnableTimer);
    connect(view, &WebView::BeforeNavigate, m_completion, &AddressCompletion::Hide);
    connect(view, &WebView::FrameBeforeNavigate, this, &frmBrowser::EnableTimer);
    connect(view, &WebView::DownloadBegin, this, &frmBrowser::EnableTimer);
    connect(view, &WebView::NavigateComplete, this, &frmBrowser::brwWebBrowser_NavigateComplete);
    connect(view, &WebView::NewWindow, this, &frmBrowser::brwWebBrowser_NewWindow);
    connect(view, &WebView::FrameNewWindow, this, &frmBrowser::brwWebBrowser_NewWindow);
    connect(view, &WebView::DownloadComplete, this, &frmBrowser::brwWebBrowser_DownloadComplete);
    connect(view, &WebView::ProgressChange, this, &frmBrowser::brwWebBrowser_ProgressChange);
    connect(view, &WebView::StatusTextChange, this, &frmBrowser::brwWebBrowser_StatusTextChange);
    connect(view, &WebView::WindowClosing, this, &frmBrowser::brwWebBrowser_WindowClosing);
    connect(view, &WebView::LeaveRefused, this, &frmBrowser::OnLeaveRefused);
    connect(view, &WebView::LeaveAsked, this, &frmBrowser::OnLeaveAsked);
    connect(view, &WebView::NotAnswering, this, [this] {
        m_mayClose = true;
        CloseSubWindow();
    });
    connect(view, &WebView::FindResult, this,
            [this](int active, int count) { findBar->ShowResult(active, count); });
    connect(view, &WebView::ZoomWheel, this, [this](int steps) { m_pageCommands->Zoom(steps); });
    connect(view, &WebView::DrawingReplaced, this, &frmBrowser::RestoreFocus);
    connect(view, &WebView::PageCommandRequested, this, [this](const QString& name) {
        if (QAction* command = m_pageCommands->Action(name))
            command->trigger();
        else if (QAction* frameCommand = m_module.FrameCommand(name))
            frameCommand->trigger();
    });
    connect(view, &WebView::PrivateWindowRequested, this,
            [this](const QString& address) { m_module.NewPrivateWindow(address); });
    connect(view, &WebView::Dropped, this, &frmBrowser::brwWebBrowser_Dropped);
    connect(view, &WebView::CloseReady, this, &frmBrowser::brwWebBrowser_WindowClosing);
    // The history: each page shown, and its title once the page names it.
    if (BrowsingData* data = m_module.services().data) {
        const auto recording =
            IsPrivate() ? BrowsingData::Recording::Private : BrowsingData::Recording::Normal;
        connect(view, &WebView::NavigateComplete, this,
                [this, data, recording](const QString& address) {
                    data->RecordVisit(address,
                                      brwWebBrowser ? brwWebBrowser->LocationName() : QString(),
                                      recording);
                });
        connect(view, &WebView::TitleChange, this, [this, data, recording](const QString& title) {
            if (brwWebBrowser)
                data->SetTitle(brwWebBrowser->LocationURL(), title, recording);
        });
    }
}

void frmBrowser::brwWebBrowser_Dropped(const QStringList& addresses)
{
    if (addresses.isEmpty() || !brwWebBrowser)
        return;
    OpenAddress(addresses.first());
    if (addresses.size() > 1)
        m_module.OpenFromOutside(addresses.mid(1));
}

bool frmBrowser::DropOnAddressBox(QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    // Dropped text is pasted text: it loses a leading "javascript:".
    const QString text = AddressRules::WithoutScript(DroppedAddressText(drop->mimeData()));
    const Qt::DropAction action = CopyOrLinkAction(drop->possibleActions());
    if (text.isEmpty() || action == Qt::IgnoreAction)
        return false;
    // Refused whole rather than cut, as a paste is.
    if (text.size() > cboAddress->lineEdit()->maxLength()) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(action);
    drop->accept();
    if (type == QEvent::Drop) {
        cboAddress->setEditText(text);
        cboAddress->setFocus();
    }
    return true;
}

// A page that closes itself, or lets itself be closed, closes its document
// window.
void frmBrowser::brwWebBrowser_WindowClosing()
{
    // Asked for the frame alone, the page lets go and the window waits for
    // the frame's close.
    if (std::exchange(m_leaveAsked, false)) {
        emit LeaveAnswered(true);
        if (!m_closeAsked)
            return;
    }
    m_mayClose = true;
    CloseSubWindow();
}

void frmBrowser::CloseSubWindow()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

bool frmBrowser::MayAskToLeave() const
{
    return !m_mayClose && brwWebBrowser && brwWebBrowser->CanAskToLeave();
}

void frmBrowser::AskToLeave()
{
    if (!MayAskToLeave()) {
        QTimer::singleShot(0, this, [this] { emit LeaveAnswered(true); });
        return;
    }
    // A close of this window already asks; its answer is the frame's too.
    const bool asking = m_closeAsked || m_leaveAsked;
    m_leaveAsked = true;
    if (!asking)
        brwWebBrowser->RequestClose();
}

void frmBrowser::CloseAsAgreed()
{
    m_mayClose = true;
    CloseSubWindow();
}

void frmBrowser::EndDialogs(bool end)
{
    if (brwWebBrowser)
        brwWebBrowser->EndDialogs(end);
}

void frmBrowser::OnLeaveAsked()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (QMdiArea* area = sub ? sub->mdiArea() : nullptr)
        area->setActiveSubWindow(sub);
}

void frmBrowser::closeEvent(QCloseEvent* event)
{
    // A script dialog of the page is still on its way out: the window goes
    // from sight now and closes, without asking the page, once it may go.
    if (brwWebBrowser && !brwWebBrowser->PrepareToClose()) {
        event->ignore();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->hide();
        else
            hide();
        return;
    }
    if (m_mayClose || !brwWebBrowser || !brwWebBrowser->CanAskToLeave()) {
        event->accept();
        emit Closed();
        return;
    }
    event->ignore();
    if (m_closeAsked)
        return;
    m_closeAsked = true;
    // The frame's question to the page is under way: its answer does.
    if (!m_leaveAsked)
        brwWebBrowser->RequestClose();
}

void frmBrowser::OnLeaveRefused()
{
    // The same question comes when a link leaves the page; only a close
    // that waits is refused.
    if (std::exchange(m_leaveAsked, false))
        emit LeaveAnswered(false);
    if (!m_closeAsked)
        return;
    m_closeAsked = false;
    emit CloseRefused();
}

void frmBrowser::ShowFindBar()
{
    findBar->Open();
    Form_Resize();
}

void frmBrowser::OnFindBarClosed()
{
    if (brwWebBrowser) {
        brwWebBrowser->FindText(QString(), false, false);
        brwWebBrowser->widget()->setFocus(Qt::OtherFocusReason);
    }
    Form_Resize();
}

void frmBrowser::onFocusChanged(QWidget* old, QWidget* now)
{
    // A drawing widget the engine hides or destroys hands the focus on to
    // whatever comes next; the user did not move it.
    const QWidget* page = brwWebBrowser ? brwWebBrowser->widget() : nullptr;
    const bool lostWithPage = old && page && page->isAncestorOf(old) && !old->isVisible();
    if (now && lostWithPage && !m_focusInBox) {
        // Qt 6.8: the focus went on to the next widget, so RestoreFocus()
        // would see a focus and keep it; put it back on the page directly,
        // unless the user asked for the box meanwhile (Alt+A while the
        // engine swaps).
        QTimer::singleShot(0, this, [this, asked = m_boxAsked] {
            if (brwWebBrowser && asked == m_boxAsked && isAncestorOf(window()->focusWidget()))
                brwWebBrowser->widget()->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    if (now && !lostWithPage) {
        if (isAncestorOf(now))
            m_focusInBox = now == cboAddress || cboAddress->isAncestorOf(now);
        return;
    }
    m_focusTakenByEngine = lostWithPage && !m_focusInBox;
    // Not while the widget that had the focus is still being destroyed.
    QTimer::singleShot(0, this, &frmBrowser::RestoreFocus);
}

void frmBrowser::RestoreFocus()
{
    // The frame keeps its focus widget while it is inactive; only a focus
    // that went nowhere is put back.
    const auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    const QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    const bool taken = std::exchange(m_focusTakenByEngine, false);
    if ((window()->focusWidget() && !taken) || !area || area->currentSubWindow() != sub)
        return;
    if (m_focusInBox || !brwWebBrowser)
        cboAddress->setFocus(Qt::OtherFocusReason);
    else
        brwWebBrowser->widget()->setFocus(Qt::OtherFocusReason);
}

QSize frmBrowser::sizeHint() const
{
    return QSize(Twips::ToPixels(BrowserGeometry::kClientWidth),
                 Twips::ToPixels(BrowserGeometry::kClientHeight));
}

void frmBrowser::Form_Load()
{
    show();
    Form_Resize();
    // A new window waits for an address: what the user types replaces the
    // one it opened at.
    cboAddress->setFocus();
    if (m_module.StartPage.isEmpty())
        return;
    OpenFirstAddress(m_module.NextWindowUrl);
}

void frmBrowser::OpenFirstAddress(const QString& address)
{
    cboAddress->setEditText(address);
    ShowAddressStart(true);
    cboAddress->addItem(address);
    timTimer->start();
    OpenAddress(address);
}

void frmBrowser::OpenTyped(const QString& address)
{
    cboAddress->setEditText(address);
    ShowAddressStart(false);
    OpenAddress(address);
}

void frmBrowser::OpenAddress(const QString& address)
{
    if (!brwWebBrowser)
        return;
    const LocalTarget target = ResolveLocalTarget(address);
    if (!target.problem.isEmpty())
        brwWebBrowser_StatusTextChange(target.problem);
    else
        brwWebBrowser->Navigate(target.address);
}

void frmBrowser::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The address strip is aligned to the top edge and spans the width.
    picAddress->resize(width(), picAddress->height());
    Form_Resize();
}

void frmBrowser::Form_Resize()
{
    const BrowserLayout layout =
        BrowserLayout::ForClientArea(Twips::FromPixels(width()), Twips::FromPixels(height()));
    if (layout.addressWidth)
        cboAddress->resize(Twips::ToPixels(*layout.addressWidth), cboAddress->height());
    if (!brwWebBrowser)
        return;
    QWidget* view = brwWebBrowser->widget();
    // One resize for both sides: each one makes the page render anew.
    QSize size = view->size();
    if (layout.viewWidth)
        size.setWidth(Twips::ToPixels(*layout.viewWidth));
    if (layout.viewHeight)
        size.setHeight(Twips::ToPixels(*layout.viewHeight));
    // The find bar takes its room from the foot of the page; closed, it
    // leaves the layout as it is.
    if (findBar && findBar->isVisible()) {
        findBar->FitTo(width());
        const int barHeight = findBar->sizeHint().height();
        findBar->setGeometry(0, height() - barHeight, width(), barHeight);
        if (layout.viewHeight)
            size.setHeight(qMax(0, Twips::ToPixels(*layout.viewHeight) - barHeight));
    }
    view->resize(size);
}

bool frmBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboAddress->lineEdit() && DropOnAddressBox(event))
        return true;
    if (watched == cboAddress && event->type() == QEvent::FocusIn) {
        // Tabbing in selects the whole text, which scrolls to its end.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Not Tab: hiding the focused drawing widget passes the focus on as
        // a Tab would.
        if (reason == Qt::ShortcutFocusReason || reason == Qt::MouseFocusReason)
            ++m_boxAsked;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason)
            QTimer::singleShot(0, this, [this] {
                const QLineEdit* edit = cboAddress->lineEdit();
                if (edit->hasFocus() && edit->selectedText() == edit->text())
                    ShowAddressStart(true);
            });
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter || !key->text().isEmpty()) {
            qint16 code = enter ? kEnter : static_cast<qint16>(key->text().at(0).unicode());
            cboAddress_KeyPress(code);
            // The box's own Enter handling would select a matching entry
            // and navigate a second time.
            if (enter)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmBrowser::cboAddress_Click()
{
    if (m_addressListUpdating)
        return;
    const QString text = cboAddress->currentText();
    // The program's own: what is no address goes to the chosen search
    // engine instead of failing as an address.
    if (SearchRule::IsSearch(text) && brwWebBrowser) {
        if (const SettingsStore* store = m_module.services().settings) {
            brwWebBrowser->Navigate(
                SearchEngines::QueryFor(SearchEngines::Chosen(*store), text.trimmed()));
            return;
        }
    }
    OpenAddress(text);
}

void frmBrowser::cboAddress_KeyPress(qint16& KeyAscii)
{
    if (KeyAscii == kEnter)
        cboAddress_Click();
}

void frmBrowser::brwWebBrowser_NavigateComplete(const QString& /*address*/)
{
    setWindowTitle(brwWebBrowser->LocationName());
    RestoreFocus();
    const QString current = brwWebBrowser->LocationURL();
    // The list is edited in place: rebuilding a full list of 32,767 entries
    // took many milliseconds per navigation.
    const int remove =
        AddressList::EntryToRemove(m_addressIndex->FindExact(current), cboAddress->count());

    // The box text is replaced below; a box that still waits for an address
    // (focused, all selected) keeps waiting.
    const QLineEdit* edit = cboAddress->lineEdit();
    const bool waiting = cboAddress->hasFocus() && edit->selectedText() == edit->text();
    m_addressListUpdating = true;
    // The newest entry again (a reload) is already where it belongs.
    if (remove != 0) {
        if (remove > 0)
            cboAddress->removeItem(remove);
        cboAddress->insertItem(0, current);
    }
    // Selecting entry 0 sets the box text to the current address.
    cboAddress->setCurrentIndex(0);
    m_addressListUpdating = false;
    ShowAddressStart(waiting);

    emit PanelTextChanged(kPanelStatus, QString());
    emit PanelTextChanged(kPanelProgress, QString());
}

void frmBrowser::ShowAddressStart(bool selected)
{
    // A new text leaves the cursor at its end, and a long address would
    // show its tail, which a page can make look like another address.
    QLineEdit* edit = cboAddress->lineEdit();
    if (selected)
        edit->setSelection(static_cast<int>(edit->text().size()),
                           -static_cast<int>(edit->text().size()));
    else
        edit->setCursorPosition(0);
}

void frmBrowser::brwWebBrowser_NewWindow(const QString& address, bool* processed)
{
    if (processed)
        *processed = true;
    OpenNewWindow(address);
}

void frmBrowser::OpenNewWindow(const QString& address)
{
    // A private page's links stay private, and out of the hand-over value a
    // later normal window would open.
    if (IsPrivate()) {
        m_module.NewPrivateWindow(address);
        return;
    }
    m_module.NextWindowUrl = address;
    m_module.NewBrowserWindow();
}

QString frmBrowser::CurrentAddress() const
{
    const auto blank = [](const QString& address) {
        return address.isEmpty() || address == QLatin1String("about:blank");
    };
    QString address = brwWebBrowser ? brwWebBrowser->LocationURL() : QString();
    if (blank(address))
        address = cboAddress->currentText();
    return blank(address) ? QString() : address;
}

void frmBrowser::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowTitleChange || !IsPrivate() || m_markingCaption)
        return;
    // Every caption the window is given, the page's title or none, says
    // that the window is private.
    m_markingCaption = true;
    setWindowTitle(windowTitle().isEmpty() ? kPrivateCaption : windowTitle() + kPrivateMark);
    m_markingCaption = false;
}

void frmBrowser::brwWebBrowser_DownloadComplete()
{
    setWindowTitle(brwWebBrowser->LocationName());
}

void frmBrowser::brwWebBrowser_ProgressChange(qint32 progress, qint32 /*progressMax*/)
{
    emit PanelTextChanged(kPanelProgress, LoadFeedback::ProgressSquares(progress));
}

void frmBrowser::brwWebBrowser_StatusTextChange(const QString& text)
{
    emit PanelTextChanged(kPanelStatus, text);
}

void frmBrowser::EnableTimer()
{
    if (!timTimer->isActive())
        timTimer->start();
}

void frmBrowser::timTimer_Timer()
{
    if (!brwWebBrowser || !brwWebBrowser->Busy()) {
        timTimer->stop();
        emit PanelPictureChanged(kPanelProgress, 1);
        return;
    }
    m_module.BusyFrame = LoadFeedback::NextBusyFrame(m_module.BusyFrame);
    emit PanelPictureChanged(kPanelProgress, m_module.BusyFrame);
}
