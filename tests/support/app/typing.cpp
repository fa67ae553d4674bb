/*
 * Feeds a text to a widget in its original order, gathering each run of non-ASCII characters into
 * one input-method commit and sending ASCII as single key clicks.
 */
#include "support/app/typing.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

void TypeText(QWidget* widget, const QString& text)
{
    QString pending;
    auto commit = [&] {
        if (pending.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(pending);
        QApplication::sendEvent(widget, &event);
        pending.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            // Gathered characters must go in before this key: "aéb" becomes key a, commit é, key
            // b.
            commit();
            QTest::keyClick(widget, c.toLatin1());
        } else {
            // Gathering also keeps both halves of a surrogate pair in one commit.
            pending += c;
        }
    }
    commit();
}
