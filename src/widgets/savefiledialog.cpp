#include "widgets/savefiledialog.h"

#include "widgets/messageboxes.h"
#include "widgets/openfiledialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// Qt's dialog reads quoted text in its name box as a list of names and
// saves under the first of them, which is not the name it shows: such a
// name is refused, with the dialog left open to change it.
class SaveDialog final : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name && name->text().contains(u'"')) {
            QtMessageBoxes().Show(this, windowTitle(),
                                  QStringLiteral("ファイル名に \" は使えません。"
                                                 "別の名前を入力してください。"),
                                  MessageBoxes::Icon::Warning);
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

QString QtSaveFileDialog::GetSaveFileName(QWidget* parent, const QString& suggestedPath)
{
    SaveDialog dialog(parent, QStringLiteral("名前を付けて保存"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    PrepareFileDialog(dialog);
    // The dialog itself asks before it overwrites an existing file.
    const QFileInfo suggested(suggestedPath);
    dialog.setDirectory(suggested.absolutePath());
    dialog.selectFile(suggested.fileName());
    // One file is saved, never the first of several.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().size() != 1)
        return QString();
    return dialog.selectedFiles().constFirst();
}
