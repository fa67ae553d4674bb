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
    DownloadProgress(const QString& path, QWidget* parent = nullptr);

    // Follows `download` from now on; the engine hands over a new request
    // object each time it resumes a download by itself.
    void Follow(QWebEngineDownloadRequest* download);

    void reject() override;

    QLabel* lblFile = nullptr;
    // Where the download comes from, its host as the address box shows it.
    QLabel* lblSource = nullptr;
    QProgressBar* barProgress = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    // The bar after the bytes so far; busy while the total is unknown.
    void ShowProgress();

    QPointer<QWebEngineDownloadRequest> m_download;
};
