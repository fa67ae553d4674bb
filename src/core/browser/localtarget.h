#pragma once

#include <QString>

// What a window the user sends to an address opens when the address names
// something on the disk the engine would not show as a page: an internet
// shortcut (*.url) opens the address it holds, as the favourites dialog
// does; a folder or a shortcut without a readable address opens nothing and
// says why.
struct LocalTarget
{
    // The address to navigate to; empty when `problem` says why not.
    QString address;
    QString problem;
};

LocalTarget ResolveLocalTarget(const QString& address);
