#include "app/shell/mdiform1.h"

#include "app/browser/documentmenus.h"
#include "app/browser/frmbrowser.h"
#include "app/browser/pagecommands.h"
#include "app/platform/arrange.h"
#include "app/platform/artwork.h"
#include "app/platform/freedmemory.h"
#include "app/platform/frontwindow.h"
#include "app/platform/menutable.h"
#include "app/platform/twips.h"
#include "app/shell/framecommands.h"
#include "app/shell/idlewindows.h"
#include "app/shell/module1.h"
#include "app/shell/sessionkeeper.h"
#include "app/shell/statuspanel.h"
#include "app/shell/toolbar.h"
#include "app/shell/windowcommands.h"
#include "core/browser/droppedaddresses.h"
#include "core/buildinfo.h"
#include "core/platform/settingsstore.h"
#include "engineapi/webview.h"
#include "widgets/benchmarkmarks.h"
#include "widgets/messageboxes.h"

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

struct MenuRow : MenuTable::MenuRow
{
    QMenu* MDIForm1::*member;
};

const MenuRow kMenus[] = {
    {{"Main_File", "ﾌｧｲﾙ(&F)"}, &MDIForm1::Main_File},
    {{"MAIN_OPTION", "ｵﾌﾟｼｮﾝ(&O)"}, &MDIForm1::MAIN_OPTION},
    {{"Main_Help", "ﾍﾙﾌﾟ(&H)"}, &MDIForm1::Main_Help},
};

struct ItemRow
{
    const char* menu;
    const char* name;
    const char* caption; // nullptr for a separator
    const char* shortcut;
    QAction* MDIForm1::*member;
    void (FrameCommands::*handler)();
};

const ItemRow kItems[] = {
    {"Main_File", "File_new", "新規表示(&N)", "", &MDIForm1::File_new,
     &FrameCommands::File_new_Click},
    {"Main_File", "File_Open", "開く(&O)", "Ctrl+O", &MDIForm1::File_Open,
     &FrameCommands::File_Open_Click},
    {"Main_File", "File_Okiniiri", "お気に入りを開く(&L)", "Ctrl+U", &MDIForm1::File_Okiniiri,
     &FrameCommands::File_Okiniiri_Click},
    {"Main_File", "Line1", nullptr, "", &MDIForm1::Line1, nullptr},
    {"Main_File", "File_End", "Tavrolinの終了(&E)", "", &MDIForm1::File_End,
     &FrameCommands::File_End_Click},
    {"MAIN_OPTION", "OPTION_SETTING", "動作設定(&S)", "", &MDIForm1::OPTION_SETTING,
     &FrameCommands::OPTION_SETTING_Click},
    {"Main_Help", "HELP_HELP", "TAVROLINのヘルプ", "", &MDIForm1::HELP_HELP,
     &FrameCommands::HELP_HELP_Click},
    {"Main_Help", "Main_About", "ﾊﾞｰｼﾞｮﾝ情報(&A)", "", &MDIForm1::Main_About,
     &FrameCommands::Main_About_Click},
};

struct PanelSpec
{
    int width;
    int minimumWidth;
};

// Twips.
const PanelSpec kPanels[] = {{4695, 1440}, {1420, 1420}, {1440, 1440}};
constexpr int kToolBarHeight = 435;
constexpr int kStatusBarHeight = 315;

} // namespace

MDIForm1::MDIForm1(Module1& module, QWidget* parent)
    : QMainWindow(parent), m_module(module), m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QString::fromLatin1(BuildInfo::kTitle));
    setWindowIcon(Artwork::ProgramIcon());
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    // Qt's MDI area paints the application-workspace colour with this role.
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdiArea);
    m_mdiArea->viewport()->setAcceptDrops(true);
    m_mdiArea->viewport()->installEventFilter(this);

    Bench::Mark("trace_frame_area");
    m_imageList1 = Artwork::BusyGlobeFrames();
    for (const QPixmap& picture : Artwork::ToolbarPictures())
        m_imlIcons.append(QIcon(picture));
    Bench::Mark("trace_frame_artwork");

    tbToolBar = new QToolBar(this);
    Bench::Mark("trace_frame_qtoolbar");
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setWindowTitle(tr("ツールバー"));
    // Qt 6.8 no longer names a tool bar by its title.
    tbToolBar->setAccessibleName(tbToolBar->windowTitle());
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setIconSize(QSize(17, 17));
    tbToolBar->setFixedHeight(Twips::ToPixels(kToolBarHeight));
    addToolBar(Qt::TopToolBarArea, tbToolBar);
    // Qt's own button for the buttons that do not fit has no name.
    if (auto* more = tbToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("その他のボタン"));

    Bench::Mark("trace_frame_toolbar_made");
    CreateStatusBar();
    Bench::Mark("trace_frame_bars");
    m_commands = new FrameCommands(module, *this);
    CreateMenus();
    Bench::Mark("trace_frame_menus");
    m_toolBarCommands = new FrameToolBar(module, *this, *m_commands);
    Bench::Mark("trace_frame_toolbar");
    // A stored placement is applied as it stands, even below the size the
    // bars would ask for (500 x 400 twips when none is stored).
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &MDIForm1::UpdateMenuBar);
    // Pages nobody can see stop painting; minimised ones stop running.
    new IdleWindows(*m_mdiArea);
    m_session = new SessionKeeper(module, *this);
    m_windowCommands = new WindowCommands(module, *this);

    // Beyond the menus, on a key they leave free.
    auto* fullScreen = new QAction(this);
    fullScreen->setObjectName(QStringLiteral("FRAME_FULLSCREEN"));
    fullScreen->setShortcut(Qt::Key_F11);
    connect(fullScreen, &QAction::triggered, this, &MDIForm1::ToggleFullScreen);
    addAction(fullScreen);
    // On the frame, so that it answers in every document window and with
    // none open.
    auto* preferences = new QAction(this);
    preferences->setObjectName(QStringLiteral("FRAME_PREFERENCES"));
    preferences->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    connect(preferences, &QAction::triggered, m_commands, &FrameCommands::ShowPreferences);
    addAction(preferences);
}

void MDIForm1::EndSession()
{
    if (m_loaded)
        m_session->End();
}

void MDIForm1::ToggleFullScreen()
{
    if (isFullScreen()) {
        if (m_fullScreenNotice)
            m_fullScreenNotice->hide();
        setWindowState(m_stateBeforeFullScreen & ~Qt::WindowFullScreen);
        if (!(m_stateBeforeFullScreen & Qt::WindowMaximized))
            setGeometry(m_geometryBeforeFullScreen);
        return;
    }
    m_stateBeforeFullScreen = windowState();
    m_geometryBeforeFullScreen = geometry();
    // Without a window manager the state alone moves nothing.
    if (const QScreen* display = screen())
        setGeometry(display->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
    ShowFullScreenNotice();
}

// Nothing on a full screen says how to get out, as a page's full screen
// says it too.
void MDIForm1::ShowFullScreenNotice()
{
    if (!m_fullScreenNotice) {
        m_fullScreenNotice = new QLabel(tr("F11 キーで全画面表示を終了します"), this);
        m_fullScreenNotice->setObjectName(QStringLiteral("FrameFullScreenNotice"));
        m_fullScreenNotice->setAccessibleName(m_fullScreenNotice->text());
        m_fullScreenNotice->setTextFormat(Qt::PlainText);
        m_fullScreenNotice->setAlignment(Qt::AlignCenter);
        m_fullScreenNotice->setMargin(12);
        m_fullScreenNotice->setAutoFillBackground(true);
        m_fullScreenNotice->setStyleSheet(
            QStringLiteral("background: rgba(32, 32, 32, 220); color: white;"));
        m_fullScreenNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_noticeTimer.setSingleShot(true);
        m_noticeTimer.setInterval(kFullScreenNoticeMs);
        connect(&m_noticeTimer, &QTimer::timeout, m_fullScreenNotice, &QWidget::hide);
    }
    m_fullScreenNotice->adjustSize();
    PlaceFullScreenNotice();
    m_fullScreenNotice->raise();
    m_fullScreenNotice->show();
    m_noticeTimer.start();
}

void MDIForm1::PlaceFullScreenNotice()
{
    if (m_fullScreenNotice)
        m_fullScreenNotice->move((width() - m_fullScreenNotice->width()) / 2, 24);
}

void MDIForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceFullScreenNotice();
}

MDIForm1::~MDIForm1()
{
    // QWidget's destructor hides the children, which activates other document
    // windows; this frame must no longer answer by then.
    m_mdiArea->disconnect(this);
}

void MDIForm1::CreateMenus()
{
    m_frameMenus = MenuTable::Build(
        *this, kMenus, kItems, *m_commands,
        [this](const ItemRow& item, QAction* action) { this->*item.member = action; });
    for (int i = 0; i < m_frameMenus.size(); ++i)
        this->*kMenus[i].member = m_frameMenus[i];
    ShowMenus(m_frameMenus);
}

void MDIForm1::CreateStatusBar()
{
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setAccessibleName(tr("ステータス バー"));
    if (auto* grip = StatusBar1->findChild<QSizeGrip*>())
        grip->setAccessibleName(tr("ウィンドウのサイズ変更"));
    StatusBar1->setFixedHeight(Twips::ToPixels(kStatusBarHeight));
    int number = 1;
    for (const PanelSpec& panelRow : kPanels) {
        auto* panel = new StatusPanel(number++, panelRow.width, panelRow.minimumWidth, StatusBar1);
        StatusBar1->addWidget(panel);
        m_panels.append(panel);
    }
    m_panels[2]->SetPicture(m_imageList1.value(0));
    m_panels[2]->SetText(QStringLiteral("97/09/11"));
}

bool MDIForm1::Show()
{
    const bool first = !m_loaded;
    if (first) {
        m_loaded = true;
        Bench::Mark("trace_frame_load");
        // Before the load opens the first window, which is kept in the file.
        m_session->TakePrevious();
        if (const std::optional<SettingError> error = MDIForm_Load()) {
            m_module.StopOnSettingError(*error);
            return false;
        }
        // Asked once the frame has painted.
        QTimer::singleShot(0, m_session, &SessionKeeper::OfferPrevious);
    }
    show();
    if (first)
        m_module.Running();
    return true;
}

std::optional<SettingError> MDIForm1::MDIForm_Load()
{
    tbToolBar->update();
    m_module.NextWindowUrl = m_module.StartPage;
    if (m_module.MaxForm == 1) {
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        const SettingsStore& store = *m_module.services().settings;
        SettingError error;
        const std::optional<float> top = ReadSingle(store, SettingKeys::FormTop, &error);
        if (!top)
            return error;
        const std::optional<float> left = ReadSingle(store, SettingKeys::FormLeft, &error);
        if (!left)
            return error;
        const std::optional<float> width = ReadSingle(store, SettingKeys::FormWidth, &error);
        if (!width)
            return error;
        const std::optional<float> height = ReadSingle(store, SettingKeys::FormHeight, &error);
        if (!height)
            return error;
        // Applied as stored wherever the frame can be shown there; a placement
        // that would leave the program without a window is replaced.
        const FramePlacement stored{*top, *left, *width, *height};
        m_placement = PlacementCheck::Replacement(stored, CurrentDesktop()).value_or(stored);
        SetTop(m_placement->top);
        SetLeft(m_placement->left);
        SetWidth(m_placement->width);
        SetHeight(m_placement->height);
    }
    // Addresses handed over at start take the place of the start page.
    if (m_module.OpenPage == 1 && !m_module.AddressesWaiting())
        m_module.NewBrowserWindow();
    m_module.OpenWaitingAddresses();
    return std::nullopt;
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    if (m_closeState == CloseState::Open) {
        m_module.CancelOpening();
        if (m_loaded)
            m_session->Closing();
        m_closeState = CloseState::Asking;
        m_agreed.clear();
        ForEachForm([](frmBrowser& form) { form.EndDialogs(true); });
        AskNextPage();
    }
    // A page that asks keeps every window open until the user answers;
    // asked again meanwhile, the frame goes on with the close under way.
    if (m_closeState == CloseState::Asking) {
        event->ignore();
        return;
    }
    // Windows that close once their page's dialogs have ended go last.
    if (!m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    if (m_loaded)
        m_session->End();
    event->accept();
    emit Closed();
}

void MDIForm1::AskNextPage()
{
    if (m_closeState != CloseState::Asking || m_asked)
        return;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* form = qobject_cast<frmBrowser*>(sub->widget());
        if (!form || m_agreed.contains(form))
            continue;
        if (!form->MayAskToLeave()) {
            m_agreed.append(form);
            continue;
        }
        m_asked = form;
        form->AskToLeave();
        return;
    }
    CloseAgreedWindows();
}

void MDIForm1::OnLeaveAnswered(frmBrowser* form, bool leave)
{
    if (m_closeState != CloseState::Asking || form != m_asked)
        return;
    m_asked = nullptr;
    if (!leave) {
        // One page kept: the close did not happen, for any window.
        m_closeState = CloseState::Open;
        m_agreed.clear();
        ForEachForm([](frmBrowser& form) { form.EndDialogs(false); });
        if (m_loaded)
            m_session->CloseCancelled();
        return;
    }
    m_agreed.append(form);
    QTimer::singleShot(0, this, &MDIForm1::AskNextPage);
}

void MDIForm1::ForEachForm(const std::function<void(frmBrowser&)>& call)
{
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (auto* form = qobject_cast<frmBrowser*>(sub->widget()))
            call(*form);
    }
}

void MDIForm1::CloseAgreedWindows()
{
    m_closeState = CloseState::Closing;
    m_agreed.clear();
    MDIForm_QueryUnload();
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (auto* form = qobject_cast<frmBrowser*>(sub->widget()))
            form->CloseAsAgreed();
        else
            sub->close();
    }
    CloseIfWaitingAndEmpty();
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (watched != m_mdiArea->viewport() ||
        (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QMainWindow::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const QStringList addresses = DroppedAddresses(drop->mimeData());
    const Qt::DropAction action = CopyOrLinkAction(drop->possibleActions());
    if (addresses.isEmpty() || action == Qt::IgnoreAction)
        return QMainWindow::eventFilter(watched, event);
    drop->setDropAction(action);
    drop->accept();
    if (type == QEvent::Drop)
        m_module.OpenFromOutside(addresses);
    return true;
}

void MDIForm1::CloseIfWaitingAndEmpty()
{
    if (m_closeState == CloseState::Closing && m_mdiArea->subWindowList().isEmpty())
        close();
}

void MDIForm1::MDIForm_QueryUnload()
{
    if (!m_loaded)
        return;
    SettingsStore& store = *m_module.services().settings;
    if (SaveFramePlacement(store, {Top(), Left(), Width(), Height()}))
        return;
    // Said once a run: a close that a page held back and the user asks again
    // fails the same way.
    // A file that could not be read was named at start already.
    MessageBoxes* messages = m_module.services().messages;
    if (m_saveFailureShown || m_module.ClosingUnattended || !messages ||
        !store.ReadProblem().isEmpty())
        return;
    m_saveFailureShown = true;
    messages->Show(this, QString::fromLatin1(BuildInfo::kTitle),
                   QStringLiteral("ウィンドウの位置と大きさを保存できませんでした。\n%1\n\n"
                                  "設定ファイル: %2")
                       .arg(store.FlushProblem(), store.Location()),
                   MessageBoxes::Icon::Warning);
}

void MDIForm1::BringToFront(const QString& activationToken)
{
    BringWindowToFront(this, activationToken);
}

frmBrowser* MDIForm1::ActiveForm() const
{
    // The current child stays set while a dialog has the focus or the
    // program is in the background, where the active one reads as none.
    QMdiSubWindow* sub = m_mdiArea->currentSubWindow();
    return sub ? qobject_cast<frmBrowser*>(sub->widget()) : nullptr;
}

void MDIForm1::Arrange(int arrangement)
{
    Arrangement::Apply(*m_mdiArea, arrangement);
}

void MDIForm1::AddDocumentWindow(frmBrowser* form)
{
    // Every window writes the panels, the active one or not.
    connect(form, &frmBrowser::PanelTextChanged, this, &MDIForm1::SetPanelText);
    connect(form, &frmBrowser::PanelPictureChanged, this, [this](int panel, int picture) {
        SetPanelPicture(panel, m_imageList1.value(picture - 1));
    });
    // The window's menus share these commands with the frame's.
    DocumentMenus* menus = form->Commands();
    connect(menus, &DocumentMenus::OpenFileAsked, m_commands, &FrameCommands::File_Open_Click);
    connect(menus, &DocumentMenus::FavoritesAsked, m_commands, &FrameCommands::File_Okiniiri_Click);
    connect(menus, &DocumentMenus::OptionsAsked, m_commands, &FrameCommands::OPTION_SETTING_Click);
    connect(menus, &DocumentMenus::HelpAsked, m_commands, &FrameCommands::HELP_HELP_Click);
    connect(form->PageTools(), &PageCommands::PreferencesAsked, m_commands,
            &FrameCommands::ShowPreferences);
    QMdiSubWindow* sub = m_mdiArea->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The frame's close keys answer wherever the focus is; the same keys on
    // the window's system menu would make both ambiguous.
    if (const QMenu* system = sub->systemMenu()) {
        for (QAction* item : system->actions()) {
            const QList<QKeySequence> keys = item->shortcuts();
            if (keys.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)) ||
                keys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
                item->setShortcuts({});
        }
    }
    // A closed page's memory would otherwise stay with the process.
    if (form->brwWebBrowser)
        connect(form->brwWebBrowser, &WebView::NavigateComplete, m_session,
                &SessionKeeper::SaveSoon);
    connect(sub, &QObject::destroyed, m_session, &SessionKeeper::SaveSoon);
    connect(sub, &QObject::destroyed, this, [this] {
        FreedMemory::ReleaseSoon(this);
        // The area forgets the window after this signal; a window that went
        // while its page was asked answers no more.
        QTimer::singleShot(0, this, &MDIForm1::CloseIfWaitingAndEmpty);
        QTimer::singleShot(0, this, &MDIForm1::AskNextPage);
    });
    connect(form, &frmBrowser::Closed, m_windowCommands,
            [this, form] { m_windowCommands->Closed(*form); });
    connect(form, &frmBrowser::LeaveAnswered, this,
            [this, form](bool leave) { OnLeaveAnswered(form, leave); });
    sub->show();
    UpdateMenuBar();
    m_session->SaveSoon();
    // A page opened a window while the others close: it goes with them.
    if (m_closeState == CloseState::Closing)
        form->CloseAsAgreed();
}

void MDIForm1::ShowMenus(const QList<QMenu*>& menus)
{
    if (menus == m_shownMenus && !menuBar()->actions().isEmpty())
        return;
    for (QAction* action : menuBar()->actions())
        menuBar()->removeAction(action);
    for (QMenu* menu : menus)
        menuBar()->addMenu(menu);
    m_shownMenus = menus;
}

// The active document window's menus replace the frame's; the current window
// stays set while the application is inactive, so the bar does not flicker.
void MDIForm1::UpdateMenuBar()
{
    QMdiSubWindow* sub = m_mdiArea->currentSubWindow();
    const QList<QMdiSubWindow*> open = m_mdiArea->subWindowList();
    if (!sub && m_menuSource && open.contains(m_menuSource.data()))
        sub = m_menuSource;
    m_menuSource = sub;
    const frmBrowser* form = sub ? qobject_cast<frmBrowser*>(sub->widget()) : nullptr;
    ShowMenus(form ? form->Menus() : m_frameMenus);
}

void MDIForm1::SetPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->SetText(text);
}

QString MDIForm1::PanelText(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? m_panels[panel - 1]->Text() : QString();
}

void MDIForm1::SetPanelPicture(int panel, const QPixmap& picture)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->SetPicture(picture);
}

QPixmap MDIForm1::PanelPicture(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? m_panels[panel - 1]->Picture() : QPixmap();
}

float MDIForm1::Top() const
{
    return static_cast<float>(Twips::FromPixels(frameGeometry().top()));
}

float MDIForm1::Left() const
{
    return static_cast<float>(Twips::FromPixels(frameGeometry().left()));
}

float MDIForm1::Width() const
{
    return static_cast<float>(Twips::FromPixels(frameGeometry().width()));
}

float MDIForm1::Height() const
{
    return static_cast<float>(Twips::FromPixels(frameGeometry().height()));
}

// move() places a window's outer frame.
void MDIForm1::SetTop(float twips)
{
    move(frameGeometry().left(), Twips::ToPixels(twips));
}

void MDIForm1::SetLeft(float twips)
{
    move(Twips::ToPixels(twips), frameGeometry().top());
}

void MDIForm1::SetWidth(float twips)
{
    const int outer = Twips::ToPixels(twips);
    resize(outer - FrameExtra().width(), height());
    RememberOuterSize();
}

void MDIForm1::SetHeight(float twips)
{
    const int outer = Twips::ToPixels(twips);
    resize(width(), outer - FrameExtra().height());
    RememberOuterSize();
}

void MDIForm1::RememberOuterSize()
{
    if (!isVisible())
        m_pendingOuterSize = size();
}

QSize MDIForm1::FrameExtra() const
{
    return frameGeometry().size() - geometry().size();
}

// Before the window manager frames the window its decoration is unknown; once
// it is, shrink the client so that the outer size is the one restored, or the
// frame would grow by its decoration on every run.
void MDIForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    CorrectForFrame();
}

void MDIForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    CorrectForFrame();
}

void MDIForm1::CorrectForFrame()
{
    if (!m_pendingOuterSize || !isVisible() || windowState() != Qt::WindowNoState)
        return;
    const QSize extra = FrameExtra();
    if (extra.width() <= 0 && extra.height() <= 0)
        return;
    const QSize outer = *m_pendingOuterSize;
    m_pendingOuterSize.reset();
    // Only now is the decoration known: where it would leave no client area
    // the window system would not show the frame at all.
    if (m_placement) {
        if (const std::optional<FramePlacement> usable =
                PlacementCheck::Replacement(*m_placement, CurrentDesktop(extra))) {
            m_placement = usable;
            move(Twips::ToPixels(usable->left), Twips::ToPixels(usable->top));
            resize(QSize(Twips::ToPixels(usable->width), Twips::ToPixels(usable->height)) - extra);
            return;
        }
    }
    resize(outer - extra);
}

PlacementCheck::Desktop MDIForm1::CurrentDesktop(QSize decoration) const
{
    PlacementCheck::Desktop desktop;
    desktop.pixelsPerTwip = Twips::LogicalDpi() / 1440.0;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop.screens.append(screen->geometry());
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        desktop.available = primary->availableGeometry();
    desktop.decoration = decoration;
    // Below its bars' least size a bar shows nothing of use: the menu bar
    // at least its first menu, the toolbar its button for the buttons that
    // do not fit.
    const QSize menus = menuBar()->minimumSizeHint();
    const QSize tools = tbToolBar->minimumSizeHint();
    desktop.bars = QSize(std::max(menus.width(), tools.width()),
                         menuBar()->sizeHint().height() + tbToolBar->height());
    return desktop;
}
