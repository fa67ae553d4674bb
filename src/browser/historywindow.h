#pragma once

#include "platform/browsingdata.h"

#include <QList>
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
    // True once the visits have been read.
    bool loaded() const { return m_loaded; }

    void OpenChosen(bool newWindow);
    void DeleteChosen();
    // Asks first.
    void DeleteAll();
    // Reads the visits again.
    void Reload();

signals:
    // The visits are read and shown (tests, the benchmark).
    void Loaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void UpdateButtons();

    SharedState& m_module;
    BrowsingData& m_data;
    QList<BrowsingData::Visit> m_visits;
    bool m_loaded = false;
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
