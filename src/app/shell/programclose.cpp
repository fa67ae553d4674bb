#include "app/shell/programclose.h"

#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

// QCoreApplication::exit() ends only the loops that run. Qt handles events
// while it shows the splash, before the program's loop has started, and a
// close asked then would be lost: it waits for the loop instead.
void ExitWhenTheLoopRuns()
{
    if (QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(0);
        return;
    }
    QTimer::singleShot(0, qApp, &ExitWhenTheLoopRuns);
}

} // namespace

void CloseAsTheCloseBox(Module1& module)
{
    module.ClosingUnattended = true;
    // Each menu and modal dialog runs an event loop of its own; cancelled,
    // their callers go on as after Esc, and find the frame closing.
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialogs.append(dialog);
    }
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (dialog)
            dialog->reject();
    }
    // Leaves every running event loop once the frame has closed, also when
    // some other window is up; a page the user keeps keeps the program.
    MDIForm1* frame = module.MainFrame;
    if (!frame || !frame->isVisible()) {
        ExitWhenTheLoopRuns();
        return;
    }
    QObject::connect(frame, &MDIForm1::Closed, qApp, &ExitWhenTheLoopRuns,
                     Qt::SingleShotConnection);
    frame->close();
}
