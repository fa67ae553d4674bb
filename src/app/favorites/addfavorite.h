#pragma once

#include <QDialog>
#include <QString>

class MessageBoxes;
class QComboBox;
class QLineEdit;
class QPushButton;

// Asks for the name and folder of a new favourite.
class AddFavoriteDialog : public QDialog
{
    Q_OBJECT

public:
    // `folders` as ShortcutWriter::Folders gives them; "" is the Favorites
    // folder itself.
    // `address`, shown read-only, is what the favourite will open.
    AddFavoriteDialog(const QString& name, const QStringList& folders, const QString& address = {},
                      QWidget* parent = nullptr);

    QString name() const;
    // Relative to the Favorites folder; a typed new folder is made.
    QString folder() const;

    QLineEdit* nameBox = nullptr;
    QComboBox* folderBox = nullptr;
    QLineEdit* addressBox = nullptr;
    QPushButton* addButton = nullptr;
};

// Ctrl+D: writes an internet shortcut to `address` into the Favorites folder
// `root` (made if missing) under the name and folder the user gives, asking
// through `messages` before it replaces a shortcut. Returns the file
// written, or empty.
QString AddFavorite(const QString& root, MessageBoxes* messages, QWidget* parent,
                    const QString& title, const QString& address);
