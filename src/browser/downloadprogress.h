#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class QWebEngineDownloadRequest;

// A small window that follows one download and lets the user cancel it.
// It closes itself when the download ends.
class DownloadProgress : public QDialog
{
    Q_OBJECT

public:
    DownloadProgress(QWebEngineDownloadRequest* download, const QString& path,
                     QWidget* parent = nullptr);

    QLabel* lblFile = nullptr;
    QProgressBar* barProgress = nullptr;
    QPushButton* cmdCancel = nullptr;

    void reject() override;

private:
    void update();

    QPointer<QWebEngineDownloadRequest> m_download;
};
