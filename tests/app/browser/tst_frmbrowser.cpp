/*
 * Drives browser document windows inside a frame whose web views are fakes that record what they
 * are asked to do. A test opens a window with open(), gets its fake through view(), then raises
 * engine events or sends keys and compares navigations, list entries, panel texts, pictures or
 * messages. A new fixture is built before each test and data row and destroyed after it, and
 * several tests count on that, for example on the busy frame starting at 0. The user's
 * configuration and data folders are redirected once, before the first fixture exists.
 */
#include "app/browser/documentmenus.h"
#include "app/browser/frmbrowser.h"
#include "app/browser/pagecommands.h"
#include "app/platform/twips.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/browser/addressrules.h"
#include "core/browser/browserlayout.h"
#include "core/browser/downloadname.h"
#include "support/app/framefixture.h"
#include "support/app/recordingmessageboxes.h"
#include "support/app/whenmodal.h"
#include "support/core/warnings.h"

#include <memory>
#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class FrmBrowserTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // On Linux Qt derives its configuration and data folders from these variables, so they
        // have to be set before a fixture can read or write settings. Both point into m_home,
        // which is removed along with the test object.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    }

    void init()
    {
        // Comes before the fixture, so the check is in place while the frame is being built.
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>();
        // A fixed size gives the document windows the same room in each test.
        m_fixture->frame().resize(1000, 800);
    }

    // QtTest calls this after a failed test too, so windows and timers of one test do not run on
    // into the next.
    void cleanup() { m_fixture.reset(); }

    void loadNavigatesToTheHandedOverAddress()
    {
        frmBrowser* w = open(QStringLiteral("Start.Test"));
        // The capitals and the missing scheme show that the address reaches the view exactly as
        // handed over.
        QCOMPARE(view(w)->navigations, QStringList{QStringLiteral("Start.Test")});
        QCOMPARE(w->cboAddress->currentText(), QStringLiteral("Start.Test"));
        QCOMPARE(entries(w), QStringList{QStringLiteral("Start.Test")});
        // Loading starts the timer by itself; no engine event has been raised here.
        QVERIFY(w->timTimer->isActive());
        // NextWindowUrl is read, never cleared.
        QCOMPARE(m_fixture->module().NextWindowUrl, QStringLiteral("Start.Test"));
    }

    // What the user types into a new window replaces the address it opened
    // at, also once that page has loaded; after a click into the box it no
    // longer does.
    void newWindowWaitsForAnAddress()
    {
        // Keyboard focus goes to widgets of the active window only, so the focus checks below need
        // the frame active first.
        m_fixture->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        // An earlier window makes sure the focus moves to the box of the newest one.
        open(QStringLiteral("http://a.test/"));
        frmBrowser* w = open(QStringLiteral("http://b.test/abc"));
        QLineEdit* edit = w->cboAddress->lineEdit();
        QTRY_VERIFY(w->cboAddress->hasFocus());
        QCOMPARE(edit->selectedText(), QStringLiteral("http://b.test/abc"));
        // Selected from the end back: the box shows the start, the host.
        QCOMPARE(edit->cursorPosition(), 0);
        // The page finishes while the whole address is still selected, so the box has to select
        // the text again after the update.
        view(w)->CompleteNavigation(QStringLiteral("http://b.test/abc"), QStringLiteral("B"));
        QCOMPARE(edit->selectedText(), QStringLiteral("http://b.test/abc"));
        QCOMPARE(edit->cursorPosition(), 0);
        // Keys replace a selection. Were it lost, "c.test" would be added to the old address and
        // not stand alone.
        QTest::keyClicks(edit, QStringLiteral("c.test"));
        QCOMPARE(w->cboAddress->currentText(), QStringLiteral("c.test"));

        // Dropping the selection stands in for the user's click; the next completed navigation
        // must then leave the text unselected.
        edit->deselect();
        view(w)->CompleteNavigation(QStringLiteral("http://d.test/"), QStringLiteral("D"));
        QVERIFY(edit->selectedText().isEmpty());
    }

    void tabbingIntoTheBoxShowsItsStart()
    {
        m_fixture->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        // The 314 characters do not fit into the box, so a cursor at the end would scroll the host
        // out of view.
        const QString address = QStringLiteral("http://a.test/") + QString(300, u'x');
        frmBrowser* w = open(address);
        QLineEdit* edit = w->cboAddress->lineEdit();
        QTRY_VERIFY(edit->hasFocus());
        // Setting the focus on a widget that already has it sends no focus event, so it is taken
        // away first.
        edit->clearFocus();
        edit->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(edit->cursorPosition(), 0);
        QCOMPARE(edit->selectedText(), address);
    }

    void emptyStartPageLeavesEveryWindowBlank()
    {
        // With no start page even an address handed over is ignored: the view gets no call, the
        // list stays empty and the timer never starts.
        m_fixture->module().StartPage.clear();
        frmBrowser* w = open(QStringLiteral("http://favourite.test/"));
        QVERIFY(w->isVisible());
        QVERIFY(view(w)->calls.isEmpty());
        QCOMPARE(w->cboAddress->count(), 0);
        QCOMPARE(w->cboAddress->currentText(), QString());
        QVERIFY(!w->timTimer->isActive());
    }

    void twoWindowsWithoutANewAddressOpenTheSameOne()
    {
        frmBrowser* first = open(QStringLiteral("http://a.test/"));
        // Nothing sets NextWindowUrl in between, so the second window reads the address the first
        // one left there.
        m_fixture->module().NewBrowserWindow();
        QCOMPARE(m_fixture->views.made.size(), 2);
        QCOMPARE(m_fixture->views.made.at(1)->navigations,
                 QStringList{QStringLiteral("http://a.test/")});
        QCOMPARE(view(first)->navigations, QStringList{QStringLiteral("http://a.test/")});
    }

    void designedControlsAndAccessKey()
    {
        using namespace BrowserGeometry;
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        QCOMPARE(w->lblAddress->text(), QStringLiteral("ｱﾄﾞﾚｽ(&A):"));
        QCOMPARE(w->lblAddress->buddy(), w->cboAddress);
        QCOMPARE(w->lblAddress->geometry(),
                 Twips::ToPixels(kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight));
        QCOMPARE(w->cboAddress->pos(), QPoint(Twips::ToPixels(kBoxLeft), 0));
        QCOMPARE(w->cboAddress->height(), Twips::ToPixels(kBoxHeight));
        // The strip spans the window's real width, while its height and the box position come from
        // the designed sizes.
        QCOMPARE(w->picAddress->geometry(), QRect(0, 0, w->width(), Twips::ToPixels(kStripHeight)));
        QCOMPARE(w->brwWebBrowser->widget()->pos(), QPoint(0, Twips::ToPixels(kViewTop)));
        QCOMPARE(w->timTimer->interval(), 100);
        QVERIFY(w->cboAddress->isEditable());
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w->cboAddress);
        QVERIFY(box);
        QCOMPARE(box->role(), QAccessible::ComboBox);
        // Screen readers name the box by its label through this relation.
        const auto labels = box->relations(QAccessible::Label);
        // Exactly one label relation, so the name is not announced twice.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.at(0).first->object(), w->lblAddress);
        // The text field is what has the focus, so it is named too.
        QAccessibleInterface* field =
            QAccessible::queryAccessibleInterface(w->cboAddress->lineEdit());
        QVERIFY(field);
        // The field's name is written out in full-width kana without the access key, unlike the
        // half-width label text.
        QCOMPARE(field->text(QAccessible::Name), QStringLiteral("アドレス"));

        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        w->brwWebBrowser->widget()->setFocusPolicy(Qt::StrongFocus);
        // The focus has to be on the page first; with the box already focused, Alt+A would prove
        // nothing.
        w->brwWebBrowser->widget()->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(w->cboAddress->hasFocus());
    }

    // The engine hides the drawing widget that has the focus and the focus
    // goes on to its new one; a press of Alt+A before the frame has put the
    // focus back on the page stays in the box.
    void addressKeyDuringADrawingSwapKeepsTheBox()
    {
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        m_fixture->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        QWidget* page = w->brwWebBrowser->widget();
        auto* before = new QWidget(page);
        auto* after = new QWidget(page);
        for (QWidget* drawing : {before, after}) {
            drawing->setFocusPolicy(Qt::StrongFocus);
            drawing->show();
        }
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        // Hiding the focused widget makes Qt move the focus on at once, which the next check
        // confirms before any event runs.
        before->hide();
        QCOMPARE(QApplication::focusWidget(), after);
        // Sent without running the event loop, so a refocus queued by the frame is still pending
        // when the box gets the focus.
        QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
        QVERIFY(w->cboAddress->hasFocus());
        // Lets that queued work run; it must notice that the focus has moved to the box and leave
        // it there.
        QCoreApplication::processEvents();
        QVERIFY(w->cboAddress->hasFocus());
    }

    void completedNavigationUpdatesCaptionListAndPanels()
    {
        frmBrowser* w = open(QStringLiteral("http://a.test"));
        FakeWebView* v = view(w);
        QSignalSpy panels(w, &frmBrowser::PanelTextChanged);

        // The first address stays as it was handed over next to the form
        // the engine reports.
        v->CompleteNavigation(QStringLiteral("http://a.test/"), QStringLiteral("Page A"));
        // The reported form differs by its final slash, so it goes in front as an entry of its own
        // and the handed-over form moves down.
        QCOMPARE(entries(w), (QStringList{"http://a.test/", "http://a.test"}));
        QCOMPARE(w->windowTitle(), QStringLiteral("Page A"));
        QCOMPARE(qobject_cast<QMdiSubWindow*>(w->parentWidget())->windowTitle(),
                 QStringLiteral("Page A"));
        QCOMPARE(w->cboAddress->currentText(), QStringLiteral("http://a.test/"));
        QCOMPARE(w->cboAddress->currentIndex(), 0);
        // A completed navigation empties both text panels, the status text in 1 and the progress
        // in 2.
        QCOMPARE(panels, (QList<QVariantList>{{1, QString()}, {2, QString()}}));

        v->CompleteNavigation(QStringLiteral("http://b.test/"), QStringLiteral("Page B"));
        // Entries are compared with case, so "A.test" joins "a.test" in the list and does not
        // replace it.
        v->CompleteNavigation(QStringLiteral("http://A.test/"), QStringLiteral("Upper"));
        // An address already listed moves to the front and is not added twice, so the list holds
        // four entries after four navigations.
        v->CompleteNavigation(QStringLiteral("http://a.test/"), QStringLiteral("Page A"));
        QCOMPARE(entries(w), (QStringList{"http://a.test/", "http://A.test/", "http://b.test/",
                                          "http://a.test"}));
        QCOMPARE(w->windowTitle(), QStringLiteral("Page A"));
        // Selecting entry 0 after each navigation started none.
        QCOMPARE(v->navigations, QStringList{QStringLiteral("http://a.test")});
        // The flag must be down again after an update, as code that asks it would otherwise take a
        // user's choice for a list change.
        QVERIFY(!w->AddressListUpdating());

        // The newest entry again (a reload) over typed text: the list stays,
        // the box shows the address again.
        w->cboAddress->setEditText(QStringLiteral("typed"));
        v->CompleteNavigation(QStringLiteral("http://a.test/"), QStringLiteral("Page A"));
        QCOMPARE(entries(w), (QStringList{"http://a.test/", "http://A.test/", "http://b.test/",
                                          "http://a.test"}));
        QCOMPARE(w->cboAddress->currentText(), QStringLiteral("http://a.test/"));
        QCOMPARE(w->cboAddress->currentIndex(), 0);
    }

    void arrowKeysNavigateEntryByEntry()
    {
        frmBrowser* w = threeEntries();
        FakeWebView* v = view(w);
        // Drops the navigation from opening the window, so that the comparisons hold just what the
        // keys caused.
        v->navigations.clear();
        // The list reads c, b, a with c selected. Down goes to b, Down again to a, and Up back to
        // b, with one navigation for each key.
        QTest::keyClick(w->cboAddress, Qt::Key_Down);
        QCOMPARE(v->navigations, QStringList{QStringLiteral("http://b.test/")});
        QTest::keyClick(w->cboAddress, Qt::Key_Down);
        QCOMPARE(v->navigations, (QStringList{"http://b.test/", "http://a.test/"}));
        QTest::keyClick(w->cboAddress, Qt::Key_Up);
        QCOMPARE(v->navigations,
                 (QStringList{"http://b.test/", "http://a.test/", "http://b.test/"}));
        // The fake does not report these navigations as completed, so the list keeps its three
        // entries in the same order.
        QCOMPARE(w->cboAddress->count(), 3);
    }

    void pickingAnEntryWithTheMouseNavigates()
    {
        frmBrowser* w = threeEntries();
        FakeWebView* v = view(w);
        v->navigations.clear();
        w->cboAddress->showPopup();
        QAbstractItemView* list = w->cboAddress->view();
        // The popup may open with an effect, and row positions are dependable only once it is
        // visible.
        QTRY_VERIFY(list->isVisible());
        // Row 2 is the oldest entry, a, and is not the selected one, so the click is a real
        // change.
        const QRect row = list->visualRect(list->model()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_COMPARE(v->navigations, QStringList{QStringLiteral("http://a.test/")});
        QCOMPARE(w->cboAddress->currentText(), QStringLiteral("http://a.test/"));
    }

    void enterNavigatesToTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("toLineEdit");
        QTest::newRow("empty box") << QString() << false;
        QTest::newRow("empty box, line edit") << QString() << true;
        QTest::newRow("new text, blanks kept") << QStringLiteral(" new.test ") << true;
        QTest::newRow("entry in other case") << QStringLiteral("HTTP://B.TEST/") << true;
        QTest::newRow("existing entry") << QStringLiteral("http://a.test/") << false;
    }
    void enterNavigatesToTheTextAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, toLineEdit);
        frmBrowser* w = threeEntries();
        FakeWebView* v = view(w);
        v->navigations.clear();
        // An editable QComboBox adds the typed text to its list on Enter by default; the copy
        // shows that this does not happen here.
        const QStringList before = entries(w);
        w->cboAddress->setEditText(typed);
        // Enter may arrive at the box or at the line edit inside it. Either way must give exactly
        // one navigation.
        QWidget* target = toLineEdit ? static_cast<QWidget*>(w->cboAddress->lineEdit())
                                     : static_cast<QWidget*>(w->cboAddress);
        QTest::keyClick(target, Qt::Key_Return);
        // For the empty rows this expects one navigation to an empty address, which is not the
        // same as none.
        QCOMPARE(v->navigations, QStringList{typed});
        QCOMPARE(entries(w), before);
        QCOMPARE(w->cboAddress->currentText(), typed);
    }

    // A shortcut file opens the address it names, as the favourites dialog
    // does, whether handed in, typed or dropped; a folder or a shortcut with
    // no address opens nothing and says why on the status bar.
    void localFileThatIsNoPage_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("navigated");
        QTest::addColumn<QString>("status");
        const QString link = QStringLiteral("http://shortcut.test/a?b");
        // Three ways in times six kinds of name make 18 rows. "%1" stands for the temporary
        // folder, which is not known until the test runs.
        for (const QString way : {"window", "box", "drop"}) {
            const QByteArray row = way.toUtf8() + ": ";
            QTest::newRow(row + "shortcut") << way << "Link.url" << link << QString();
            QTest::newRow(row + "shortcut by file: address")
                << way << "file:Link.url" << link << QString();
            QTest::newRow(row + "shortcut, capitals") << way << "LINK.URL" << link << QString();
            QTest::newRow(row + "shortcut without address")
                << way << "Empty.url" << QString() << "「Empty.url」にはアドレスがありません";
            QTest::newRow(row + "folder")
                << way << "Folder" << QString() << "「%1/Folder」はフォルダーのため開けません";
            QTest::newRow(row + "page") << way << "Page.htm"
                                        << "%1/Page.htm" << QString();
        }
    }
    void localFileThatIsNoPage()
    {
        QFETCH(QString, way);
        QFETCH(QString, name);
        QFETCH(QString, navigated);
        QFETCH(QString, status);
        QTemporaryDir folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkdir(QStringLiteral("Folder")));
        // The two shortcuts differ in line endings as well as in the case of their names, so CRLF
        // and LF are both read. The empty one has the section but no URL line.
        const QList<QPair<QString, QByteArray>> files{
            {"Link.url", "[InternetShortcut]\r\nURL=http://shortcut.test/a?b\r\n"},
            {"LINK.URL", "[InternetShortcut]\nURL=http://shortcut.test/a?b\n"},
            {"Empty.url", "[InternetShortcut]\r\n"},
            {"Page.htm", "<title>Page</title>"}};
        for (const auto& [file, bytes] : files) {
            QFile out(dir.filePath(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QString address = dir.filePath(name);
        // "file:" in a row's name is a mark for the test: "file:Link.url" loses its five
        // characters, and the full path becomes a file URL.
        if (name.startsWith(QLatin1String("file:")))
            address = QUrl::fromLocalFile(dir.filePath(name.mid(5))).toString();
        navigated.replace(QLatin1String("%1"), folder.path());
        status.replace(QLatin1String("%1"), folder.path());

        // In the "window" rows the address is the one the window opens at. The others start on an
        // ordinary page, whose navigation is cleared before the address is typed or dropped.
        frmBrowser* w =
            open(way == QLatin1String("window") ? address : QStringLiteral("http://a.test/"));
        FakeWebView* v = view(w);
        if (way != QLatin1String("window")) {
            v->navigations.clear();
            if (way == QLatin1String("box")) {
                w->cboAddress->setEditText(address);
                QTest::keyClick(w->cboAddress->lineEdit(), Qt::Key_Return);
            } else {
                emit v->Dropped({address});
            }
        }
        // A page is opened by the plain path as given, a shortcut by the address inside it, and an
        // empty expectation means the view was not navigated at all.
        QCOMPARE(v->navigations, navigated.isEmpty() ? QStringList() : QStringList{navigated});
        QCOMPARE(m_fixture->frame().PanelText(1), status);
    }

    // A print that fails says so in Japanese once the user has printed from
    // the preview; the preview's own paints report nothing.
    void failedPrintIsReported_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("print");
        // The page's own reason, which takes the place of the file's.
        QTest::addColumn<QString>("problem");
        QTest::newRow("failed") << false << true << QString();
        QTest::newRow("failed, the page says why") << false << true << QStringLiteral("PDF なし");
        QTest::newRow("printed") << true << true << QString();
        QTest::newRow("failed preview, closed") << false << false << QString();
    }
    void failedPrintIsReported()
    {
        QFETCH(bool, printed);
        QFETCH(bool, print);
        QFETCH(QString, problem);
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        FakeWebView* v = view(w);
        // The fake returns this result for a print, along with the problem text set next.
        v->printResult = printed;
        v->printProblem = problem;
        QTemporaryDir target;
        const QString file = target.filePath(QStringLiteral("page.pdf"));
        bool previewSeen = false;
        bool printSeen = false;
        // The dialogs block the code that opens them, so the handler has to be set up before the
        // action is triggered.
        WhenModal<QPrintPreviewDialog>(
            [&](QPrintPreviewDialog& preview) {
                // Waits until the preview has had the view print once, so a failing paint has
                // taken place before the dialog is closed or used.
                QTRY_VERIFY(v->calls.contains(QStringLiteral("Print")));
                if (!print)
                    return preview.reject();
                // Set up before the preview's print action is triggered, for the same reason: that
                // call returns only after the print dialog closes.
                WhenModal<QPrintDialog>(
                    [&](QPrintDialog& dialog) {
                        // Printing to a file, as without a printer.
                        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
                        // The lookup relies on the object name of the output file field inside
                        // Qt's own print dialog.
                        QVERIFY(name);
                        name->setText(file);
                        dialog.accept();
                    },
                    &printSeen);
                // The action is found by its caption, translated the way Qt does it, so the search
                // also works with a translation loaded.
                const QString caption = QCoreApplication::translate("QPrintPreviewDialog", "Print");
                for (QAction* action : preview.findChildren<QAction*>()) {
                    if (action->text() == caption)
                        return action->trigger();
                }
            },
            &previewSeen);
        w->findChild<QAction*>(QStringLiteral("PAGE_PRINT"))->trigger();
        // Without these two flags a dialog that never opened would let the rest of the test pass.
        QVERIFY(previewSeen);
        QCOMPARE(printSeen, print);
        // No message is expected after a good print, nor after a failed preview that was closed
        // without printing.
        if (printed || !print) {
            QCOMPARE(m_fixture->messages.messages.size(), 0);
            return;
        }
        // The preview prints through the view as well, so just the last target is the file the
        // user chose.
        QCOMPARE(v->printedTo.last(), file);
        QCOMPARE(m_fixture->messages.messages.size(), 1);
        const RecordingMessageBoxes::Message& message = m_fixture->messages.messages.first();
        QCOMPARE(message.icon, MessageBoxes::Icon::Critical);
        // The message belongs to the document window and not to the frame.
        QCOMPARE(message.parent.data(), w);
        // A reason given by the page replaces the whole text, so the file is not mentioned then.
        if (!problem.isEmpty()) {
            QCOMPARE(message.text, problem);
            return;
        }
        // Compares the beginning only, which leaves room for a further reason after the file name.
        QVERIFY2(message.text.startsWith(
                     QStringLiteral("PDF ファイル「%1」を書き込めませんでした").arg(file)),
                 qPrintable(message.text));
    }

    // Save as PDF offers the page's title as the file name and prints to
    // the file chosen; Cancel prints nothing.
    void saveAsPdf_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("saved") << "/tmp/out/a.pdf" << true;
        QTest::newRow("failed") << "/tmp/out/a.pdf" << false;
        QTest::newRow("cancelled") << QString() << true;
    }
    void saveAsPdf()
    {
        QFETCH(QString, answer);
        QFETCH(bool, printed);
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        FakeWebView* v = view(w);
        v->setTitle(QStringLiteral("A/B: title"));
        v->printResult = printed;
        // The recorded save dialog gives this answer; an empty one is Cancel.
        m_fixture->saves.answer = answer;
        w->findChild<PageCommands*>()->Action(QStringLiteral("PAGE_SAVE_PDF"))->trigger();
        QCOMPARE(m_fixture->saves.offered.size(), 1);
        // The title holds a slash and a colon. If the slash stayed in the offer, fileName() would
        // cut off "A/" and the comparison would fail.
        QCOMPARE(QFileInfo(m_fixture->saves.offered.first()).fileName(),
                 DownloadName::Safe(QStringLiteral("A/B: title.pdf")));
        QCOMPARE(v->printedTo, answer.isEmpty() ? QStringList() : QStringList{answer});
        // Only the "failed" row has both a chosen file and a print that did not work, so only
        // there is one message expected.
        QCOMPARE(m_fixture->messages.messages.size(), !answer.isEmpty() && !printed ? 1 : 0);
        // The status bar names the file after a success and stays empty after a failure or Cancel.
        QCOMPARE(m_fixture->frame().PanelText(1),
                 !answer.isEmpty() && printed
                     ? QStringLiteral("PDF ファイルに保存しました: %1").arg(answer)
                     : QString());
    }

    void otherKeysReachTheBox()
    {
        frmBrowser* w = open(QString());
        QTest::keyClicks(w->cboAddress->lineEdit(), QStringLiteral("ab"));
        QCOMPARE(w->cboAddress->currentText(), QStringLiteral("ab"));
        // The one empty navigation comes from opening the window without an address; typing adds
        // none.
        QCOMPARE(view(w)->navigations, QStringList{QString()});
    }

    void pasteIntoTheAddressBox_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("refused");
        const QString huge(AddressRules::kMaxLength, u'a');
        QTest::newRow("address") << QString() << "http://a.test/"
                                 << "http://a.test/" << false;
        QTest::newRow("script dropped") << QString() << "javascript:alert(1)"
                                        << "alert(1)" << false;
        // The prefix is taken off in any case and as often as it repeats, along with the blank
        // before it. The blank in front of "alert(1)" stays.
        QTest::newRow("script in any case, repeated")
            << QString() << " JavaScript:javascript: alert(1)"
            << " alert(1)" << false;
        // The clipboard text is stripped before it goes in, so the prefix goes even where it would
        // land behind other text.
        QTest::newRow("script after typed text") << "x"
                                                 << "javascript:alert(1)"
                                                 << "xalert(1)" << false;
        QTest::newRow("100,000 characters kept whole")
            << QString() << QStringLiteral("http://a.test/?") + QString(100000, u'q')
            << QStringLiteral("http://a.test/?") + QString(100000, u'q') << false;
        QTest::newRow("up to the limit") << QString() << huge << huge << false;
        // A text beyond the limit is refused whole and not cut, so the box keeps what it had.
        QTest::newRow("beyond the limit refused")
            << "http://a.test/" << huge << "http://a.test/" << true;
    }
    // Ctrl+V, the Edit menu's paste and the box's own menu all paste alike.
    void pasteIntoTheAddressBox()
    {
        QFETCH(QString, before);
        QFETCH(QString, clipboard);
        QFETCH(QString, after);
        QFETCH(bool, refused);
        frmBrowser* w = open(QString());
        QLineEdit* edit = w->cboAddress->lineEdit();
        QApplication::clipboard()->setText(clipboard);
        m_fixture->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        for (const char* way : {"keys", "menu", "context"}) {
            // Setting the text also puts the cursor at its end, which is why "x" is followed by
            // the pasted part. Text and panel are reset so that one way's result cannot pass for
            // the next one's.
            w->cboAddress->setEditText(before);
            m_fixture->frame().SetPanelText(1, QString());
            if (qstrcmp(way, "keys") == 0) {
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            } else if (qstrcmp(way, "menu") == 0) {
                // The line edit hands its focus to the combo box, so the Edit menu's command meets
                // the box, not the line edit, as the focus widget.
                w->cboAddress->setFocus();
                QCOMPARE(QApplication::focusWidget(), w->cboAddress);
                w->Commands()->Edit_Paste_Click();
            } else {
                // The event goes straight to the line edit, as from the keyboard's menu key, so no
                // pointer position is involved.
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                        edit->mapToGlobal(QPoint(5, 5)));
                QApplication::sendEvent(edit, &event);
                auto* menu = edit->findChild<QMenu*>();
                QVERIFY(menu);
                // Qt gives its standard paste action this object name, so the search does not
                // depend on the caption's language.
                auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
                QVERIFY(paste);
                paste->trigger();
                menu->close();
                // The menu is deleted some time after it closes; waiting keeps it from being found
                // again or outliving this step.
                QTRY_VERIFY(!edit->findChild<QMenu*>());
            }
            // A plain comparison names the way that failed and does not print a text of 100,000
            // characters or more.
            QVERIFY2(w->cboAddress->currentText() == after, way);
            QCOMPARE(m_fixture->frame().PanelText(1).startsWith(
                         QStringLiteral("ｱﾄﾞﾚｽが正しくありません: ")),
                     refused);
        }
        // Pasting navigates nowhere.
        QCOMPARE(view(w)->navigations, QStringList{QString()});
    }

    void typedScriptStaysPossible()
    {
        frmBrowser* w = open(QString());
        // The prefix is dropped on paste only. Typed key by key it stays, and Enter passes it on
        // unchanged.
        QTest::keyClicks(w->cboAddress->lineEdit(), QStringLiteral("javascript:void(0)"));
        QTest::keyClick(w->cboAddress->lineEdit(), Qt::Key_Return);
        QCOMPARE(view(w)->navigations,
                 (QStringList{QString(), QStringLiteral("javascript:void(0)")}));
    }

    void newWindowRequestOpensADocumentWindow_data()
    {
        QTest::addColumn<bool>("fromFrame");
        QTest::newRow("page") << false;
        QTest::newRow("frame") << true;
    }
    void newWindowRequestOpensADocumentWindow()
    {
        QFETCH(bool, fromFrame);
        frmBrowser* first = open(QStringLiteral("http://a.test/"));
        FakeWebView* v = view(first);
        v->CompleteNavigation(QStringLiteral("http://a.test/"), QStringLiteral("Page A"));
        // The query and the fragment have to survive the way into the new window.
        const QString target = QStringLiteral("http://a.test/popup?x=1#top");
        const bool processed =
            fromFrame ? v->RequestFrameNewWindow(target) : v->RequestNewWindow(target);
        // The view is told that its request has been dealt with, for a frame's request as for the
        // page's own.
        QVERIFY(processed);
        // The target travels through NextWindowUrl, the same value a window opened from the menu
        // would read.
        QCOMPARE(m_fixture->module().NextWindowUrl, target);
        QCOMPARE(m_fixture->views.made.size(), 2);
        QCOMPARE(m_fixture->views.made.at(1)->navigations, QStringList{target});
        QCOMPARE(m_fixture->frame().mdiArea()->subWindowList().size(), 2);
        // The requesting window keeps its page, caption and list.
        QCOMPARE(v->navigations, QStringList{QStringLiteral("http://a.test/")});
        QCOMPARE(entries(first), QStringList{QStringLiteral("http://a.test/")});
        QCOMPARE(first->windowTitle(), QStringLiteral("Page A"));
    }

    void statusTextAndProgressGoToPanelsOneAndTwo()
    {
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        FakeWebView* v = view(w);
        QSignalSpy panels(w, &frmBrowser::PanelTextChanged);
        emit v->StatusTextChange(QStringLiteral(" http://a.test/link "));
        // With a maximum of 0 the value 45 still gives two blocks, so the bar cannot come from
        // dividing by the maximum. A value of -1 empties the panel.
        emit v->ProgressChange(45, 0);
        emit v->ProgressChange(-1, 100);
        QCOMPARE(panels, (QList<QVariantList>{{1, QStringLiteral(" http://a.test/link ")},
                                              {2, QStringLiteral("■■")},
                                              {2, QString()}}));
        // The title changes without an event of its own; the finished download makes the window
        // read it.
        v->setTitle(QStringLiteral("Done"));
        emit v->DownloadComplete();
        QCOMPARE(w->windowTitle(), QStringLiteral("Done"));
    }

    // The frame shows what any of its windows writes, by number into its
    // busy globe pictures.
    void backgroundWindowWritesThePanelsToo()
    {
        frmBrowser* first = open(QStringLiteral("http://a.test/"));
        frmBrowser* second = open(QStringLiteral("http://b.test/"));
        // The second window is in front, so what follows comes from one in the background.
        QCOMPARE(m_fixture->frame().ActiveForm(), second);
        emit view(first)->StatusTextChange(QStringLiteral("from the back"));
        QCOMPARE(m_fixture->frame().PanelText(1), QStringLiteral("from the back"));
        view(first)->setBusy(true);
        // Three ticks take the frame from 0 to 3. Pictures are numbered from 1 and the list from
        // 0, so picture 3 is at index 2.
        for (int i = 0; i < 3; ++i)
            first->timTimer_Timer();
        QCOMPARE(m_fixture->frame().PanelPicture(2).cacheKey(),
                 m_fixture->frame().ImageList1().at(2).cacheKey());
        // The idle tick goes back to picture 1, which is index 0.
        view(first)->setBusy(false);
        first->timTimer_Timer();
        QCOMPARE(m_fixture->frame().PanelPicture(2).cacheKey(),
                 m_fixture->frame().ImageList1().at(0).cacheKey());
    }

    void busyCycleIsSharedByAllWindows()
    {
        frmBrowser* first = open(QStringLiteral("http://a.test/"));
        frmBrowser* second = open(QStringLiteral("http://b.test/"));
        view(first)->setBusy(true);
        view(second)->setBusy(true);
        QList<qint16> frames;
        // The timers' own ticks need the event loop, which this loop does not run, so the direct
        // calls are the ones counted.
        for (int i = 0; i < 4; ++i) {
            first->timTimer_Timer();
            frames.append(m_fixture->module().BusyFrame);
            second->timTimer_Timer();
            frames.append(m_fixture->module().BusyFrame);
        }
        // The windows take turns on one counter: eight ticks give 1 to 7, then it starts again at
        // 1 and never returns to 0.
        QCOMPARE(frames, (QList<qint16>{1, 2, 3, 4, 5, 6, 7, 1}));
        QVERIFY(first->timTimer->isActive());

        // An idle tick stops only that window's timer and keeps the frame.
        view(first)->setBusy(false);
        first->timTimer_Timer();
        QVERIFY(!first->timTimer->isActive());
        QVERIFY(second->timTimer->isActive());
        QCOMPARE(m_fixture->module().BusyFrame, qint16(1));
        // The other window carries on from the kept frame, 1 to 2.
        second->timTimer_Timer();
        QCOMPARE(m_fixture->module().BusyFrame, qint16(2));
    }

    void busyTicksShowTheGlobePictures()
    {
        QCOMPARE(m_fixture->frame().ImageList1().size(), 7);
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        QSignalSpy pictures(w, &frmBrowser::PanelPictureChanged);
        view(w)->setBusy(true);
        for (int i = 0; i < 3; ++i)
            w->timTimer_Timer();
        QCOMPARE(m_fixture->module().BusyFrame, qint16(3));
        view(w)->setBusy(false);
        w->timTimer_Timer();
        // Three busy ticks send pictures 1, 2 and 3 to panel 2. The idle tick sends picture 1
        // again, though the shared frame stays at 3.
        QCOMPARE(pictures, (QList<QVariantList>{{2, 1}, {2, 2}, {2, 3}, {2, 1}}));
        QCOMPARE(m_fixture->module().BusyFrame, qint16(3));
    }

    void firstIdleTickStopsEvenBeforeAnyAnimation()
    {
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        // The view is not busy, so the first real tick stops the timer and leaves the frame at 0.
        QTRY_VERIFY(!w->timTimer->isActive());
        QCOMPARE(m_fixture->module().BusyFrame, qint16(0));
    }

    void timerTurnsTheGlobeWhileBusy()
    {
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        view(w)->setBusy(true);
        // Here the real timer does the ticking, every 100 ms. Two frames prove that it repeats and
        // did not fire just once.
        QTRY_VERIFY(m_fixture->module().BusyFrame >= 2);
        view(w)->setBusy(false);
        QTRY_VERIFY(!w->timTimer->isActive());
    }

    void navigationEventsStartTheTimer_data()
    {
        QTest::addColumn<int>("event");
        QTest::newRow("BeforeNavigate") << 0;
        QTest::newRow("FrameBeforeNavigate") << 1;
        QTest::newRow("DownloadBegin") << 2;
    }
    void navigationEventsStartTheTimer()
    {
        QFETCH(int, event);
        // A blank window keeps its timer stopped, so the event raised below is what starts it.
        m_fixture->module().StartPage.clear();
        frmBrowser* w = open(QString());
        FakeWebView* v = view(w);
        QVERIFY(!w->timTimer->isActive());
        if (event == 0)
            emit v->BeforeNavigate(QStringLiteral("http://a.test/"));
        else if (event == 1)
            emit v->FrameBeforeNavigate(QStringLiteral("http://a.test/f"));
        else
            emit v->DownloadBegin();
        QVERIFY(w->timTimer->isActive());
    }

    void layoutWidths_data()
    {
        // The box takes the width less 845, the view the width less 25 and the height less 400.
        // The designed 7290 by 5475 thus gives 6445, 7265 and 5075.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("box");
        QTest::addColumn<double>("viewWidth");
        QTest::addColumn<double>("viewHeight");
        // -1 stands for "not applied".
        QTest::newRow("designed") << 7290.0 << 5475.0 << 6445.0 << 7265.0 << 5075.0;
        // A result of exactly 0 is still applied: 845 - 845 for the box and 400 - 400 for the
        // view's height.
        QTest::newRow("845 wide") << 845.0 << 400.0 << 0.0 << 820.0 << 0.0;
        // One unit less and both fall below 0, so they are not applied, while the view's width,
        // 844 - 25 = 819, still is.
        QTest::newRow("844 wide, 399 high") << 844.0 << 399.0 << -1.0 << 819.0 << -1.0;
        // At 20 wide even the view's width would be negative, so no size is applied.
        QTest::newRow("20 wide") << 20.0 << 0.0 << -1.0 << -1.0 << -1.0;
    }
    void layoutWidths()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, box);
        QFETCH(double, viewWidth);
        QFETCH(double, viewHeight);
        const BrowserLayout layout = BrowserLayout::ForClientArea(width, height);
        // Sizes that are not to be applied come back as empty optionals, which value_or turns into
        // the rows' -1.
        QCOMPARE(layout.addressWidth.value_or(-1), box);
        QCOMPARE(layout.viewWidth.value_or(-1), viewWidth);
        QCOMPARE(layout.viewHeight.value_or(-1), viewHeight);
    }

    void narrowWindowKeepsTheLastSizes()
    {
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        sub->resize(sub->size() + QSize(100, 100));
        QTRY_VERIFY(w->width() > 100);
        // Goes through twips as the layout does, so that both round alike; subtracting in pixels
        // could differ by one.
        const double widthTwips = Twips::FromPixels(w->width());
        QCOMPARE(w->cboAddress->width(), Twips::ToPixels(widthTwips - 845));
        QCOMPARE(w->brwWebBrowser->widget()->width(), Twips::ToPixels(widthTwips - 25));
        QCOMPARE(w->brwWebBrowser->widget()->height(),
                 Twips::ToPixels(Twips::FromPixels(w->height()) - 400));

        const int boxWidth = w->cboAddress->width();
        const int viewHeight = w->brwWebBrowser->widget()->height();
        // The minimum is lifted, or the window would not go down to the small size set next.
        w->setMinimumSize(0, 0);
        // 600 is below 845 and 300 below 400, so box width and view height keep their last values.
        // The view's width still follows, as 600 - 25 is positive.
        w->resize(Twips::ToPixels(600), Twips::ToPixels(300));
        QCOMPARE(w->cboAddress->width(), boxWidth);
        // Taken from the window's actual width, which is whole pixels and need not convert back to
        // exactly 600.
        QCOMPARE(w->brwWebBrowser->widget()->width(),
                 Twips::ToPixels(Twips::FromPixels(w->width()) - 25));
        QCOMPARE(w->brwWebBrowser->widget()->height(), viewHeight);
        QCOMPARE(w->picAddress->width(), w->width());
    }

    void minimisingChangesNoControlSize()
    {
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        const QSize box = w->cboAddress->size();
        const QSize web = w->brwWebBrowser->widget()->size();
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->showMinimized();
        // Lets pending resize events arrive before the sizes are compared.
        QCoreApplication::processEvents();
        QCOMPARE(w->cboAddress->size(), box);
        QCOMPARE(w->brwWebBrowser->widget()->size(), web);
    }

private:
    frmBrowser* open(const QString& address) { return m_fixture->Open(address); }

    // Gives the fake behind a window, through which a test raises engine events and reads the
    // recorded calls.
    static FakeWebView* view(frmBrowser* w) { return FrameFixture::View(w); }

    // The list from top to bottom, newest entry first; the text in the edit field is not part of
    // it.
    static QStringList entries(const frmBrowser* w)
    {
        QStringList list;
        for (int i = 0; i < w->cboAddress->count(); ++i)
            list.append(w->cboAddress->itemText(i));
        return list;
    }

    // A window whose list reads c, b, a, with entry 0 selected.
    frmBrowser* threeEntries()
    {
        frmBrowser* w = open(QStringLiteral("http://a.test/"));
        FakeWebView* v = view(w);
        // Reports the same address the window was opened at, so it adds no second entry and the
        // list ends with three.
        v->CompleteNavigation(QStringLiteral("http://a.test/"), QStringLiteral("A"));
        v->CompleteNavigation(QStringLiteral("http://b.test/"), QStringLiteral("B"));
        v->CompleteNavigation(QStringLiteral("http://c.test/"), QStringLiteral("C"));
        return w;
    }

    // Declared before the fixture and so destroyed after it: the folder still exists while the
    // frame closes.
    QTemporaryDir m_home;
    // Null outside init() and cleanup(), so open() works only within a test.
    std::unique_ptr<FrameFixture> m_fixture;
};

QTEST_MAIN(FrmBrowserTest)
#include "tst_frmbrowser.moc"
