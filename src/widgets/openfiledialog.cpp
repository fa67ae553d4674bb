#include "widgets/openfiledialog.h"

#include "core/platform/plainfile.h"

#include <cstdio>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// The file list writes sizes and dates in the system locale's forms; the
// dialog shows them in the program's (Japanese) ones, as the rest of it.
class LocalFileColumns final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kSizeColumn && !files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

QStringList QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts).join(u' ');
        if (patterns.isEmpty())
            continue;
        // Qt reads the patterns from the last parentheses; the dialog hides
        // them again, so the user sees the description as written.
        filters << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return filters;
}

void KeepFileDialogStateIn(const QString& folder)
{
    // The dialogs open QSettings(UserScope, "QtProject") in the default
    // format; the program's settings use a format of their own, which this
    // leaves alone.
    const QString record = QDir(folder).filePath(QStringLiteral("QtProject.conf"));
    if (QFileInfo::exists(record) && !PlainFile::IsRegularFile(record)) {
        // Qt would wait on a FIFO there, or read a device without end, as
        // each dialog opens: this run's dialogs keep their state elsewhere.
        static QTemporaryDir elsewhere;
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QStringLiteral("tavrolin: %1 が通常のファイルではないため、"
                                                   "ファイル ダイアログの状態を保存しません。")
                                        .arg(record)));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, elsewhere.path());
        return;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

void PrepareFileDialog(QFileDialog& dialog)
{
    dialog.setProxyModel(new LocalFileColumns(&dialog));
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree)
        return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

bool QtOpenFileDialog::ShowOpen(QWidget* parent)
{
    // The Qt dialog has no read-only box, so HideReadOnly needs nothing.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    PrepareFileDialog(dialog);

    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        FileName = dialog.selectedFiles().constFirst();
        return true;
    }
    FileName.clear();
    return !CancelError;
}
