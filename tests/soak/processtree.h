#pragma once

#include <QList>
#include <QString>

// The process and the engine's helper processes under it, as /proc shows them.
namespace ProcessTree {

// Every process whose chain of parents leads to `root`, `root` first.
QList<qint64> WithDescendants(qint64 root);
// Proportional set size of one process in KiB (smaps_rollup); 0 once it is
// gone. `field` picks a part of it: "Pss_Anon", "Pss_File", "Pss_Shmem".
qint64 PssKiB(qint64 pid, const char* field = "Pss");
// Pss (or one part of it) summed over `root` and its descendants: shared
// pages are counted once overall, which summed RSS would not do.
qint64 TreePssKiB(qint64 root, const char* field = "Pss");
// The engine's renderers. Chromium forks them from its zygote, so they carry
// the zygote's command line; they are the processes below the helpers that
// `root` started itself.
int RendererCount(qint64 root);

} // namespace ProcessTree
