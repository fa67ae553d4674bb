#include "browser/savefiledialog.h"

#include <QFileDialog>

QString QtSaveFileDialog::GetSaveFileName(QWidget* parent, const QString& suggestedPath)
{
    // The dialog itself asks before it overwrites an existing file.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("名前を付けて保存"), suggestedPath);
}
