#pragma once

#include "core/platform/browsingdata.h"

#include <functional>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class DownloadProgress;
class MessageBoxes;
class SaveFileDialog;
class QUrl;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;

// Downloads of every page: asks where to save, follows the progress on the
// status bar and in a small window, reports the end, and leaves no partial
// file behind when a download is cancelled or fails.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    using StatusText = std::function<void(const QString& text)>;
    // Where a download goes: into `folder` without a question, or where the
    // save dialog, starting in `folder`, says.
    struct Where
    {
        QString folder;
        bool ask = true;
    };

    DownloadManager(SaveFileDialog& dialog, MessageBoxes& messages, StatusText status,
                    QObject* parent = nullptr);
    // Downloads still running when the program ends are cancelled, and
    // their partial files removed.
    ~DownloadManager() override;

    void Attach(QWebEngineProfile* profile);
    // Asked at each download; without it every download asks, starting in
    // the profile's download folder.
    void setWhereToSave(std::function<Where()> where) { m_where = std::move(where); }
    void Handle(QWebEngineDownloadRequest* download);
    // Keeps each download of a profile that is not off the record in the
    // download list of `data`, from its start to its end.
    void setBrowsingData(BrowsingData* data) { m_data = data; }
    // The running download of that list entry is cancelled.
    void Cancel(qint64 listId);
    // Whether a download of an off-the-record profile still runs.
    bool RunsOffTheRecord() const;
    // Downloads `url` again through `page`, as the user asked from the list:
    // no page's own download, so never refused as one.
    void Retry(QWebEnginePage& page, const QUrl& url);
    // A page is about to go to `url`, which may turn out to be a download.
    static void NoteNavigation(QWebEnginePage* page, const QUrl& url);

signals:
    // A download has ended: completed, cancelled or interrupted.
    void DownloadEnded(QWebEngineDownloadRequest* download, int state);

private:
    struct Running
    {
        QString path;
        // The file was there before: it is not ours to remove.
        bool existed = false;
        bool partialExisted = false;
        QPointer<DownloadProgress> window;
        QPointer<QWebEngineDownloadRequest> request;
        // Its entry in the download list; id 0 when it has none.
        BrowsingData::Download listed;
        QElapsedTimer sinceWritten;
    };

    static void RemoveLeftovers(const Running& entry);
    // A file there, its partial file, or a running download's.
    bool Taken(const QString& path) const;
    // Whether to ask where to save: not while the page's window has a
    // question open, nor for a page that starts downloads on its own and was
    // refused.
    bool MayAsk(QWebEngineDownloadRequest* download);
    void Follow(QWebEngineDownloadRequest* download);
    // The page a download came from, or null when that page is gone. Qt
    // 6.4's QWebEngineDownloadRequest::page() dereferences a null pointer
    // for a download whose page was closed before the server answered, so
    // the navigation that led to the download is looked up first.
    static QWebEnginePage* PageOf(QWebEngineDownloadRequest* download, bool* gone = nullptr);
    void Ended(QWebEngineDownloadRequest* download);
    // The list entry follows the download; progress at most once a second.
    void UpdateListed(Running& entry, QWebEngineDownloadRequest* download, bool now);

    SaveFileDialog& m_dialog;
    MessageBoxes& m_messages;
    StatusText m_status;
    std::function<Where()> m_where;
    BrowsingData* m_data = nullptr;
    QList<QPointer<QWebEngineProfile>> m_attached;
    // Addresses the list asked to download again, until their download comes.
    QList<QUrl> m_retrying;
    // Where the save dialog starts, when it exists.
    QString m_downloadsFolder;
    // By download id, which stays the same when the engine resumes.
    QHash<quint32, Running> m_running;
    // Pages whose window has a download question open.
    QSet<const void*> m_asking;
};
