/*
 * Plays a user choosing a shortcut: the folder list decides which files are shown, selecting a
 * file puts its address in the text box, and opening hands that address to Module1 through
 * NextWindowUrl and sets FavoriteChosen. Before each test, init builds a temporary Windows
 * directory with a few small shortcut files and shows the dialog on its Favorites folder. The
 * tests then send mouse and key events to the widgets and read the box, the lists and the two
 * module fields back.
 */
#include "app/favorites/filelist.h"
#include "app/favorites/folderlist.h"
#include "app/favorites/frmurl.h"
#include "app/platform/twips.h"
#include "app/shell/module1.h"
#include "support/core/warnings.h"

#include <memory>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {
// A failing QVERIFY leaves only this helper: the test is marked as failed but the caller carries
// on. The file is closed on return, so its bytes are there for the dialog to read.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The point is in viewport coordinates, so clicks go to viewport() and not to the list. A missing
// name gives (-1, -1), because QTest takes a null point (0, 0) to mean the widget's centre.
QPoint CentreOf(const FileList* list, const QString& name)
{
    const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
    return items.isEmpty() ? QPoint(-1, -1) : list->visualItemRect(items.first()).center();
}

// The same for the folder tree, looked up by full path because two folders may share a name.
QPoint CentreOf(const FolderList* list, const QString& path)
{
    const QTreeWidgetItem* item = list->EntryFor(path);
    return item ? list->visualItemRect(item).center() : QPoint(-1, -1);
}

// As a user double-clicks: press, release, then the double-click and its release.
void DoubleClick(QWidget* widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// Keeps the order of the list, so comparing the result checks the order as well as the names.
QStringList Names(const FileList* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}
} // namespace

class FrmUrlTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_windowsDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_windowsDir->isValid());
        QDir windows(m_windowsDir->path());
        QVERIFY(windows.mkpath(QStringLiteral("Favorites/News")));
        m_favorites = windows.filePath(QStringLiteral("Favorites"));
        WriteFile(m_favorites + "/Alpha.url",
                  "[InternetShortcut]\r\nURL=http://alpha.example/\r\n");
        // An upper-case extension and bare line feeds: the file must be listed and its address
        // read like the others.
        WriteFile(m_favorites + "/BETA.URL", "[InternetShortcut]\nURL=http://beta.example/\n");
        // Has no URL line, so it is listed but offers no address.
        WriteFile(m_favorites + "/Empty.url", "[InternetShortcut]\r\nIconIndex=1\r\n");
        // Has a URL line but the wrong extension, so it must stay out of the list.
        WriteFile(m_favorites + "/notes.txt", "URL=http://notes.example/\r\n");
        // Has no section header; its address is still expected to be read.
        WriteFile(m_favorites + "/News/Daily.url", "URL=http://daily.example/\r\n");

        m_module = std::make_unique<Module1>(Services{});
        m_module->WindowsDir = m_windowsDir->path();
        // A marker value: a test that finds "previous" afterwards knows the dialog left the field
        // alone.
        m_module->NextWindowUrl = QStringLiteral("previous");
        m_module->FavoriteChosen = false;

        m_dialog = std::make_unique<frmURL>(*m_module);
        QVERIFY(m_dialog->Dir1->SetPath(m_favorites));
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    void cleanup()
    {
        // The dialog was given a reference to the module, so it goes first; the folder on disk
        // goes last.
        m_dialog.reset();
        m_module.reset();
        m_windowsDir.reset();
    }

    void looksAsDesigned()
    {
        frmURL& d = *m_dialog;
        QCOMPARE(d.windowTitle(), QString("お気に入りを開く"));
        // Design sizes are in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so 7290 by
        // 4530 would be 486 by 302 pixels.
        QCOMPARE(d.size(), QSize(Twips::ToPixels(7290), Twips::ToPixels(4530)));
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        QCOMPARE(d.Label1->text(), QString("ｱﾄﾞﾚｽ："));
        QCOMPARE(d.Command2->text(), QString("開く"));
        QCOMPARE(d.Command1->text(), QString("閉じる"));
        QCOMPARE(d.Label1->geometry(), Twips::ToPixels(120, 120, 555, 180));
        QCOMPARE(d.Text1->geometry(), Twips::ToPixels(780, 60, 6375, 315));
        QCOMPARE(d.Dir1->geometry(), Twips::ToPixels(60, 480, 2295, 3240));
        QCOMPARE(d.File1->geometry(), Twips::ToPixels(2460, 480, 4755, 3990));
        QCOMPARE(d.Command2->geometry(), Twips::ToPixels(120, 3900, 1035, 435));
        QCOMPARE(d.Command1->geometry(), Twips::ToPixels(1260, 3900, 1035, 435));
        QVERIFY(d.Text1->text().isEmpty());
        QVERIFY(!d.Command2->isEnabled());

        for (QWidget* list : {static_cast<QWidget*>(d.Dir1), static_cast<QWidget*>(d.File1)}) {
            QCOMPARE(list->font().pointSizeF(), 9.75);
            // QFontInfo reports the font really used and not the one asked for, so this fails when
            // no suitable Japanese font is found.
            const QString family = QFontInfo(list->font()).family();
            QVERIFY2(family.contains("IPA") || family.contains("CJK JP"), qPrintable(family));
        }
        const auto name = [](QWidget* w) {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        QCOMPARE(name(d.Text1), QString("ｱﾄﾞﾚｽ："));
        QCOMPARE(name(d.Dir1), QString("フォルダー"));
        QCOMPARE(name(d.File1), QString("ファイル"));
        QCOMPARE(name(d.Command2), QString("開く"));
        QAccessibleInterface* files = QAccessible::queryAccessibleInterface(d.File1);
        QCOMPARE(files->role(), QAccessible::List);
        // Three of the five entries in Favorites: notes.txt and the News folder are not counted.
        QCOMPARE(files->childCount(), 3);
        QCOMPARE(files->child(0)->text(QAccessible::Name), QString("Alpha.url"));
        QAccessibleInterface* folders = QAccessible::queryAccessibleInterface(d.Dir1);
        QCOMPARE(folders->role(), QAccessible::Tree);
        // The hidden header's one column, which screen readers name.
        QCOMPARE(folders->child(0)->role(), QAccessible::ColumnHeader);
        QCOMPARE(folders->child(0)->text(QAccessible::Name), QString("フォルダー"));

        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.Dir1));
        // Tab skips a disabled button, so it is enabled by hand to take its place in the focus
        // order.
        d.Command2->setEnabled(true);
        // Focus starts on Dir1, and five Tabs lead back to it, which shows that the order is a
        // closed ring.
        for (QWidget* next : QList<QWidget*>{d.File1, d.Command1, d.Command2, d.Text1, d.Dir1}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }

        // Centred at creation, when the frame is not yet known; once it is,
        // the whole window, frame included, is centred.
        const QPoint centre = d.screen()->geometry().center();
        // What the window frame adds to the dialog's size, used as the tolerance for the first
        // centring. A frame 30 pixels taller than the content allows 30 pixels of vertical offset
        // here, against 1 after Form_Load.
        const QSize frame = d.frameGeometry().size() - d.size();
        QVERIFY(qAbs(d.frameGeometry().center().x() - centre.x()) <= frame.width());
        QVERIFY(qAbs(d.frameGeometry().center().y() - centre.y()) <= frame.height());
        d.Form_Load();
        // The window system may carry out the move later, so the first check polls; the vertical
        // one can then be immediate.
        QTRY_VERIFY(qAbs(d.frameGeometry().center().x() - centre.x()) <= 1);
        QVERIFY(qAbs(d.frameGeometry().center().y() - centre.y()) <= 1);
        QCOMPARE(d.size(), QSize(Twips::ToPixels(7290), Twips::ToPixels(4530)));
    }

    // The narrow list scrolls deep names out of sight; each entry's tooltip
    // gives its whole path.
    void folderEntriesShowTheirWholePath()
    {
        int entries = 0;
        for (QTreeWidgetItemIterator it(m_dialog->Dir1); *it; ++it, ++entries)
            QCOMPARE((*it)->toolTip(0), QDir::toNativeSeparators(FolderList::EntryPath(*it)));
        // Keeps the loop from passing on a nearly empty tree, where it would have compared next to
        // nothing.
        QVERIFY(entries > 2);
    }

    // Under the data folder of a home folder the chain from the root is
    // deep; the Favorites folder still shows, named whole.
    void favoritesFolderShowsWhole()
    {
        // Declared before the dialog, so the folder is deleted only after the dialog that shows it
        // is gone.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString windows = home.filePath("home/user/.local/share/TAVROLIN/TAVROLIN");
        QVERIFY(QDir().mkpath(windows + "/Favorites/News"));
        m_module->WindowsDir = windows;
        // A second dialog of its own, built after WindowsDir was changed; the one from init still
        // shows the shorter path.
        frmURL dialog(*m_module);
        QVERIFY(dialog.Dir1->SetPath(frmURL::FavoritesFolder(windows)));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        FolderList* dir = dialog.Dir1;
        const QTreeWidgetItem* favorites = dir->EntryFor(frmURL::FavoritesFolder(windows));
        QVERIFY(favorites);
        QCOMPARE(favorites->text(0), QString("Favorites"));
        const QString text = favorites->text(0);
        // Polled because the list may scroll the entry into view only after the window is exposed.
        QTRY_VERIFY2(
            [&] {
                const QRect row = dir->visualItemRect(favorites);
                // The right end of the name: row start, icon, a gap of 4 and the text width. With
                // a row starting at 60, a 16 pixel icon and 55 pixels of text it is 135, which
                // must fit in the viewport's width. A negative row start would mean that the name
                // is scrolled off to the left.
                const int end = row.left() + dir->iconSize().width() + 4 +
                                dir->fontMetrics().horizontalAdvance(text);
                return row.left() >= 0 && end <= dir->viewport()->width() && row.top() >= 0 &&
                       row.bottom() < dir->viewport()->height();
            }(),
            qPrintable(QStringLiteral("%1 in %2")
                           .arg(dir->visualItemRect(favorites).left())
                           .arg(dir->viewport()->width())));
    }

    void listsTheFoldersShortcuts()
    {
        QCOMPARE(Names(m_dialog->File1), (QStringList{"Alpha.url", "BETA.URL", "Empty.url"}));
        FolderList* dir = m_dialog->Dir1;
        QCOMPARE(dir->Path(), m_favorites);
        QCOMPARE(FolderList::EntryPath(dir->currentItem()), m_favorites);
        // The tree holds the subfolder below the current folder as well as the folders above it,
        // up to the root.
        QVERIFY(dir->EntryFor(m_favorites + "/News"));
        QVERIFY(dir->EntryFor(m_windowsDir->path()));
        QVERIFY(dir->EntryFor("/"));
    }

    void selectThenOpen()
    {
        frmURL& d = *m_dialog;
        QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {}, CentreOf(d.File1, "Alpha.url"));
        QCOMPARE(d.Text1->text(), QString("http://alpha.example/"));
        QVERIFY(d.Command2->isEnabled());
        // No address line: the box keeps the previous entry's address.
        QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {}, CentreOf(d.File1, "Empty.url"));
        QCOMPARE(d.Text1->text(), QString("http://alpha.example/"));

        // The address opened is the one in the box, here from Alpha.url, although Empty.url is the
        // selected entry.
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(m_module->FavoriteChosen);
        QCOMPARE(m_module->NextWindowUrl, QString("http://alpha.example/"));
    }

    void doubleClickOpensThatEntry_data()
    {
        QTest::addColumn<QString>("selectedFirst");
        QTest::newRow("unselected entry") << QString();
        // With the entry already selected, the double-click brings no change of selection, so
        // opening must not depend on one.
        QTest::newRow("entry already selected") << QString("BETA.URL");
    }
    void doubleClickOpensThatEntry()
    {
        QFETCH(QString, selectedFirst);
        frmURL& d = *m_dialog;
        if (!selectedFirst.isEmpty())
            QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {},
                              CentreOf(d.File1, selectedFirst));
        // Text typed before the double-click must lose to the address of the entry itself.
        d.Text1->setText("http://typed.example/");
        DoubleClick(d.File1->viewport(), CentreOf(d.File1, "BETA.URL"));
        QVERIFY(!d.isVisible());
        QVERIFY(m_module->FavoriteChosen);
        QCOMPARE(m_module->NextWindowUrl, QString("http://beta.example/"));
    }

    void keyboardSelectsAndOpens()
    {
        frmURL& d = *m_dialog;
        d.File1->setFocus();
        QTest::keyClick(d.File1, Qt::Key_Down);
        // Whether Down lands on the first entry or the second, Up then leaves the selection on the
        // first, so Alpha.url is expected either way.
        QTest::keyClick(d.File1, Qt::Key_Up);
        QCOMPARE(d.File1->FileName(), QString("Alpha.url"));
        QCOMPARE(d.Text1->text(), QString("http://alpha.example/"));
        // Return in the file list opens the selected entry, as a double-click does.
        QTest::keyClick(d.File1, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(m_module->NextWindowUrl, QString("http://alpha.example/"));
    }

    // The folder News holds one shortcut: no arrow key can move, and the
    // first one still chooses it.
    void arrowChoosesALoneEntry()
    {
        frmURL& d = *m_dialog;
        // A double-click on a folder opens it, and the file list follows.
        DoubleClick(d.Dir1->viewport(), CentreOf(d.Dir1, m_favorites + "/News"));
        QCOMPARE(Names(d.File1), QStringList{"Daily.url"});
        d.File1->setFocus();
        QTest::keyClick(d.File1, Qt::Key_Down);
        QCOMPARE(d.File1->FileName(), QString("Daily.url"));
        QCOMPARE(d.Text1->text(), QString("http://daily.example/"));
        QTest::keyClick(d.File1, Qt::Key_Return);
        QCOMPARE(m_module->NextWindowUrl, QString("http://daily.example/"));
    }

    void typedAddressOpens()
    {
        frmURL& d = *m_dialog;
        // One character is typed alone first, to show that the button is enabled by the first
        // change and not by a complete address.
        QTest::keyClick(d.Text1, Qt::Key_H);
        QVERIFY(d.Command2->isEnabled());
        QTest::keyClicks(d.Text1, "ttp://typed.example/");
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(m_module->FavoriteChosen);
        QCOMPARE(m_module->NextWindowUrl, QString("http://typed.example/"));
    }

    void openWithAnEmptyBoxDoesNothing()
    {
        frmURL& d = *m_dialog;
        QTest::keyClicks(d.Text1, "a");
        QTest::keyClick(d.Text1, Qt::Key_Backspace);
        QVERIFY(d.Text1->text().isEmpty());
        // The button stays enabled once the box is empty again, so the click does reach the
        // dialog, which has to ignore it by looking at the text.
        QVERIFY(d.Command2->isEnabled());
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        QVERIFY(d.isVisible());
        QVERIFY(!m_module->FavoriteChosen);
        QCOMPARE(m_module->NextWindowUrl, QString("previous"));
        // Enter in the box presses no button either.
        QTest::keyClick(d.Text1, Qt::Key_Return);
        QVERIFY(d.isVisible());
    }

    void closingWithoutChoice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("閉じる") << "button";
        QTest::newRow("close box") << "close";
        QTest::newRow("Esc") << "escape";
    }
    void closingWithoutChoice()
    {
        QFETCH(QString, how);
        frmURL& d = *m_dialog;
        // An earlier opening chose an entry; this one must not report it again.
        m_module->FavoriteChosen = true;
        // Selecting an entry first puts an address in the box, so the checks below show that
        // closing discards it.
        QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {}, CentreOf(d.File1, "Alpha.url"));
        if (how == "button")
            QTest::mouseClick(d.Command1, Qt::LeftButton);
        else if (how == "close")
            QVERIFY(d.close());
        else
            QTest::keyClick(d.File1, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        // The button, the close box and Esc must all end the same way: rejected, FavoriteChosen
        // cleared and NextWindowUrl untouched.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!m_module->FavoriteChosen);
        QCOMPARE(m_module->NextWindowUrl, QString("previous"));
    }

    void leavingFavoritesIsTurnedBack_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("byKeyboard");
        // The rows are built before init has made the directory, so this one carries a word that
        // the test swaps for the real path.
        QTest::newRow("upwards to the Windows directory") << "windows" << false;
        QTest::newRow("the root") << "/" << false;
        QTest::newRow("the root by keyboard") << "/" << true;
    }
    void leavingFavoritesIsTurnedBack()
    {
        QFETCH(QString, target);
        QFETCH(bool, byKeyboard);
        if (target == "windows")
            target = m_windowsDir->path();
        FolderList* dir = m_dialog->Dir1;
        QSignalSpy changes(dir, &FolderList::Change);
        if (byKeyboard) {
            dir->setFocus();
            // Making the entry current does not open it yet; the Return key does.
            dir->setCurrentItem(dir->EntryFor(target));
            QTest::keyClick(dir, Qt::Key_Return);
        } else {
            DoubleClick(dir->viewport(), CentreOf(dir, target));
        }
        // Two changes: one into the forbidden folder and one back to Favorites. A count of 1 would
        // mean that the move never happened or was not undone.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(dir->Path(), m_favorites);
        // The file list must come back too, or it would show files of a folder the tree has left.
        QCOMPARE(m_dialog->File1->Path(), m_favorites);
        QCOMPARE(Names(m_dialog->File1), (QStringList{"Alpha.url", "BETA.URL", "Empty.url"}));
        QVERIFY(m_dialog->isVisible());
    }

    void otherFoldersCanBeOpened()
    {
        frmURL& d = *m_dialog;
        FolderList* dir = d.Dir1;
        DoubleClick(dir->viewport(), CentreOf(dir, m_favorites + "/News"));
        QCOMPARE(dir->Path(), m_favorites + "/News");
        QCOMPARE(Names(d.File1), QStringList{"Daily.url"});
        QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {}, CentreOf(d.File1, "Daily.url"));
        QCOMPARE(d.Text1->text(), QString("http://daily.example/"));

        // Only the Windows directory and the root are caught, not the folders above.
        const QString above = QFileInfo(m_windowsDir->path()).absolutePath();
        // Skipped when the temporary directory lies directly under the root, because its parent is
        // then the root, which is turned back. For /tmp/abc the folder above is /tmp and the check
        // runs.
        if (above != "/") {
            DoubleClick(dir->viewport(), CentreOf(dir, above));
            QCOMPARE(dir->Path(), above);
            QCOMPARE(d.File1->Path(), above);
        }
        // Changing folders empties the file selection but not the box, which keeps the last
        // address.
        QCOMPARE(d.Text1->text(), QString("http://daily.example/"));
    }

    void unreadableShortcutLeavesTheBox()
    {
        frmURL& d = *m_dialog;
        QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {}, CentreOf(d.File1, "Alpha.url"));
        // Removed after the list was filled: the entry is still shown and can be selected, but
        // there is no file left to read.
        QVERIFY(QFile::remove(m_favorites + "/BETA.URL"));
        QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {}, CentreOf(d.File1, "BETA.URL"));
        QCOMPARE(d.File1->FileName(), QString("BETA.URL"));
        QCOMPARE(d.Text1->text(), QString("http://alpha.example/"));
        QVERIFY(d.isVisible());
    }

    // Links to a FIFO or a device, a FIFO and a broken link are left out of
    // the list, and the status text says so; one that turns special after
    // the list was filled is passed over at once when chosen.
    void specialFilesAreLeftOutAndReported()
    {
        // Lies outside Favorites, so that only the link to it is met there. Opening a FIFO for
        // reading normally waits for a writer, so a dialog that tried to read it would hang this
        // test.
        const QString fifo = m_windowsDir->filePath(QStringLiteral("fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(QFile::link(fifo, m_favorites + "/Fifo.url"));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_favorites + "/Zero.url"));
        QVERIFY(QFile::link(m_favorites + "/gone", m_favorites + "/Broken.url"));
        // A FIFO directly in the folder, so the check cannot rest on the entry being a link.
        QVERIFY(::mkfifo(QFile::encodeName(m_favorites + "/Raw.url").constData(), 0600) == 0);

        frmURL& d = *m_dialog;
        // Created after the dialog was filled, so it records later messages only. Each takeFirst
        // removes one, so the checks below follow the order in which they were sent.
        QSignalSpy status(&d, &frmURL::StatusTextChange);
        // Leaving for News and coming back makes the list fill again with the new files present.
        // News holds nothing special, so its status text is empty.
        QVERIFY(d.Dir1->SetPath(m_favorites + "/News"));
        QCOMPARE(status.takeFirst().value(0).toString(), QString());
        QVERIFY(d.Dir1->SetPath(m_favorites));
        QCOMPARE(Names(d.File1), (QStringList{"Alpha.url", "BETA.URL", "Empty.url"}));
        // Nor are the links listed as folders.
        const QTreeWidgetItem* here = d.Dir1->EntryFor(m_favorites);
        QVERIFY(here);
        // Only News: a link that does not lead to a folder must not become a tree entry.
        QCOMPARE(here->childCount(), 1);
        QCOMPARE(FolderList::EntryPath(here->child(0)), m_favorites + "/News");
        // The count of 4 is Fifo.url, Zero.url, Broken.url and Raw.url.
        QCOMPARE(status.takeFirst().value(0).toString(),
                 QString("通常のファイルではない 4 件を一覧から除きました"));

        QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {}, CentreOf(d.File1, "BETA.URL"));
        QCOMPARE(d.Text1->text(), QString("http://beta.example/"));
        // Choosing a regular file sends an empty text, which clears the earlier report.
        QCOMPARE(status.takeFirst().value(0).toString(), QString());

        QVERIFY(QFile::remove(m_favorites + "/Alpha.url"));
        // Alpha.url passed the check when the list was filled and is a link to the FIFO now, so
        // the file type has to be checked again when the entry is chosen.
        QVERIFY(QFile::link(fifo, m_favorites + "/Alpha.url"));
        QTest::mouseClick(d.File1->viewport(), Qt::LeftButton, {}, CentreOf(d.File1, "Alpha.url"));
        // The box keeps the address of BETA.URL, since nothing was read from the replaced file.
        QCOMPARE(d.Text1->text(), QString("http://beta.example/"));
        QCOMPARE(status.takeFirst().value(0).toString(),
                 QString("「Alpha.url」は通常のファイルではないため読み込みませんでした"));
        // No message beyond those taken above, so each step reported exactly once.
        QVERIFY(status.isEmpty());
        QVERIFY(d.isVisible());
    }

private:
    // Members are destroyed in reverse order, so the dialog goes before the module and the folder
    // last, the same order as in cleanup.
    std::unique_ptr<QTemporaryDir> m_windowsDir;
    QString m_favorites;
    std::unique_ptr<Module1> m_module;
    std::unique_ptr<frmURL> m_dialog;
};

QTEST_MAIN(FrmUrlTest)
#include "tst_frmurl.moc"
