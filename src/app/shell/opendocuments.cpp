/*
 * Opens a document the user picks, a local file or a favourite, in a new window. The choice passes
 * through the shared Module1: an address goes into NextWindowUrl first, then NewBrowserWindow is
 * called without arguments. OpenFavorite builds on ShowFavorites and goes by FavoriteChosen alone,
 * so that flag has to be right on each way out of the dialog.
 */
#include "app/shell/opendocuments.h"

#include "app/favorites/folderlist.h"
#include "app/favorites/frmurl.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/buildinfo.h"
#include "widgets/messageboxes.h"
#include "widgets/openfiledialog.h"

#include <QDir>
#include <QPointer>

void OpenLocalFile(Module1& module)
{
    OpenFileDialog* dialog = module.services().fileDialog;
    if (!dialog)
        return;
    // The dialog object comes from the services and outlives this call, so its options are set
    // anew each time.
    dialog->CancelError = true;
    dialog->Flags = OpenFileDialog::HideReadOnly;
    dialog->Filter = QStringLiteral("HTMLファイル (*.htm)|*.htm|");
    dialog->FilterIndex = 1;
    // Cancel is reported as an error and ends this quietly.
    if (!dialog->ShowOpen(module.MainFrame) || dialog->FileName.isEmpty())
        return;
    module.NextWindowUrl = dialog->FileName;
    module.NewBrowserWindow();
}

void ShowFavorites(Module1& module)
{
    const QString favorites = frmURL::FavoritesFolder(module.WindowsDir);
    // exec() runs an event loop in which the dialog may be destroyed. The QPointer is then null
    // and the delete at the end does nothing.
    QPointer<frmURL> dialog = new frmURL(module, module.MainFrame);
    // Said on the frame's status bar; taken back only while the frame still
    // shows the dialog's own last word there.
    if (QPointer<MDIForm1> frame = module.MainFrame) {
        // Connected before SetPath, so a text sent while the folder is being set reaches the frame
        // too.
        QObject::connect(dialog, &frmURL::StatusTextChange, frame,
                         [frame, said = QString()](const QString& text) mutable {
                             // Example: the dialog says "A" and a page then puts "B" on the panel.
                             // The dialog's empty text finds "B", not "A", and leaves it.
                             if (!text.isEmpty())
                                 frame->SetPanelText(1, text);
                             else if (!said.isEmpty() && frame->PanelText(1) == said)
                                 frame->SetPanelText(1, QString());
                             said = text;
                         });
    }
    if (!dialog->Dir1->SetPath(favorites)) {
        delete dialog;
        // An earlier choice must not open a window now.
        module.FavoriteChosen = false;
        if (MessageBoxes* messages = module.services().messages)
            messages->Show(module.MainFrame, QString::fromLatin1(BuildInfo::kTitle),
                           QStringLiteral("お気に入りのフォルダーが見つかりません。\n"
                                          "インターネット ショートカット (*.url) "
                                          "は次のフォルダーから読み込みます:\n%1")
                               .arg(QDir::toNativeSeparators(favorites)),
                           MessageBoxes::Icon::Information);
        return;
    }
    dialog->exec();
    delete dialog;
}

void OpenFavorite(Module1& module)
{
    ShowFavorites(module);
    if (module.FavoriteChosen)
        module.NewBrowserWindow();
}
