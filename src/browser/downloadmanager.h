#pragma once

#include <functional>
#include <QObject>
#include <QPointer>

class MessageBoxes;
class SaveFileDialog;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

// Downloads of every page: asks where to save, follows the progress on the
// status bar and in a small window, reports the end, and leaves no partial
// file behind when a download is cancelled or fails.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    using StatusText = std::function<void(const QString& text)>;

    DownloadManager(SaveFileDialog& dialog, MessageBoxes& messages, StatusText status,
                    QObject* parent = nullptr);

    void attach(QWebEngineProfile* profile);
    void handle(QWebEngineDownloadRequest* download);

signals:
    // A download has ended, in any state.
    void downloadEnded(QWebEngineDownloadRequest* download);

private:
    void follow(QWebEngineDownloadRequest* download, const QString& path, bool existed);
    void ended(QWebEngineDownloadRequest* download, const QString& path, bool existed);

    SaveFileDialog& m_dialog;
    MessageBoxes& m_messages;
    StatusText m_status;
};
