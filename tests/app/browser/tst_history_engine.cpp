/*
 * Checks how visits travel from the address box to the store and back out through the completion
 * list and the history window. The slots share one database, frame and engine and run in the order
 * they are declared, each building on what the one before it left: the first records visits to
 * /one and /two, the second completes against them, and the third lists them and ends by emptying
 * the store. The private helpers hide the asynchronous parts: Visit returns once the page has
 * arrived, and Visits waits for the store's answer.
 */
#include "app/browser/addresscompletion.h"
#include "app/browser/frmbrowser.h"
#include "app/browser/historywindow.h"
#include "app/platform/sqlitebrowsingdata.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/windowcommands.h"
#include "core/browser/historymodel.h"
#include "engine/qtengine.h"
#include "engineapi/webview.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/typing.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

// The history on the real engine: pages from a loopback server are recorded
// with their titles, and the history window lists, searches, opens and
// deletes them.
class EngineHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the engine's host points into the fixture, so the fixture comes first,
    // while the fixture's factories need the engine. They reach it through this only when a window
    // is opened, so m_engine may still be empty while the fixture is built.
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        // All three titles end in ページ, so a search for that word would also find the private page
        // if it had been recorded.
        for (const char* page : {"one", "two", "secret"}) {
            const QByteArray name(page);
            m_server.Route("/" + name, [name](const HttpServer::Request&) {
                const QByteArray title = name == "one"   ? "一つ目のページ"
                                         : name == "two" ? "二つ目のページ"
                                                         : "内緒のページ";
                return HttpServer::Response::Html("<title>" + title + "</title><p>" + name +
                                                  "</p>");
            });
        }
        m_data =
            std::make_unique<SqliteBrowsingData>(m_dir.filePath(SqliteBrowsingData::FileName()));
        m_fixture = std::make_unique<FrameFixture>(
            [this](QObject* owner) { return m_engine->NewWebView(owner); },
            [this](QObject* owner) { return m_engine->NewPrivateWebView(owner); }, m_data.get());
        // The host holds plain pointers to members of the fixture, so the fixture may not be
        // replaced while the engine lives.
        Engine::Host host;
        host.messages = &m_fixture->messages;
        host.saveDialog = &m_fixture->saves;
        host.settings = &m_fixture->settings().Store();
        m_engine = std::make_unique<QtEngine>(host);
        m_fixture->module().StartPage = QStringLiteral("about:blank");
        // The store becomes ready some time after it is constructed; the slots start only once it
        // is.
        QTRY_COMPARE(m_data->status(), BrowsingData::Status::Ready);
    }
    void cleanupTestCase()
    {
        // The fixture goes first because its windows hold the engine's views; the store goes last
        // because the fixture was given its raw pointer.
        m_fixture.reset();
        m_engine.reset();
        m_data.reset();
    }
    void init() { FailOnUnexpectedWarnings(); }

    // Opens /one, /two and /one again, then /secret in a private window. The store must hold three
    // visits, and completion must fold them into two addresses.
    void visitsRecordedWithTitles()
    {
        frmBrowser* form = m_fixture->Open(QStringLiteral("about:blank"));
        Visit(form, "/one", QStringLiteral("一つ目のページ"));
        Visit(form, "/two", QStringLiteral("二つ目のページ"));
        Visit(form, "/one", QStringLiteral("一つ目のページ"));
        // A private window leaves nothing behind.
        frmBrowser* secret = m_fixture->module().NewPrivateWindow(Address("/secret"));
        QVERIFY(secret && secret->IsPrivate());
        QTRY_COMPARE_WITH_TIMEOUT(secret->brwWebBrowser->LocationName(),
                                  QStringLiteral("内緒のページ"), kEngineTimeout);
        // Closes the widget that holds the form. The wait for a single form also matters to the
        // later slots, which take the first form in the list as theirs.
        secret->parentWidget()->close();
        QTRY_COMPARE(m_fixture->Forms().size(), 1);
        m_data->Flush();
        const QList<BrowsingData::Visit> visits = Visits();
        QStringList seen;
        // Title and address are joined into one string, so a single comparison checks both of them
        // and the order of the visits.
        for (const BrowsingData::Visit& visit : visits)
            seen << visit.title + u' ' + visit.address;
        QCOMPARE(seen, (QStringList{QStringLiteral("一つ目のページ ") + Address("/one"),
                                    QStringLiteral("二つ目のページ ") + Address("/two"),
                                    QStringLiteral("一つ目のページ ") + Address("/one")}));
        // Three visits make two offers, one for each address. /one comes first with a count of 2,
        // as it was opened twice.
        const QList<BrowsingData::Address> found = m_data->Complete(QStringLiteral("ページ"), 8);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].address, Address("/one"));
        QCOMPARE(found[0].visitCount, 2);
    }

    // The list under the address box offers what was visited; the typed
    // text stays as typed until an entry is opened.
    void completionOffersAndOpens()
    {
        // The window left by the previous slot, with /one showing.
        frmBrowser* form = m_fixture->Forms().constFirst();
        m_fixture->frame().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_fixture->frame()));
        m_fixture->Activate(form);
        QLineEdit* edit = form->cboAddress->lineEdit();
        // Taken before any typing, to show at the end that completing removed no entry from the
        // box's own list.
        const int listed = form->cboAddress->count();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        // Only the title of /two contains this text, so exactly one offer is expected. It also
        // shows that titles are searched, not just addresses.
        TypeText(edit, QStringLiteral("二つ"));
        AddressCompletion* completion = form->Completion();
        QTRY_VERIFY(completion->isShown());
        QCOMPARE(completion->offers().size(), 1);
        QCOMPARE(completion->offers()[0].address, Address("/two"));
        QVERIFY(completion->list()->item(0)->text().contains(QStringLiteral("二つ目のページ")));
        // One more character narrows the list; the box keeps the typing.
        TypeText(edit, QStringLiteral("目"));
        QCOMPARE(edit->text(), QStringLiteral("二つ目"));
        // Down moves the mark to the first row but leaves the box alone; Escape then hides the
        // list and again leaves the typed text.
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(completion->list()->currentRow(), 0);
        QCOMPARE(edit->text(), QStringLiteral("二つ目"));
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(!completion->isShown());
        QCOMPARE(edit->text(), QStringLiteral("二つ目"));
        // A host matches too; Down and Enter open the first offer.
        edit->selectAll();
        TypeText(edit, QStringLiteral("127.0.0.1"));
        QTRY_VERIFY(completion->isShown());
        QCOMPARE(completion->offers()[0].address, Address("/one"));
        // Down, Down, Up moves the current row to 0, then 1, then back to 0, so Enter opens /one.
        // Only then does the box take the address of the offer.
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(completion->list()->currentRow(), 1);
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(!completion->isShown());
        QCOMPARE(edit->text(), Address("/one"));
        QTRY_COMPARE_WITH_TIMEOUT(form->brwWebBrowser->LocationURL(), Address("/one"),
                                  kEngineTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("一つ目のページ"),
                                  kEngineTimeout);
        // The box's own list of addresses is as the navigations left it.
        QVERIFY(form->cboAddress->count() >= listed);
        QCOMPARE(form->cboAddress->itemText(0), Address("/one"));
    }

    // Needs the visits to /one and /two from the earlier slots, with /one the most recent. The
    // model is a tree: days at the top, that day's entries below them.
    void windowListsSearchesOpensAndDeletes()
    {
        MDIForm1& frame = m_fixture->frame();
        frmBrowser* form = m_fixture->Forms().constFirst();
        m_fixture->Activate(form);
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // The key goes to the native window rather than to a widget, so that Ctrl+H is handled as
        // a shortcut of the frame.
        QTest::keyClick(frame.windowHandle(), Qt::Key_H, Qt::ControlModifier);
        HistoryWindow* history = frame.WindowTools()->History();
        QVERIFY(history);
        QTRY_VERIFY(history->loaded());
        QVERIFY(QTest::qWaitForWindowActive(history));
        QCOMPARE(history->windowTitle(), QStringLiteral("履歴"));
        HistoryModel* model = history->model();
        QCOMPARE(model->rowCount(), 1);
        // The number counts entries, not visits: /one was visited more than once but is one entry
        // of the day, so with /two that makes 2.
        QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("今日 (2 件)"));
        const QModelIndex today = model->index(0, 0);
        QCOMPARE(model->data(model->index(0, 0, today)).toString(),
                 QStringLiteral("一つ目のページ"));
        QCOMPARE(model->data(model->index(0, HistoryModel::kAddress, today)).toString(),
                 Address("/one"));

        // The search box narrows the list as the user types.
        QVERIFY(history->searchBox()->hasFocus());
        TypeText(history->searchBox(), QStringLiteral("二つ"));
        // The day's index is looked up afresh in each poll. A QModelIndex is not to be kept across
        // changes of the model, so today is not used again from here on.
        QTRY_COMPARE(model->rowCount(model->index(0, 0)), 1);
        QCOMPARE(model->data(model->index(0, 0, model->index(0, 0))).toString(),
                 QStringLiteral("二つ目のページ"));

        // Down into the list, Enter opens in the active window.
        QTest::keyClick(history->searchBox(), Qt::Key_Down);
        QTest::keyClick(history->tree(), Qt::Key_Down);
        QCOMPARE(model->EntryAt(history->tree()->currentIndex())->address, Address("/two"));
        m_server.ClearRequests();
        QTest::keyClick(history->tree(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("二つ目のページ"),
                                  kEngineTimeout);
        // Still one form, so Enter reused the window that was active before the history window.
        QCOMPARE(m_fixture->Forms().size(), 1);

        // The other button opens a new window.
        history->findChild<QPushButton*>(QStringLiteral("HistoryOpenNew"))->click();
        QTRY_COMPARE(m_fixture->Forms().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->Forms().last()->windowTitle(),
                                  QStringLiteral("二つ目のページ"), kEngineTimeout);

        // Delete removes the entry: every visit of that day.
        history->searchBox()->clear();
        // The search is emptied and the list read again, so that it takes in the two visits to
        // /two just made. That makes /two the newest entry and puts it in the first row.
        history->Reload();
        QTRY_COMPARE(model->rowCount(model->index(0, 0)), 2);
        const QModelIndex one = model->index(0, 0, model->index(0, 0));
        QCOMPARE(model->EntryAt(one)->address, Address("/two"));
        history->tree()->setCurrentIndex(one);
        history->tree()->setFocus();
        QTest::keyClick(history->tree(), Qt::Key_Delete);
        // Compared without waiting: the row has to be gone when the key press returns. The store
        // is checked only after the flush.
        QCOMPARE(model->rowCount(model->index(0, 0)), 1);
        m_data->Flush();
        for (const BrowsingData::Visit& visit : Visits())
            QVERIFY(visit.address != Address("/two"));
        // Guards against a delete that takes too much: the visits to /one must survive.
        QVERIFY(!Visits().isEmpty());

        // Delete all asks first.
        m_fixture->messages.answer = false;
        history->findChild<QPushButton*>(QStringLiteral("HistoryDeleteAll"))->click();
        QCOMPARE(m_fixture->messages.messages.size(), 1);
        QVERIFY(m_fixture->messages.messages[0].question);
        m_data->Flush();
        QVERIFY(!Visits().isEmpty());
        m_fixture->messages.answer = true;
        history->findChild<QPushButton*>(QStringLiteral("HistoryDeleteAll"))->click();
        m_data->Flush();
        QVERIFY(Visits().isEmpty());
        // With no visits left the day goes too, so the model has no top row at all.
        QCOMPARE(model->rowCount(), 0);
        // Completion is polled, since it may take in the deletion later than the list of visits
        // does.
        QTRY_VERIFY(m_data->Complete(QStringLiteral("ページ"), 8).isEmpty());
        history->close();
    }

private:
    // Full address of a page on the test server. Built at run time from the server's own url(), so
    // no test has to know the port.
    QString Address(const char* path) const
    {
        return m_server.url(QString::fromLatin1(path)).toString();
    }
    // Goes to a page as a user would, by typing its address and pressing Enter. It waits for both
    // title and address, as either could change first. A failed check returns from this helper
    // only, not from the slot that called it.
    void Visit(frmBrowser* form, const char* path, const QString& title)
    {
        QLineEdit* edit = form->cboAddress->lineEdit();
        edit->setFocus();
        edit->selectAll();
        TypeText(edit, Address(path));
        QTest::keyClick(edit, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), title, kEngineTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(form->brwWebBrowser->LocationURL(), Address(path),
                                  kEngineTimeout);
    }
    // Turns the store's callback into a return value by running the event loop until the answer is
    // in, for at most 5 seconds. Without an answer it warns and returns an empty list.
    QList<BrowsingData::Visit> Visits()
    {
        QList<BrowsingData::Visit> visits;
        bool answered = false;
        m_data->ReadVisits(this, [&](const QList<BrowsingData::Visit>& read) {
            visits = read;
            answered = true;
        });
        if (!QTest::qWaitFor([&answered] { return answered; }, 5000))
            qWarning("no answer from the history");
        // Oldest first reads as the test did them.
        std::reverse(visits.begin(), visits.end());
        return visits;
    }

    HttpServer m_server;
    QTemporaryDir m_dir;
    // Lent to the fixture as a raw pointer, so it has to outlive it.
    std::unique_ptr<SqliteBrowsingData> m_data;
    std::unique_ptr<FrameFixture> m_fixture;
    // Declared last but needed by the fixture's factories, which look it up each time a view is
    // made.
    std::unique_ptr<QtEngine> m_engine;
};

TAVROLIN_ENGINE_TEST_MAIN(EngineHistoryTest)
#include "tst_history_engine.moc"
