/*
 * Drives `frmOptions` with mouse clicks and key presses and checks what ends up in two places: the
 * shared values in `Module1` and the text in the ini file. `init` calls `StartWith` to build a
 * store in a temporary directory and a module on top of it. A test then usually calls `SetState`
 * to give both the same starting values, works the dialog, and reads the file back through
 * `Stored`. Message boxes are recorded rather than shown. The tests of the shown-page button need
 * a frame window and take it from a `FrameFixture` with its own module.
 */
#include "app/browser/frmbrowser.h"
#include "app/options/frmoptions.h"
#include "app/platform/twips.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/options/checkvalue.h"
#include "core/platform/settings.h"
#include "core/platform/settingsstore.h"
#include "support/app/framefixture.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/warnings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
const QString kProgramDir = QStringLiteral("/opt/tavrolin");
// Derived from the same directory that `StartWith` passes to the module, so the standard-page
// button must produce this very text.
const QString kHomePage = ProductHomePage(kProgramDir);

// The widgets that Tab visits, from `start` round to it.
QList<QWidget*> TabSequence(QWidget* start)
{
    // The focus chain is a ring that also holds widgets Tab skips, such as the group box or
    // labels. The start is taken without a check, and the walk ends when it comes round to it
    // again.
    QList<QWidget*> sequence{start};
    for (QWidget* w = start->nextInFocusChain(); w != start; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            sequence << w;
    }
    return sequence;
}

// At its designed place and height, wide enough for its whole caption.
void ComparePlaced(QCheckBox* box, const QRect& designed)
{
    QCOMPARE(box->pos(), designed.topLeft());
    QCOMPARE(box->height(), designed.height());
    // Font metrics differ between machines, so the width is the designed one or the size hint,
    // whichever is larger. A fixed number would fail where the caption needs more room.
    QCOMPARE(box->width(), std::max(designed.width(), box->sizeHint().width()));
}

// Takes the designed numbers in twips, so the tests can quote the design directly. Positions are
// relative to the parent widget.
QRect Designed(double left, double top, double width, double height)
{
    return Twips::ToPixels(left, top, width, height);
}
} // namespace

class FrmOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_dir = std::make_unique<QTemporaryDir>();
        StartWith(m_dir->filePath(QStringLiteral("TAVROLIN.ini")));
    }
    void cleanup()
    {
        // The module goes before the store because its services hold a raw pointer to the store.
        m_module.reset();
        m_store.reset();
    }

    void checkValues_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<Qt::CheckState>("state");
        QTest::addColumn<int>("savedAs");
        QTest::newRow("clear") << 0 << Qt::Unchecked << 0;
        QTest::newRow("ticked") << 1 << Qt::Checked << 1;
        QTest::newRow("grayed") << 2 << Qt::PartiallyChecked << 2;
        // Values outside 0 to 2 do not survive a round trip: 5 is shown as clear, and saving that
        // state gives 0.
        QTest::newRow("out of range shows clear") << 5 << Qt::Unchecked << 0;
        QTest::newRow("true of old shows clear") << -1 << Qt::Unchecked << 0;
    }
    void checkValues()
    {
        QFETCH(int, value);
        QFETCH(Qt::CheckState, state);
        QFETCH(int, savedAs);
        // Only the first direction starts from the raw value. The second starts from the expected
        // state, so the row for -1 checks -1 to Unchecked and then Unchecked to 0.
        QCOMPARE(CheckStateForValue(static_cast<qint16>(value)), state);
        QCOMPARE(ValueForCheckState(state), savedAs);
    }

    void showsTheDesignedDialog()
    {
        frmOptions dialog(*m_module);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("ｵﾌﾟｼｮﾝ"));
        QCOMPARE(dialog.size(), QSize(Twips::ToPixels(6150), Twips::ToPixels(3075)));
        // Equal minimum and maximum sizes are what make the dialog impossible to resize.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);

        QCOMPARE(dialog.Frame1->title(), QStringLiteral("スタートページの設定"));
        QCOMPARE(dialog.Frame1->geometry(), Designed(120, 120, 5895, 1215));
        QCOMPARE(dialog.Text1->parentWidget(), dialog.Frame1);
        // Measured from the corner of Frame1, not of the dialog, which is why the parent is
        // checked as well.
        QCOMPARE(dialog.Text1->geometry(), Designed(120, 240, 5655, 270));
        QCOMPARE(dialog.Command2->parentWidget(), dialog.Frame1);
        QCOMPARE(dialog.Command2->text(), QStringLiteral("標準のページ"));
        QCOMPARE(dialog.Command2->geometry(), Designed(3000, 720, 1335, 375));
        QCOMPARE(dialog.Command1->parentWidget(), dialog.Frame1);
        QCOMPARE(dialog.Command1->text(), QStringLiteral("表示のページ"));
        QCOMPARE(dialog.Command1->geometry(), Designed(4440, 720, 1335, 375));
        QCOMPARE(dialog.Check1[0]->text(), QStringLiteral("起動時にフォームを最大表示する"));
        ComparePlaced(dialog.Check1[0], Designed(240, 1560, 2895, 255));
        QCOMPARE(dialog.Check1[1]->text(), QStringLiteral("起動時にスタートページを表示する"));
        ComparePlaced(dialog.Check1[1], Designed(240, 1920, 3015, 255));
        QCOMPARE(dialog.cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.cmdOK->geometry(), Designed(2460, 2520, 1095, 375));
        QCOMPARE(dialog.cmdCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        QCOMPARE(dialog.cmdCancel->geometry(), Designed(3660, 2520, 1095, 375));
        QCOMPARE(dialog.cmdApply->text(), QStringLiteral("更新"));
        QCOMPARE(dialog.cmdApply->geometry(), Designed(4860, 2520, 1095, 375));

        // The dialog has not been shown, so this is the widget that will receive the focus once it
        // is.
        QCOMPARE(dialog.focusWidget(), dialog.cmdOK);
        // The tab order starts at the buttons and differs from the order on screen, where the text
        // field comes first.
        const QList<QWidget*> order{dialog.cmdOK,     dialog.cmdCancel, dialog.cmdApply,
                                    dialog.Command1,  dialog.Command2,  dialog.Text1,
                                    dialog.Check1[0], dialog.Check1[1]};
        QCOMPARE(TabSequence(dialog.cmdOK), order);
    }

    void showsTheSharedState_data()
    {
        QTest::addColumn<QString>("startPage");
        QTest::addColumn<int>("maxForm");
        QTest::addColumn<int>("openPage");
        QTest::addColumn<Qt::CheckState>("maxState");
        QTest::addColumn<Qt::CheckState>("openState");
        QTest::newRow("ticked, clear")
            << "http://a.example/" << 1 << 0 << Qt::Checked << Qt::Unchecked;
        // An empty start page must be shown as empty, without the home page being filled in for
        // it.
        QTest::newRow("clear, ticked") << "" << 0 << 1 << Qt::Unchecked << Qt::Checked;
        QTest::newRow("grayed") << "x" << 2 << 2 << Qt::PartiallyChecked << Qt::PartiallyChecked;
    }
    void showsTheSharedState()
    {
        QFETCH(QString, startPage);
        QFETCH(int, maxForm);
        QFETCH(int, openPage);
        QFETCH(Qt::CheckState, maxState);
        QFETCH(Qt::CheckState, openState);
        // Set in the module only, not in the store: the dialog must take its values from the
        // shared state rather than read the file again.
        m_module->StartPage = startPage;
        m_module->MaxForm = static_cast<qint16>(maxForm);
        m_module->OpenPage = static_cast<qint16>(openPage);

        frmOptions dialog(*m_module);
        QCOMPARE(dialog.Text1->text(), startPage);
        QCOMPARE(dialog.Check1[0]->checkState(), maxState);
        QCOMPARE(dialog.Check1[1]->checkState(), openState);
    }

    void cancelledEditsDoNotSurvive()
    {
        // Store and module start out equal, so a later difference can only come from the dialog.
        SetState(QStringLiteral("http://saved.example/"), 0, 0);
        {
            frmOptions dialog(*m_module);
            dialog.show();
            dialog.Text1->setText(QStringLiteral("http://typed.example/"));
            QTest::mouseClick(dialog.Check1[0], Qt::LeftButton);
            QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.isVisible());
        }
        // A second dialog is built from the module, so it would show the typed text if Cancel had
        // let the edits reach the shared state.
        frmOptions again(*m_module);
        QCOMPARE(again.Text1->text(), QStringLiteral("http://saved.example/"));
        QCOMPARE(again.Check1[0]->checkState(), Qt::Unchecked);
        QCOMPARE(Stored(QStringLiteral("Start Page")), QStringLiteral("http://saved.example/"));
    }

    void okStoresTheOptions()
    {
        SetState(QStringLiteral("http://old.example/"), 0, 1);
        frmOptions dialog(*m_module);
        dialog.show();
        dialog.Text1->setText(QStringLiteral("  http://new.example/ "));
        // The two boxes are clicked in opposite directions: Max Form goes from 0 to 1 and Open
        // Page from 1 to 0. A dialog that mixed them up would store the wrong pair.
        QTest::mouseClick(dialog.Check1[0], Qt::LeftButton);
        QTest::mouseClick(dialog.Check1[1], Qt::LeftButton);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // The spaces at both ends are kept, in the file as well as in the module.
        QCOMPARE(Stored(QStringLiteral("Start Page")), QStringLiteral("  http://new.example/ "));
        QCOMPARE(Stored(QStringLiteral("Max Form")), QStringLiteral("1"));
        QCOMPARE(Stored(QStringLiteral("Open Page")), QStringLiteral("0"));
        QCOMPARE(m_module->StartPage, QStringLiteral("  http://new.example/ "));
        QCOMPARE(m_module->MaxForm, qint16(1));
        QCOMPARE(m_module->OpenPage, qint16(0));
        QVERIFY(m_messages.messages.isEmpty());
    }

    void applyThenCancelKeepsWhatWasApplied()
    {
        SetState(QStringLiteral("http://old.example/"), 0, 0);
        frmOptions dialog(*m_module);
        dialog.show();
        dialog.Text1->setText(QStringLiteral("http://applied.example/"));
        QTest::mouseClick(dialog.Check1[1], Qt::LeftButton);
        QTest::mouseClick(dialog.cmdApply, Qt::LeftButton);
        // Apply saves as OK does but leaves the dialog open for further edits.
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_module->StartPage, QStringLiteral("http://applied.example/"));
        QCOMPARE(m_module->OpenPage, qint16(1));

        dialog.Text1->setText(QStringLiteral("http://unsaved.example/"));
        QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        // Cancel drops only what was typed after Apply; it does not restore the state from before
        // the dialog opened.
        QCOMPARE(Stored(QStringLiteral("Start Page")), QStringLiteral("http://applied.example/"));
        QCOMPARE(Stored(QStringLiteral("Open Page")), QStringLiteral("1"));
        QCOMPARE(m_module->StartPage, QStringLiteral("http://applied.example/"));
        QCOMPARE(m_module->OpenPage, qint16(1));
    }

    void standardPageThenCancelKeepsTheStore()
    {
        SetState(QStringLiteral("http://mine.example/"), 0, 0);
        frmOptions dialog(*m_module);
        dialog.show();
        QTest::mouseClick(dialog.Command2, Qt::LeftButton);
        // The button only fills the text field. Nothing is saved until OK or Apply, as the checks
        // after the close show.
        QCOMPARE(dialog.Text1->text(), kHomePage);
        dialog.close(); // the close box
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Stored(QStringLiteral("Start Page")), QStringLiteral("http://mine.example/"));
        QCOMPARE(m_module->StartPage, QStringLiteral("http://mine.example/"));
    }

    void emptyStartPageIsStoredEmpty()
    {
        SetState(QStringLiteral("http://mine.example/"), 1, 0);
        frmOptions dialog(*m_module);
        dialog.show();
        dialog.Text1->clear();
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        // QCOMPARE treats a null and an empty QString as equal, so this says nothing about which
        // of the two the module holds.
        QCOMPARE(m_module->StartPage, QString());
        // Present and empty: not the read default "0".
        QCOMPARE(Stored(QStringLiteral("Start Page")), QString());
    }

    // A start page longer than Qt's usual 32,767 characters is kept whole:
    // pasted, stored, read back and shown again.
    void longStartPageRoundTrip()
    {
        SetState(QStringLiteral("http://old.example/"), 0, 0);
        // The text is 100,021 characters long: 21 for the address part and 100,000 times x.
        const QString page = QStringLiteral("http://long.example/?") + QString(100000, u'x');
        {
            frmOptions dialog(*m_module);
            dialog.show();
            dialog.Text1->selectAll();
            QApplication::clipboard()->setText(page);
            // Pasting goes through the line edit's own input path, where a maximum length would
            // cut the text. Comparing before OK shows whether a loss happened in the field or in
            // the store.
            QTest::keyClick(dialog.Text1, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(dialog.Text1->text(), page);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        }
        QCOMPARE(Stored(QStringLiteral("Start Page")), page);
        QCOMPARE(m_module->StartPage, page);
        frmOptions again(*m_module);
        // Loads the values once more into the same dialog, so the long text must also survive a
        // repeated load.
        again.Form_Load();
        QCOMPARE(again.Text1->text(), page);
    }

    // The start page is stored as typed: pasting keeps "javascript:".
    void pastedStartPageKeepsItsText()
    {
        frmOptions dialog(*m_module);
        dialog.show();
        dialog.Text1->clear();
        QApplication::clipboard()->setText(QStringLiteral("javascript:void(0)"));
        QTest::keyClick(dialog.Text1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dialog.Text1->text(), QStringLiteral("javascript:void(0)"));
    }

    void grayedIsKeptUnlessClicked()
    {
        SetState(QStringLiteral("x"), 2, 2);
        frmOptions dialog(*m_module);
        dialog.show();
        // The first click on a grayed box ticks it.
        QTest::mouseClick(dialog.Check1[1], Qt::LeftButton);
        QCOMPARE(dialog.Check1[1]->checkState(), Qt::Checked);
        QTest::mouseClick(dialog.Check1[1], Qt::LeftButton);
        QCOMPARE(dialog.Check1[1]->checkState(), Qt::Unchecked);
        // From clear the box goes straight to ticked. A Qt check box left in tristate mode would
        // turn gray here, since its cycle is clear, gray, ticked.
        QTest::mouseClick(dialog.Check1[1], Qt::LeftButton);
        QCOMPARE(dialog.Check1[1]->checkState(), Qt::Checked);
        // The keyboard must follow the same two-state cycle as the mouse.
        QTest::keyClick(dialog.Check1[1], Qt::Key_Space);
        QCOMPARE(dialog.Check1[1]->checkState(), Qt::Unchecked);

        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        // Check1[0] was never clicked, so its 2 is written back as 2 and not flattened to 0 or 1.
        QCOMPARE(Stored(QStringLiteral("Max Form")), QStringLiteral("2"));
        QCOMPARE(m_module->MaxForm, qint16(2));
        QCOMPARE(Stored(QStringLiteral("Open Page")), QStringLiteral("0"));
        QCOMPARE(m_module->OpenPage, qint16(0));
    }

    void storeFailureIsReported()
    {
        // A store file under a plain file cannot be written, even by root.
        const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
        // The file takes the place where the store would need a directory, so creating the ini
        // file beneath it fails whatever the permissions are.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Replaces the store and module that `init` made, and empties the recorded messages, so
        // the counts below start at zero.
        StartWith(blocker + QStringLiteral("/TAVROLIN.ini"));
        // The writes to the store cannot succeed here; the call matters for the values it sets in
        // the module.
        SetState(QStringLiteral("http://old.example/"), 0, 0);

        frmOptions dialog(*m_module);
        dialog.show();
        dialog.Text1->setText(QStringLiteral("http://new.example/"));
        QTest::mouseClick(dialog.cmdApply, Qt::LeftButton);
        QCOMPARE(m_messages.messages.size(), 1);
        QCOMPARE(m_messages.messages.first().title, QStringLiteral("Tavrolin"));
        // The message names the location of the store, so the user can tell which file could not
        // be written.
        QVERIFY(m_messages.messages.first().text.contains(m_store->Location()));
        QCOMPARE(m_messages.messages.first().parent.data(), &dialog);

        // OK does not pretend to have saved: the dialog stays open.
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        // One message from Apply and a second from OK: each failed attempt is reported anew.
        QCOMPARE(m_messages.messages.size(), 2);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.Text1->text(), QStringLiteral("http://new.example/"));
    }

    void shownPageTakesTheActiveAddressBox()
    {
        FrameFixture fixture;
        MDIForm1& frame = fixture.frame();
        frmBrowser* form = fixture.Open(QString());
        // The button reads the address box of the active document window, so the test first makes
        // sure that this form is the active one.
        QCOMPARE(frame.ActiveForm(), form);
        // Typed, never loaded.
        form->cboAddress->setEditText(QStringLiteral("http://typed.example/"));

        bool sawDialog = false;
        // `ShowModal` does not return until the dialog is closed, so the clicks are queued
        // beforehand and run inside the dialog's own event loop.
        QTimer::singleShot(0, this, [this, &sawDialog, &frame] {
            auto* dialog = qobject_cast<frmOptions*>(QApplication::activeModalWidget());
            // Recorded before anything can return early, so the check after `ShowModal` fails if
            // no dialog was up or if it did not belong to the frame.
            sawDialog = dialog && dialog->parentWidget() == &frame;
            if (!dialog)
                return;
            // As on a desktop, the dialog takes the activation from the frame.
            dialog->activateWindow();
            // A failed QVERIFY in this lambda leaves only the lambda, not the test. The clicks
            // come after it, once the dialog is active.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTest::mouseClick(dialog->Command1, Qt::LeftButton);
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        });
        frmOptions::ShowModal(fixture.module());
        QVERIFY(sawDialog);
        // The address was only typed, so the button takes the text of the box and not the address
        // of a loaded page.
        QCOMPARE(fixture.module().StartPage, QStringLiteral("http://typed.example/"));
    }

    void shownPageWithoutADocumentWindowDoesNothing()
    {
        FrameFixture fixture;
        fixture.module().StartPage = QStringLiteral("http://mine.example/");
        // First case: there is a frame, but no document window is open in it.
        frmOptions withFrame(fixture.module(), &fixture.frame());
        QTest::mouseClick(withFrame.Command1, Qt::LeftButton);
        QCOMPARE(withFrame.Text1->text(), QStringLiteral("http://mine.example/"));

        SetState(QStringLiteral("http://mine.example/"), 0, 0);
        // Second case: the module has no frame at all, so the button must cope without one.
        frmOptions withoutFrame(*m_module);
        QTest::mouseClick(withoutFrame.Command1, Qt::LeftButton);
        QCOMPARE(withoutFrame.Text1->text(), QStringLiteral("http://mine.example/"));
    }

private:
    void StartWith(const QString& iniFile)
    {
        // The old module must go before its store is replaced, because it was given a raw pointer
        // to that store. The message recorder is overwritten in place, so its address stays the
        // same.
        m_module.reset();
        m_messages = RecordingMessageBoxes();
        m_store = std::make_unique<QSettingsStore>(iniFile);
        Services services;
        services.settings = m_store.get();
        services.messages = &m_messages;
        services.applicationDir = kProgramDir;
        m_module = std::make_unique<Module1>(services);
    }
    // Writes the three options to the file and to the module alike, as if the program had loaded
    // them at start. Changing only one side would make a test of Cancel or OK compare against a
    // state that never arises in a run.
    void SetState(const QString& startPage, qint16 maxForm, qint16 openPage)
    {
        m_store->SaveSetting(QStringLiteral("Config"), QStringLiteral("Start Page"), startPage);
        m_store->SaveSetting(QStringLiteral("Config"), QStringLiteral("Max Form"),
                             QString::number(maxForm));
        m_store->SaveSetting(QStringLiteral("Config"), QStringLiteral("Open Page"),
                             QString::number(openPage));
        // Without this, `Stored` might open the file before the values are in it.
        m_store->Flush();
        m_module->StartPage = startPage;
        m_module->MaxForm = maxForm;
        m_module->OpenPage = openPage;
    }
    // What a fresh reader of the file sees.
    QString Stored(const QString& key) const
    {
        // A separate store object reads the file, so values still pending in `m_store` do not
        // count as saved. A missing key gives `<absent>`, which differs from a key that is present
        // but empty.
        QSettingsStore reader(m_store->Location());
        return reader.GetSetting(QStringLiteral("Config"), key, QStringLiteral("<absent>"));
    }

    // Members are destroyed from the last to the first: the module, then the store and messages it
    // points to, then the directory with the file.
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingMessageBoxes m_messages;
    std::unique_ptr<QSettingsStore> m_store;
    std::unique_ptr<Module1> m_module;
};

QTEST_MAIN(FrmOptionsTest)
#include "tst_frmoptions.moc"
