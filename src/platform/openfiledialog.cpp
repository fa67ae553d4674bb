#include "platform/openfiledialog.h"

#include <QFileDialog>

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

    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        FileName = dialog.selectedFiles().constFirst();
        return true;
    }
    FileName.clear();
    return !CancelError;
}
