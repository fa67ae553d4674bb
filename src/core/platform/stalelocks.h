#pragma once

#include <QString>

// QSettings guards its writes with a lock file beside the settings file
// ("TAVROLIN.ini.lock"). A run killed while it held the lock leaves the file
// behind, and each later run that finds it takes a second lock to remove the
// first (".lock.rmlock"), a third to remove that, and so on: killed runs
// leave a chain, and a young lock of no readable owner makes every write wait
// half a minute.
namespace StaleLocks {

// Removes "<file>.lock" and every "<file>.lock.rmlock..." whose owner is
// gone: a process that no longer runs on this machine, a process of this
// machine's earlier boot, or this very process (no lock is held yet when
// this runs at start). A lock of no readable owner goes once it is a few
// seconds old: a live owner writes its details as it creates the file.
// Locks of live processes and of other machines stay. Returns how many went.
int Remove(const QString& file);

} // namespace StaleLocks
