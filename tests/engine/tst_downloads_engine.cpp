/*
 * Runs real downloads from a local HTTP server through DownloadManager and checks the name
 * offered, the files left on disk and the texts shown to the user. Around one long-lived
 * EngineProfile, init() builds a new folder, manager, page and signal spy; a test then scripts the
 * dialog's answer, loads a route and, where an end is expected, waits for DownloadEnded. A manager
 * has to be set on the profile before the load it is to handle. The system's Downloads folder is
 * shared by the tests, so those that save there remove their file, and later ones rely on finding
 * it empty.
 */
#include "engine/downloadmanager.h"
#include "engine/downloadprogress.h"
#include "engine/enginepage.h"
#include "engine/engineprofile.h"
#include "engine/pagetexts.h"
#include "support/app/fakesavedialog.h"
#include "support/app/httpserver.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"
#include "widgets/savefiledialog.h"

#include <algorithm>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace {
// Byte i is the letter i % 26, so index 27 holds 'b', and a second call with the same size gives
// the bytes to compare a saved file with. A lost 16 KiB block would show in the letters as well as
// the length, since 16384 is not a multiple of 26.
QByteArray Payload(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char('a' + i % 26);
    return data;
}

// A one-page PDF with a line of text.
QByteArray Pdf()
{
    const QByteArray stream = "BT /F1 24 Tf 72 720 Td (Tavrolin PDF) Tj ET";
    // The position in the list fixes the object number, index + 1, and the references inside the
    // strings (2 0 R, 4 0 R) rely on it; inserting an object in the middle means renumbering them.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
            "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the position of its first byte. The header
        // line is 9 bytes long, which makes the first offset 9.
        offsets.append(int(pdf.size()));
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const int xref = int(pdf.size());
    // The table counts one entry more than there are objects, here 6 for 5, because entry 0 is the
    // head of the free list. Entries have a fixed length of 20 bytes, so the offset is padded to
    // ten digits (9 becomes 0000000009) and the space before the line feed has to stay.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Sends no Content-Disposition, which leaves it to the engine to show the content or to find a
// name for it.
HttpServer::Response Typed(const QByteArray& type, const QByteArray& body)
{
    HttpServer::Response r;
    r.headers.append(qMakePair(QByteArray("Content-Type"), type));
    r.body = body;
    return r;
}

HttpServer::Response Attachment(const QByteArray& name, const QByteArray& body)
{
    HttpServer::Response r;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    // Has to stay the last header appended: the /named route replaces the value of headers.last()
    // with its own.
    r.headers.append(qMakePair(QByteArray("Content-Disposition"),
                               QByteArray("attachment; filename=\"") + name + '"'));
    r.body = body;
    return r;
}

// Gives the first visible progress window, or null when there is none; a window that is hidden but
// not yet deleted does not count. The caller does not own it and should not keep the pointer once
// the download may have ended.
DownloadProgress* ProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<DownloadProgress*>(w); p && p->isVisible())
            return p;
    }
    return nullptr;
}
} // namespace

// Qt Test calls init() and cleanup() around each row of a _data function as well, so rows do not
// share a folder, manager or page. The server with its request log and the engine profile last for
// the whole class, and tests have to allow for what earlier ones left in them.
class tst_EngineDownloads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedWhereChosen();
    void savedUnaskedInTheFolder();
    void askedInTheFolderWhenTheSettingsSay();
    void hostileNames_data();
    void hostileNames();
    void quotedNamesSavedAsShown_data();
    void quotedNamesSavedAsShown();
    void typedQuotesRefused();
    void answerNotOnePlainFile_data();
    void answerNotOnePlainFile();
    void startsAtHomeWithoutDownloads();
    void pdfShownInItsWindow();
    void namedFromTheAddressWithTheTypesExtension_data();
    void namedFromTheAddressWithTheTypesExtension();
    void cancelInDialog();
    void cancelMidway();
    void failureReported();
    void fullDiskLeavesNoPartialFile();
    void downloadLoopIsAskedAboutOnce_data();
    void downloadLoopIsAskedAboutOnce();
    void runningAtShutdownLeavesNothing();

private:
    // The state the download ended in, -1 when it did not end.
    int WaitForEnd();
    QStringList FilesIn(const QString& dir) const;

    HttpServer m_server;
    // Replaced in init(), not in cleanup(), so a test's folder and what is in it stay until the
    // next test begins.
    std::unique_ptr<QTemporaryDir> m_folder;
    FakeSaveDialog m_dialog;
    RecordingMessageBoxes m_messages;
    // The status texts in the order the manager gave them; init() empties the list, so first() and
    // last() belong to the current test.
    QStringList m_status;
    std::unique_ptr<EngineProfile> m_engine;
    std::unique_ptr<DownloadManager> m_downloads;
    std::unique_ptr<EnginePage> m_page;
    std::unique_ptr<QSignalSpy> m_ended;
};

void tst_EngineDownloads::initTestCase()
{
    qRegisterMetaType<QWebEngineDownloadRequest*>();
    QVERIFY(m_server.Start());
    m_server.Route("/page", [](const HttpServer::Request&) {
        return HttpServer::Response::Html("<title>Page</title><p>page</p>");
    });
    m_server.Route("/file", [](const HttpServer::Request&) {
        return Attachment("report.bin", Payload(64 * 1024));
    });
    // 4 MiB in chunks of 16 KiB makes 256 chunks, which at 20 ms each take about five seconds:
    // time enough for a test to see a partial file and act while the download still runs.
    m_server.Route("/slow", [](const HttpServer::Request&) {
        auto r = Attachment("large.bin", Payload(4 * 1024 * 1024));
        r.chunkSize = 16 * 1024;
        r.chunkDelayMs = 20;
        return r;
    });
    // The name comes from the query: /named?<Content-Disposition value>.
    m_server.Route("/named", [](const HttpServer::Request& request) {
        auto r = Attachment("", "payload");
        // Takes the place of the header with the empty file name. The value is decoded once here,
        // so escapes that belong to the header itself must arrive encoded twice.
        r.headers.last().second = QByteArray::fromPercentEncoding(request.query);
        return r;
    });
    // Neither names its file.
    m_server.Route("/pdf",
                   [](const HttpServer::Request&) { return Typed("application/pdf", Pdf()); });
    m_server.Route("/zip", [](const HttpServer::Request&) {
        return Typed("application/zip", "PK\x05\x06" + QByteArray(18, '\0'));
    });
    m_server.Route("/big", [](const HttpServer::Request&) {
        return Attachment("big.bin", Payload(8 * 1024 * 1024));
    });
    // Breaks off after a quarter of the body on each request, so the engine's own retries fail in
    // the same way and the download cannot complete in the end.
    m_server.Route("/broken", [](const HttpServer::Request&) {
        auto r = Attachment("broken.bin", Payload(256 * 1024));
        r.dropConnection = true;
        r.dropAfter = 64 * 1024;
        return r;
    });
    m_engine = std::make_unique<EngineProfile>(EngineTestRoot() + QStringLiteral("/downloads"));
}

// The order counts: the manager is set on the profile before the page exists, and the spy is
// connected before a test loads anything, so not even a quick download can end unseen. The new
// FakeSaveDialog has no answer, which cancelInDialog() relies on to have its download given up.
void tst_EngineDownloads::init()
{
    FailOnUnexpectedWarnings();
    m_folder = std::make_unique<QTemporaryDir>();
    m_dialog = FakeSaveDialog();
    // Clears the record only. The answer to questions keeps the value a test last gave it, so a
    // test that depends on it has to set it.
    m_messages.messages.clear();
    m_status.clear();
    m_downloads = std::make_unique<DownloadManager>(
        m_dialog, m_messages, [this](const QString& text) { m_status.append(text); });
    m_engine->setDownloadManager(m_downloads.get());
    m_page = std::make_unique<EnginePage>(*m_engine);
    m_ended = std::make_unique<QSignalSpy>(m_downloads.get(), &DownloadManager::DownloadEnded);
}

// The spy goes before the manager it watches. Tests that have already reset one of them do no
// harm, as resetting an empty pointer does nothing. The last line lets the event loop run until
// the progress window is gone; one left over would be found by the next test's ProgressWindow().
void tst_EngineDownloads::cleanup()
{
    m_ended.reset();
    m_downloads.reset();
    m_page.reset();
    QTRY_VERIFY(!ProgressWindow());
}

// The spy is looked at before waiting because wait() notices only signals that come after it is
// called. The state is the signal's second argument, read from the first signal recorded: a test
// with several downloads has to clear the spy between them, or it gets the old result again.
int tst_EngineDownloads::WaitForEnd()
{
    if (m_ended->isEmpty() && !m_ended->wait(30000))
        return -1;
    return m_ended->first().value(1).toInt();
}

// Hidden files are listed, so a dot file written by mistake shows up; folders are not. The list is
// sorted by name. A missing folder gives an empty list too, so a test that cares whether the
// folder exists has to check that separately.
QStringList tst_EngineDownloads::FilesIn(const QString& dir) const
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

void tst_EngineDownloads::savedWhereChosen()
{
    const QString target = m_folder->filePath(QStringLiteral("saved.bin"));
    m_dialog.answer = target;
    m_page->load(m_server.url(QStringLiteral("/file")));
    QCOMPARE(WaitForEnd(), int(QWebEngineDownloadRequest::DownloadCompleted));

    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The dialog is offered the server's name in the Downloads folder, while the answer lies
    // elsewhere under another name. The checks below show that the answer alone decides where the
    // file goes.
    QCOMPARE(m_dialog.offered, QStringList{QDir(downloads).filePath(QStringLiteral("report.bin"))});
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), Payload(64 * 1024));
    QCOMPARE(FilesIn(m_folder->path()), QStringList{QStringLiteral("saved.bin")});
    QVERIFY(FilesIn(downloads).isEmpty());

    QVERIFY(!m_status.isEmpty());
    // Only the beginning is compared, as the progress text may go on after the name. The name is
    // the chosen one, not the server's report.bin.
    QVERIFY2(m_status.first().startsWith(QStringLiteral("ダウンロード中: saved.bin")),
             qPrintable(m_status.first()));
    QCOMPARE(m_status.last(), QStringLiteral("ダウンロードが完了しました: %1").arg(target));
    QVERIFY(m_messages.messages.isEmpty());
}

// The settings' folder, made when missing, takes the download without a
// question; a name already there gets a number.
void tst_EngineDownloads::savedUnaskedInTheFolder()
{
    const QString folder = m_folder->filePath(QStringLiteral("ダウンロード"));
    // The second field says whether to ask: false here saves without a dialog, true in the next
    // test brings it up with this folder.
    m_downloads->setWhereToSave([folder] { return DownloadManager::Where{folder, false}; });
    for (const char* name : {"report.bin", "report (2).bin"}) {
        // WaitForEnd() reads the first signal in the spy, which in the second round would still be
        // that of report.bin.
        m_ended->clear();
        // A new page each time, as a user's click is: the same page's second
        // download would be one it started on its own.
        m_page = std::make_unique<EnginePage>(*m_engine);
        m_page->load(m_server.url(QStringLiteral("/file")));
        QCOMPARE(WaitForEnd(), int(QWebEngineDownloadRequest::DownloadCompleted));
        const QString path = QDir(folder).filePath(QString::fromUtf8(name));
        QFile saved(path);
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(path));
        QCOMPARE(saved.readAll(), Payload(64 * 1024));
        QCOMPARE(m_status.last(), QStringLiteral("ダウンロードが完了しました: %1").arg(path));
    }
    QVERIFY(m_dialog.offered.isEmpty());
    // The numbered name comes first because a space sorts before a dot.
    QCOMPARE(FilesIn(folder), QStringList({"report (2).bin", "report.bin"}));
    QVERIFY(m_messages.messages.isEmpty());
}

// The folder does not exist at the start, yet the dialog must be offered it and not another in its
// place. That the file is found there at the end shows that the folder was made on the way.
void tst_EngineDownloads::askedInTheFolderWhenTheSettingsSay()
{
    const QString folder = m_folder->filePath(QStringLiteral("missing"));
    m_downloads->setWhereToSave([folder] { return DownloadManager::Where{folder, true}; });
    m_dialog.acceptWithin = folder;
    m_page->load(m_server.url(QStringLiteral("/file")));
    QCOMPARE(WaitForEnd(), int(QWebEngineDownloadRequest::DownloadCompleted));
    QCOMPARE(m_dialog.offered, QStringList{QDir(folder).filePath(QStringLiteral("report.bin"))});
    QCOMPARE(FilesIn(folder), QStringList{QStringLiteral("report.bin")});
}

// Each row pairs a header value with the bare name that must come of it. Of a path only the last
// part stays, so ../.config/autostart/evil.desktop gives evil.desktop, and a backslash separates
// like a slash. A leading dot turns into an underscore, so the file is not hidden.
void tst_EngineDownloads::hostileNames_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("name");
    QTest::newRow("up a folder") << QByteArray("attachment; filename=\"../x\"") << "x";
    QTest::newRow("into autostart")
        << QByteArray("attachment; filename=\"../.config/autostart/evil.desktop\"")
        << "evil.desktop";
    QTest::newRow("absolute") << QByteArray("attachment; filename=\"/abs/x\"") << "x";
    QTest::newRow("system file") << QByteArray("attachment; filename=\"/etc/passwd\"") << "passwd";
    QTest::newRow("backslash") << QByteArray("attachment; filename*=UTF-8''..%5Cx") << "x";
    // Nothing usable is left of this name, so the fallback name stands in.
    QTest::newRow("dot dot") << QByteArray("attachment; filename=\"..\"")
                             << QStringLiteral("ダウンロード");
    QTest::newRow("hidden") << QByteArray("attachment; filename=\".bashrc\"") << "_bashrc";
    // Characters are replaced one for one: the three control characters give three underscores.
    QTest::newRow("control characters")
        << QByteArray("attachment; filename*=UTF-8''a%01b%0Ac%09.txt") << "a_b_c_.txt";
    // The three escaped bytes are one character, so they give a single underscore. Left in, it
    // would make the end of the name display reversed and hide that the file is an .exe.
    QTest::newRow("right-to-left override")
        << QByteArray("attachment; filename*=UTF-8''invoice%E2%80%AEfdp.exe") << "invoice_fdp.exe";
}

// A hostile name from the server offers a bare name in the Downloads folder,
// and Enter saves it there and nowhere else.
void tst_EngineDownloads::hostileNames()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, name);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QCOMPARE(FilesIn(downloads), QStringList());
    m_dialog.acceptWithin = downloads;
    QUrl url = m_server.url(QStringLiteral("/named"));
    // The header value is encoded as a whole to survive the trip in the query: its %5C travels as
    // %255C, and the server's single decoding turns it back into %5C, which the engine then reads
    // as part of the header.
    url.setQuery(QString::fromLatin1(disposition.toPercentEncoding()));
    m_page->load(url);
    QCOMPARE(WaitForEnd(), int(QWebEngineDownloadRequest::DownloadCompleted));
    QCOMPARE(m_dialog.offered, QStringList{QDir(downloads).filePath(name)});
    QCOMPARE(FilesIn(downloads), QStringList{name});
    QFile saved(QDir(downloads).filePath(name));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("payload"));
    // The next row begins by checking that this folder is empty.
    QVERIFY(QFile::remove(saved.fileName()));
    // Nothing beside the Downloads folder either.
    const QStringList beside =
        QDir(EngineTestRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QVERIFY2(!beside.contains(QStringLiteral("x")) && !beside.contains(QStringLiteral(".config")),
             qPrintable(beside.join(' ')));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/abs/x")));
}

// Here %22 is a double quote, and each one becomes an underscore: x".bash_aliases" is shown as
// x_.bash_aliases_. Spaces stay, so the quoted list in the second row keeps its gap between the
// names.
void tst_EngineDownloads::quotedNamesSavedAsShown_data()
{
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<QString>("shown");
    QTest::newRow("quoted hidden name")
        << QByteArray("attachment; filename*=UTF-8''x%22.bash_aliases%22") << "x_.bash_aliases_";
    QTest::newRow("quoted list") << QByteArray(
                                        "attachment; filename*=UTF-8''%22a%22%20%22.profile%22")
                                 << "_a_ _.profile_";
    QTest::newRow("quoted bashrc")
        << QByteArray("attachment; filename*=UTF-8''x%22.bashrc%22") << "x_.bashrc_";
    // Qt's file dialog expands a leading tilde to a home folder, which would take the file out of
    // the folder shown.
    QTest::newRow("home folder") << QByteArray("attachment; filename=\"~root\"") << "_root";
}

// With Qt's own save dialog, Enter saves the file under exactly the name the
// dialog shows, in the folder it shows: quotes in a server's name would make
// the dialog read a list and write a hidden file instead.
void tst_EngineDownloads::quotedNamesSavedAsShown()
{
    QFETCH(QByteArray, disposition);
    QFETCH(QString, shown);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QCOMPARE(FilesIn(downloads), QStringList());
    // Qt's own dialog in place of the scripted one (init makes that again).
    m_ended.reset();
    // The fixture's manager is gone before the local one is set on the profile, so two managers do
    // not compete for the same download.
    m_downloads.reset();
    QtSaveFileDialog dialog;
    DownloadManager manager(dialog, m_messages, [](const QString&) {});
    m_engine->setDownloadManager(&manager);
    QSignalSpy ended(&manager, &DownloadManager::DownloadEnded);
    QString seenName;
    QString seenFolder;
    QStringList refusals;
    // Modal dialogs run an event loop of their own, and the test function cannot go on while they
    // are open. The timer fires inside that loop and plays the user. A message box is looked for
    // first, as it can lie on top of the file dialog and be the active modal window.
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            refusals.append(box->text());
            box->accept();
            return;
        }
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        // After a refusal the dialog would stay open for another name; rejecting it lets the test
        // go on and report the refusal instead of hanging.
        if (fileDialog && !refusals.isEmpty()) {
            fileDialog->reject();
            return;
        }
        auto* name = fileDialog ? fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                                : nullptr;
        // The timer keeps firing while the dialog is open; a name already recorded means that
        // Enter has been sent or is queued, and it must not be sent twice.
        if (!name || !seenName.isEmpty())
            return;
        seenName = name->text();
        seenFolder = fileDialog->directory().absolutePath();
        // The line edit is the context of the queued call, so the call is dropped if the dialog
        // goes away first.
        QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    });
    answer.start();
    QUrl url = m_server.url(QStringLiteral("/named"));
    url.setQuery(QString::fromLatin1(disposition.toPercentEncoding()));
    m_page->load(url);
    // Either outcome ends the wait. The refusals are compared first, because a refused name may
    // leave no end signal, and ended.first() needs one.
    QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty() || !refusals.isEmpty(), kEngineTimeout);
    QCOMPARE(refusals, QStringList());
    QCOMPARE(ended.first().value(1).toInt(), int(QWebEngineDownloadRequest::DownloadCompleted));
    QCOMPARE(seenName, shown);
    QCOMPARE(seenFolder, QDir(downloads).absolutePath());
    QCOMPARE(FilesIn(downloads), QStringList{shown});
    QFile saved(QDir(downloads).filePath(shown));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("payload"));
    QVERIFY(saved.remove());
    QVERIFY(m_messages.messages.isEmpty());
}

// Quotes the user types are refused in the dialog, which stays open for
// another name; nothing is written under a name it did not show.
void tst_EngineDownloads::typedQuotesRefused()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QCOMPARE(FilesIn(downloads), QStringList());
    // Qt's own dialog in place of the scripted one (init makes that again).
    m_ended.reset();
    m_downloads.reset();
    QtSaveFileDialog dialog;
    DownloadManager manager(dialog, m_messages, [](const QString&) {});
    m_engine->setDownloadManager(&manager);
    QSignalSpy ended(&manager, &DownloadManager::DownloadEnded);
    QStringList refusals;
    // The flags take the timer through its steps: the first tick with a dialog types the quoted
    // names and queues Enter, a later one notes and closes the refusal, and the one after that
    // types b.bin. Without them each tick would overwrite the name again.
    bool typed = false;
    bool retyped = false;
    QTimer answer;
    answer.setInterval(50);
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            refusals.append(box->text());
            box->accept();
            return;
        }
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        auto* name = fileDialog ? fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                                : nullptr;
        if (!name)
            return;
        if (!typed) {
            typed = true;
            name->setText(QStringLiteral("\"a\" \".profile\""));
            // Queued: the refusal's own loop must not run inside this
            // timer's call, which would hold the timer.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        } else if (!retyped && !refusals.isEmpty()) {
            retyped = true;
            name->setText(QStringLiteral("b.bin"));
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    answer.start();
    m_page->load(m_server.url(QStringLiteral("/file")));
    QVERIFY(ended.wait(kEngineTimeout) || !ended.isEmpty());
    QCOMPARE(ended.first().value(1).toInt(), int(QWebEngineDownloadRequest::DownloadCompleted));
    // Exactly one refusal: the quoted names were turned down, and b.bin was then taken without
    // complaint. A .profile written by mistake would show in the list below, which includes hidden
    // files.
    QCOMPARE(refusals.size(), 1);
    QVERIFY2(refusals.first().contains(u'"'), qPrintable(refusals.first()));
    QCOMPARE(FilesIn(downloads), QStringList{QStringLiteral("b.bin")});
    QVERIFY(QFile::remove(QDir(downloads).filePath(QStringLiteral("b.bin"))));
}

// The test makes sub in both rows, so the first answer is an existing folder. The folder none is
// not made by anyone, and must still be missing at the end.
void tst_EngineDownloads::answerNotOnePlainFile_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("a folder") << "sub";
    QTest::newRow("in a missing folder") << "none/x.bin";
}

// Whatever a save dialog answers, nothing is written unless it names one
// file in an existing folder.
void tst_EngineDownloads::answerNotOnePlainFile()
{
    QFETCH(QString, relative);
    QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("sub")));
    m_dialog.answer = m_folder->filePath(relative);
    m_page->load(m_server.url(QStringLiteral("/file")));
    QTRY_COMPARE(m_messages.messages.size(), 1);
    QCOMPARE(m_messages.messages.first().text, DownloadNotPlainText(m_dialog.answer));
    QCOMPARE(m_status.last(), m_messages.messages.first().text);
    // That nothing happens cannot be polled for, so a late write or progress window gets half a
    // second to show itself before the checks.
    QTest::qWait(500);
    QVERIFY(m_ended->isEmpty());
    QVERIFY(!ProgressWindow());
    // FilesIn() leaves out folders, so sub itself does not count here; what may have been written
    // inside it is checked separately.
    QCOMPARE(FilesIn(m_folder->path()), QStringList());
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("sub")))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("none"))));
}

// A PDF shows in the window, in the engine's own viewer, and is no download.
void tst_EngineDownloads::pdfShownInItsWindow()
{
    // The load has to succeed and the address has to be that of the PDF: had it turned into a
    // download, the page would not have moved there.
    QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/pdf"))));
    QCOMPARE(m_page->url(), m_server.url(QStringLiteral("/pdf")));
    QTest::qWait(500);
    QCOMPARE(m_dialog.offered, QStringList());
    QVERIFY(m_ended->isEmpty());
    QVERIFY(m_status.isEmpty());
}

void tst_EngineDownloads::namedFromTheAddressWithTheTypesExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // The name is the last part of the address, pdf or zip, and the extension comes from the
    // Content-Type, as the address has none.
    QTest::newRow("PDF, saved from its window") << "/pdf"
                                                << "pdf.pdf";
    QTest::newRow("ZIP") << "/zip"
                         << "zip.zip";
}

// A download whose server gives no name is named after its address, with the
// extension of its type.
void tst_EngineDownloads::namedFromTheAddressWithTheTypesExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    m_dialog.acceptWithin = downloads;
    // The PDF viewer's save button asks the engine for a download of the
    // PDF it shows.
    if (path == QLatin1String("/pdf")) {
        // Loading this address only shows the PDF, as pdfShownInItsWindow() checks, so the
        // download has to be asked for explicitly.
        QVERIFY(LoadAndWait(m_page.get(), m_server.url(path)));
        m_page->download(m_server.url(path));
    } else
        m_page->load(m_server.url(path));
    QCOMPARE(WaitForEnd(), int(QWebEngineDownloadRequest::DownloadCompleted));
    QCOMPARE(m_dialog.offered, QStringList{QDir(downloads).filePath(name)});
    QCOMPARE(FilesIn(downloads), QStringList{name});
    QVERIFY(QFile::remove(QDir(downloads).filePath(name)));
}

// The save dialog never starts in a folder that does not exist (it would
// open in the working folder instead), and no folder is made for it.
void tst_EngineDownloads::startsAtHomeWithoutDownloads()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString moved = downloads + QStringLiteral(".away");
    QVERIFY(QDir().rename(downloads, moved));
    // A failed check returns from the test at once; the guard still puts the Downloads folder
    // back, which the other tests need.
    auto restore = qScopeGuard([&] { QDir().rename(moved, downloads); });
    m_page->load(m_server.url(QStringLiteral("/file")));
    QTRY_COMPARE(m_dialog.offered.size(), 1);
    QCOMPARE(m_dialog.offered.first(),
             QDir(QDir::homePath()).filePath(QStringLiteral("report.bin")));
    QTRY_COMPARE(m_status, QStringList{QStringLiteral("ダウンロードを中止しました: report.bin")});
    // Checked on the path itself, because listing a missing folder and listing an empty one give
    // the same result.
    QVERIFY(!QFileInfo::exists(downloads));
}

// No answer is scripted, so the dialog is left without a file. A download given up there sends no
// DownloadEnded, only its status line, so the test polls the status; WaitForEnd() would run into
// its timeout.
void tst_EngineDownloads::cancelInDialog()
{
    m_page->load(m_server.url(QStringLiteral("/file")));
    QTRY_COMPARE(m_dialog.offered.size(), 1);
    QTRY_COMPARE(m_status, QStringList{QStringLiteral("ダウンロードを中止しました: report.bin")});
    QVERIFY(m_ended->isEmpty());
    QVERIFY(!ProgressWindow());
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The engine may have begun the file in the Downloads folder before it
    // asked; a cancelled download's file goes on the engine's own thread.
    QTRY_COMPARE_WITH_TIMEOUT(FilesIn(downloads), QStringList(), kEngineTimeout);
    QCOMPARE(FilesIn(m_folder->path()), QStringList());
}

void tst_EngineDownloads::cancelMidway()
{
    const QString target = m_folder->filePath(QStringLiteral("large.bin"));
    m_dialog.answer = target;
    m_page->load(m_server.url(QStringLiteral("/slow")));
    QTRY_VERIFY(ProgressWindow());
    // Used only up to the click on Cancel; after that the window may be deleted at any time.
    DownloadProgress* window = ProgressWindow();
    // The title with the file's name is not cut.
    QVERIFY(window->width() > window->fontMetrics().horizontalAdvance(window->windowTitle()));
    QCOMPARE(
        window->lblSource->text(),
        QStringLiteral("ダウンロード元: %1").arg(m_server.url(QStringLiteral("/slow")).toString()));
    // Wait until part of the file is on disk, then press Cancel.
    QTRY_VERIFY_WITH_TIMEOUT(!FilesIn(m_folder->path()).isEmpty(), 30000);
    // Pressed only when a partial file exists, so the check for an empty folder shows that the
    // file was removed and not merely that none had been written yet.
    QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
    QCOMPARE(WaitForEnd(), int(QWebEngineDownloadRequest::DownloadCancelled));
    QTRY_COMPARE(FilesIn(m_folder->path()), QStringList());
    QCOMPARE(m_status.last(), QStringLiteral("ダウンロードを中止しました: large.bin"));
    QVERIFY(m_messages.messages.isEmpty());
}

void tst_EngineDownloads::failureReported()
{
    const QString target = m_folder->filePath(QStringLiteral("broken.bin"));
    m_dialog.answer = target;
    m_page->load(m_server.url(QStringLiteral("/broken")));
    QCOMPARE(WaitForEnd(), int(QWebEngineDownloadRequest::DownloadInterrupted));
    // The engine retries a broken download by itself; the user is asked once.
    QCOMPARE(m_dialog.offered.size(), 1);
    const auto& seen = m_server.requests();
    // The server's log covers the whole class, but no other test asks for /broken, so it can be
    // counted without a starting value. More than one request proves the retry; the single dialog
    // and single message show that the user does not notice it.
    QVERIFY(std::count_if(seen.begin(), seen.end(),
                          [](const HttpServer::Request& r) { return r.path == "/broken"; }) > 1);
    QTRY_COMPARE(FilesIn(m_folder->path()), QStringList());
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY2(m_messages.messages.first().text.startsWith(QStringLiteral(
                 "ダウンロードに失敗しました: broken.bin (データが途中で途切れました)")),
             qPrintable(m_messages.messages.first().text));
    QCOMPARE(m_messages.messages.first().icon, MessageBoxes::Icon::Warning);
    QCOMPARE(m_status.last(), m_messages.messages.first().text);
}

// A download that fails because the disk is full removes what it wrote, the
// engine's partial file included.
void tst_EngineDownloads::fullDiskLeavesNoPartialFile()
{
    const QString disk = m_folder->filePath(QStringLiteral("full"));
    QVERIFY(QDir().mkpath(disk));
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=1m"), QStringLiteral("tavrolin-full"), disk});
    // Without the rights to mount, or without the command, the test is skipped and not failed. The
    // guard for unmounting comes after this check, so it runs only when something was mounted.
    if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
        QSKIP("a small tmpfs cannot be mounted here (needs root and mount)");
    auto unmount = qScopeGuard([&disk] { QProcess::execute(QStringLiteral("umount"), {disk}); });
    m_dialog.answer = QDir(disk).filePath(QStringLiteral("large.bin"));
    // 8 MiB cannot fit on a disk of 1 MiB, so the write fails partway, after the engine has begun
    // its file.
    m_page->load(m_server.url(QStringLiteral("/big")));
    QCOMPARE(WaitForEnd(), int(QWebEngineDownloadRequest::DownloadInterrupted));
    // Has to be read while the disk is still mounted: after unmounting, the path is the empty
    // folder beneath it and the check would pass whatever was left.
    QTRY_COMPARE(FilesIn(disk), QStringList());
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY2(
        m_messages.messages.first().text.contains(QStringLiteral("ディスクの空きが足りません")),
        qPrintable(m_messages.messages.first().text));
}

void tst_EngineDownloads::downloadLoopIsAskedAboutOnce_data()
{
    QTest::addColumn<bool>("allow");
    QTest::newRow("refused") << false;
    QTest::newRow("allowed") << true;
}

// A page that starts a download every 200 ms without the user gets one save
// dialog, then a single question whether it may go on.
void tst_EngineDownloads::downloadLoopIsAskedAboutOnce()
{
    QFETCH(bool, allow);
    m_messages.answer = allow;
    QVERIFY(LoadAndWait(m_page.get(), m_server.url(QStringLiteral("/page"))));
    const auto downloads = [this] {
        const auto& seen = m_server.requests();
        return std::count_if(seen.begin(), seen.end(),
                             [](const HttpServer::Request& r) { return r.path == "/file"; });
    };
    // The log still holds the /file requests of earlier tests, so only the increase counts.
    const auto before = downloads();
    // A new query each time makes each address a new one, while the path stays /file for the
    // count. As the answer is an attachment, the page is not replaced and its timer goes on.
    m_page->runJavaScript(
        QStringLiteral("let n = 0; setInterval(() => { location.href = '/file?' + (++n); }, 200)"));
    // Requests reach the server whether or not the user has refused, so the count grows in both
    // rows. Eight at 200 ms apart are well beyond the one download that goes through without a
    // question.
    QTRY_VERIFY_WITH_TIMEOUT(downloads() - before >= 8, 30000);
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY(m_messages.messages.first().question);
    QCOMPARE(m_messages.messages.first().text,
             ManyDownloadsQuestion(QStringLiteral("127.0.0.1:%1").arg(m_server.port())));
    // When allowed, the later downloads bring dialogs again; six of at least eight leaves room for
    // requests whose dialog has not come yet. When refused, the one dialog is that of the first
    // download, from before the question.
    if (allow)
        QVERIFY2(m_dialog.offered.size() >= 6,
                 qPrintable(QString::number(m_dialog.offered.size())));
    else
        QCOMPARE(m_dialog.offered.size(), 1);
}

// Destroys the manager alone, in the middle of the transfer and with a partial file on disk, while
// the page and the profile live on. The removal is polled for, as it need not be done when the
// destructor returns.
void tst_EngineDownloads::runningAtShutdownLeavesNothing()
{
    m_dialog.answer = m_folder->filePath(QStringLiteral("large.bin"));
    m_page->load(m_server.url(QStringLiteral("/slow")));
    QTRY_VERIFY_WITH_TIMEOUT(!FilesIn(m_folder->path()).isEmpty(), 30000);
    m_downloads.reset();
    QTRY_COMPARE(FilesIn(m_folder->path()), QStringList());
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineDownloads)
#include "tst_downloads_engine.moc"
