#pragma once

#include <QAction>
#include <QList>
#include <QMenu>
#include <QString>

class QWidget;

// Menus built from tables. A window lists its menus in one table and their
// items in another, each item row naming its menu and the handler it runs.
namespace MenuTable {

struct MenuRow
{
    const char* name;
    const char* caption;
    // A disabled menu cannot be opened from the bar or by keyboard.
    bool enabled = true;
};

// A menu of `owner` with its control name and caption.
QMenu* NewMenu(QWidget& owner, const MenuRow& row);
// An item at the end of `menu`; a null caption makes a separator.
QAction* NewItem(QMenu& menu, const char* name, const char* caption, const char* shortcut);

// Builds the menus of `menus` (rows of MenuRow or of a type derived from it)
// in order, each with the items of `items` that name it, in order. An item row has the fields menu,
// name, caption (null for a separator), shortcut and handler (a member of `commands`, or null);
// `made` sees each row with its action once it is connected.
template <class Menus, class Items, class Commands, class Made>
QList<QMenu*> Build(QWidget& owner, const Menus& menus, const Items& items, Commands& commands,
                    Made made)
{
    QList<QMenu*> built;
    for (const auto& menuRow : menus) {
        QMenu* menu = NewMenu(owner, menuRow);
        built.append(menu);
        for (const auto& item : items) {
            if (qstrcmp(item.menu, menuRow.name) != 0)
                continue;
            QAction* action = NewItem(*menu, item.name, item.caption, item.shortcut);
            if (item.handler)
                QObject::connect(action, &QAction::triggered, &commands, item.handler);
            made(item, action);
        }
    }
    return built;
}

} // namespace MenuTable
