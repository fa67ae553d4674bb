#include "app/favorites/folderlist.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {
constexpr int kPathRole = Qt::UserRole;

QTreeWidgetItem* MakeEntry(const QString& name, const QString& path, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setIcon(0, icon);
    item->setData(0, kPathRole, path);
    item->setData(0, Qt::AccessibleDescriptionRole, QDir::toNativeSeparators(path));
    // The list is narrow and a deep chain scrolls names out of sight.
    item->setToolTip(0, QDir::toNativeSeparators(path));
    return item;
}
} // namespace

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    // Hidden, but screen readers still read the column's name.
    setHeaderLabels({QStringLiteral("フォルダー")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    // One small step per level, and a scroll bar rather than cut names when
    // the chain is deep.
    setIndentation(fontMetrics().height() / 2 + 2);
    setTextElideMode(Qt::ElideNone);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    setAccessibleName(tr("フォルダー"));
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Open(item); });
}

bool FolderList::SetPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    if (clean == m_path)
        return true;
    m_path = clean;
    Fill();
    emit Change();
    return true;
}

QString FolderList::EntryPath(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kPathRole).toString() : QString();
}

QTreeWidgetItem* FolderList::EntryFor(const QString& path) const
{
    for (QTreeWidgetItemIterator it(const_cast<FolderList*>(this)); *it; ++it) {
        if (EntryPath(*it) == path)
            return *it;
    }
    return nullptr;
}

void FolderList::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the entry, as a double-click does, and goes no further so
    // that no button of the dialog is pressed.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        Open(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void FolderList::Fill()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // Each folder of the chain holds the next one, so the tree indents them.
    QDir dir(m_path);
    QStringList chain{m_path};
    while (dir.cdUp())
        chain.prepend(dir.absolutePath());
    QTreeWidgetItem* parent = nullptr;
    for (const QString& folder : chain) {
        const QString name =
            QDir(folder).isRoot() ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
        QTreeWidgetItem* item = MakeEntry(name, folder, openIcon);
        if (parent)
            parent->addChild(item);
        else
            addTopLevelItem(item);
        parent = item;
    }
    QTreeWidgetItem* current = parent;

    // QDir::Dirs alone also lets through links to FIFOs and devices, which
    // are neither folders nor files: keep what is a folder after the links.
    const QFileInfoList subfolders = QDir(m_path).entryInfoList(
        QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& folder : subfolders) {
        if (folder.isDir())
            current->addChild(MakeEntry(folder.fileName(), folder.filePath(), closedIcon));
    }

    expandAll();
    setCurrentItem(current);
    setAccessibleDescription(QDir::toNativeSeparators(m_path));
    ShowCurrent();
}

void FolderList::ShowCurrent()
{
    QTreeWidgetItem* current = currentItem();
    if (!current)
        return;
    // The chain from the root indents a deep folder past the narrow list's
    // edge ("Favorites" read "Fa"): scroll it to the top and to its start.
    scrollToItem(current, QAbstractItemView::PositionAtTop);
    QScrollBar* across = horizontalScrollBar();
    across->setValue(across->value() + visualItemRect(current).left() - 2);
}

void FolderList::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    // Laid out only now; the column has its width after the next layout pass.
    QTimer::singleShot(0, this, &FolderList::ShowCurrent);
}

void FolderList::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    QTimer::singleShot(0, this, &FolderList::ShowCurrent);
}

void FolderList::Open(QTreeWidgetItem* item)
{
    const QString path = EntryPath(item);
    if (!path.isEmpty())
        SetPath(path);
}
