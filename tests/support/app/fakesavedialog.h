#pragma once

#include "widgets/savefiledialog.h"

#include <QFileInfo>
#include <QStringList>

// Answers each save dialog with a scripted path, or Cancel, and records the
// path it was offered.
class FakeSaveDialog final : public SaveFileDialog
{
public:
    QString GetSaveFileName(QWidget*, const QString& suggestedPath) override
    {
        offered.append(suggestedPath);
        if (!acceptWithin.isEmpty())
            return QFileInfo(suggestedPath).absolutePath() == acceptWithin ? suggestedPath
                                                                           : QString();
        return answer;
    }
    QStringList offered;
    QString answer; // empty: Cancel
    // When set, Enter in the dialog: the offered path as it stands, but only
    // inside this folder, so that a test never writes elsewhere.
    QString acceptWithin;
};
