// The download list over the real engine and a real database: a download
// lands unasked in the desktop's download folder, is named on the status
// bar and listed, also after a restart; the list cancels and retries; a
// private window's download leaves no entry.
#include "app/browser/downloadswindow.h"
#include "app/browser/frmbrowser.h"
#include "app/platform/services.h"
#include "app/platform/sqlitebrowsingdata.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/windowcommands.h"
#include "engine/qtengine.h"
#include "support/app/fakesavedialog.h"
#include "support/app/framefixture.h"
#include "support/app/httpserver.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The attachment header makes the engine download the body under the given name instead of showing
// it as a page. The name is put between quotes as it is, so it must not contain a quote itself.
HttpServer::Response Attachment(const QByteArray& name, const QByteArray& body)
{
    HttpServer::Response r;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    r.headers.append(qMakePair(QByteArray("Content-Disposition"),
                               QByteArray("attachment; filename=\"") + name + '"'));
    r.body = body;
    return r;
}

// What the list shows in a column, row by row.
QStringList Column(const DownloadsWindow& window, int column)
{
    QStringList texts;
    for (int i = 0; i < window.list()->topLevelItemCount(); ++i)
        texts.append(window.list()->topLevelItem(i)->text(column));
    return texts;
}

} // namespace

// The server, the settings and the data folder last for the whole run, while the database, the
// engine and the windows are made by Start() and dropped by Stop(). Calling the two in the middle
// of a test imitates a restart of the program: only what was written to disk is still there
// afterwards.
class tst_EngineDownloadsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void landsInTheDownloadFolderAndStaysListed();
    void cancelAndRetryFromTheList();
    void privateDownloadIsNotListed();
    void privateDownloadOutlivesTheLastPrivateWindow();

private:
    void Start();
    void Stop();
    DownloadsWindow* OpenList();

    HttpServer m_server;
    QTemporaryDir m_dataFolder;
    QString m_downloads;
    TemporarySettings m_settings;
    RecordingMessageBoxes m_messages;
    FakeSaveDialog m_saves;
    std::unique_ptr<SqliteBrowsingData> m_data;
    std::unique_ptr<QtEngine> m_engine;
    std::unique_ptr<FrameFixture> m_fixture;
};

void tst_EngineDownloadsWindow::initTestCase()
{
    m_server.Route("/file", [](const HttpServer::Request&) {
        return Attachment("report.bin", QByteArray(64 * 1024, 'r'));
    });
    // Made slow on purpose: 4 MiB in pieces of 16 KiB are 256 pieces, and with 20 ms between them
    // the download runs for about five seconds. That leaves time to cancel it or to close its
    // window while it is still going.
    m_server.Route("/slow", [](const HttpServer::Request&) {
        auto r = Attachment("large.bin", QByteArray(4 * 1024 * 1024, 'l'));
        r.chunkSize = 16 * 1024;
        r.chunkDelayMs = 20;
        return r;
    });
    QVERIFY(m_server.Start());
    QVERIFY(m_dataFolder.isValid());
    // The folder the test's user-dirs.dirs names, as xdg-user-dir answers.
    m_downloads = EngineTestRoot() + QStringLiteral("/Downloads");
    // With asking turned off, a download goes straight to the folder; the first test checks that
    // the save dialog was not used.
    m_settings.WriteFile("[Browser]\nAsk Download=0\n");
}

void tst_EngineDownloadsWindow::init()
{
    FailOnUnexpectedWarnings();
    // A file left by an earlier test could pass for this test's download, or make the check for a
    // missing file fail.
    QDir(m_downloads).removeRecursively();
    // Removed before Start() opens it, so each test begins with an empty list. A restart inside a
    // test does not come through here and keeps its entries.
    QFile::remove(m_dataFolder.filePath(SqliteBrowsingData::FileName()));
    Start();
}

void tst_EngineDownloadsWindow::cleanup()
{
    Stop();
}

void tst_EngineDownloadsWindow::Start()
{
    m_data =
        std::make_unique<SqliteBrowsingData>(m_dataFolder.filePath(SqliteBrowsingData::FileName()));
    // The database becomes ready some time after it is created, and the engine and the windows are
    // built on it only then.
    QTRY_COMPARE(m_data->status(), BrowsingData::Status::Ready);
    Engine::Host host;
    // The host carries plain pointers into this object, and m_data among them, so these have to
    // outlive the engine.
    host.messages = &m_messages;
    host.saveDialog = &m_saves;
    host.settings = &m_settings.Store();
    host.data = m_data.get();
    host.statusText = [this](const QString& text) {
        // Status texts can come while there is no frame, before the fixture is built or while it
        // is being torn down, and are dropped then.
        if (m_fixture)
            m_fixture->frame().SetPanelText(1, text);
    };
    // The engine comes before the fixture, whose functions for new views call it.
    m_engine = std::make_unique<QtEngine>(host);
    m_fixture = std::make_unique<FrameFixture>(
        [this](QObject* owner) { return m_engine->NewWebView(owner); },
        [this](QObject* owner) { return m_engine->NewPrivateWebView(owner); }, m_data.get(),
        [this](Services& services) {
            // These two functions are the way from the list's cancel and retry buttons to the
            // engine.
            services.cancelDownload = [this](qint64 id) {
                m_engine->CancelDownload(id);
            };
            services.retryDownload = [this](const QString& a) {
                m_engine->RetryDownload(a);
            };
        });
    QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
}

// As the program ends: windows, engine, then the database.
void tst_EngineDownloadsWindow::Stop()
{
    // Each is dropped before what it uses: the views in the windows come from the engine, and the
    // engine's host points at the database.
    m_fixture.reset();
    m_engine.reset();
    // Flushing first gets pending entries into the file, where the next Start() finds them. The
    // pointer is null if Stop() has already run.
    if (m_data)
        m_data->Flush();
    m_data.reset();
}

// Opens the list with Ctrl+J as a user would, so the shortcut is tested along with it. Returns
// null if the frame does not become active or no visible list results, and the callers check for
// that.
DownloadsWindow* tst_EngineDownloadsWindow::OpenList()
{
    m_fixture->frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&m_fixture->frame()))
        return nullptr;
    // A key sent to the window reaches its focus widget, which is why the frame has to be active
    // first.
    QTest::keyClick(m_fixture->frame().windowHandle(), Qt::Key_J, Qt::ControlModifier);
    DownloadsWindow* window = m_fixture->frame().WindowTools()->Downloads();
    return window && window->isVisible() ? window : nullptr;
}

void tst_EngineDownloadsWindow::landsInTheDownloadFolderAndStaysListed()
{
    const QString path = QDir(m_downloads).filePath(QStringLiteral("report.bin"));
    m_fixture->Open(m_server.url(QStringLiteral("/file")).toString());
    // The message on the status bar tells that the file is complete, so its size is read only
    // after it.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->frame().PanelText(1),
                              QStringLiteral("ダウンロードが完了しました: %1").arg(path),
                              kEngineTimeout);
    QCOMPARE(QFileInfo(path).size(), 64 * 1024);
    QVERIFY(m_saves.offered.isEmpty());

    // Restarted: the list still has it, finished, with its size and site.
    Stop();
    Start();
    DownloadsWindow* window = OpenList();
    QVERIFY(window);
    // Entries may reach the list after it has opened, so the name is waited for. Once the row is
    // there, its other columns can be compared at once.
    QTRY_COMPARE(Column(*window, 0), QStringList{QStringLiteral("report.bin")});
    QCOMPARE(Column(*window, 3), QStringList{QStringLiteral("完了")});
    QCOMPARE(Column(*window, 2), QStringList{QStringLiteral("100%")});
    QCOMPARE(Column(*window, 1), QStringList{DownloadsWindow::SizeText(64 * 1024)});
    QCOMPARE(Column(*window, 4), QStringList{QStringLiteral("127.0.0.1")});
    QCOMPARE(window->Entries().first().path, path);
    // A finished download can be opened but no longer cancelled.
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("DownloadOpen"))->isEnabled());
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("DownloadCancel"))->isEnabled());
}

void tst_EngineDownloadsWindow::cancelAndRetryFromTheList()
{
    const QString path = QDir(m_downloads).filePath(QStringLiteral("large.bin"));
    m_fixture->Open(m_server.url(QStringLiteral("/slow")).toString());
    // Opened while the download is under way, so the states that follow also show that an open
    // list keeps up with the engine.
    DownloadsWindow* window = OpenList();
    QVERIFY(window);
    QTRY_COMPARE_WITH_TIMEOUT(Column(*window, 3), QStringList{QStringLiteral("ダウンロード中")},
                              kEngineTimeout);
    // The buttons act on the current row, so one has to be chosen before they can be used.
    window->list()->setCurrentItem(window->list()->topLevelItem(0));
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("DownloadCancel"));
    QVERIFY(cancel->isEnabled());
    cancel->click();
    QTRY_COMPARE_WITH_TIMEOUT(Column(*window, 3), QStringList{QStringLiteral("キャンセル")},
                              kEngineTimeout);
    // A cancelled download must leave nothing under its final name.
    QVERIFY(!QFile::exists(path));

    // Chosen again, in case the change of state replaced the rows.
    window->list()->setCurrentItem(window->list()->topLevelItem(0));
    auto* retry = window->findChild<QPushButton*>(QStringLiteral("DownloadRetry"));
    QVERIFY(retry->isEnabled());
    retry->click();
    // The retry is an entry of its own, listed above the old one, which stays as cancelled.
    QTRY_COMPARE_WITH_TIMEOUT(Column(*window, 3),
                              QStringList({QStringLiteral("完了"), QStringLiteral("キャンセル")}),
                              kEngineTimeout);
    QCOMPARE(QFileInfo(path).size(), 4 * 1024 * 1024);
}

void tst_EngineDownloadsWindow::privateDownloadIsNotListed()
{
    m_fixture->module().NewPrivateWindow(m_server.url(QStringLiteral("/file")).toString());
    const QString path = QDir(m_downloads).filePath(QStringLiteral("report.bin"));
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->frame().PanelText(1),
                              QStringLiteral("ダウンロードが完了しました: %1").arg(path),
                              kEngineTimeout);
    // Writes out whatever is pending, so that an entry stored by mistake would be in the database
    // when the list opens.
    m_data->Flush();
    DownloadsWindow* window = OpenList();
    QVERIFY(window);
    // That something does not appear cannot be waited for, so a late entry is given a moment to
    // show up.
    QTest::qWait(200);
    QVERIFY(window->Entries().isEmpty());
    QVERIFY(window->findChild<QWidget*>(QStringLiteral("DownloadsEmpty"))->isVisible());
}

// Closing the last private window ends its session, but not a download it
// started: that goes on to its end.
void tst_EngineDownloadsWindow::privateDownloadOutlivesTheLastPrivateWindow()
{
    const QString path = QDir(m_downloads).filePath(QStringLiteral("large.bin"));
    QPointer<frmBrowser> secret =
        m_fixture->module().NewPrivateWindow(m_server.url(QStringLiteral("/slow")).toString());
    // The download has to be running before the window closes, or the test would not show that it
    // survives the closing.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_fixture->frame().PanelText(1).startsWith(QStringLiteral("ダウンロード中: large.bin")),
        kEngineTimeout);
    secret->parentWidget()->close();
    // The window is really gone before the end of the download is awaited; the full size below
    // shows that the file was not cut short.
    QTRY_VERIFY_WITH_TIMEOUT(!secret, kEngineTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->frame().PanelText(1),
                              QStringLiteral("ダウンロードが完了しました: %1").arg(path),
                              kEngineTimeout);
    QCOMPARE(QFileInfo(path).size(), 4 * 1024 * 1024);
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineDownloadsWindow)
#include "tst_downloadswindow_engine.moc"
