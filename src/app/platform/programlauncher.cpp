#include "app/platform/programlauncher.h"

#include <QProcess>

bool QtProgramLauncher::Start(const QString& program)
{
    if (program.isEmpty())
        return false;
    // The program-and-arguments form: no shell and no splitting of the path.
    return QProcess::startDetached(program, QStringList());
}
