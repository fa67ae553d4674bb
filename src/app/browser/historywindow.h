#pragma once

#include "core/platform/browsingdata.h"

#include <QList>
#include <QSet>
#include <QTimer>
#include <QWidget>

class HistoryModel;
class SharedState;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// 「履歴」: the visited pages by day, newest first, with a search box over
// titles and addresses. Enter or a double click opens the chosen page in the
// active document window, the other button in a new one; Delete removes the
// chosen entries or days. A window of the frame's, not modal.
class HistoryWindow : public QWidget
{
    Q_OBJECT

public:
    HistoryWindow(SharedState& module, BrowsingData& data, QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return m_search; }
    QTreeView* tree() const { return m_tree; }
    HistoryModel* model() const { return m_model; }
    // True once every visit has been read.
    bool loaded() const { return m_loaded; }
    // How many of the newest visits show before the rest is read.
    static constexpr int kFirstShown = 2000;

    void OpenChosen(bool newWindow);
    void DeleteChosen();
    // Asks first.
    void DeleteAll();
    // Reads the visits again.
    void Reload();

signals:
    // Every visit is read and shown (tests).
    void Loaded();
    // The list shows what is read so far (the benchmark).
    void ListShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void KeepPlaceAndShow();
    void UpdateButtons();

    SharedState& m_module;
    BrowsingData& m_data;
    QList<BrowsingData::Visit> m_visits;
    // Deleted while a read was on its way, which may still hold them.
    QSet<qint64> m_deleted;
    bool m_loaded = false;
    // Answers of an earlier Reload are dropped.
    int m_reads = 0;
    QLineEdit* m_search = nullptr;
    QTreeView* m_tree = nullptr;
    HistoryModel* m_model = nullptr;
    QLabel* m_state = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_openNew = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_deleteAll = nullptr;
    QTimer m_filterSoon;
};
