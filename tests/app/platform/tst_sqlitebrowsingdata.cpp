/*
 * Exercises SqliteBrowsingData on real SQLite files, from recording, completion and deletion to
 * migration, sharing and files that cannot be used. Opening and reading answer later, by signal or
 * callback, so small helpers run the event loop until the answer is there or a time limit passes.
 * Each test function starts with a fresh folder, and some destroy the object and make a second one
 * to see what the file kept. OtherConnection looks at or prepares the same file from outside the
 * class; rows counted that way are read after Flush, which has to come first for queued writes to
 * show.
 */
#include "app/platform/sqlitebrowsingdata.h"
#include "support/core/warnings.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using Status = BrowsingData::Status;
using Recording = BrowsingData::Recording;

namespace {

// A connection of the test's own to the same file, as another program would
// have; closed when it goes.
class OtherConnection
{
public:
    // Qt keeps connections by name for the whole process, and adding a name again replaces the
    // older connection. The shared counter gives "test-1", "test-2" and so on, so several can be
    // open at once.
    explicit OtherConnection(const QString& path) : m_name(QStringLiteral("test-%1").arg(++s_count))
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(path);
        if (!database.open())
            qWarning("cannot open %s", qPrintable(path));
    }
    ~OtherConnection()
    {
        // The false keeps Qt from opening the connection just to close it. The temporary handle is
        // gone at the end of the statement, as removeDatabase needs: it warns about a connection
        // still in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Warns with the statement and SQLite's own message, since the caller's QVERIFY would only
    // show that something returned false.
    bool Exec(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.exec(statement)) {
            qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            return false;
        }
        return true;
    }
    // Gives the first column of the first row, or an invalid QVariant when the statement fails or
    // yields no row.
    QVariant Value(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.exec(statement) || !query.next())
            return {};
        return query.value(0);
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// Turns the callback into a plain return value by running the event loop for up to five seconds.
// The flag tells an empty answer from no answer; without one there is a warning and an empty list.
QList<BrowsingData::Visit> VisitsOf(SqliteBrowsingData& data)
{
    QList<BrowsingData::Visit> visits;
    bool answered = false;
    // Declared after the locals that the callback writes to, so it is destroyed before them.
    QObject context;
    data.ReadVisits(&context, [&](const QList<BrowsingData::Visit>& read) {
        visits = read;
        answered = true;
    });
    if (!QTest::qWaitFor([&answered] { return answered; }, 5000))
        qWarning("ReadVisits did not answer");
    return visits;
}

// Waits in the same way as VisitsOf, with the same limit and the same empty list when no answer
// comes.
QList<BrowsingData::Download> DownloadsOf(SqliteBrowsingData& data)
{
    QList<BrowsingData::Download> downloads;
    bool answered = false;
    QObject context;
    data.ReadDownloads(&context, [&](const QList<BrowsingData::Download>& read) {
        downloads = read;
        answered = true;
    });
    if (!QTest::qWaitFor([&answered] { return answered; }, 5000))
        qWarning("ReadDownloads did not answer");
    return downloads;
}

// Waits only while the file is still opening; once the status is known, the signal may have passed
// and the wait would run its full ten seconds. After a timeout the result is still Opening, which
// matches no status the tests expect.
Status Opened(SqliteBrowsingData& data)
{
    if (data.status() == Status::Opening) {
        QSignalSpy known(&data, &SqliteBrowsingData::StatusKnown);
        known.wait(10000);
    }
    return data.status();
}

QStringList Addresses(const QList<BrowsingData::Address>& found)
{
    QStringList addresses;
    for (const BrowsingData::Address& entry : found)
        addresses << entry.address;
    return addresses;
}

// The marker text keeps a file that cannot be read apart from an empty one.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class SqliteBrowsingDataTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. The path lies in a "data"
    // folder that is not made here: SqliteBrowsingData has to make it, and tests that prepare a
    // file themselves call mkpath first.
    void init()
    {
        FailOnUnexpectedWarnings();
        // Replacing the pointer destroys the previous QTemporaryDir, which removes that folder
        // with its files.
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("data/") + SqliteBrowsingData::FileName());
    }

    void visitsRecordedWithTitles()
    {
        {
            SqliteBrowsingData data(m_path);
            // Calls before the file is open wait for it.
            data.RecordVisit(QStringLiteral("http://a.test/"), QString(), Recording::Normal);
            QCOMPARE(Opened(data), Status::Ready);
            QVERIFY(data.StatusMessage().isEmpty());
            data.SetTitle(QStringLiteral("http://a.test/"), QStringLiteral("エー"),
                          Recording::Normal);
            // The pauses give the three visits different times, so that newest first is a definite
            // order.
            QTest::qWait(5);
            data.RecordVisit(QStringLiteral("http://b.test/page"), QStringLiteral("ビー"),
                             Recording::Normal);
            QTest::qWait(5);
            data.RecordVisit(QStringLiteral("http://a.test/"), QString(), Recording::Normal);
            data.Flush();
            const QList<BrowsingData::Visit> visits = VisitsOf(data);
            // Newest first, the visits are a.test, b.test, a.test. Index 2 is therefore the one
            // recorded before the file was open and titled afterwards.
            QCOMPARE(visits.size(), 3);
            QCOMPARE(visits[0].address, QStringLiteral("http://a.test/"));
            QCOMPARE(visits[1].address, QStringLiteral("http://b.test/page"));
            QCOMPARE(visits[1].title, QStringLiteral("ビー"));
            QCOMPARE(visits[2].title, QStringLiteral("エー"));
            // A later visit without a title yet shows the address's title.
            QCOMPARE(visits[0].title, QStringLiteral("エー"));
            QVERIFY(visits[0].time >= visits[1].time);
            // What a window shows first: the newest ones.
            QList<BrowsingData::Visit> newest;
            bool answered = false;
            QObject context;
            data.ReadNewestVisits(&context, 2, [&](const QList<BrowsingData::Visit>& read) {
                newest = read;
                answered = true;
            });
            QTRY_VERIFY(answered);
            // Two of the three visits are asked for, so the oldest must be left out; the ids show
            // that these are the same rows as in the full list.
            QCOMPARE(newest.size(), 2);
            QCOMPARE(newest[0].id, visits[0].id);
            QCOMPARE(newest[1].id, visits[1].id);
        }
        // The next run finds them, counted.
        SqliteBrowsingData data(m_path);
        QCOMPARE(Opened(data), Status::Ready);
        // Upper case finds the lower-case addresses. a.test leads with two visits against one, and
        // it was also visited last.
        const QList<BrowsingData::Address> found = data.Complete(QStringLiteral("TEST"), 8);
        QCOMPARE(Addresses(found), QStringList({QStringLiteral("http://a.test/"),
                                                QStringLiteral("http://b.test/page")}));
        QCOMPARE(found[0].visitCount, 2);
        QCOMPARE(found[0].title, QStringLiteral("エー"));
        // "ビ" occurs only in the title of b.test, so completion has to search titles as well as
        // addresses.
        QCOMPARE(Addresses(data.Complete(QStringLiteral("ビ"), 8)),
                 QStringList{QStringLiteral("http://b.test/page")});
        OtherConnection other(m_path);
        // WAL mode is stored in the database file, so a separate connection sees what the class
        // has set.
        QCOMPARE(other.Value(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("wal"));
        QCOMPARE(other.Value(QStringLiteral("PRAGMA user_version")).toInt(),
                 SqliteBrowsingData::kSchemaVersion);
    }

    void onlyPagesAreKept_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << "https://a.test/x?y#z" << true;
        QTest::newRow("file") << "file:///tmp/a.htm" << true;
        QTest::newRow("blank") << "about:blank" << false;
        QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("source") << "view-source:http://a.test/" << false;
        QTest::newRow("empty") << "" << false;
        // The form of this address is fine and only its length rules it out: 14 characters and
        // 40000 more make 40014.
        QTest::newRow("huge") << "http://a.test/" + QString(40000, u'x') << false;
    }
    void onlyPagesAreKept()
    {
        QFETCH(QString, address);
        QFETCH(bool, kept);
        // Keeps is static and judges the text alone, so no database is opened for these rows.
        QCOMPARE(SqliteBrowsingData::Keeps(address), kept);
    }

    // Nothing of a private window reaches the file or the completion.
    void privateRecordsNothing()
    {
        SqliteBrowsingData data(m_path);
        QCOMPARE(Opened(data), Status::Ready);
        data.RecordVisit(QStringLiteral("http://secret.test/"), QStringLiteral("秘密"),
                         Recording::Private);
        data.SetTitle(QStringLiteral("http://secret.test/"), QStringLiteral("秘密"),
                      Recording::Private);
        BrowsingData::Download download;
        download.name = QStringLiteral("secret.bin");
        download.path = QStringLiteral("/tmp/secret.bin");
        download.address = QStringLiteral("http://secret.test/secret.bin");
        // Zero means that nothing was recorded; the id of a stored download is above zero.
        QCOMPARE(data.AddDownload(download, Recording::Private), 0);
        data.Flush();
        QVERIFY(data.Complete(QStringLiteral("secret"), 8).isEmpty());
        QVERIFY(VisitsOf(data).isEmpty());
        QVERIFY(DownloadsOf(data).isEmpty());
        OtherConnection other(m_path);
        // Counting rows from outside shows that the private entries were never written, not merely
        // left out of the answers.
        QCOMPARE(other.Value(QStringLiteral("SELECT COUNT(*) FROM addresses")).toInt(), 0);
        QCOMPARE(other.Value(QStringLiteral("SELECT COUNT(*) FROM visits")).toInt(), 0);
        QCOMPARE(other.Value(QStringLiteral("SELECT COUNT(*) FROM downloads")).toInt(), 0);
    }

    // Starts with four visits to three addresses and takes them away step by step: one of a.test's
    // two, b.test's only one, and then the rest by time. After each step completion must agree
    // with the visits that are left.
    void deletions()
    {
        SqliteBrowsingData data(m_path);
        QCOMPARE(Opened(data), Status::Ready);
        for (const char* address :
             {"http://a.test/", "http://b.test/", "http://a.test/", "http://c.test/"})
            data.RecordVisit(QString::fromLatin1(address), QString(), Recording::Normal);
        data.Flush();
        QList<BrowsingData::Visit> visits = VisitsOf(data);
        QCOMPARE(visits.size(), 4);
        // One visit of a.test goes: it stays, counted once.
        QList<qint64> ids;
        for (const BrowsingData::Visit& visit : visits) {
            if (visit.address == QLatin1String("http://a.test/")) {
                ids << visit.id;
                // Stops at the first match, as a.test has two visits and only one may go.
                break;
            }
        }
        data.DeleteVisits(ids);
        data.Flush();
        // Retried because completion may catch up a little after Flush has returned. value(0)
        // gives an empty entry rather than failing when nothing is found.
        QTRY_COMPARE(data.Complete(QStringLiteral("a.test"), 8).value(0).visitCount, 1);
        // b.test's only visit goes: b.test goes from completion.
        for (const BrowsingData::Visit& visit : VisitsOf(data)) {
            if (visit.address == QLatin1String("http://b.test/"))
                data.DeleteVisits({visit.id});
        }
        data.Flush();
        QTRY_VERIFY(data.Complete(QStringLiteral("b.test"), 8).isEmpty());
        // a.test with its remaining visit and c.test are left.
        QCOMPARE(Addresses(data.Complete(QStringLiteral("test"), 8)).size(), 2);
        // A time span before every visit deletes nothing.
        const QDateTime now = QDateTime::currentDateTime();
        data.DeleteVisitsBetween(now.addDays(-2), now.addDays(-1));
        data.Flush();
        QCOMPARE(VisitsOf(data).size(), 2);
        // A null end leaves the span open, so everything from an hour ago onwards goes, the visits
        // just made included.
        data.DeleteVisitsBetween(now.addSecs(-3600), QDateTime());
        data.Flush();
        QVERIFY(VisitsOf(data).isEmpty());
        QTRY_VERIFY(data.Complete(QStringLiteral("test"), 8).isEmpty());
        OtherConnection other(m_path);
        // The address rows must go with their last visit, not just disappear from completion.
        QCOMPARE(other.Value(QStringLiteral("SELECT COUNT(*) FROM addresses")).toInt(), 0);
    }

    void downloadList()
    {
        qint64 id = 0;
        {
            SqliteBrowsingData data(m_path);
            BrowsingData::Download download;
            download.name = QStringLiteral("資料.pdf");
            download.path = QStringLiteral("/home/u/ダウンロード/資料.pdf");
            download.address = QStringLiteral("http://127.0.0.1/資料.pdf");
            download.size = 1234;
            // Nothing waits for the file to open here, yet the id has to be valid at once, since
            // the update below refers to the download by it.
            id = data.AddDownload(download, Recording::Normal);
            QVERIFY(id > 0);
            download.id = id;
            download.received = 1234;
            download.state = BrowsingData::DownloadState::Completed;
            data.UpdateDownload(download);
            BrowsingData::Download other = download;
            other.name = QStringLiteral("b.zip");
            // The copy still carries the first download's id; AddDownload must ignore that and
            // hand out a new one.
            const qint64 second = data.AddDownload(other, Recording::Normal);
            QVERIFY(second != id);
            // No Flush follows. The object is destroyed at the end of the scope, and the next one
            // must still find the insert, the update and the deletion.
            data.DeleteDownloads({second});
        }
        SqliteBrowsingData data(m_path);
        const QList<BrowsingData::Download> downloads = DownloadsOf(data);
        QCOMPARE(downloads.size(), 1);
        QCOMPARE(downloads[0].id, id);
        QCOMPARE(downloads[0].name, QStringLiteral("資料.pdf"));
        QCOMPARE(downloads[0].path, QStringLiteral("/home/u/ダウンロード/資料.pdf"));
        QCOMPARE(downloads[0].received, 1234);
        QCOMPARE(downloads[0].state, BrowsingData::DownloadState::Completed);
        // Ids of the next run follow those of the file.
        QVERIFY(data.AddDownload(downloads[0], Recording::Normal) > id);
        // Two null times stand for the whole range. The read that follows must already see the
        // deletion, without a Flush between them.
        data.DeleteDownloadsBetween(QDateTime(), QDateTime());
        QVERIFY(DownloadsOf(data).isEmpty());
    }

    // A file of the first schema keeps its visits and gains the download list.
    void migratesFromVersion1()
    {
        // SQLite creates a missing file but not a missing folder.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).path()));
        {
            // The scope closes this connection before the class opens the file.
            OtherConnection old(m_path);
            QVERIFY(old.Exec(QStringLiteral(
                "CREATE TABLE addresses (id INTEGER PRIMARY KEY, address TEXT NOT NULL UNIQUE,"
                " title TEXT NOT NULL DEFAULT '', visit_count INTEGER NOT NULL DEFAULT 0,"
                " last_visit INTEGER NOT NULL DEFAULT 0)")));
            QVERIFY(old.Exec(QStringLiteral(
                "CREATE TABLE visits (id INTEGER PRIMARY KEY, address_id INTEGER NOT NULL"
                " REFERENCES addresses(id) ON DELETE CASCADE, title TEXT NOT NULL DEFAULT '',"
                " time INTEGER NOT NULL)")));
            QVERIFY(old.Exec(QStringLiteral("CREATE INDEX visits_by_time ON visits (time)")));
            QVERIFY(
                old.Exec(QStringLiteral("CREATE INDEX visits_by_address ON visits (address_id)")));
            QVERIFY(old.Exec(QStringLiteral("INSERT INTO addresses VALUES (1, 'http://old.test/',"
                                            " '昔', 1, 1000)")));
            QVERIFY(old.Exec(QStringLiteral("INSERT INTO visits VALUES (1, 1, '昔', 1000)")));
            // This number marks the file as the first schema; no downloads table has been created.
            QVERIFY(old.Exec(QStringLiteral("PRAGMA user_version = 1")));
        }
        SqliteBrowsingData data(m_path);
        QCOMPARE(Opened(data), Status::Ready);
        const QList<BrowsingData::Visit> visits = VisitsOf(data);
        QCOMPARE(visits.size(), 1);
        QCOMPARE(visits[0].title, QStringLiteral("昔"));
        QCOMPARE(Addresses(data.Complete(QStringLiteral("old"), 8)),
                 QStringList{QStringLiteral("http://old.test/")});
        BrowsingData::Download download;
        download.name = QStringLiteral("a");
        data.AddDownload(download, Recording::Normal);
        // Reading the download back shows that the migration has added its table.
        QCOMPARE(DownloadsOf(data).size(), 1);
        OtherConnection other(m_path);
        // The stored number must have moved from 1 to 2, so that the next start does not migrate
        // again.
        QCOMPARE(other.Value(QStringLiteral("PRAGMA user_version")).toInt(), 2);
    }

    // Two programs (on two displays) share one file.
    void sharedWithAnotherProgram()
    {
        SqliteBrowsingData first(m_path);
        QCOMPARE(Opened(first), Status::Ready);
        SqliteBrowsingData second(m_path);
        QCOMPARE(Opened(second), Status::Ready);
        // Both objects have the file open and writes waiting before either is flushed, so each has
        // to cope with the other's locks.
        first.RecordVisit(QStringLiteral("http://one.test/"), QString(), Recording::Normal);
        second.RecordVisit(QStringLiteral("http://two.test/"), QString(), Recording::Normal);
        first.Flush();
        second.Flush();
        // The first object also sees the visit written by the second: one of its own and one
        // foreign.
        QCOMPARE(VisitsOf(first).size(), 2);
        QCOMPARE(first.status(), Status::Ready);
        QCOMPARE(second.status(), Status::Ready);
    }

    // Each row names a way to spoil the file, the status it must lead to and a piece of the
    // message the user gets.
    void unusableFileIsLeftAsItIs_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("corrupt") << "corrupt" << Status::Corrupt << "壊れている";
        QTest::newRow("damaged pages") << "damaged" << Status::Corrupt << "壊れている";
        QTest::newRow("newer schema") << "newer" << Status::Newer << "新しい版";
        QTest::newRow("locked") << "locked" << Status::Locked << "ロック";
        QTest::newRow("read-only") << "readonly" << Status::ReadOnly << "書き込めない";
    }
    // Prepares the file, takes a copy of its bytes, puts the class through its usual calls and
    // compares the bytes afterwards. Whatever is wrong with the file, the calls must do nothing
    // and the content must stay as it was.
    void unusableFileIsLeftAsItIs()
    {
        QFETCH(QString, kind);
        QFETCH(Status, status);
        QFETCH(QString, says);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).path()));
        // Declared at function level so that the lock outlives the block that takes it and holds
        // until the reset below.
        std::unique_ptr<OtherConnection> holder;
        if (kind == QLatin1String("corrupt")) {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The first 16 bytes are the signature of an SQLite file, its closing zero included,
            // which is why the length is given. The 4000 bytes after it form no valid header.
            file.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\x5a'));
        } else {
            {
                OtherConnection maker(m_path);
                QVERIFY(maker.Exec(QStringLiteral("CREATE TABLE t (x TEXT)")));
                // 200 rows of 300 characters make 60000 bytes, so the table spreads over many
                // pages and there is something to damage.
                for (int i = 0; i < 200; ++i)
                    QVERIFY(maker.Exec(QStringLiteral("INSERT INTO t VALUES ('%1')")
                                           .arg(QString(300, QChar(u'a' + i % 26)))));
                if (kind == QLatin1String("newer"))
                    QVERIFY(maker.Exec(QStringLiteral("PRAGMA user_version = 99")));
            }
            if (kind == QLatin1String("damaged")) {
                // The header stays whole; the pages of the table do not.
                QFile file(m_path);
                // ReadWrite keeps the content, where WriteOnly would cut the file to nothing.
                QVERIFY(file.open(QIODevice::ReadWrite));
                // With pages of 4096 bytes this skips the first two; the write then covers bytes
                // 8192 to 20479, which are pages three to five.
                file.seek(4096 * 2);
                file.write(QByteArray(4096 * 3, '\xff'));
            }
            if (kind == QLatin1String("locked")) {
                holder = std::make_unique<OtherConnection>(m_path);
                QVERIFY(holder->Exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
                QVERIFY(holder->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
                // Left uncommitted on purpose: the open transaction keeps the lock, and closing
                // the connection rolls the row back.
                QVERIFY(holder->Exec(QStringLiteral("INSERT INTO t VALUES ('held')")));
            }
        }
        // Set up before the file is protected, so that it runs on every way out, a failed check or
        // a skip included, and the temporary folder can be removed. The flag is cleared first,
        // because an immutable file refuses new permissions.
        auto unlock = qScopeGuard([this] {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
            QFile(m_path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        });
        if (kind == QLatin1String("readonly")) {
            // Root writes past permissions; the immutable flag stops it too.
            if (geteuid() == 0) {
                // A chattr that cannot be started also gives a nonzero result, so the row is
                // skipped then as well.
                if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) !=
                    0)
                    QSKIP("running as root on a file system without chattr +i");
            } else {
                QVERIFY(QFile(m_path).setPermissions(QFileDevice::ReadOwner));
            }
        }
        // Taken once the preparation is done, so that only what the class does can make a
        // difference.
        const QByteArray before = Bytes(m_path);
        {
            SqliteBrowsingData data(m_path);
            QCOMPARE(Opened(data), status);
            // The message has to give the reason and, in the next check, the path, so that the
            // user can find the file.
            QVERIFY2(data.StatusMessage().contains(says), qPrintable(data.StatusMessage()));
            QVERIFY(data.StatusMessage().contains(QDir::toNativeSeparators(m_path)));
            // The program browses on without history.
            data.RecordVisit(QStringLiteral("http://a.test/"), QStringLiteral("a"),
                             Recording::Normal);
            // With two null times this would delete everything if it reached the file.
            data.DeleteVisitsBetween(QDateTime(), QDateTime());
            BrowsingData::Download download;
            download.name = QStringLiteral("a");
            QCOMPARE(data.AddDownload(download, Recording::Normal), 0);
            data.Flush();
            QVERIFY(data.Complete(QStringLiteral("a"), 8).isEmpty());
            QVERIFY(VisitsOf(data).isEmpty());
            // The calls in between must not change the status, neither to Ready nor to another
            // error.
            QCOMPARE(data.status(), status);
        }
        // Closes the locking connection before the bytes are compared; for the other kinds the
        // pointer is empty and nothing happens.
        holder.reset();
        QCOMPARE(Bytes(m_path), before);
        // Changes could wait in the write-ahead log while the main file still looks untouched, so
        // the log must be absent or empty.
        QVERIFY(!QFile::exists(m_path + QStringLiteral("-wal")) ||
                QFileInfo(m_path + QStringLiteral("-wal")).size() == 0);
    }

    // A folder that cannot be made (a file stands in its way).
    void folderThatCannotBeMade()
    {
        // Takes the very name that the folder in m_path needs, so the folder cannot be created.
        QFile blocker(m_dir->filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        SqliteBrowsingData data(m_path);
        // Which error it is stays open; it only must not be Ready, and there must be a message.
        QVERIFY(Opened(data) != Status::Ready);
        QVERIFY(!data.StatusMessage().isEmpty());
        data.RecordVisit(QStringLiteral("http://a.test/"), QString(), Recording::Normal);
        data.Flush();
        // The blocking file must still be a file, not removed or replaced by a folder.
        QVERIFY(QFileInfo(blocker.fileName()).isFile());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Points into m_dir, so it holds only until init makes the next folder.
    QString m_path;
};

QTEST_MAIN(SqliteBrowsingDataTest)
#include "tst_sqlitebrowsingdata.moc"
