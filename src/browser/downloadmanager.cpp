#include "browser/downloadmanager.h"

#include "browser/downloadprogress.h"
#include "browser/pagetexts.h"
#include "browser/savefiledialog.h"
#include "platform/messageboxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
QWidget* WindowOf(QWebEnginePage* page)
{
    QWebEngineView* view = page ? QWebEngineView::forPage(page) : nullptr;
    return view ? view->window() : nullptr;
}
} // namespace

DownloadManager::DownloadManager(SaveFileDialog& dialog, MessageBoxes& messages, StatusText status,
                                 QObject* parent)
    : QObject(parent), m_dialog(dialog), m_messages(messages), m_status(std::move(status))
{}

void DownloadManager::attach(QWebEngineProfile* profile)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::handle,
            Qt::UniqueConnection);
}

void DownloadManager::handle(QWebEngineDownloadRequest* download)
{
    if (download->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    const QString suggested =
        QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    const QString path = m_dialog.GetSaveFileName(WindowOf(download->page()), suggested);
    if (path.isEmpty()) {
        download->cancel();
        m_status(DownloadCancelledText(download->downloadFileName()));
        return;
    }
    const QFileInfo target(path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    const bool existed = target.exists();
    download->accept();
    follow(download, target.absoluteFilePath(), existed);
}

void DownloadManager::follow(QWebEngineDownloadRequest* download, const QString& path, bool existed)
{
    const QString name = QFileInfo(path).fileName();
    auto progress = [this, download, name] {
        m_status(DownloadProgressText(name, download->receivedBytes(), download->totalBytes()));
    };
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, progress);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, progress);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this,
            [this, download, path, existed] {
                if (download->isFinished())
                    ended(download, path, existed);
            });
    progress();
    auto* window = new DownloadProgress(download, path, WindowOf(download->page()));
    window->show();
}

void DownloadManager::ended(QWebEngineDownloadRequest* download, const QString& path, bool existed)
{
    const QString name = QFileInfo(path).fileName();
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        m_status(DownloadDoneText(path));
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        if (!existed)
            QFile::remove(path);
        m_status(DownloadCancelledText(name));
        break;
    default: {
        if (!existed)
            QFile::remove(path);
        const QString text = DownloadFailedText(name, download->interruptReasonString());
        m_status(text);
        m_messages.Show(WindowOf(download->page()), QStringLiteral("Tavrolin"), text,
                        MessageBoxes::Icon::Warning);
        break;
    }
    }
    emit downloadEnded(download);
}
