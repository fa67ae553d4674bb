#include "processtree.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace ProcessTree {
namespace {

QByteArray ReadProc(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent from /proc/PID/stat; the command name in parentheses may hold
// spaces and parentheses itself, so the fields are read after the last ')'.
qint64 ParentOf(qint64 pid)
{
    const QByteArray stat = ReadProc(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

} // namespace

QList<qint64> WithDescendants(qint64 root)
{
    QHash<qint64, qint64> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok)
            parents.insert(pid, ParentOf(pid));
    }
    QList<qint64> tree{root};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() == tree.at(i))
                tree.append(it.key());
        }
    }
    return tree;
}

qint64 PssKiB(qint64 pid, const char* field)
{
    const QByteArray label = QByteArray(field) + ':';
    for (const QByteArray& line : ReadProc(pid, "smaps_rollup").split('\n')) {
        if (line.startsWith(label))
            return line.mid(label.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

qint64 TreePssKiB(qint64 root, const char* field)
{
    qint64 total = 0;
    for (const qint64 pid : WithDescendants(root))
        total += PssKiB(pid, field);
    return total;
}

int RendererCount(qint64 root)
{
    int count = 0;
    for (const qint64 pid : WithDescendants(root)) {
        const qint64 parent = ParentOf(pid);
        if (pid != root && parent != root)
            ++count;
    }
    return count;
}

} // namespace ProcessTree
