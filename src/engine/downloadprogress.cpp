/*
 * Ties a small dialog to one download request at a time. The constructor only builds the widgets;
 * Follow binds a request, after which its byte signals redraw the bar through ShowProgress. Every
 * way of dismissing the window ends in reject, which also stops a running download.
 */
#include "engine/downloadprogress.h"

#include "core/browser/hostdisplay.h"

#include <algorithm>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

DownloadProgress::DownloadProgress(const QString& path, QWidget* parent) : QDialog(parent)
{
    // Closing deletes the window, so whoever keeps a pointer to it needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ダウンロード - %1").arg(QFileInfo(path).fileName()));
    lblFile = new QLabel(QStringLiteral("保存先: %1").arg(path), this);
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setWordWrap(true);
    lblSource = new QLabel(this);
    lblSource->setTextFormat(Qt::PlainText);
    lblSource->setWordWrap(true);
    lblSource->hide();
    barProgress = new QProgressBar(this);
    barProgress->setAccessibleName(QStringLiteral("ダウンロードの進み具合"));
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile);
    layout->addWidget(lblSource);
    layout->addWidget(barProgress);
    layout->addWidget(cmdCancel, 0, Qt::AlignRight);

    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The title names the file; leave room for the frame's buttons too.
    const int titleWidth =
        fontMetrics().horizontalAdvance(windowTitle()) + fontMetrics().height() * 6;
    // A long file name widens the window only up to 80 average characters; the labels wrap.
    setMinimumWidth(std::min(titleWidth, fontMetrics().averageCharWidth() * 80));
}

void DownloadProgress::Follow(QWebEngineDownloadRequest* download)
{
    // Without this, a former request that still exists would go on triggering redraws beside the
    // new one.
    if (m_download)
        disconnect(m_download, nullptr, this, nullptr);
    m_download = download;
    // A user name or password inside the address must not appear on the screen.
    const QString source =
        HostDisplay::Address(download->url(), QUrl::PrettyDecoded | QUrl::RemoveUserInfo);
    lblSource->setText(QStringLiteral("ダウンロード元: %1").arg(source));
    lblSource->setVisible(!source.isEmpty());
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &DownloadProgress::ShowProgress);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this,
            &DownloadProgress::ShowProgress);
    // The signals come only with the next change, so the bar is set once now.
    ShowProgress();
}

// Escape, the close box and Cancel all stop the download.
void DownloadProgress::reject()
{
    // A finished download, or one whose request object is gone, just lets the window close.
    if (m_download && m_download->state() == QWebEngineDownloadRequest::DownloadInProgress)
        m_download->cancel();
    QDialog::reject();
}

void DownloadProgress::ShowProgress()
{
    if (!m_download)
        return;
    const qint64 total = m_download->totalBytes();
    // Qt shows a range of 0 to 0 as a busy bar; returning here also keeps the division below from
    // a zero total.
    if (total <= 0) {
        barProgress->setRange(0, 0);
        return;
    }
    barProgress->setRange(0, 1000);
    // In thousandths, so that sizes beyond an int still fit: 3,000,000 of 8,000,000 bytes gives
    // 375. More bytes than the total stay at 1000.
    barProgress->setValue(
        int(std::clamp<qint64>(m_download->receivedBytes() * 1000 / total, 0, 1000)));
}
