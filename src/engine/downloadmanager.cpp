#include "engine/downloadmanager.h"

#include "core/browser/downloadfolder.h"
#include "core/browser/downloadname.h"
#include "core/buildinfo.h"
#include "engine/downloadprogress.h"
#include "engine/enginepage.h"
#include "engine/pagetexts.h"
#include "widgets/messageboxes.h"
#include "widgets/savefiledialog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
// Where the engine writes a download until it is complete.
QString PartialPath(const QString& path)
{
    return path + QStringLiteral(".download");
}

QWidget* WindowOf(QWebEnginePage* page)
{
    QWebEngineView* view = page ? QWebEngineView::forPage(page) : nullptr;
    return view ? view->window() : nullptr;
}
} // namespace

bool DownloadManager::Taken(const QString& path) const
{
    if (QFileInfo::exists(path) || QFileInfo::exists(PartialPath(path)))
        return true;
    for (const Running& entry : m_running) {
        if (entry.path == path)
            return true;
    }
    return false;
}

void DownloadManager::RemoveLeftovers(const Running& entry)
{
    // The engine keeps its partial file after some failures (a full disk),
    // for a resume that never comes.
    if (!entry.existed)
        QFile::remove(entry.path);
    if (!entry.partialExisted)
        QFile::remove(PartialPath(entry.path));
}

DownloadManager::DownloadManager(SaveFileDialog& dialog, MessageBoxes& messages, StatusText status,
                                 QObject* parent)
    : QObject(parent), m_dialog(dialog), m_messages(messages), m_status(std::move(status))
{}

DownloadManager::~DownloadManager()
{
    for (const Running& entry : std::as_const(m_running)) {
        if (entry.window)
            entry.window->close();
        if (!entry.request)
            continue;
        disconnect(entry.request, nullptr, this, nullptr);
        entry.request->cancel();
        RemoveLeftovers(entry);
        if (m_data && entry.listed.id != 0) {
            BrowsingData::Download listed = entry.listed;
            listed.state = BrowsingData::DownloadState::Cancelled;
            m_data->UpdateDownload(listed);
        }
    }
}

namespace {
// Set on the downloads of an off-the-record profile, which leave no entry.
constexpr char kOffTheRecord[] = "tavrolinOffTheRecord";
} // namespace

void DownloadManager::Attach(QWebEngineProfile* profile)
{
    if (m_attached.contains(profile))
        return;
    m_attached.append(profile);
    const bool offTheRecord = profile->isOffTheRecord();
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            [this, offTheRecord](QWebEngineDownloadRequest* download) {
                download->setProperty(kOffTheRecord, offTheRecord);
                Handle(download);
            });
    m_downloadsFolder = profile->downloadPath();
}

void DownloadManager::Handle(QWebEngineDownloadRequest* download)
{
    if (download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    // The engine resumes a broken download by itself a few times and asks
    // again each time: keep the place already chosen.
    const auto running = m_running.find(download->id());
    if (running != m_running.end()) {
        if (running->request)
            disconnect(running->request, nullptr, this, nullptr);
        const QFileInfo target(running->path);
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        download->accept();
        Follow(download);
        return;
    }
    // The engine has already joined the server's name to the folder as a
    // path, so that "../" in it leads elsewhere: start again from the name
    // alone, in the program's own folder.
    const QString offered = download->suggestedFileName().isEmpty() ? download->downloadFileName()
                                                                    : download->suggestedFileName();
    QString name = DownloadName::Safe(offered);
    // A name the engine made from the address, the server giving none,
    // gets the extension of the download's type.
    const QString fromAddress = QFileInfo(download->url().path()).fileName();
    if (offered.isEmpty() || offered == fromAddress)
        name = DownloadName::Safe(DownloadName::WithTypeExtension(name, download->mimeType()));
    const bool retried = m_retrying.removeOne(download->url());
    bool pageGone = false;
    if (!retried) {
        // A page that loads ahead of its window asks once the window shows
        // it; one that closes first asks nothing.
        auto* enginePage = qobject_cast<EnginePage*>(PageOf(download, &pageGone));
        if (enginePage && !enginePage->WaitForWindow()) {
            download->cancel();
            return;
        }
        PageOf(download, &pageGone);
    }
    if (pageGone) {
        // Its window was closed before the server answered: nobody to ask.
        download->cancel();
        return;
    }
    if (!retried && !MayAsk(download)) {
        download->cancel();
        m_status(DownloadCancelledText(name));
        return;
    }
    const Where where = m_where ? m_where() : Where{m_downloadsFolder, true};
    QWebEnginePage* page = retried ? nullptr : PageOf(download);
    // The folder the settings name is made when missing, asked or not.
    const bool folderThere = m_where && !where.folder.isEmpty() && QDir().mkpath(where.folder);
    QString path;
    if (!where.ask && folderThere)
        path = DownloadFolder::FreePath(
            where.folder, name, [this](const QString& candidate) { return Taken(candidate); });
    // Asked, or where the folder could not be made or is full of the name.
    if (path.isEmpty()) {
        const QString folder = DownloadName::StartFolder(where.folder, QDir::homePath());
        const void* window = page;
        m_asking.insert(window);
        path = m_dialog.GetSaveFileName(WindowOf(page), QDir(folder).filePath(name));
        m_asking.remove(window);
    }
    if (path.isEmpty()) {
        download->cancel();
        m_status(DownloadCancelledText(name));
        return;
    }
    // Nothing is written unless the answer is one plain file in an
    // existing folder, whatever the dialog made of the name.
    if (!DownloadName::PlainTarget(path)) {
        download->cancel();
        const QString text = DownloadNotPlainText(path);
        m_status(text);
        m_messages.Show(WindowOf(page), QString::fromLatin1(BuildInfo::kTitle), text,
                        MessageBoxes::Icon::Warning);
        return;
    }
    const QFileInfo target(path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    Running& entry = m_running[download->id()];
    entry.path = target.absoluteFilePath();
    entry.existed = target.exists();
    entry.partialExisted = QFileInfo::exists(PartialPath(entry.path));
    entry.window = new DownloadProgress(entry.path, WindowOf(page));
    if (m_data) {
        BrowsingData::Download& listed = entry.listed;
        listed.name = target.fileName();
        listed.path = entry.path;
        listed.address = download->url().toString();
        listed.size = download->totalBytes() > 0 ? download->totalBytes() : -1;
        listed.time = QDateTime::currentDateTime();
        const bool offTheRecord = download->property(kOffTheRecord).toBool();
        listed.id = m_data->AddDownload(listed, offTheRecord ? BrowsingData::Recording::Private
                                                             : BrowsingData::Recording::Normal);
        entry.sinceWritten.start();
    }
    download->accept();
    Follow(download);
    entry.window->show();
}

void DownloadManager::UpdateListed(Running& entry, QWebEngineDownloadRequest* download, bool now)
{
    BrowsingData::Download& listed = entry.listed;
    if (!m_data || listed.id == 0)
        return;
    listed.received = download->receivedBytes();
    if (download->totalBytes() > 0)
        listed.size = download->totalBytes();
    constexpr int kWriteEveryMs = 1000;
    if (!now && entry.sinceWritten.isValid() && entry.sinceWritten.elapsed() < kWriteEveryMs)
        return;
    entry.sinceWritten.start();
    m_data->UpdateDownload(listed);
}

bool DownloadManager::RunsOffTheRecord() const
{
    for (const Running& entry : m_running) {
        if (entry.request && entry.request->property(kOffTheRecord).toBool())
            return true;
    }
    return false;
}

void DownloadManager::Retry(QWebEnginePage& page, const QUrl& url)
{
    m_retrying.append(url);
    page.download(url);
}

void DownloadManager::Cancel(qint64 listId)
{
    for (const Running& entry : std::as_const(m_running)) {
        if (entry.listed.id == listId && listId != 0 && entry.request) {
            entry.request->cancel();
            return;
        }
    }
}

namespace {
struct Navigation
{
    QUrl url;
    QPointer<QWebEnginePage> page;
};

// The last navigations of every page, newest last. Kept for the whole run
// and for every profile: a download may come after its page is gone.
QList<Navigation>& Navigations()
{
    static QList<Navigation> navigations;
    return navigations;
}
} // namespace

void DownloadManager::NoteNavigation(QWebEnginePage* page, const QUrl& url)
{
    constexpr int kKept = 256;
    QList<Navigation>& navigations = Navigations();
    if (navigations.size() >= kKept)
        navigations.remove(0, navigations.size() - kKept + 1);
    navigations.append({url.adjusted(QUrl::RemoveFragment), page});
}

QWebEnginePage* DownloadManager::PageOf(QWebEngineDownloadRequest* download, bool* gone)
{
    const QUrl url = download->url().adjusted(QUrl::RemoveFragment);
    const QList<Navigation>& navigations = Navigations();
    for (auto it = navigations.crbegin(); it != navigations.crend(); ++it) {
        if (it->url == url) {
            if (gone)
                *gone = it->page.isNull();
            return it->page;
        }
    }
    if (gone)
        *gone = false;
    return download->page();
}

bool DownloadManager::MayAsk(QWebEngineDownloadRequest* download)
{
    QWebEnginePage* page = PageOf(download);
    // One question at a time per window: what a page starts meanwhile is
    // dropped.
    if (m_asking.contains(page))
        return false;
    auto* enginePage = qobject_cast<EnginePage*>(page);
    if (!enginePage)
        return true;
    DownloadGate& gate = enginePage->downloadGate();
    switch (gate.Next()) {
    case DownloadGate::Verdict::Go:
        return true;
    case DownloadGate::Verdict::Refuse:
        return false;
    case DownloadGate::Verdict::Ask:
        break;
    }
    const QPointer<EnginePage> alive(enginePage);
    m_asking.insert(page);
    const bool allow = m_messages.Ask(WindowOf(page), QStringLiteral("Tavrolin"),
                                      ManyDownloadsQuestion(SiteName(page->url())));
    m_asking.remove(page);
    if (!alive)
        return false;
    gate.Answer(allow);
    return allow;
}

void DownloadManager::Follow(QWebEngineDownloadRequest* download)
{
    Running& entry = m_running[download->id()];
    entry.request = download;
    const QString name = QFileInfo(entry.path).fileName();
    auto progress = [this, download, name] {
        m_status(DownloadProgressText(name, download->receivedBytes(), download->totalBytes()));
        const auto running = m_running.find(download->id());
        if (running != m_running.end())
            UpdateListed(*running, download, false);
    };
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, progress);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, progress);
    // An interrupted download is not "finished" to the engine (it may still
    // resume it), so follow the state itself.
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, [this, download] {
        if (download->state() != QWebEngineDownloadRequest::DownloadInProgress)
            Ended(download);
    });
    if (entry.window)
        entry.window->Follow(download);
    progress();
}

void DownloadManager::Ended(QWebEngineDownloadRequest* download)
{
    disconnect(download, nullptr, this, nullptr);
    const QWebEngineDownloadRequest::DownloadState state = download->state();
    Running entry = m_running.take(download->id());
    switch (state) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        entry.listed.state = BrowsingData::DownloadState::Completed;
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        entry.listed.state = BrowsingData::DownloadState::Cancelled;
        break;
    default:
        entry.listed.state = BrowsingData::DownloadState::Interrupted;
        break;
    }
    UpdateListed(entry, download, true);
    const QString name = QFileInfo(entry.path).fileName();
    if (entry.window)
        entry.window->close();
    switch (state) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        m_status(DownloadDoneText(entry.path));
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        RemoveLeftovers(entry);
        m_status(DownloadCancelledText(name));
        break;
    default: {
        // The engine has given up resuming it. Let it drop what it holds of
        // the file, then make sure nothing of it is left.
        const int reason = download->interruptReason();
        download->cancel();
        RemoveLeftovers(entry);
        const QString text = DownloadFailedText(name, DownloadFailureReason(reason));
        m_status(text);
        m_messages.Show(WindowOf(PageOf(download)), QString::fromLatin1(BuildInfo::kTitle), text,
                        MessageBoxes::Icon::Warning);
        break;
    }
    }
    emit DownloadEnded(download, state);
}
