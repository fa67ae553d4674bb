#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The open-file dialog, set up by properties before each use and then shown.
// Tests answer it with a double.
class OpenFileDialog
{
public:
    // Flags value that hides the read-only box (the only flag in use).
    static constexpr int HideReadOnly = 4;

    virtual ~OpenFileDialog() = default;

    // Shows the dialog in its Open mode. A typed name of a missing file is
    // accepted. Returns false when the user cancelled and CancelError is set;
    // otherwise true, with FileName holding the chosen file's full path
    // (empty after a cancel).
    [[nodiscard]] virtual bool ShowOpen(QWidget* parent) = 0;

    bool CancelError = false;
    int Flags = 0;
    // "description|pattern|description|pattern|"; patterns separated by ';'.
    QString Filter;
    // 1 selects the first file type.
    int FilterIndex = 0;
    QString FileName;
};

// Turns "HTMLファイル (*.htm)|*.htm|" into Qt's name filters, one per type,
// each ending in its patterns in parentheses.
QStringList QtNameFilters(const QString& filter);

// Qt's own file dialog (non-native) with sizes and dates in the program's
// locale and its size, type and date columns as wide as their texts; the
// name column gets the rest.
void PrepareFileDialog(QFileDialog& dialog);

// Qt's file dialogs keep their last folder, history and layout in a
// "QtProject.conf" of the user's config folder; this keeps it in `folder`,
// so that the program's own folder holds all it leaves behind.
void KeepFileDialogStateIn(const QString& folder);

// QFileDialog in its own (non-native) form: native dialogs refuse a name that
// does not exist in Open mode.
class QtOpenFileDialog final : public OpenFileDialog
{
public:
    bool ShowOpen(QWidget* parent) override;
};
