/*
 * Shows the visited pages as a tree of days with their entries, and lets the user search, open and
 * delete them. m_visits is the flat list everything is built from: Reload fills it from two reads,
 * Show groups it by the search text into the model, and the delete methods shrink it together with
 * the stored history. Reads answer later, so m_reads, m_loaded and m_deleted decide what a late
 * answer may still change. Buttons, double clicks and the keys caught by the event filter all end
 * in the same open and delete methods.
 */
#include "app/browser/historywindow.h"

#include "app/browser/frmbrowser.h"
#include "app/platform/sharedstate.h"
#include "core/browser/historymodel.h"
#include "core/buildinfo.h"
#include "widgets/messageboxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

namespace {
// Typing waits this long before a long history is searched again.
constexpr int kFilterDelayMs = 120;
} // namespace

// Builds the widgets first and reads last, because the answers to Reload write to the model, the
// tree and the state line.
HistoryWindow::HistoryWindow(SharedState& module, BrowsingData& data, QWidget* parent)
    : QWidget(parent, Qt::Window), m_module(module), m_data(data)
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QStringLiteral("履歴"));
    // Closing destroys the window instead of hiding it, so a pointer to it must not be used after
    // a close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("検索(&S):"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("HistorySearch"));
    m_search->setAccessibleName(QStringLiteral("履歴の検索"));
    m_search->setPlaceholderText(QStringLiteral("タイトルやアドレスの一部"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);

    m_model = new HistoryModel(this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("HistoryList"));
    m_tree->setAccessibleName(QStringLiteral("履歴の一覧"));
    m_tree->setModel(m_model);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(HistoryModel::kTitle, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(HistoryModel::kAddress, QHeaderView::Interactive);
    m_tree->header()->setSectionResizeMode(HistoryModel::kTime, QHeaderView::ResizeToContents);
    m_tree->header()->resizeSection(HistoryModel::kAddress, 260);
    // Both widgets hand their keys to eventFilter before they handle them themselves.
    m_tree->installEventFilter(this);
    m_search->installEventFilter(this);
    layout->addWidget(m_tree, 1);

    m_state = new QLabel(QStringLiteral("読み込んでいます..."), this);
    m_state->setObjectName(QStringLiteral("HistoryState"));
    layout->addWidget(m_state);

    auto* buttons = new QHBoxLayout;
    m_open = new QPushButton(QStringLiteral("開く(&O)"), this);
    m_openNew = new QPushButton(QStringLiteral("新しいウィンドウで開く(&W)"), this);
    m_delete = new QPushButton(QStringLiteral("削除(&D)"), this);
    m_deleteAll = new QPushButton(QStringLiteral("すべて削除(&A)..."), this);
    m_open->setObjectName(QStringLiteral("HistoryOpen"));
    m_openNew->setObjectName(QStringLiteral("HistoryOpenNew"));
    m_delete->setObjectName(QStringLiteral("HistoryDelete"));
    m_deleteAll->setObjectName(QStringLiteral("HistoryDeleteAll"));
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    buttons->addWidget(m_open);
    buttons->addWidget(m_openNew);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_deleteAll);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, [this] { OpenChosen(false); });
    connect(m_openNew, &QPushButton::clicked, this, [this] { OpenChosen(true); });
    connect(m_delete, &QPushButton::clicked, this, &HistoryWindow::DeleteChosen);
    connect(m_deleteAll, &QPushButton::clicked, this, &HistoryWindow::DeleteAll);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // A day row has no entry: activating one must not open whichever entry happens to be selected
    // elsewhere, which OpenChosen would fall back to.
    connect(m_tree, &QTreeView::activated, this, [this](const QModelIndex& index) {
        if (m_model->EntryAt(index))
            OpenChosen(false);
    });
    // Each change of the text starts the timer anew, so three letters typed 50 ms apart cause one
    // search, 120 ms after the last.
    m_filterSoon.setSingleShot(true);
    m_filterSoon.setInterval(kFilterDelayMs);
    connect(&m_filterSoon, &QTimer::timeout, this, &HistoryWindow::Show);
    connect(m_search, &QLineEdit::textChanged, &m_filterSoon, qOverload<>(&QTimer::start));
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryWindow::UpdateButtons);
    // A model reset clears the selection without a selectionChanged, so the buttons need this
    // signal as well.
    connect(m_model, &QAbstractItemModel::modelReset, this, &HistoryWindow::UpdateButtons);
    UpdateButtons();
    resize(720, 520);
    Reload();
}

// Sends both reads at once, under one generation number. A second call raises the number, and
// answers still on their way for the first call then do nothing.
void HistoryWindow::Reload()
{
    // The newest visits show at once; a long history follows as it is read.
    const int generation = ++m_reads;
    m_data.ReadNewestVisits(this, kFirstShown,
                            [this, generation](QList<BrowsingData::Visit> visits) {
                                // The short list must not replace the full one, should that have
                                // arrived first.
                                if (generation != m_reads || m_loaded)
                                    return;
                                // Fewer visits than asked for means there are no more: 1500 is the
                                // whole history, while exactly 2000 may be only its start and
                                // waits for the full read.
                                const bool whole = visits.size() < kFirstShown;
                                m_visits = std::move(visits);
                                Show();
                                if (whole) {
                                    m_loaded = true;
                                    emit Loaded();
                                }
                            });
    m_data.ReadVisits(this, [this, generation](QList<BrowsingData::Visit> visits) {
        if (generation != m_reads)
            return;
        // This read may have begun before the user deleted something from the short list, and
        // would bring those visits back.
        if (!m_deleted.isEmpty())
            visits.removeIf(
                [this](const BrowsingData::Visit& v) { return m_deleted.contains(v.id); });
        // After a short history of 1500 the full read brings the same 1500 again; the tree is then
        // left alone, with its selection and open days.
        const bool changed = !m_loaded || visits.size() != m_visits.size();
        m_visits = std::move(visits);
        if (changed)
            KeepPlaceAndShow();
        // m_loaded is never set back to false, so Loaded is sent at most once in the window's
        // life, whatever Reload does later.
        if (!m_loaded) {
            m_loaded = true;
            emit Loaded();
        }
    });
}

// Rebuilds the tree through Show, then looks for the entry that was current before. An entry is
// recognised by the id of its first visit, since rows and indexes do not survive the regrouping.
void HistoryWindow::KeepPlaceAndShow()
{
    // The entry the user stands on stays chosen when the rest arrives.
    const HistoryList::Entry* entry = m_model->EntryAt(m_tree->currentIndex().siblingAtColumn(0));
    // The id is taken before Show, which replaces the entries this pointer leads to. Zero means
    // that no entry was current, so there is nothing to find again.
    const qint64 visit = entry ? entry->visits.constFirst() : 0;
    Show();
    if (!visit)
        return;
    // The check at the end of the loop runs after a day is searched, so days 0 to 3 are looked
    // through and the rest are not.
    for (int day = 0; day < m_model->rowCount(); ++day) {
        const QModelIndex dayIndex = m_model->index(day, 0);
        for (int row = 0; row < m_model->rowCount(dayIndex); ++row) {
            const QModelIndex index = m_model->index(row, 0, dayIndex);
            if (m_model->EntryAt(index)->visits.constFirst() == visit) {
                // Show opens the newest day only; an entry of another day would stay hidden.
                m_tree->expand(dayIndex);
                m_tree->setCurrentIndex(index);
                return;
            }
        }
        // Entries beyond the first days were not on the screen.
        if (day > 2)
            return;
    }
}

// Regroups all of m_visits by the present search text and rebuilds the tree and the state line.
// Whoever changes m_visits without calling this has to change the model too.
void HistoryWindow::Show()
{
    // A search still waiting would only repeat this one, which already uses the latest text.
    m_filterSoon.stop();
    m_model->SetDays(HistoryList::Group(m_visits, m_search->text()), QDate::currentDate());
    // The newest day open, the others a key press away.
    if (m_model->rowCount() > 0)
        m_tree->expand(m_model->index(0, 0));
    // The order matters: an unusable database also leaves the list empty, and an empty history
    // also gives no rows. Only when visits exist and no row is left is the search text to blame.
    // With no message the label is hidden.
    QString state;
    if (!m_data.StatusMessage().isEmpty())
        state = QStringLiteral("履歴のデータベースを使えないため、履歴はありません。");
    else if (m_visits.isEmpty())
        state = QStringLiteral("履歴はありません。");
    else if (m_model->rowCount() == 0)
        state = QStringLiteral("「%1」を含む履歴はありません。").arg(m_search->text().trimmed());
    m_state->setText(state);
    m_state->setVisible(!state.isEmpty());
    emit ListShown();
}

// Days can be deleted but not opened: with only a day selected, the delete button is on and both
// open buttons are off.
void HistoryWindow::UpdateButtons()
{
    const QModelIndexList chosen = m_tree->selectionModel()->selectedRows();
    bool entry = false;
    for (const QModelIndex& index : chosen)
        entry = entry || m_model->EntryAt(index);
    m_open->setEnabled(entry);
    m_openNew->setEnabled(entry);
    m_delete->setEnabled(!chosen.isEmpty());
    // Goes by the whole history and not by the rows, so it stays on when a search finds nothing.
    m_deleteAll->setEnabled(!m_visits.isEmpty());
}

// Takes the current row if it is an entry, else the first entry among the selected rows; with days
// alone nothing opens. Without an active document window the address goes the way of a new window
// even when `newWindow` is false.
void HistoryWindow::OpenChosen(bool newWindow)
{
    QModelIndex current = m_tree->currentIndex();
    const HistoryList::Entry* entry = m_model->EntryAt(current.siblingAtColumn(0));
    if (!entry) {
        const QModelIndexList chosen = m_tree->selectionModel()->selectedRows();
        for (const QModelIndex& index : chosen) {
            if ((entry = m_model->EntryAt(index)))
                break;
        }
    }
    if (!entry)
        return;
    const QString address = entry->address;
    frmBrowser* form = newWindow ? nullptr : m_module.ActiveForm();
    if (form) {
        form->OpenTyped(address);
        // This is a window of its own and would otherwise keep the focus while the page loads in
        // the frame.
        if (QWidget* frame = m_module.FrameWindow())
            frame->activateWindow();
        return;
    }
    // As a handed-over address opens; the designed hand-over value stays.
    const QString handedOver = m_module.NextWindowUrl;
    m_module.OpenFromOutside({address});
    m_module.NextWindowUrl = handedOver;
}

void HistoryWindow::DeleteChosen()
{
    // All ids are collected before anything is removed, since removing rows makes the selected
    // indexes invalid. A day chosen together with one of its entries gives the same id twice; the
    // set below folds them.
    QList<qint64> visits;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows())
        visits.append(m_model->VisitsAt(index));
    if (visits.isEmpty())
        return;
    m_data.DeleteVisits(visits);
    const QSet<qint64> gone(visits.cbegin(), visits.cend());
    if (!m_loaded)
        m_deleted.unite(gone);
    // The flat list has to lose them too, or the next search would show them again.
    m_visits.removeIf(
        [&gone](const BrowsingData::Visit& visit) { return gone.contains(visit.id); });
    // The model drops them itself, as Show would rebuild the tree and open just the newest day.
    // Show runs only when no row is left, to put the reason in the state line.
    m_model->RemoveVisits(visits);
    UpdateButtons();
    if (m_model->rowCount() == 0)
        Show();
}

// Deletes the whole history, also what a search hides at the moment. Without a message box service
// there is nobody to ask, and nothing is deleted.
void HistoryWindow::DeleteAll()
{
    MessageBoxes* messages = m_module.services().messages;
    if (m_visits.isEmpty() || !messages ||
        !messages->Ask(this, QString::fromLatin1(BuildInfo::kTitle),
                       QStringLiteral("すべての履歴を削除しますか？\nこの操作は元に戻せません。")))
        return;
    m_data.DeleteVisitsBetween(QDateTime(), QDateTime());
    // What is still being read was deleted too.
    ++m_reads;
    // The dropped answers can no longer set this, and an empty list is complete.
    m_loaded = true;
    m_visits.clear();
    Show();
    UpdateButtons();
}

// Handles the keys of the list and the search box; returning true keeps the widget from acting on
// the same key again.
bool HistoryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_tree && key->key() == Qt::Key_Delete) {
            DeleteChosen();
            return true;
        }
        // Enter opens an entry, with Shift in a new window, and on a day row opens or closes the
        // day.
        if (watched == m_tree && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (m_model->EntryAt(m_tree->currentIndex().siblingAtColumn(0)))
                OpenChosen(key->modifiers() & Qt::ShiftModifier);
            else
                m_tree->setExpanded(m_tree->currentIndex(),
                                    !m_tree->isExpanded(m_tree->currentIndex()));
            return true;
        }
        // Down from the search box goes into the list.
        if (watched == m_search && key->key() == Qt::Key_Down && m_model->rowCount() > 0) {
            // With no current row yet, the newest day becomes it, so the arrow keys have a place
            // to start from.
            m_tree->setFocus();
            if (!m_tree->currentIndex().isValid())
                m_tree->setCurrentIndex(m_model->index(0, 0));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // The deletion that follows a close waits for the event loop, so the window still
            // exists when this returns.
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
