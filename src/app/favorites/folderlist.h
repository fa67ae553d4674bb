#pragma once

#include <QString>
#include <QTreeWidget>

// A folder list: the chain of folders from the file-system root down to the
// current folder, then the current folder's subfolders. Opening an entry
// (double-click or Enter) makes it the current folder.
class FolderList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit FolderList(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // False, and nothing changes, when the path is not an existing folder.
    // A new path refills the list and raises Change.
    bool SetPath(const QString& path);
    // Full path of an entry.
    static QString EntryPath(const QTreeWidgetItem* item);
    QTreeWidgetItem* EntryFor(const QString& path) const;

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Nothing collapses, so there are no branch marks to draw.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    void Fill();
    // The current folder as the top row, its name whole.
    void ShowCurrent();
    void Open(QTreeWidgetItem* item);

    QString m_path;
};
