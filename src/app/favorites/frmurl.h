#pragma once

#include <QDialog>
#include <QString>

class FileList;
class FolderList;
class SharedState;
class QLabel;
class QLineEdit;
class QPushButton;

// The favourites dialog: lists the internet shortcuts of the Favorites
// folder and its subfolders and hands the chosen address back through
// Module1's FavoriteChosen and NextWindowUrl.
class frmURL : public QDialog
{
    Q_OBJECT

public:
    explicit frmURL(SharedState& module, QWidget* parent = nullptr);
    ~frmURL() override;

    // The Favorites folder under the given Windows directory stand-in.
    static QString FavoritesFolder(const QString& windowsDir);

    void Form_Load();
    void Dir1_Change();
    void File1_Click();
    void File1_DblClick();
    void Text1_Change();
    void Command2_Click();
    void Command1_Click();

    // Any way of closing other than 開く (閉じる, the close box, Esc) ends here.
    void done(int result) override;

    // Controls, by their designed names.
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    FolderList* Dir1 = nullptr;
    FileList* File1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;

signals:
    // Why files were passed over, for the frame's status bar (the dialog has
    // none of its own); empty once there is nothing to say.
    void StatusTextChange(const QString& text);

private:
    SharedState& m_module;
};
