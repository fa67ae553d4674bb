#include "about/frmabout.h"
#include "favorites/filelist.h"
#include "favorites/frmurl.h"
#include "options/frmoptions.h"
#include "shell/framecommands.h"
#include "shell/mdiform1.h"
#include "shell/module1.h"
#include "support/framefixture.h"
#include "support/whenmodal.h"

#include <memory>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QtTest>

class FrameCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<FrameFixture>(); }
    void cleanup() { m_fixture.reset(); }

    void helpPageAddress_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("address");
        QTest::newRow("installed") << "/usr/lib/tavrolin"
                                   << "file:/usr/lib/tavrolin/index.htm";
        QTest::newRow("blank in a folder name") << "/opt/my apps"
                                                << "file:/opt/my apps/index.htm";
        QTest::newRow("Japanese folder") << "/home/太郎/bin"
                                         << "file:/home/太郎/bin/index.htm";
        // Not file://index.htm, which names a host.
        QTest::newRow("root") << "/"
                              << "file:/index.htm";
    }
    void helpPageAddress()
    {
        QFETCH(QString, folder);
        QFETCH(QString, address);
        QCOMPARE(HelpPageAddress(folder), address);
    }

    // The help page opens in a new window, and stays handed over for the
    // next File menu "new".
    void helpOpensTheHelpPageInANewWindow()
    {
        const QString help = QString("file:") + FrameFixture::kApplicationDir + "/index.htm";
        m_fixture->frame().HELP_HELP->trigger();
        QCOMPARE(m_fixture->module().NextWindowUrl, help);
        QCOMPARE(m_fixture->Opened(), QStringList{help});
        m_fixture->frame().File_new->trigger();
        QCOMPARE(m_fixture->Opened(), (QStringList{help, help}));
    }

    void fileOpenAsksForAFile()
    {
        m_fixture->files.answers = {QString("/home/user/page.htm")};
        m_fixture->frame().File_Open->trigger();
        QCOMPARE(m_fixture->files.shown.size(), 1);
        QCOMPARE(m_fixture->Opened(), QStringList{"/home/user/page.htm"});
    }

    void favouritesOpenTheChosenEntryOnly_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("chosen") << true;
        QTest::newRow("closed without a choice") << false;
    }
    void favouritesOpenTheChosenEntryOnly()
    {
        QFETCH(bool, choose);
        bool seen = false;
        WhenModal<frmURL>(
            [choose](frmURL& dialog) {
                dialog.File1->setCurrentRow(0);
                (choose ? dialog.Command2 : dialog.Command1)->click();
            },
            &seen);
        m_fixture->frame().File_Okiniiri->trigger();
        QVERIFY(seen);
        QCOMPARE(m_fixture->Opened(),
                 choose ? QStringList{FrameFixture::kFavorite} : QStringList{});
    }

    // Each returns only once its dialog has closed, and the dialog is gone.
    void optionsAndAboutAreModal_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("OPTION_SETTING") << "OPTION_SETTING"
                                        << "frmOptions";
        QTest::newRow("Main_About") << "Main_About"
                                    << "frmAbout";
    }
    void optionsAndAboutAreModal()
    {
        QFETCH(QString, item);
        QFETCH(QString, dialog);
        QString shown;
        WhenModalWidget([&shown](QWidget* modal) {
            shown = modal->metaObject()->className();
            modal->close();
        });
        auto* action = m_fixture->frame().findChild<QAction*>(item);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(shown, dialog);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(windows.begin(), windows.end(), [&dialog](QWidget* w) {
            return w->metaObject()->className() == dialog;
        }));
        QVERIFY(m_fixture->Forms().isEmpty());
    }

private:
    std::unique_ptr<FrameFixture> m_fixture;
};

QTEST_MAIN(FrameCommandsTest)
#include "tst_framecommands.moc"
