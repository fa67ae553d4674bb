#include "app/favorites/filelist.h"

#include "core/favorites/shortcutfile.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>

FileList::FileList(QWidget* parent) : QListWidget(parent)
{
    setAccessibleName(tr("ファイル"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Selection, not the current item: focus alone makes an entry current
    // without choosing it.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling && !selectedItems().isEmpty())
            emit Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void FileList::SetPath(const QString& path)
{
    m_path = path;
    Fill();
}

void FileList::SetPattern(const QString& pattern)
{
    m_pattern = pattern;
    Fill();
}

QString FileList::FileName() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void FileList::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the entry, as a double-click does, and goes no further so
    // that no button of the dialog is pressed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !selectedItems().isEmpty()) {
        event->accept();
        emit DblClick();
        return;
    }
    QListWidget::keyPressEvent(event);
    // A lone entry is current but cannot be moved to: the arrow keys choose
    // it where they would choose the entry they move to.
    static const QList<int> moves{Qt::Key_Up,  Qt::Key_Down,   Qt::Key_Home,
                                  Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
    if (moves.contains(event->key()) && currentItem() && !currentItem()->isSelected())
        currentItem()->setSelected(true);
}

void FileList::mousePressEvent(QMouseEvent* event)
{
    // A press on the entry that is already selected selects it again: the
    // owner rereads it, as a double-click relies on.
    QListWidgetItem* item = itemAt(event->position().toPoint());
    const bool wasSelected = item && item->isSelected();
    QListWidget::mousePressEvent(event);
    if (wasSelected && item->isSelected())
        emit Click();
}

void FileList::Fill()
{
    m_filling = true;
    clear();
    m_skipped = 0;
    if (!m_path.isEmpty()) {
        QDir dir(m_path);
        dir.setNameFilters({m_pattern});
        // No QDir::CaseSensitive: "*.url" also matches FAV.URL. System takes
        // in the special files too, so that they are counted.
        dir.setFilter(QDir::Files | QDir::System);
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        QStringList names;
        for (const QString& name : dir.entryList()) {
            if (ShortcutFile::IsRegularFile(dir.filePath(name)))
                names << name;
            else
                ++m_skipped;
        }
        addItems(names);
    }
    setAccessibleDescription(QDir::toNativeSeparators(m_path));
    m_filling = false;
}
