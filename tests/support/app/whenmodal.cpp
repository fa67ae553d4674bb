/*
 * Queues an action for the next turn of the event loop, so a test can arrange how a dialog is
 * handled before making the blocking call that opens it.
 */
#include "support/app/whenmodal.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

void WhenModalWidget(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        // The pointer turns null if `act` deletes the dialog, which keeps the check after it
        // valid.
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        if (!dialog) {
            qWarning("no modal dialog");
            return;
        }
        act(dialog);
        if (dialog && dialog->isVisible())
            dialog->close();
    });
}
