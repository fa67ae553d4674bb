/*
 * Runs the program's main frame as a real window and checks how it loads, shows itself and closes.
 * A test hands the text of a settings file to Start(), which writes it to disk, builds a Module1
 * on the recording and fake services and shows the frame. The test then acts on the frame and
 * compares widgets, recorded messages, fake web views or the settings file with what is expected.
 * Services holds pointers to the settings store and the message recorder, so the module has to be
 * destroyed before they are replaced; cleanup() sees to that between tests.
 */
#include "app/browser/frmbrowser.h"
#include "app/platform/twips.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/platform/settings.h"
#include "support/app/fakewebview.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <QAccessible>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

namespace {
// Ends inside the [Config] section, so a test can append more keys of that section directly, such
// as "Max Form=1", and has to write the [Status] header itself before placement keys.
const QByteArray kConfig = "[Config]\nVersion=100\nStart Page=http://start.example/\n";

// Counts pixels that are at least partly visible: a pixel with alpha 1 counts as much as one with
// alpha 255, since the comparison adds 0 or 1.
int OpaquePixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}
} // namespace

class MDIForm1Test : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test, and each data row, its own settings, recorder and views. The module of the
    // test before is already gone by then, so nothing still points at the objects replaced here.
    void init()
    {
        FailOnUnexpectedWarnings();
        m_settings = std::make_unique<TemporarySettings>();
        m_messages = RecordingMessageBoxes();
        m_views = FakeWebViews();
    }
    // The module goes first, while the store, recorder and views it was given still exist.
    void cleanup() { m_module.reset(); }

    void maximisesOnlyWhenMaxFormIsOne_data()
    {
        QTest::addColumn<QByteArray>("maxForm");
        QTest::addColumn<bool>("maximised");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        // 2 and -1 are here so that a check for "not zero" in place of "equals one" fails.
        QTest::newRow("2") << QByteArray("2") << false;
        QTest::newRow("-1") << QByteArray("-1") << false;
    }
    void maximisesOnlyWhenMaxFormIsOne()
    {
        QFETCH(QByteArray, maxForm);
        QFETCH(bool, maximised);
        MDIForm1& frame = Start(kConfig + "Max Form=" + maxForm + "\n");
        QCOMPARE(frame.isMaximized(), maximised);
    }

    // Only the normal state reads the placement, so a bad one does not matter here.
    void maximisedFrameDoesNotReadThePlacement()
    {
        // The same Form Top stops a frame in the normal state, see
        // invalidPlacementStopsWithoutSaving(). Start() aborts the run when a load stops, so
        // getting past this line already shows that the load went through.
        MDIForm1& frame = Start(kConfig + "Max Form=1\n[Status]\nForm Top=abc\n");
        QVERIFY(frame.isVisible());
        QVERIFY(m_messages.messages.isEmpty());
    }

    // With no [Status] section, each missing number falls back to a default: 0 for top and left,
    // 500 by 400 twips for the size. At 15 twips to the pixel that is only about 33 by 27 pixels,
    // measured with the window's border.
    void noStoredPlacementGivesTheTopLeftCorner()
    {
        MDIForm1& frame = Start(kConfig + "Max Form=0\n");
        QCOMPARE(frame.frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(frame.frameGeometry().size(), QSize(Twips::ToPixels(500), Twips::ToPixels(400)));
    }

    // At 15 twips to the pixel the stored 3000, 1500, 9000 and 6000 become x 200, y 100, width 600
    // and height 400. The four numbers all differ, so two swapped ones are noticed on loading as
    // well as on saving.
    void placementRoundTripsThroughClose()
    {
        MDIForm1& frame = Start(kConfig + "Max Form=0\n[Status]\nForm Top=1500\nForm Left=3000\n"
                                          "Form Width=9000\nForm Height=6000\n");
        QCOMPARE(frame.frameGeometry(), Twips::ToPixels(3000, 1500, 9000, 6000));
        QVERIFY(frame.close());
        const QMap<QString, QString> entries = m_settings->FileEntries();
        QCOMPARE(entries.value("Status/Form Top"), FromSingle(Twips::FromPixels(100)));
        QCOMPARE(entries.value("Status/Form Left"), FromSingle(Twips::FromPixels(200)));
        QCOMPARE(entries.value("Status/Form Width"), FromSingle(Twips::FromPixels(600)));
        QCOMPARE(entries.value("Status/Form Height"), FromSingle(Twips::FromPixels(400)));
        QCOMPARE(entries.value("Config/Start Page"), QString("http://start.example/"));
        // Version, Start Page and Max Form plus the four placement keys: closing neither drops an
        // entry nor adds one of its own.
        QCOMPARE(entries.size(), 7);
    }

    // Pages that ask before they go are asked one after the other, and no
    // window closes before all agree: one kept page keeps every window and
    // saves no placement; once all agree, all close and it is saved.
    void closeAsksEveryPageBeforeAnyWindowCloses()
    {
        const QByteArray file = kConfig + "Max Form=0\n[Status]\nForm Top=1500\n"
                                          "Form Left=3000\nForm Width=9000\nForm Height=6000\n";
        MDIForm1& frame = Start(file);
        for (int i = 0; i < 3; ++i)
            m_module->NewBrowserWindow();
        QCOMPARE(m_views.made.size(), 3);
        // The pointers turn null when their views are deleted, which is how the end of the test
        // sees that all the pages are gone.
        const QPointer<FakeWebView> plain = m_views.made[0];
        const QPointer<FakeWebView> first = m_views.made[1];
        const QPointer<FakeWebView> second = m_views.made[2];
        // Only these two views have to be asked; the first one made has no leave handler and has
        // to close without a question.
        first->setLeaveHandler(true);
        second->setLeaveHandler(true);
        // Moves the frame away from the stored place, from x 200 to x 240, so that a save would
        // write 3600 for Form Left instead of 3000 and change the file.
        frame.move(frame.pos() + QPoint(40, 30));
        const auto asked = [](FakeWebView* view) {
            return int(view->calls.count(QStringLiteral("RequestClose")));
        };

        // The answer comes later, as a signal from the view, so close() has to return false here
        // even though nobody has refused yet.
        QVERIFY(!frame.close());
        QCOMPARE(asked(first), 1);
        // The second page has to wait until the first has answered.
        QCOMPARE(asked(second), 0);
        // Asked again meanwhile, the frame goes on with the close under way.
        QVERIFY(!frame.close());
        QCOMPARE(asked(first), 1);
        emit first->LeaveRefused();
        // Gives queued work time to run, so that a request wrongly passed on to the second page
        // after the refusal would show up in the next check.
        QTest::qWait(50);
        QCOMPARE(asked(second), 0);
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 3);
        QVERIFY(frame.isVisible());
        // Compared byte for byte, so even rewriting the same values in another form would fail.
        QCOMPARE(m_settings->FileBytes(), file);

        // The refusal ended the earlier attempt. This is a new one, which starts again at the
        // first page and brings its count to 2.
        QVERIFY(!frame.close());
        QCOMPARE(asked(first), 2);
        emit first->WindowClosing();
        // The next page may be asked only after a return to the event loop, so the check is
        // repeated until it holds or times out.
        QTRY_COMPARE(asked(second), 1);
        // The first page has agreed by now, yet its window has to stay, because the second one can
        // still refuse.
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 3);
        QCOMPARE(m_settings->FileBytes(), file);
        QCOMPARE(asked(plain), 0);
        emit second->WindowClosing();
        QTRY_VERIFY(!frame.isVisible());
        QVERIFY(!plain && !first && !second);
        // The frame's present place has to be the saved one, not the place it was loaded with.
        QCOMPARE(m_settings->FileEntries().value("Status/Form Left"), FromSingle(frame.Left()));
        QVERIFY(m_settings->FileBytes() != file);
    }

    // The menu entry has to save on its way out just as close() does. The file starts without a
    // [Status] section, so the four entries can only come from this run. Width and height are
    // compared with the frame; top and left only have to be there.
    void fileEndClosesAndSavesThePlacement()
    {
        MDIForm1& frame = Start(kConfig + "Max Form=1\n");
        frame.File_End->trigger();
        QVERIFY(!frame.isVisible());
        const QMap<QString, QString> entries = m_settings->FileEntries();
        QCOMPARE(entries.value("Status/Form Width"), FromSingle(frame.Width()));
        QCOMPARE(entries.value("Status/Form Height"), FromSingle(frame.Height()));
        QVERIFY(entries.contains("Status/Form Top"));
        QVERIFY(entries.contains("Status/Form Left"));
    }

    void invalidPlacementStopsWithoutSaving_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("key");
        QTest::newRow("top") << QByteArray("Form Top=abc\n") << "Form Top";
        // Form Top=0 is valid, so reading goes on to Form Height. A key that is there but empty is
        // an error, whereas the missing Form Left and Form Width take their defaults and are not
        // reported.
        QTest::newRow("height") << QByteArray("Form Top=0\nForm Height=\n") << "Form Height";
    }
    void invalidPlacementStopsWithoutSaving()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, key);
        // Open Page=1 would open a document window if loading went on after the bad value, so the
        // empty window list below shows that it stopped in time.
        const QByteArray file = kConfig + "Max Form=0\nOpen Page=1\n[Status]\n" + status;
        m_settings->WriteFile(file);
        // Start() would abort the run when Show() fails, so the same steps are written out here.
        m_module = std::make_unique<Module1>(MakeServices());
        QVERIFY(m_module->Main());
        MDIForm1& frame = *m_module->MainFrame;
        QVERIFY(!frame.Show());
        QVERIFY(m_module->Stopped());
        QVERIFY(!frame.isVisible());
        QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
        QCOMPARE(m_messages.messages.size(), 1);
        QVERIFY(m_messages.messages.first().text.contains(key));
        // Destroys the module before the file is read, so that a save made during shutdown would
        // be caught too.
        m_module.reset();
        QCOMPARE(m_settings->FileBytes(), file);
    }

    void openPageOneOpensTheStartPage_data()
    {
        QTest::addColumn<QByteArray>("openPage");
        QTest::addColumn<int>("windows");
        QTest::newRow("1") << QByteArray("1") << 1;
        QTest::newRow("0") << QByteArray("0") << 0;
        QTest::newRow("2") << QByteArray("2") << 0;
    }
    void openPageOneOpensTheStartPage()
    {
        QFETCH(QByteArray, openPage);
        QFETCH(int, windows);
        MDIForm1& frame = Start(kConfig + "Open Page=" + openPage + "\n");
        // The address is set in all three rows: Open Page decides only whether a window is opened
        // at it, not whether it is remembered.
        QCOMPARE(m_module->NextWindowUrl, QString("http://start.example/"));
        QCOMPARE(frame.mdiArea()->subWindowList().size(), windows);
    }

    void menusAsDesigned_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        // An empty sequence is compared like the others, so an entry in these rows must not have
        // gained a shortcut.
        const QKeySequence none;
        QTest::newRow("File_new") << "Main_File"
                                  << "File_new"
                                  << "新規表示(&N)" << none;
        QTest::newRow("File_Open") << "Main_File"
                                   << "File_Open"
                                   << "開く(&O)" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("File_Okiniiri")
            << "Main_File"
            << "File_Okiniiri"
            << "お気に入りを開く(&L)" << QKeySequence(Qt::CTRL | Qt::Key_U);
        QTest::newRow("File_End") << "Main_File"
                                  << "File_End"
                                  << "Tavrolinの終了(&E)" << none;
        QTest::newRow("OPTION_SETTING") << "MAIN_OPTION"
                                        << "OPTION_SETTING"
                                        << "動作設定(&S)" << none;
        QTest::newRow("HELP_HELP") << "Main_Help"
                                   << "HELP_HELP"
                                   << "TAVROLINのヘルプ" << none;
        // Captions are compared character by character, so the half-width kana here must not be
        // turned into full-width ones.
        QTest::newRow("Main_About") << "Main_Help"
                                    << "Main_About"
                                    << "ﾊﾞｰｼﾞｮﾝ情報(&A)" << none;
    }
    void menusAsDesigned()
    {
        QFETCH(QString, menu);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        MDIForm1& frame = Start(kConfig);
        auto* owner = frame.findChild<QMenu*>(menu);
        QVERIFY(owner);
        QAction* action = nullptr;
        // Looks only among the menu's own actions, so an entry that ended up in another menu
        // counts as missing.
        for (QAction* candidate : owner->actions())
            if (candidate->objectName() == name)
                action = candidate;
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), shortcut);
        QVERIFY(action->isEnabled());
        QVERIFY(action->isVisible());
    }

    void menuBarHoldsTheThreeMenusInOrder()
    {
        MDIForm1& frame = Start(kConfig);
        QStringList captions;
        // Caption and object name are joined into one string, so a single comparison checks both
        // along with the order.
        for (QAction* action : frame.menuBar()->actions())
            captions << action->text() + '=' + action->objectName();
        QCOMPARE(captions, QStringList({"ﾌｧｲﾙ(&F)=Main_File", "ｵﾌﾟｼｮﾝ(&O)=MAIN_OPTION",
                                        "ﾍﾙﾌﾟ(&H)=Main_Help"}));
        const QList<QAction*> file = frame.Main_File->actions();
        QCOMPARE(file.size(), 5);
        // Three entries, then the line, then the last entry: with the four rows for Main_File in
        // menusAsDesigned_data() that makes five.
        QVERIFY(file[3]->isSeparator());
        QCOMPARE(file[3]->objectName(), QString("Line1"));
    }

    // While a document window is open, the menu bar shows the active form's menus; the frame's own
    // come back only when the last window has gone. Two windows are opened so that closing one can
    // be told apart from closing the last.
    void documentWindowMenusReplaceTheFrames()
    {
        MDIForm1& frame = Start(kConfig);
        m_module->NewBrowserWindow();
        m_module->NewBrowserWindow();
        QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
        QCOMPARE(MenuBarMenus(frame), frame.ActiveForm()->Menus());
        QVERIFY(!frame.menuBar()->actions().contains(frame.Main_File->menuAction()));
        frame.mdiArea()->activeSubWindow()->close();
        QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 1);
        // One window is left, so the frame's menus must not be back yet.
        QVERIFY(!frame.menuBar()->actions().contains(frame.Main_File->menuAction()));
        frame.mdiArea()->subWindowList().first()->close();
        QTRY_COMPARE(MenuBarMenus(frame), frame.FrameMenus());
    }

    void statusBarPanelsAtTheirWidths_data()
    {
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("minimum");
        // Widths are in twips. This is the only panel allowed to shrink: at 15 twips to the pixel
        // it wants 313 pixels and accepts 96. The other two have equal preferred and minimum
        // widths.
        QTest::newRow("1") << 1 << 4695 << 1440;
        QTest::newRow("2") << 2 << 1420 << 1420;
        QTest::newRow("3") << 3 << 1440 << 1440;
    }
    void statusBarPanelsAtTheirWidths()
    {
        QFETCH(int, panel);
        QFETCH(int, width);
        QFETCH(int, minimum);
        MDIForm1& frame = Start(kConfig);
        QWidget* widget = frame.StatusBar1->findChild<QWidget*>(QString("Panel%1").arg(panel));
        QVERIFY(widget);
        QCOMPARE(widget->sizeHint().width(), Twips::ToPixels(width));
        QCOMPARE(widget->minimumSizeHint().width(), Twips::ToPixels(minimum));
        QCOMPARE(widget->width(), Twips::ToPixels(width));
        // 315 twips come to 21 pixels.
        QCOMPARE(frame.StatusBar1->height(), Twips::ToPixels(315));
    }

    void panelsHoldTextAndPictureSideBySide()
    {
        MDIForm1& frame = Start(kConfig);
        QCOMPARE(frame.PanelText(3), QString("97/09/11"));
        QVERIFY(!frame.PanelPicture(3).isNull());
        QCOMPARE(frame.PanelText(2), QString());
        frame.SetPanelText(2, "■■■");
        frame.SetPanelPicture(2, frame.ImageList1().at(3));
        QCOMPARE(frame.PanelText(2), QString("■■■"));
        // Equal cache keys mean the panel holds the very pixmap from the list, not one that merely
        // looks the same.
        QCOMPARE(frame.PanelPicture(2).cacheKey(), frame.ImageList1().at(3).cacheKey());
        auto* panel = frame.StatusBar1->findChild<QWidget*>("Panel2");
        auto* picture = panel->findChild<QLabel*>("Picture");
        auto* text = panel->findChild<QLabel*>("Text");
        QVERIFY(picture->isVisible());
        // The picture has to end before the text begins, so the two never overlap.
        QVERIFY(picture->geometry().right() < text->geometry().left());
        // A screen reader has to find the panel as plain text named by what it shows.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(accessible->text(QAccessible::Name), QString("■■■"));
        // Panels are numbered from 1 to 3. Numbers on either side are ignored when setting and
        // read back as an empty text.
        frame.SetPanelText(0, "ignored");
        frame.SetPanelText(4, "ignored");
        QCOMPARE(frame.PanelText(4), QString());
    }

    // A text wider than its panel is shortened with an ellipsis and can be
    // read whole in the panel's tooltip; one that fits has none. Page texts
    // are never markup.
    void panelTextThatDoesNotFitHasATooltip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fits");
        QTest::newRow("short") << "完了" << true;
        // The tags have to appear as typed. A label that took them for markup would show only the
        // word, in bold.
        QTest::newRow("markup") << "<b>bold</b>" << true;
        QTest::newRow("long download message")
            << QString("ダウンロードが完了しました: /home/user/ダウンロード/").repeated(4) << false;
    }
    void panelTextThatDoesNotFitHasATooltip()
    {
        QFETCH(QString, text);
        QFETCH(bool, fits);
        MDIForm1& frame = Start(kConfig);
        frame.SetPanelText(1, text);
        auto* panel = frame.StatusBar1->findChild<QWidget*>("Panel1");
        auto* label = panel->findChild<QLabel*>("Text");
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Holds for short and long texts alike: what the label shows must not be cut off at its
        // edge.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <=
                label->contentsRect().width());
        if (fits) {
            QCOMPARE(label->text(), text);
            QCOMPARE(panel->toolTip(), QString());
        } else {
            QVERIFY(label->text().contains(QChar(0x2026)));
            QCOMPARE(panel->toolTip(), text);
        }
        // The panel gives back the text as it was set, not the shortened form in the label. Code
        // that compares a panel's text with its own message relies on this.
        QCOMPARE(frame.PanelText(1), text);
    }

    // A downloaded file's path loses its middle: what happened and the
    // file's name both show; the tooltip has it whole.
    void downloadPathLosesItsMiddle()
    {
        MDIForm1& frame = Start(kConfig);
        // Eight nested folders make the path far wider than the panel's 313 pixels, so it has to
        // be shortened.
        const QString path =
            "/home/user/ダウンロード/" + QString("深いフォルダー/").repeated(8) + "report-2026.zip";
        // As the download manager reports a finished file.
        const QString text = QStringLiteral("ダウンロードが完了しました: ") + path;
        frame.SetPanelText(1, text);
        auto* panel = frame.StatusBar1->findChild<QWidget*>("Panel1");
        auto* label = panel->findChild<QLabel*>("Text");
        const QString shown = label->text();
        // The "/h" at the end shows that the start of the path survives as well as the message
        // before it. An ellipsis right after the message would fail here.
        QVERIFY2(shown.startsWith(QStringLiteral("ダウンロードが完了しました: /h")),
                 qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("report-2026.zip")), qPrintable(shown));
        QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
        QCOMPARE(panel->toolTip(), text);
        QCOMPARE(frame.PanelText(1), text);
    }

    void imageListsAsSized()
    {
        MDIForm1& frame = Start(kConfig);
        const QList<QPixmap>& globes = frame.ImageList1();
        QCOMPARE(globes.size(), 7);
        // One more than the 256 pixels of a full 16 by 16 image, so the first frame passes however
        // many pixels it fills, and each later one needs strictly fewer than the one before.
        int previous = 16 * 16 + 1;
        for (const QPixmap& globe : globes) {
            QCOMPARE(globe.deviceIndependentSize(), QSizeF(16, 16));
            const int opaque = OpaquePixels(globe);
            QVERIFY(opaque > 0);
            QVERIFY2(opaque < previous, "each frame smaller than the one before");
            previous = opaque;
        }
        const QList<QIcon>& icons = frame.imlIcons();
        QCOMPARE(icons.size(), 16);
        for (int i = 0; i < icons.size(); ++i) {
            // Counting from 0, the icons at 10 and 11 are 16 pixels wide and high and the others
            // 17. Each holds exactly one size, so an added larger version would fail the
            // comparison as well.
            const int side = (i == 10 || i == 11) ? 16 : 17;
            QCOMPARE(icons[i].availableSizes(), QList<QSize>{QSize(side, side)});
        }
    }

    void frameLooksAsDesigned()
    {
        MDIForm1& frame = Start(kConfig);
        QCOMPARE(frame.windowTitle(), QString("Tavrolin"));
        QVERIFY(!frame.windowIcon().isNull());
        QCOMPARE(frame.mdiArea()->background(), frame.palette().brush(QPalette::Dark));
        QCOMPARE(frame.tbToolBar->objectName(), QString("tbToolBar"));
        // 435 twips come to 29 pixels.
        QCOMPARE(frame.tbToolBar->height(), Twips::ToPixels(435));
        QCOMPARE(frame.toolBarArea(frame.tbToolBar), Qt::TopToolBarArea);
    }

    // Screen readers read the bars by Japanese names, and no name or
    // description of the frame is left in English.
    void barsAndControlsHaveJapaneseNames()
    {
        MDIForm1& frame = Start(kConfig);
        // Opens a document window so that the walk below reaches its controls too, not only the
        // frame's bars.
        m_module->NewBrowserWindow();
        QAccessibleInterface* toolBar = QAccessible::queryAccessibleInterface(frame.tbToolBar);
        QCOMPARE(toolBar->role(), QAccessible::ToolBar);
        QCOMPARE(toolBar->text(QAccessible::Name), QString("ツールバー"));
        QAccessibleInterface* statusBar = QAccessible::queryAccessibleInterface(frame.StatusBar1);
        QCOMPARE(statusBar->role(), QAccessible::StatusBar);
        QCOMPARE(statusBar->text(QAccessible::Name), QString("ステータス バー"));

        // Matches a text of two or more characters made up of Latin letters and spaces alone.
        // Addresses, numbers and anything with Japanese in it do not match; the program's own name
        // does and is let through below.
        static const QRegularExpression english(QStringLiteral("^[A-Za-z][A-Za-z ]+$"));
        // Controls a screen reader lands on must say what they are, Qt's own
        // ones inside the bars too.
        static const QList<QAccessible::Role> controls{
            QAccessible::PushButton, QAccessible::CheckBox,     QAccessible::ButtonMenu,
            QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::Grip};
        // Collects every finding before failing, so one run names all the texts that need a
        // change.
        QStringList left;
        QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(&frame)};
        // Walks the accessibility tree level by level: an item is taken from the front and its
        // children are added at the back.
        while (!pending.isEmpty()) {
            QAccessibleInterface* item = pending.takeFirst();
            for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
                const QString text = item->text(kind);
                if (english.match(text).hasMatch() && text != QLatin1String("Tavrolin"))
                    left << text;
            }
            if (controls.contains(item->role()) && item->text(QAccessible::Name).isEmpty())
                left << QStringLiteral("unnamed %1 in %2")
                            .arg(int(item->role()))
                            .arg(item->parent() ? item->parent()->text(QAccessible::Name)
                                                : QString());
            for (int i = 0; i < item->childCount(); ++i)
                pending << item->child(i);
        }
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }

    void arrangesTheDocumentWindows()
    {
        // 12000 by 9000 twips are 800 by 600 pixels, which leaves room for two windows beside or
        // above each other.
        MDIForm1& frame = Start(kConfig + "Max Form=0\n[Status]\nForm Width=12000\n"
                                          "Form Height=9000\n");
        m_module->NewBrowserWindow();
        m_module->NewBrowserWindow();
        const QList<QMdiSubWindow*> windows = frame.mdiArea()->subWindowList();
        const QRect area = frame.mdiArea()->viewport()->rect();
        // 1 stacks the windows at full width. Their heights have to add up to the whole area, so
        // not one row of pixels may be lost when it is divided.
        frame.Arrange(1);
        QCOMPARE(windows[0]->width(), area.width());
        QCOMPARE(windows[1]->width(), area.width());
        QCOMPARE(windows[0]->height() + windows[1]->height(), area.height());
        QVERIFY(windows[0]->y() != windows[1]->y());
        // 2 does the same side by side: full height, with widths that add up to the area's.
        frame.Arrange(2);
        QCOMPARE(windows[0]->height(), area.height());
        QCOMPARE(windows[0]->width() + windows[1]->width(), area.width());
        QVERIFY(windows[0]->x() != windows[1]->x());
        windows[0]->showMinimized();
        // Puts the minimised window out of line first, so that Arrange(3) has to move it to the
        // bottom left corner for the checks to hold.
        windows[0]->move(40, 40);
        frame.Arrange(3);
        QCOMPARE(windows[0]->geometry().bottom(), area.bottom());
        QCOMPARE(windows[0]->x(), 0);
    }

private:
    // The store and the recorder are passed as plain pointers to members of this test, so a module
    // built from them must not outlive the current m_settings.
    Services MakeServices()
    {
        Services services;
        services.settings = &m_settings->Store();
        services.messages = &m_messages;
        services.webViews = m_views.factory();
        return services;
    }

    // Brings the program up on the given settings text. The file is written first, so that
    // start-up finds it. The reference stays valid until m_module is reset or replaced, in
    // cleanup() at the latest.
    MDIForm1& Start(const QByteArray& file)
    {
        m_settings->WriteFile(file);
        m_module = std::make_unique<Module1>(MakeServices());
        // QVERIFY works by returning from a void function, which this one is not, so a failed
        // start ends the whole run instead.
        if (!m_module->Main())
            qFatal("start-up stopped");
        MDIForm1& frame = *m_module->MainFrame;
        if (!frame.Show())
            qFatal("frame load stopped");
        return frame;
    }

    // Returns the menus in bar order. Comparing the result with another list compares pointers, so
    // the same menu objects are required, not just equal captions.
    static QList<QMenu*> MenuBarMenus(const MDIForm1& frame)
    {
        QList<QMenu*> menus;
        for (QAction* action : frame.menuBar()->actions())
            menus << action->menu();
        return menus;
    }

    std::unique_ptr<TemporarySettings> m_settings;
    RecordingMessageBoxes m_messages;
    FakeWebViews m_views;
    // Declared last and so destroyed first, before the objects its services point to.
    std::unique_ptr<Module1> m_module;
};

QTEST_MAIN(MDIForm1Test)
#include "tst_mdiform1.moc"
