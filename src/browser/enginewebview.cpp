#include "browser/enginewebview.h"

#include "browser/enginepage.h"
#include "browser/engineprofile.h"
#include "shell/benchmarks.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineHistory>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

namespace {
// Command numbers of CommandStateChange.
constexpr qint32 kCommandForward = 1;
constexpr qint32 kCommandBack = 2;
} // namespace

QUrl EngineWebView::HomePage()
{
    return QUrl(QStringLiteral("about:blank"));
}

QUrl EngineWebView::SearchPage()
{
    return QUrl(QStringLiteral("about:blank"));
}

QUrl EngineWebView::AddressFromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // A plain path from the open-file dialog may hold blanks or '#', which
    // a guess at a web address would mangle.
    if (QFileInfo(trimmed).isAbsolute() && !trimmed.contains(QLatin1String("://")))
        return QUrl::fromLocalFile(trimmed);
    // Text with a scheme is taken as it stands; guessing would turn a broken
    // address into a different one.
    const QUrl direct(trimmed);
    if (!direct.scheme().isEmpty() && trimmed.contains(QLatin1String("://"))) {
        const bool needsHost = direct.scheme() != QLatin1String("file");
        return direct.isValid() && !(needsHost && direct.host().isEmpty()) ? direct : QUrl();
    }
    const QUrl guessed = QUrl::fromUserInput(trimmed);
    return guessed.isValid() ? guessed : QUrl();
}

EngineWebView::EngineWebView(EngineProfile& profile, QObject* parent)
    : WebView(parent), m_view(new QWebEngineView)
{
    // The view owns its page; the profile outlives both.
    m_page = new EnginePage(profile, m_view);
    m_view->setPage(m_page);
    connectPage();
}

EngineWebView::~EngineWebView()
{
    delete m_view.data();
}

QWidget* EngineWebView::widget()
{
    return m_view;
}

void EngineWebView::connectPage()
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
                bool processed = false;
                emit NewWindow(request.requestedUrl().toString(), &processed);
            });
    connect(m_page, &QWebEnginePage::loadStarted, this, &EngineWebView::onLoadStarted);
    connect(m_page, &QWebEnginePage::loadProgress, this, &EngineWebView::onLoadProgress);
    connect(m_page, &QWebEnginePage::loadFinished, this, &EngineWebView::onLoadFinished);
    connect(m_page, &QWebEnginePage::linkHovered, this, &WebView::StatusTextChange);
    connect(m_page, &QWebEnginePage::titleChanged, this, &WebView::TitleChange);
    connect(m_page, &QWebEnginePage::urlChanged, this, &EngineWebView::onUrlChanged);
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &WebView::WindowClosing);
}

void EngineWebView::onLoadStarted()
{
    m_busy = true;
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
    m_completedUrl = LocationURL();
    Bench::Mark("complete");
    emit NavigateComplete(m_completedUrl);
    emit DownloadComplete();
}

void EngineWebView::onUrlChanged()
{
    raiseCommandStates();
    // A fragment or history.pushState moves the page without a load; it is
    // a completed navigation of its own.
    if (!m_busy && LocationURL() != m_completedUrl) {
        m_completedUrl = LocationURL();
        emit NavigateComplete(m_completedUrl);
    }
}

void EngineWebView::raiseCommandStates()
{
    const QWebEngineHistory* history = m_page->history();
    emit CommandStateChange(kCommandForward, history->canGoForward());
    emit CommandStateChange(kCommandBack, history->canGoBack());
}

void EngineWebView::Navigate(const QString& address)
{
    Bench::Mark("navigate");
    const QUrl url = AddressFromText(address);
    if (!url.isValid()) {
        emit StatusTextChange(tr("ｱﾄﾞﾚｽが正しくありません: %1").arg(address));
        return;
    }
    m_page->load(url);
}

void EngineWebView::GoBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void EngineWebView::GoForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

void EngineWebView::GoHome()
{
    m_page->load(HomePage());
}

void EngineWebView::GoSearch()
{
    m_page->load(SearchPage());
}

void EngineWebView::Refresh()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void EngineWebView::Stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

QString EngineWebView::LocationName() const
{
    return m_page->title();
}

QString EngineWebView::LocationURL() const
{
    return m_page->url().toString();
}

bool EngineWebView::Busy() const
{
    return m_busy;
}

QString EngineWebView::SelText() const
{
    return m_page->selectedText();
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
    m_page->runJavaScript(script);
}

void EngineWebView::SelectAll()
{
    m_page->triggerAction(QWebEnginePage::SelectAll);
}
