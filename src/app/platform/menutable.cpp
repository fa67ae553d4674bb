/*
 * Makes the single menus and items that the Build template asks for, one NewMenu call per menu row
 * and one NewItem call per item row that names the menu.
 */
#include "app/platform/menutable.h"

#include <QAction>
#include <QMenu>

namespace MenuTable {

QMenu* NewMenu(QWidget& owner, const MenuRow& row)
{
    auto* menu = new QMenu(QString::fromUtf8(row.caption), &owner);
    menu->setObjectName(QString::fromLatin1(row.name));
    // The bar shows the menu through this separate action.
    menu->menuAction()->setObjectName(QString::fromLatin1(row.name));
    menu->menuAction()->setEnabled(row.enabled);
    return menu;
}

QAction* NewItem(QMenu& menu, const char* name, const char* caption, const char* shortcut)
{
    QAction* action = caption ? menu.addAction(QString::fromUtf8(caption)) : menu.addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    if (shortcut && *shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return action;
}

} // namespace MenuTable
