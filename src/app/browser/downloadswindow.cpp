/*
 * Shows the downloads as a table that is read again every second while the window is visible.
 * Refresh asks the browsing data for the entries; Show keeps a copy of them and builds one row per
 * entry in the same order. That shared order lets Selected turn the chosen row back into its
 * entry, which the buttons and their commands work on. Commands check the entry's state themselves
 * and do not rely on a button being disabled. Cancelling and retrying are passed to callbacks from
 * the services, while opening a file or folder is left to the desktop.
 */
#include "app/browser/downloadswindow.h"

#include "app/platform/services.h"
#include "core/browser/hostdisplay.h"
#include "core/buildinfo.h"
#include "widgets/messageboxes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kRefreshMs = 1000;

// The order must match the header labels in the constructor and the cell texts in Show.
enum Column
{
    kName,
    kSize,
    kProgress,
    kState,
    kSite,
};

// Types a desktop may run rather than show: the list does not start them.
bool MayRun(const QString& path)
{
    const QFileInfo info(path);
    // The execute permission is enough by itself, whatever type the file has.
    if (info.isExecutable())
        return true;
    static const char* const kRunnable[] = {
        "application/x-desktop",
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-shellscript",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-msi",
        "application/vnd.microsoft.portable-executable",
        "application/x-java-archive",
        "application/x-perl",
        "text/x-python",
        "application/x-ruby",
    };
    // Qt judges by name and content together, so a misleading extension alone need not decide.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char* name : kRunnable) {
        // inherits() accepts the named type itself and types derived from it, so a subtype needs
        // no row of its own.
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

} // namespace

// Each service may be absent: the data source, the messages and both callbacks are tested before
// use.
DownloadsWindow::DownloadsWindow(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_data(services.data), m_messages(services.messages),
      m_cancel(services.cancelDownload), m_retry(services.retryDownload)
{
    setObjectName(QStringLiteral("DownloadsWindow"));
    setWindowTitle(QStringLiteral("ダウンロード一覧"));
    // Closing destroys the window, whether by button, Esc or title bar, so a pointer kept
    // elsewhere must allow for that.
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("DownloadList"));
    m_list->setAccessibleName(QStringLiteral("ダウンロード"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("サイズ"),
                             QStringLiteral("進行状況"), QStringLiteral("状態"),
                             QStringLiteral("サイト")});
    m_list->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &DownloadsWindow::UpdateButtons);
    // The activated item is not passed on: OpenSelected works on the selection and makes its own
    // checks.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });

    m_empty = new QLabel(QStringLiteral("ダウンロードはありません。"), this);
    m_empty->setObjectName(QStringLiteral("DownloadsEmpty"));

    const auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    m_open = button(QStringLiteral("開く(&O)"), "DownloadOpen");
    m_folder = button(QStringLiteral("フォルダーを表示(&F)"), "DownloadShowFolder");
    m_stop = button(QStringLiteral("キャンセル(&C)"), "DownloadCancel");
    m_again = button(QStringLiteral("再試行(&R)"), "DownloadRetry");
    QPushButton* close = button(QStringLiteral("閉じる"), "DownloadsClose");
    connect(m_open, &QPushButton::clicked, this, &DownloadsWindow::OpenSelected);
    connect(m_folder, &QPushButton::clicked, this, &DownloadsWindow::ShowFolderOfSelected);
    connect(m_stop, &QPushButton::clicked, this, &DownloadsWindow::CancelSelected);
    connect(m_again, &QPushButton::clicked, this, &DownloadsWindow::RetrySelected);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // A plain QWidget, unlike a QDialog, does not close on Esc by itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_open, m_folder, m_stop, m_again})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(m_empty);
    layout->addLayout(buttons);
    resize(640, 360);

    // Only prepared here; showEvent starts the timer and hideEvent stops it.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &DownloadsWindow::Refresh);
    UpdateButtons();
}

void DownloadsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Read at once, or the list would stay empty until the timer first fires.
    Refresh();
    m_refresh.start();
}

void DownloadsWindow::hideEvent(QHideEvent* event)
{
    m_refresh.stop();
    QWidget::hideEvent(event);
}

void DownloadsWindow::Refresh()
{
    // Without a data source the window shows its empty notice.
    if (!m_data) {
        Show({});
        return;
    }
    m_data->ReadDownloads(this, [this](QList<BrowsingData::Download> entries) { Show(entries); });
}

QString DownloadsWindow::SizeText(qint64 bytes)
{
    // A negative size means that the length is not known. Otherwise units of 1024 with one decimal
    // are used, so 1536 bytes read as 1.5 kilobytes.
    if (bytes < 0)
        return QStringLiteral("不明");
    return QLocale(QLocale::Japanese)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString DownloadsWindow::StateText(const BrowsingData::Download& download)
{
    switch (download.state) {
    case BrowsingData::DownloadState::InProgress:
        return QStringLiteral("ダウンロード中");
    case BrowsingData::DownloadState::Completed:
        // The disk is asked at each refresh, so a finished file that was moved or deleted is soon
        // listed as missing.
        return QFileInfo::exists(download.path) ? QStringLiteral("完了")
                                                : QStringLiteral("ファイルがありません");
    case BrowsingData::DownloadState::Cancelled:
        return QStringLiteral("キャンセル");
    case BrowsingData::DownloadState::Interrupted:
        return QStringLiteral("失敗");
    }
    return QString();
}

void DownloadsWindow::Show(const QList<BrowsingData::Download>& entries)
{
    const qint64 selected = Selected() ? Selected()->id : 0;
    // Replaced before the rows are: changes of selection below run UpdateButtons, which looks up
    // its entry here by row number.
    m_entries = entries;
    m_list->clear();
    for (const BrowsingData::Download& entry : entries) {
        QString progress;
        // A finished download reads 100% whatever its sizes say. With a known size the share is
        // rounded down and kept within 0 to 100: 512 of 2048 bytes give 25%, 300 of 200 give 100%.
        // A size of zero or below cannot be divided by, so the amount received stands instead.
        if (entry.state == BrowsingData::DownloadState::Completed)
            progress = QStringLiteral("100%");
        else if (entry.size > 0)
            progress = QStringLiteral("%1%").arg(
                qBound(qint64(0), entry.received * 100 / entry.size, qint64(100)));
        else
            progress = SizeText(entry.received);
        // An address without a host, such as a data: one, shows its scheme in the site column.
        const QUrl address(entry.address);
        auto* item = new QTreeWidgetItem(
            m_list,
            {entry.name, SizeText(entry.size), progress, StateText(entry),
             address.host().isEmpty() ? address.scheme() : HostDisplay::Shown(address.host())});
        item->setToolTip(kName, QDir::toNativeSeparators(entry.path));
        item->setToolTip(kSite, HostDisplay::Address(address));
        item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(kProgress, Qt::AlignRight | Qt::AlignVCenter);
        if (entry.id == selected)
            item->setSelected(true);
    }
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setVisible(!entries.isEmpty());
    m_empty->setVisible(entries.isEmpty());
    // Needed even if the selection did not change, because the state of the entry or its file may
    // have.
    UpdateButtons();
}

// The result points into m_entries and is valid only until the next Show. Row and index agree
// because the list is not sorted; the range check covers a row that has no entry. Null means
// nothing is selected.
const BrowsingData::Download* DownloadsWindow::Selected() const
{
    if (!m_list)
        return nullptr;
    const QList<QTreeWidgetItem*> items = m_list->selectedItems();
    const int row = items.isEmpty() ? -1 : m_list->indexOfTopLevelItem(items.first());
    return row >= 0 && row < m_entries.size() ? &m_entries[row] : nullptr;
}

void DownloadsWindow::UpdateButtons()
{
    const BrowsingData::Download* entry = Selected();
    const bool done = entry && entry->state == BrowsingData::DownloadState::Completed &&
                      QFileInfo::exists(entry->path);
    const bool running = entry && entry->state == BrowsingData::DownloadState::InProgress;
    const QString scheme = entry ? QUrl(entry->address).scheme() : QString();
    // Retrying starts from the address alone, so only web addresses qualify. A finished download
    // may be fetched again too, but not one still running.
    const bool again =
        entry && !running && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    m_open->setEnabled(done);
    // The folder is enough here; the file itself may be gone.
    m_folder->setEnabled(entry && QFileInfo(entry->path).absoluteDir().exists());
    m_stop->setEnabled(running && bool(m_cancel));
    m_again->setEnabled(again && bool(m_retry));
}

void DownloadsWindow::OpenSelected()
{
    const BrowsingData::Download* entry = Selected();
    // Tested again because activating a row bypasses the button, and the file may have vanished
    // since the last refresh.
    if (!entry || entry->state != BrowsingData::DownloadState::Completed ||
        !QFileInfo::exists(entry->path))
        return;
    // A downloaded program is not started from here: its folder shows instead.
    if (MayRun(entry->path)) {
        if (m_messages)
            m_messages->Show(this, QString::fromLatin1(BuildInfo::kTitle),
                             QStringLiteral("「%1」はプログラムとして動く種類のファイルなので、"
                                            "Tavrolin からは開きません。\n"
                                            "保存したフォルダーを表示します。")
                                 .arg(entry->name),
                             MessageBoxes::Icon::Warning);
        // Looks the selection up anew. `entry` must not be used after the message: a refresh while
        // it is open would replace m_entries and leave the pointer stale.
        ShowFolderOfSelected();
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(entry->path));
}

void DownloadsWindow::ShowFolderOfSelected()
{
    if (const BrowsingData::Download* entry = Selected())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(entry->path).absolutePath()));
}

void DownloadsWindow::CancelSelected()
{
    const BrowsingData::Download* entry = Selected();
    // The state is that of the last refresh, up to about a second old; the row changes only when
    // the entries are read again.
    if (entry && entry->state == BrowsingData::DownloadState::InProgress && m_cancel)
        m_cancel(entry->id);
}

void DownloadsWindow::RetrySelected()
{
    const BrowsingData::Download* entry = Selected();
    if (entry && entry->state != BrowsingData::DownloadState::InProgress && m_retry)
        m_retry(entry->address);
}
