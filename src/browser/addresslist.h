#pragma once

#include <QString>
#include <QStringList>

namespace AddressList {

// The list's index is a 16-bit signed number.
constexpr int kMaxEntries = 32767;

// Index of the first entry equal to `address`, compared exactly (case and
// every character), or -1.
int FindExact(const QStringList& entries, const QString& address);

// The entry that a navigation to an address removes before it puts the
// address first: its equal entry at `found`, else the oldest entry of a full
// list of `count` entries, else none (-1).
int EntryToRemove(int found, int count);

// The list after a completed navigation to `address`: its equal entry
// removed and `address` put first. A full list drops its oldest entry.
QStringList MoveToTop(QStringList entries, const QString& address);

} // namespace AddressList
