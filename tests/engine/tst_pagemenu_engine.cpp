// The page's right-click menu on the real engine, opened by a right-click
// as the user opens it, in a frame with real document windows.
#include "app/browser/findbar.h"
#include "app/browser/frmbrowser.h"
#include "app/platform/japaneseinterface.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/enginewebview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace {

// The picture is drawn and encoded in memory, so the test needs no image file beside it. Its 40 by
// 40 pixels match the size the page gives the image.
QByteArray Png()
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// Each test starts from one maximised document window showing /page, opens the menu through
// OpenMenu and picks an entry through Choose. The entries are found by object name and not by
// caption, so only the test that lists the captions depends on their wording. Results are read
// where the user would meet them: other windows, the clipboard, the status bar, the saved file or
// the page itself.
class EnginePageMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        // Each element stands for one kind of place that has its own menu, and the tests find it
        // by its id. The words in the first paragraph are looked for again in the saved PDF.
        m_server.Route("/page", [](const HttpServer::Request&) {
            return HttpServer::Response::Html(
                "<html><head><title>Page</title></head><body style='font-size:20px'>"
                "<p id='text'>plain words</p>"
                "<p><a id='link' href='/target'>a link</a></p>"
                "<p><img id='image' src='/image.png' width='40' height='40'></p>"
                "<p><input id='field' size='6' value='field words'></p></body></html>");
        });
        m_server.Route("/target", [](const HttpServer::Request&) {
            return HttpServer::Response::Html("<title>Target</title>target");
        });
        // The response is put together by hand because the body is a picture, and the content type
        // has to say so.
        m_server.Route("/image.png", [](const HttpServer::Request&) {
            HttpServer::Response response;
            response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("image/png")));
            response.body = Png();
            return response;
        });
    }

    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>(EngineWebViews(m_profile));
        // The start page is a blank one, so a window that is not told where to go does not load
        // anything from outside the test.
        m_fixture->module().StartPage = QStringLiteral("about:blank");
        m_fixture->frame().resize(1024, 768);
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        // The address has to be handed over before the window is made, as NewBrowserWindow takes
        // no argument. The value stays in the module afterwards, and the private window test
        // relies on that.
        m_fixture->module().NextWindowUrl = m_server.url(QStringLiteral("/page")).toString();
        m_fixture->module().NewBrowserWindow();
        m_form = m_fixture->Forms().last();
        // The form's parent is its MDI subwindow. Maximising it gives the page the whole work
        // area, so the elements to be clicked are in view.
        m_form->parentWidget()->showMaximized();
        QTRY_COMPARE_WITH_TIMEOUT(m_form->windowTitle(), QString("Page"), kEngineTimeout);
        QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
    }

    void cleanup()
    {
        // Some tests end with the menu still open, even when they pass. It is closed before the
        // windows it belongs to are destroyed.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        m_fixture.reset();
    }

    void entriesForThePlaceClicked_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QStringList>("captions");
        // The list gives the entries in their order on the menu, without separators. A tab divides
        // the caption from the key shown beside it, as in Qt's own action texts.
        QTest::newRow("page") << "#text"
                              << QStringList{"戻る(&B)",
                                             "進む(&F)",
                                             "再読み込み(&R)",
                                             "このページでブロックしたリクエスト: 0 件",
                                             "このサイトでは広告ブロックを無効にする(&K)",
                                             "プライベートウィンドウ(&V)\tCtrl+Shift+N",
                                             "閉じたウィンドウを開き直す(&T)\tCtrl+Shift+T",
                                             "ダウンロード一覧(&J)\tCtrl+J",
                                             "すべて選択(&A)",
                                             "ページ内を検索(&N)...\tCtrl+F",
                                             "印刷(&P)...\tCtrl+P",
                                             "PDFとして保存(&E)...",
                                             "お気に入りに追加(&D)...\tCtrl+D",
                                             "拡大(&I)\tCtrl++",
                                             "縮小(&O)\tCtrl+-",
                                             "元の大きさ(&Z)\tCtrl+0",
                                             "履歴(&H)...\tCtrl+H",
                                             "Tavrolin の設定(&G)...\tCtrl+,",
                                             "ページのソースを表示(&S)"};
        QTest::newRow("link") << "#link"
                              << QStringList{"新しいウィンドウでリンクを開く(&W)",
                                             "プライベートウィンドウで開く(&I)",
                                             "リンクのアドレスをコピー(&L)",
                                             "名前を付けてリンク先を保存(&K)..."};
        QTest::newRow("image") << "#image"
                               << QStringList{"画像をコピー(&Y)", "画像のアドレスをコピー(&O)",
                                              "名前を付けて画像を保存(&V)..."};
        QTest::newRow("field") << "#field"
                               << QStringList{"元に戻す(&U)", "やり直し(&E)", "切り取り(&T)",
                                              "コピー(&C)",   "貼り付け(&P)", "すべて選択(&A)"};
    }
    void entriesForThePlaceClicked()
    {
        QFETCH(QString, selector);
        QFETCH(QStringList, captions);
        QMenu* menu = OpenMenu(selector);
        QVERIFY(menu);
        QStringList shown;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                shown << action->text();
        }
        // Comparing the whole lists checks the order too, and fails on an entry that is missing or
        // one too many.
        QCOMPARE(shown, captions);
        QCOMPARE(menu->accessibleName(), QString("ページのメニュー"));
        // A new page: nothing to go back or forward to.
        if (selector == "#text") {
            QVERIFY(!Action(menu, "PageBack")->isEnabled());
            QVERIFY(Action(menu, "PageReload")->isEnabled());
        }
    }

    // The window's tools, from the menu as from their keys.
    void toolsReachTheWindow_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("findBar");
        QTest::addColumn<double>("zoom");
        // Every row states both outcomes, so an entry that also does the work of another is
        // caught: find has to leave the zoom at 1.0, and zooming must not show the find bar.
        QTest::newRow("find") << "PageFind" << true << 1.0;
        QTest::newRow("zoom in") << "PageZoomIn" << false << 1.1;
        QTest::newRow("zoom out") << "PageZoomOut" << false << 0.9;
    }
    void toolsReachTheWindow()
    {
        QFETCH(QString, entry);
        QFETCH(bool, findBar);
        QFETCH(double, zoom);
        QMenu* menu = OpenMenu("#text");
        QVERIFY(menu);
        Choose(menu, entry);
        QTRY_COMPARE(m_form->findBar->isVisible(), findBar);
        QTRY_COMPARE(m_form->brwWebBrowser->ZoomFactor(), zoom);
    }

    // The page is written as a PDF file that keeps its text, where the save
    // dialog says; a file that cannot be written is reported.
    void savesThePageAsPdf_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::newRow("written") << true;
        QTest::newRow("folder missing") << false;
    }
    void savesThePageAsPdf()
    {
        QFETCH(bool, writable);
        QTemporaryDir folder;
        // The folder named "missing" is never created, so writing there fails while the temporary
        // folder around it is fine.
        const QString path = folder.filePath(writable ? QStringLiteral("保存したページ.pdf")
                                                      : QStringLiteral("missing/page.pdf"));
        // The answer has to be in place before the entry is chosen, because the save question is
        // asked as a result of it.
        m_fixture->saves.answer = path;
        QMenu* menu = OpenMenu("#text");
        QVERIFY(menu);
        Choose(menu, "PageSavePdf");
        QTRY_COMPARE(m_fixture->saves.offered.size(), 1);
        // The name offered comes from the page's title, so the title "Page" gives Page.pdf.
        QCOMPARE(QFileInfo(m_fixture->saves.offered.first()).fileName(), QString("Page.pdf"));
        if (!writable) {
            QTRY_COMPARE_WITH_TIMEOUT(m_fixture->messages.messages.size(), 1, kEngineTimeout);
            QVERIFY(m_fixture->messages.messages.first().text.startsWith(
                QStringLiteral("PDF ファイル「%1」を書き込めませんでした").arg(path)));
            // A failed save must not leave an empty or partial file behind.
            QVERIFY(!QFile::exists(path));
            return;
        }
        // The PDF is written in the background, and this message is the sign that it is complete.
        // Reading the file any earlier could find it missing or cut short.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->frame().PanelText(1),
                                  QStringLiteral("PDF ファイルに保存しました: %1").arg(path),
                                  kEngineTimeout);
        QVERIFY(m_fixture->messages.messages.isEmpty());
        const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The missing tool fails the test instead of skipping it, so the check of the text cannot
        // drop out unnoticed.
        QVERIFY2(!reader.isEmpty(), "pdftotext (poppler-utils) is not installed");
        QProcess text;
        // The dash makes pdftotext write to its standard output instead of to a file. Finding the
        // words there shows that the page was saved as text and not as a picture of it.
        text.start(reader, {path, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(kEngineTimeout));
        QCOMPARE(text.exitCode(), 0);
        const QString written = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(written.contains(QStringLiteral("plain words")), qPrintable(written));
    }

    // The keyboard opens it too, as the help page says.
    void keyboardOpensTheMenu_data()
    {
        // The key and its modifiers travel through the table as plain integers and are turned back
        // into Qt's types where the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    }
    void keyboardOpensTheMenu()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QWebEngineView* view = View()->view();
        QVERIFY(WaitUntilPageTakesInput(view));
        // Key events have to go to the inner widget that takes the view's input. The view itself
        // is used only when it has no such widget.
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The key goes to the page first, and the menu comes up only when the engine reports back,
        // hence the wait. The name is checked so that another popup does not pass for the menu.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() &&
                                     QApplication::activePopupWidget()->objectName() == "PageMenu",
                                 kEngineTimeout);
    }

    void linkOpensInANewDocumentWindow()
    {
        QMenu* menu = OpenMenu("#link");
        QVERIFY(menu);
        Choose(menu, "LinkNewWindow");
        const QString target = m_server.url(QStringLiteral("/target")).toString();
        // The address and the number of windows are compared at once, since the window is opened
        // while the entry is being handled. Only the loading of the page needs a wait.
        QCOMPARE(m_fixture->module().NextWindowUrl, target);
        QCOMPARE(m_fixture->Forms().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().last()->windowTitle(), QString("Target"),
                                  kEngineTimeout);
        // The window the link was in has to stay on its page.
        QCOMPARE(m_form->brwWebBrowser->LocationURL(), m_server.url("/page").toString());
    }

    // A private window at the link, whose address is not handed on (the
    // fixture's private windows share the test's one profile).
    void linkOpensInAPrivateWindow()
    {
        // This is still the address of /page that init handed over. It is noted before the menu is
        // used so that the last line can show it was left alone.
        const QString handedOver = m_fixture->module().NextWindowUrl;
        QMenu* menu = OpenMenu("#link");
        QVERIFY(menu);
        Choose(menu, "LinkPrivateWindow");
        QCOMPARE(m_fixture->Forms().size(), 2);
        frmBrowser* opened = m_fixture->Forms().last();
        QVERIFY(opened->IsPrivate());
        // The caption carries the private mark after the page's title, so the wait checks the
        // loaded page and the kind of window together.
        QTRY_COMPARE_WITH_TIMEOUT(opened->windowTitle(), QString("Target (プライベート)"),
                                  kEngineTimeout);
        QCOMPARE(m_fixture->module().NextWindowUrl, handedOver);
    }

    void copiesAddresses_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("path");
        QTest::newRow("link") << "#link"
                              << "LinkCopyAddress"
                              << "/target";
        QTest::newRow("image") << "#image"
                               << "ImageCopyAddress"
                               << "/image.png";
    }
    void copiesAddresses()
    {
        QFETCH(QString, selector);
        QFETCH(QString, entry);
        QFETCH(QString, path);
        // An empty clipboard at the start means that text left by the row before, or by another
        // program, cannot satisfy the check.
        QApplication::clipboard()->clear();
        QMenu* menu = OpenMenu(selector);
        QVERIFY(menu);
        Choose(menu, entry);
        QTRY_COMPARE(QApplication::clipboard()->text(), m_server.url(path).toString());
    }

    void savesThroughTheEngine_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("path");
        QTest::newRow("link") << "#link"
                              << "LinkSave"
                              << "/target";
        QTest::newRow("image") << "#image"
                               << "ImageSave"
                               << "/image.png";
    }
    void savesThroughTheEngine()
    {
        QFETCH(QString, selector);
        QFETCH(QString, entry);
        QFETCH(QString, path);
        QUrl requested;
        // The profile is shared by all tests and the lambda writes to a local variable, so the
        // connection must not outlive this function. The test object is its context and lives on,
        // which is why it is cut by hand at the end.
        auto connection = connect(m_profile.profile(), &QWebEngineProfile::downloadRequested, this,
                                  [&requested](QWebEngineDownloadRequest* download) {
                                      // The address is all the test needs. It is noted first, and
                                      // then the download is cancelled so that no transfer goes
                                      // on.
                                      requested = download->url();
                                      download->cancel();
                                  });
        QMenu* menu = OpenMenu(selector);
        QVERIFY(menu);
        Choose(menu, entry);
        QTRY_COMPARE_WITH_TIMEOUT(requested, m_server.url(path), kEngineTimeout);
        disconnect(connection);
    }

    // One chain of edits in which each step prepares the next: select all gives Cut something to
    // work on, Cut empties the field, and Paste fills it again. Choosing an entry closes the menu,
    // so it is opened anew for each step and the earlier pointer is not used again.
    void editsTheField()
    {
        QMenu* menu = OpenMenu("#field");
        QVERIFY(menu);
        // Nothing is selected in the field yet, so there is nothing to cut.
        QVERIFY(!Action(menu, "EditCut")->isEnabled());
        Choose(menu, "EditSelectAll");
        // The script reads back the part of the value between the two ends of the selection, which
        // is the whole value once everything is selected.
        const QString selected =
            QStringLiteral("(f => f.value.substring(f.selectionStart, f.selectionEnd))"
                           "(document.getElementById('field'))");
        QTRY_COMPARE(EvaluateJs(Page(), selected).toString(), QString("field words"));
        // With the clipboard emptied, the words found there afterwards can only have come from the
        // cut.
        QApplication::clipboard()->clear();
        menu = OpenMenu("#field");
        QVERIFY(menu);
        QVERIFY(Action(menu, "EditCut")->isEnabled());
        Choose(menu, "EditCut");
        QTRY_COMPARE(QApplication::clipboard()->text(), QString("field words"));
        QTRY_COMPARE(EvaluateJs(Page(), "document.getElementById('field').value").toString(),
                     QString());
        // The text differs from the one just cut, so the check can tell a paste from an undone
        // cut.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        menu = OpenMenu("#field");
        QVERIFY(menu);
        Choose(menu, "EditPaste");
        QTRY_COMPARE(EvaluateJs(Page(), "document.getElementById('field').value").toString(),
                     QString("pasted"));
    }

private:
    EngineWebView* View() const { return EngineViewOf(m_form); }
    QWebEnginePage* Page() const { return View()->page(); }
    // Looks the entry up by its object name. A name that is not there gives a warning and a null
    // pointer, so the log says which entry was meant.
    static QAction* Action(QMenu* menu, const QString& name)
    {
        QAction* action = menu->findChild<QAction*>(name);
        if (!action)
            qWarning("no entry %s", qPrintable(name));
        return action;
    }
    // Chooses the entry, as the user does; the menu closes.
    static void Choose(QMenu* menu, const QString& name)
    {
        QAction* action = Action(menu, name);
        // The check leaves only this function when it fails. The test has the failure on record
        // but carries on with its next line.
        QVERIFY(action && action->isEnabled());
        // Chosen with the keyboard: Qt 6.8's menu ignores a click on the
        // entry that popped up under the pointer until the pointer moves.
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
        // The menu has to be gone before the test goes on, or a later OpenMenu could find the old
        // popup and take it for the new one.
        QTRY_VERIFY(!menu->isVisible());
    }
    // Right-clicks the element and returns the menu that pops up.
    QMenu* OpenMenu(const QString& selector)
    {
        QWebEngineView* view = View()->view();
        // A click sent before the page takes input would be lost, and the wait for the menu would
        // run to its full length. Every way of failing gives null, which the callers check before
        // they use the menu.
        if (!WaitUntilPageTakesInput(view))
            return nullptr;
        // The place is asked from the page at the time of the click, so it is right for whatever
        // layout the window size has led to.
        const QPoint at = ElementCenter(view->page(), selector);
        QWidget* target = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(target, Qt::RightButton, {}, at);
        QMenu* menu = nullptr;
        if (!QTest::qWaitFor(
                [&menu] {
                    // Each poll looks at the current popup afresh. After a timeout the variable
                    // may hold a menu of another name, which is why the failure returns null and
                    // not the variable.
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu && menu->objectName() == QLatin1String("PageMenu");
                },
                kEngineTimeout))
            return nullptr;
        return menu;
    }

    HttpServer m_server;
    // The profile is a member made together with the test object and used by every fixture. It is
    // declared before the fixture, so it is still there when the last windows are destroyed.
    EngineProfile m_profile{EngineTestRoot()};
    std::unique_ptr<FrameFixture> m_fixture;
    frmBrowser* m_form = nullptr;
};

int main(int argc, char* argv[])
{
    EngineTestOptions options;
    // The captions and window titles the tests compare are Japanese, so the interface is switched
    // before the first window is made.
    options.afterApplication = [] {
        UseJapaneseInterface();
    };
    return RunEngineTest<EnginePageMenuTest>(argc, argv, options);
}
#include "tst_pagemenu_engine.moc"
