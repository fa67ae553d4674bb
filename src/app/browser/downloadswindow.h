#pragma once

#include "core/platform/browsingdata.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class MessageBoxes;
class QLabel;
class QPushButton;
class QTreeWidget;
struct Services;

// The download list: every download of the database, newest first, with its
// name, size, progress, state and site; opens a finished file or shows its
// folder, cancels a running download, downloads a failed one again. Reads
// the list anew while it is shown, so that running downloads move on.
class DownloadsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit DownloadsWindow(const Services& services, QWidget* parent = nullptr);

    // The entries shown, in their order.
    const QList<BrowsingData::Download>& Entries() const { return m_entries; }
    QTreeWidget* list() const { return m_list; }

    void Refresh();
    // The commands, on the selected entry.
    void OpenSelected();
    void ShowFolderOfSelected();
    void CancelSelected();
    void RetrySelected();

    // For the list's state column.
    static QString StateText(const BrowsingData::Download& download);
    static QString SizeText(qint64 bytes);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Show(const QList<BrowsingData::Download>& entries);
    void UpdateButtons();
    const BrowsingData::Download* Selected() const;

    BrowsingData* m_data = nullptr;
    MessageBoxes* m_messages = nullptr;
    std::function<void(qint64)> m_cancel;
    std::function<void(const QString&)> m_retry;
    QTreeWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_folder = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_again = nullptr;
    QList<BrowsingData::Download> m_entries;
    QTimer m_refresh;
};
