#include "engine/enginefullscreen.h"

#include "engine/pagetexts.h"
#include "engine/readernames.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Takes the focus from `view` and what lies in it before the page's drawing
// widget leaves it. Qt moves the focus of a widget that is hidden on by
// Tab, and the engine's drawing widget passes that Tab to the page as a
// key press of the user's.
void LetGoOfFocus(QWidget* view)
{
    if (!view)
        return;
    QWidget* focused = view->window()->focusWidget();
    if (focused && (focused == view || view->isAncestorOf(focused)))
        focused->clearFocus();
}

} // namespace

EngineFullScreen::EngineFullScreen(QWebEnginePage* page, QWebEngineView* home)
    : m_view(new QWebEngineView(this)), m_home(home)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    auto* leave = new QAction(this);
    leave->setShortcut(Qt::Key_Escape);
    leave->setShortcutContext(Qt::WindowShortcut);
    connect(leave, &QAction::triggered, this, &EngineFullScreen::Leave);
    addAction(leave);
    LetGoOfFocus(home);
    m_view->setPage(page);
    Name(page->title());
    connect(page, &QWebEnginePage::titleChanged, this, &EngineFullScreen::Name);
    m_view->installEventFilter(this);
    ShowNotice(page->url());
    // Without a window manager the state alone moves nothing.
    if (const QScreen* display = home ? home->screen() : nullptr)
        setGeometry(display->geometry());
    showFullScreen();
    activateWindow();
    m_view->setFocus();
}

// A page that fills the screen could paint a frame and an address box of its
// own: say whose page it is and how to leave, as browsers do.
void EngineFullScreen::ShowNotice(const QUrl& address)
{
    // Named as every other prompt names the site: with its port.
    const QString host = address.host().isEmpty() ? QString() : SiteName(address);
    auto* notice = new QLabel(
        host.isEmpty() ? QStringLiteral("全画面表示です。Esc キーで終了します。")
                       : QStringLiteral("%1 は全画面表示です。Esc キーで終了します。").arg(host),
        this);
    notice->setObjectName(QStringLiteral("FullScreenNotice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setAlignment(Qt::AlignCenter);
    notice->setMargin(12);
    notice->setAutoFillBackground(true);
    notice->setStyleSheet(QStringLiteral("background: rgba(32, 32, 32, 220); color: white;"));
    notice->adjustSize();
    notice->move((width() - notice->width()) / 2, 24);
    notice->raise();
    notice->show();
    m_notice = notice;
    QTimer::singleShot(kNoticeMs, notice, &QWidget::hide);
}

void EngineFullScreen::Name(const QString& title)
{
    setWindowTitle(title);
    NameViewForReaders(*m_view, title);
}

bool EngineFullScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The engine may put a new drawing widget into the view.
    if (watched == m_view &&
        (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved))
        QTimer::singleShot(0, this, [this] { Name(m_view->page()->title()); });
    return QWidget::eventFilter(watched, event);
}

void EngineFullScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_notice) {
        m_notice->move((width() - m_notice->width()) / 2, 24);
        m_notice->raise();
    }
}

void EngineFullScreen::Leave()
{
    m_leaving = true;
    m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}

void EngineFullScreen::closeEvent(QCloseEvent* event)
{
    // The page's answer to leaving deletes this window and gives the page
    // back; a window the engine leaves in place goes at the second close.
    event->ignore();
    if (m_leaving)
        deleteLater();
    else
        Leave();
}

EngineFullScreen::~EngineFullScreen()
{
    QWebEnginePage* page = m_view->page();
    if (m_home) {
        LetGoOfFocus(m_view);
        m_home->setPage(page);
        m_home->window()->activateWindow();
        m_home->setFocus();
    }
}
