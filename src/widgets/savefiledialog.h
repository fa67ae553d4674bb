#pragma once

#include <QString>

class QWidget;

// Asks where to save a file, behind an interface so that tests can answer.
class SaveFileDialog
{
public:
    virtual ~SaveFileDialog() = default;

    // Offers `suggestedPath`; returns the chosen full path, or an empty text
    // for Cancel.
    virtual QString GetSaveFileName(QWidget* parent, const QString& suggestedPath) = 0;
};

class QtSaveFileDialog final : public SaveFileDialog
{
public:
    QString GetSaveFileName(QWidget* parent, const QString& suggestedPath) override;
};
