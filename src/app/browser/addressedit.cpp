/*
 * Gives the address field one path for pasted text: the paste key, a middle click and the context
 * menu's paste item end in PasteFrom. There the text loses its script prefix if so set, and is
 * then inserted whole or refused with a signal. Other keys, buttons and menu items keep Qt's own
 * behaviour.
 */
#include "app/browser/addressedit.h"

#include "core/browser/addressrules.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

AddressEdit::AddressEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(AddressRules::kMaxLength);
    // The field, not its combo box, takes the focus: a screen reader names
    // what has the focus. The options dialog gives its box its own name.
    setAccessibleName(tr("アドレス"));
}

void AddressEdit::PasteFrom(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    QString text = QGuiApplication::clipboard()->text(mode);
    if (m_dropsScript)
        text = AddressRules::WithoutScript(text);
    // insert() replaces the selection, so its length comes off first: 10 characters with 4
    // selected and 6 pasted make 12. Tested beforehand because QLineEdit would cut the text at the
    // limit.
    if (this->text().size() - selectedText().size() + text.size() > maxLength()) {
        emit pasteRefused(text);
        return;
    }
    insert(text);
}

void AddressEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        PasteFrom(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AddressEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        // Without this the paste would replace the text selected in the field.
        deselect();
        PasteFrom(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void AddressEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's menu names its paste item by its text alone.
    const QString pasteText = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->text().startsWith(pasteText))
            continue;
        action->setObjectName(QStringLiteral("edit-paste"));
        // Qt's own paste is unhooked, or one click would paste twice.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
    }
    menu->popup(event->globalPos());
}
