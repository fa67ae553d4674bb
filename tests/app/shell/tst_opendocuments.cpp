/*
 * Checks the two ways of opening a document from the frame: picking a local file and choosing a
 * favourite. The file dialog is a fake that gives prepared answers, but the favourites dialog is
 * the real one and runs a modal loop. A test therefore has to call WhenFavoritesOpen() with the
 * user's actions before it opens that dialog. Results are read from NextWindowUrl, FavoriteChosen
 * and the addresses of the open document windows.
 */
#include "app/browser/frmbrowser.h"
#include "app/favorites/filelist.h"
#include "app/favorites/folderlist.h"
#include "app/favorites/frmurl.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/opendocuments.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <functional>
#include <memory>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Acts on the favourites dialog once its modal loop runs, as the user would.
// Should the act leave it open, it is closed so that the test cannot hang.
void WhenFavoritesOpen(std::function<void(frmURL&)> act)
{
    // The timer fires once the dialog's modal loop handles events, which is after this function
    // has returned. That is why the act is captured by copy.
    QTimer::singleShot(0, qApp, [act] {
        auto* dialog = qobject_cast<frmURL*>(QApplication::activeModalWidget());
        if (!dialog) {
            qWarning("no modal favourites dialog");
            return;
        }
        act(*dialog);
        // Rejecting ends the modal loop so that the run goes on; the warning then fails the test,
        // see init().
        if (dialog->isVisible()) {
            qWarning("favourites dialog left open");
            dialog->reject();
        }
    });
}

// Hidden windows are listed too, so a dialog that was closed but not destroyed still counts.
bool AnyFavoritesDialog()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget* w) { return qobject_cast<frmURL*>(w) != nullptr; });
}
} // namespace

class OpenDocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        // Turns both warnings from WhenFavoritesOpen() into failures. Without this, a test whose
        // act never ran could pass unnoticed.
        QTest::failOnWarning(QRegularExpression("favourites dialog"));
        m_fixture = std::make_unique<FrameFixture>();
        m_favorites = InWindowsDir("Favorites");
        QVERIFY(QDir().mkpath(m_favorites + "/News"));
        m_module = &m_fixture->module();
        // A marker: a test that expects no new address checks that this one is still there.
        m_module->NextWindowUrl = "previous";
    }
    void cleanup() { m_fixture.reset(); }

    void openLocalFileOpensTheChosenPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("an HTML file") << "page.htm";
        QTest::newRow("a typed name of a missing file") << "missing.htm";
        QTest::newRow("a typed .html name") << "page.html";
    }
    void openLocalFileOpensTheChosenPath()
    {
        QFETCH(QString, name);
        // Creates an empty page.htm and nothing else, so the other two rows name files that do not
        // exist. Their paths have to be opened just the same.
        QVERIFY(QFile(InWindowsDir("page.htm")).open(QIODevice::WriteOnly));
        const QString path = InWindowsDir(name);
        m_fixture->files.answers = {path};

        OpenLocalFile(*m_module);

        QCOMPARE(m_fixture->files.shown.size(), 1);
        const FakeFileDialog::Shown& shown = m_fixture->files.shown.first();
        QVERIFY(shown.cancelError);
        QCOMPARE(shown.flags, 4);
        QCOMPARE(shown.filter, QString("HTMLファイル (*.htm)|*.htm|"));
        QCOMPARE(shown.filterIndex, 1);
        QCOMPARE(m_module->NextWindowUrl, path);
        QCOMPARE(Windows(), QStringList{path});
    }

    void cancelOpensNothing()
    {
        // An answer without a path stands for the user pressing Cancel.
        m_fixture->files.answers = {std::nullopt};
        OpenLocalFile(*m_module);
        QCOMPARE(m_fixture->files.shown.size(), 1);
        QCOMPARE(m_module->NextWindowUrl, QString("previous"));
        QVERIFY(Windows().isEmpty());
        QVERIFY(m_fixture->messages.messages.isEmpty());
    }

    // A window already showing the file is not reused. The two answers are used up in turn, one
    // for each call.
    void openingTheSameFileTwiceOpensTwoWindows()
    {
        const QString path = InWindowsDir("page.htm");
        m_fixture->files.answers = {path, path};
        OpenLocalFile(*m_module);
        OpenLocalFile(*m_module);
        QCOMPARE(Windows(), (QStringList{path, path}));
    }

    void aChosenFavoriteOpensOneWindow()
    {
        WhenFavoritesOpen([](frmURL& dialog) {
            dialog.File1->setCurrentRow(0);
            QTest::mouseClick(dialog.Command2, Qt::LeftButton);
        });
        OpenFavorite(*m_module);
        QVERIFY(m_module->FavoriteChosen);
        QCOMPARE(Windows(), QStringList{QString(FrameFixture::kFavorite)});
        // The dialog has to be destroyed after use, not kept hidden for the next time.
        QVERIFY(!AnyFavoritesDialog());
    }

    void closingWithoutAChoiceOpensNone_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("閉じる") << false;
        QTest::newRow("close box") << true;
    }
    void closingWithoutAChoiceOpensNone()
    {
        QFETCH(bool, closeBox);
        // Left over from an earlier choice on purpose: OpenFavorite() has to clear it, or closing
        // the dialog would open a window.
        m_module->FavoriteChosen = true;
        WhenFavoritesOpen([closeBox](frmURL& dialog) {
            // An entry is selected in both rows, because selecting alone must not count as
            // choosing.
            dialog.File1->setCurrentRow(0);
            if (closeBox)
                dialog.close();
            else
                QTest::mouseClick(dialog.Command1, Qt::LeftButton);
        });
        OpenFavorite(*m_module);
        QVERIFY(!m_module->FavoriteChosen);
        QCOMPARE(m_module->NextWindowUrl, QString("previous"));
        QVERIFY(Windows().isEmpty());
        QVERIFY(!AnyFavoritesDialog());
    }

    void everyOpeningStartsAfresh()
    {
        // Leaves the first dialog in another folder with an address typed in, two things the
        // second must not take over.
        WhenFavoritesOpen([](frmURL& dialog) {
            dialog.Dir1->SetPath(dialog.Dir1->Path() + "/News");
            dialog.Text1->setText("http://typed.example/");
            dialog.Command1->click();
        });
        ShowFavorites(*m_module);

        QString path, text;
        // Starts as true, the opposite of what is expected, so the last check cannot pass by
        // default.
        bool openEnabled = true;
        WhenFavoritesOpen([&](frmURL& dialog) {
            path = dialog.File1->Path();
            text = dialog.Text1->text();
            openEnabled = dialog.Command2->isEnabled();
            dialog.Command1->click();
        });
        ShowFavorites(*m_module);
        QCOMPARE(path, m_favorites);
        QVERIFY(text.isEmpty());
        QVERIFY(!openEnabled);
    }

    // The dialog's word on passed-over files goes to the frame's status bar,
    // and is taken back there only while it is still the dialog's.
    void passedOverFilesAreSaidOnTheStatusBar()
    {
        // A link to a device is not a regular file, so the list passes over it and the dialog
        // reports one file.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_favorites + "/Zero.url"));
        m_fixture->frame().SetPanelText(1, "page status");
        QString shown;
        WhenFavoritesOpen([&](frmURL& dialog) {
            shown = m_fixture->frame().PanelText(1);
            QVERIFY(dialog.Dir1->SetPath(m_favorites + "/News"));
            // Leaving the folder clears the dialog's message. The page's earlier text does not
            // come back.
            QCOMPARE(m_fixture->frame().PanelText(1), QString());
            m_fixture->frame().SetPanelText(1, "page status");
            QVERIFY(dialog.Dir1->SetPath(m_favorites));
            // Going back put the dialog's message on the bar again, and this replaces it. The next
            // change of folder must then leave the panel alone.
            m_fixture->frame().SetPanelText(1, "newer page status");
            QVERIFY(dialog.Dir1->SetPath(m_favorites + "/News"));
            QCOMPARE(m_fixture->frame().PanelText(1), QString("newer page status"));
            dialog.Command1->click();
        });
        OpenFavorite(*m_module);
        QCOMPARE(shown, QString("通常のファイルではない 1 件を一覧から除きました"));
    }

    void aMissingFavoritesFolderIsReported()
    {
        QVERIFY(QDir(m_favorites).removeRecursively());
        // An earlier choice must not open a window now.
        m_module->FavoriteChosen = true;

        OpenFavorite(*m_module);

        QCOMPARE(m_fixture->messages.messages.size(), 1);
        const RecordingMessageBoxes::Message& message = m_fixture->messages.messages.first();
        QCOMPARE(message.title, QString("Tavrolin"));
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(m_favorites)),
                 qPrintable(message.text));
        QVERIFY(!m_module->FavoriteChosen);
        QVERIFY(Windows().isEmpty());
        QVERIFY(!AnyFavoritesDialog());

        // The program goes on: once the folder exists the dialog works.
        QVERIFY(QDir().mkpath(m_favorites));
        WhenFavoritesOpen([](frmURL& dialog) {
            dialog.Text1->setText("http://typed.example/");
            dialog.Command2->click();
        });
        OpenFavorite(*m_module);
        QCOMPARE(Windows(), QStringList{"http://typed.example/"});
        // Still the one message from the failed attempt, so the second opening reported nothing.
        QCOMPARE(m_fixture->messages.messages.size(), 1);
    }

private:
    // The address each document window was opened at, oldest first.
    QStringList Windows() const
    {
        QStringList addresses;
        for (const frmBrowser* form : m_fixture->Forms())
            addresses << form->cboAddress->currentText();
        return addresses;
    }

    // Needs m_fixture in place, since the folder comes from its module.
    QString InWindowsDir(const QString& name) const
    {
        return QDir(m_fixture->module().WindowsDir).filePath(name);
    }

    std::unique_ptr<FrameFixture> m_fixture;
    // Owned by the fixture and set anew in init(); it must not be used once cleanup() has run.
    Module1* m_module = nullptr;
    QString m_favorites;
};

QTEST_MAIN(OpenDocumentsTest)
#include "tst_opendocuments.moc"
