#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QMimeData;

// What a drag from another program or window carries, as addresses to open:
// a local file by its path, a link by its address. Script addresses are left
// out: dropped on a page they would run in that page's site.
QStringList DroppedAddresses(const QMimeData* data);

// The text a drop puts into an address box: the first dropped address, or
// the dropped text without its line breaks; either without a leading
// "javascript:", as a paste.
QString DroppedAddressText(const QMimeData* data);

// The action to accept a drop with: a copy, else a link, never a move (after
// a move the source may delete what it sent); IgnoreAction when neither is
// offered.
Qt::DropAction CopyOrLinkAction(Qt::DropActions offered);
