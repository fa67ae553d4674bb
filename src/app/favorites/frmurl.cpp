/*
 * Runs a dialog for picking a saved internet shortcut. Choosing a folder refills the file list,
 * clicking a file reads its address into the text box, and the open button passes that text to the
 * shared state. Signals link the steps: a folder change runs Dir1_Change, and new text runs
 * Text1_Change, which enables the button. Accepting and rejecting both end in done, which settles
 * FavoriteChosen, so a caller can test that flag once the dialog has closed.
 */
#include "app/favorites/frmurl.h"

#include "app/favorites/filelist.h"
#include "app/favorites/folderlist.h"
#include "app/platform/sharedstate.h"
#include "app/platform/twips.h"
#include "core/favorites/shortcutfile.h"
#include "widgets/designfonts.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Folders that send the user back to Favorites: the Windows directory (one
// step up from Favorites) and the drive roots, which on Linux is the one root.
bool IsGuarded(const QString& path, const QString& windowsDir)
{
#ifdef Q_OS_WIN
    if (path == QLatin1String("A:/") || path == QLatin1String("C:/"))
        return true;
#else
    if (path == QLatin1String("/"))
        return true;
#endif
    // Exact text comparison, so both paths must be spelled alike. With /data/win as the Windows
    // directory, /data/win is guarded while /data/win/Favorites is not, which is what ends the
    // redirect in Dir1_Change.
    return path == windowsDir;
}

} // namespace

frmURL::frmURL(SharedState& module, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_module(module)
{
    setWindowTitle(tr("お気に入りを開く"));
    setFont(DesignFonts::Font(DesignFonts::kPGothic, 9));
    setFixedSize(Twips::ToPixels(7290), Twips::ToPixels(4530));

    // Created in tab order: the folder list has the focus when the dialog opens.
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(Twips::ToPixels(60, 480, 2295, 3240));
    Dir1->setFont(DesignFonts::Font(DesignFonts::kPGothic, 9.75));

    File1 = new FileList(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(Twips::ToPixels(2460, 480, 4755, 3990));
    File1->setFont(DesignFonts::Font(DesignFonts::kPGothic, 9.75));
    File1->SetPattern(QStringLiteral("*.url"));

    Command1 = new QPushButton(tr("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips::ToPixels(1260, 3900, 1035, 435));

    Command2 = new QPushButton(tr("開く"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(Twips::ToPixels(120, 3900, 1035, 435));
    // There is no address to open yet; Text1_Change enables the button at the first text.
    Command2->setEnabled(false);

    Label1 = new QLabel(tr("ｱﾄﾞﾚｽ："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::ToPixels(120, 120, 555, 180));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Twips::ToPixels(780, 60, 6375, 315));
    // The label names the box for accessibility tools.
    Label1->setBuddy(Text1);

    // No default button: Enter in the address box presses nothing, as designed.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    setTabOrder(Dir1, File1);
    setTabOrder(File1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text1);
    Dir1->setFocus();

    connect(Dir1, &FolderList::Change, this, &frmURL::Dir1_Change);
    connect(File1, &FileList::Click, this, &frmURL::File1_Click);
    connect(File1, &FileList::DblClick, this, &frmURL::File1_DblClick);
    connect(Text1, &QLineEdit::textChanged, this, &frmURL::Text1_Change);
    connect(Command2, &QPushButton::clicked, this, &frmURL::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &frmURL::Command1_Click);

    Form_Load();
}

frmURL::~frmURL() = default;

QString frmURL::FavoritesFolder(const QString& windowsDir)
{
    return windowsDir + QStringLiteral("/Favorites");
}

void frmURL::Form_Load()
{
    // The frame is not known before the window is first shown; until then
    // the whole window is the client area.
    const QScreen* where = screen();
    // Without a screen there is nothing to centre on, and the window system places the dialog.
    if (!where)
        return;
    const QRect screenRect = where->geometry();
    const QSize outer = frameGeometry().size();
    // The screen's own corner is added because a second monitor need not start at 0. For a screen
    // that starts at 1920 and is 1920 wide, a window 400 wide gets left = 1920 + (1920 - 400) / 2
    // = 2680.
    move(screenRect.left() + (screenRect.width() - outer.width()) / 2,
         screenRect.top() + (screenRect.height() - outer.height()) / 2);
}

void frmURL::Dir1_Change()
{
    // Setting Favorites raises Change once more, which finds it unguarded.
    if (IsGuarded(Dir1->Path(), m_module.WindowsDir))
        Dir1->SetPath(FavoritesFolder(m_module.WindowsDir));
    // Path() is read again rather than kept from the test above, so that after a redirect the
    // files listed belong to the folder now selected.
    File1->SetPath(Dir1->Path());
    // The count belongs to the listing just made, so it must be read after SetPath. A count of 0
    // sends an empty text, which takes away the message of the previous folder.
    const int skipped = File1->SkippedCount();
    emit StatusTextChange(skipped > 0
                              ? tr("通常のファイルではない %1 件を一覧から除きました").arg(skipped)
                              : QString());
}

void frmURL::File1_Click()
{
    const QString name = File1->FileName();
    if (name.isEmpty())
        return;
    using Outcome = ShortcutFile::Reading::Outcome;
    const ShortcutFile::Reading reading = ShortcutFile::Read(QDir(Dir1->Path()).filePath(name));
    switch (reading.outcome) {
    case Outcome::Address:
        emit StatusTextChange(QString());
        // Changing the text emits textChanged, so Text1_Change enables the open button without a
        // call from here.
        Text1->setText(reading.url);
        break;
    case Outcome::NoAddress:
        emit StatusTextChange(QString());
        break;
    case Outcome::NotRegular:
    case Outcome::TooLarge:
    case Outcome::Unreadable:
        emit StatusTextChange(ShortcutFile::ProblemText(reading.outcome, name));
        break;
    }
}

void frmURL::File1_DblClick()
{
    // Opens whatever address Text1 holds; the file itself is read by File1_Click alone.
    Command2_Click();
}

void frmURL::Text1_Change()
{
    // This only switches the button on. It stays on when the box is emptied again, hence the
    // separate test for empty text in Command2_Click.
    if (!Text1->text().isEmpty())
        Command2->setEnabled(true);
}

void frmURL::Command2_Click()
{
    if (Text1->text().isEmpty())
        return;
    // Both values must be in place before accept(), because the caller may go on as soon as the
    // dialog closes.
    m_module.FavoriteChosen = true;
    m_module.NextWindowUrl = Text1->text();
    accept();
}

void frmURL::Command1_Click()
{
    reject();
}

void frmURL::done(int result)
{
    // Clears a choice left from an earlier use of the dialog. NextWindowUrl keeps its old value,
    // so it means something only while FavoriteChosen is true.
    if (result != Accepted)
        m_module.FavoriteChosen = false;
    QDialog::done(result);
}
