/*
 * Keeps the history and the download list in an SQLite file without making the caller wait for it.
 * The public methods post jobs to a worker that owns the connection on a thread of its own and
 * runs them in order; answers come back as queued calls to the thread of the SqliteBrowsingData
 * object. Completion is answered from an index in memory, which visits and titles change at once
 * and deletions change only after their commit. The first failure, at opening or later, ends
 * recording for the run and empties the index. Flush and the destructor are the calls that block
 * until the queue is done.
 */
#include "app/platform/sqlitebrowsingdata.h"

#include "core/platform/plainfile.h"

#include <limits>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

namespace {

using Status = BrowsingData::Status;

// SQLite's primary result codes.
enum SqliteCode
{
    kPerm = 3,
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kCorrupt = 11,
    kCantOpen = 14,
    kNotADatabase = 26,
};

// A statement that meets another connection's lock waits this long before it fails as busy, which
// StatusOf turns into Locked.
constexpr int kBusyTimeoutMs = 2000;
// Far beyond any address typed or linked; longer ones are not kept.
constexpr int kLongestAddress = 32768;

// Each step takes the schema from the version before it to its own.
const char* const kMigrations[][4] = {
    // 1: the visited addresses and their visits.
    {"CREATE TABLE addresses (id INTEGER PRIMARY KEY, address TEXT NOT NULL UNIQUE,"
     " title TEXT NOT NULL DEFAULT '', visit_count INTEGER NOT NULL DEFAULT 0,"
     " last_visit INTEGER NOT NULL DEFAULT 0)",
     "CREATE TABLE visits (id INTEGER PRIMARY KEY,"
     " address_id INTEGER NOT NULL REFERENCES addresses(id) ON DELETE CASCADE,"
     " title TEXT NOT NULL DEFAULT '', time INTEGER NOT NULL)",
     "CREATE INDEX visits_by_time ON visits (time)",
     "CREATE INDEX visits_by_address ON visits (address_id)"},
    // 2: the download list.
    {"CREATE TABLE downloads (id INTEGER PRIMARY KEY, name TEXT NOT NULL,"
     " path TEXT NOT NULL, address TEXT NOT NULL, size INTEGER NOT NULL DEFAULT -1,"
     " received INTEGER NOT NULL DEFAULT 0, state INTEGER NOT NULL, time INTEGER NOT NULL)",
     "CREATE INDEX downloads_by_time ON downloads (time)", nullptr, nullptr},
};
// The migration loop uses the file's version as the index into the table, so a new row and a
// raised kSchemaVersion must come together: a file at version 1 runs kMigrations[1] and becomes
// version 2.
static_assert(std::size(kMigrations) == SqliteBrowsingData::kSchemaVersion);

// The extended code 261, for example, is masked to 5, which is kBusy. An error without a numeric
// code gives -1, which StatusOf reports as Failed.
int CodeOf(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes carry the primary one in their low byte.
    return ok ? code & 0xff : -1;
}

// A file that cannot be opened counts as ReadOnly too, so both cases share one message. Codes not
// listed here, such as that of a full disk, become Failed.
Status StatusOf(const QSqlError& error)
{
    switch (CodeOf(error)) {
    case kBusy:
    case kLocked:
        return Status::Locked;
    case kReadOnly:
    case kPerm:
    case kCantOpen:
        return Status::ReadOnly;
    case kCorrupt:
    case kNotADatabase:
        return Status::Corrupt;
    default:
        return Status::Failed;
    }
}

// Times are stored as milliseconds since the epoch in UTC, so SQL can compare and sort them as
// plain integers whatever the time zone.
qint64 ToMs(const QDateTime& time)
{
    return time.toMSecsSinceEpoch();
}

QDateTime FromMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// Ids are numbers the program made, never text from outside.
QString IdList(const QList<qint64>& ids)
{
    // Gives text such as 3,7,12 for an SQL IN list, and an empty string for no ids.
    QStringList numbers;
    numbers.reserve(ids.size());
    for (qint64 id : ids)
        numbers.append(QString::number(id));
    return numbers.join(u',');
}

} // namespace

// The database connection, on its own thread; everything it runs comes
// through SqliteBrowsingData::Post, in order.
class BrowsingDataWorker : public QObject
{
public:
    // Qt keeps connections by name for the whole process. This object's address in the name keeps
    // two workers that live at the same time from sharing one.
    BrowsingDataWorker(SqliteBrowsingData& owner, const QString& path)
        : m_owner(owner), m_path(path),
          m_connection(QStringLiteral("tavrolin-data-%1").arg(quintptr(this), 0, 16))
    {}

    ~BrowsingDataWorker() override { Close(); }

    void Open();
    void Close()
    {
        // Lets Close run twice, once after a failed open and again from the destructor.
        if (!QSqlDatabase::contains(m_connection))
            return;
        {
            // The inner scope lets go of this handle before removeDatabase, which otherwise warns
            // that the connection is still in use. The false argument keeps the lookup from
            // opening the database again.
            QSqlDatabase database = QSqlDatabase::database(m_connection, false);
            database.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }

    bool usable() const { return m_usable; }
    // Asked on the user-interface thread: the first look for Qt's SQL
    // plugins makes an object that must belong to it.
    bool m_driverAvailable = false;
    QSqlDatabase database() const { return QSqlDatabase::database(m_connection, false); }

    // Runs `statement` with `values`; on failure gives up the database for
    // the run and says why, once.
    bool Run(QSqlQuery& query, const QString& statement, const QVariantList& values = {});
    // Runs `work` in one write transaction.
    bool Write(const std::function<bool(QSqlQuery&)>& work);
    // The addresses of `addressIds` as they now are, those without visits
    // removed from the file.
    QList<BrowsingData::Address> Recount(QSqlQuery& query, const QString& addressIds);

    // Serves here only as the target of queued calls. The owner's state belongs to its own thread,
    // so a job must not read or change it directly.
    SqliteBrowsingData& m_owner;

private:
    void Report(Status status, const QString& detail);
    Status OpenAndMigrate(QString* detail, QList<BrowsingData::Address>* addresses,
                          qint64* lastDownloadId);

    QString m_path;
    QString m_connection;
    // Set once the file opens and cleared by the first failure, after which nothing sets it again.
    // It is used on the worker's thread alone and so needs no lock.
    bool m_usable = false;
};

// Clearing m_usable first makes the jobs still queued do nothing. OnOpened does not use the empty
// list and the 0 passed here, because the status is not Ready.
void BrowsingDataWorker::Report(Status status, const QString& detail)
{
    m_usable = false;
    QMetaObject::invokeMethod(
        &m_owner, [owner = &m_owner, status, detail] { owner->OnOpened(status, detail, {}, 0); },
        Qt::QueuedConnection);
}

// Binds `values` to the question marks of `statement` in order. False means that the statement did
// not take effect, either because it failed or because the database was given up before.
bool BrowsingDataWorker::Run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    if (!m_usable)
        return false;
    bool ok = query.prepare(statement);
    if (ok) {
        for (const QVariant& value : values) {
            // A null text would bind as NULL, which the columns refuse.
            if (value.typeId() == QMetaType::QString && value.toString().isNull())
                query.addBindValue(QStringLiteral(""));
            else
                query.addBindValue(value);
        }
        ok = query.exec();
    }
    if (!ok) {
        // The connection stays open after the report, so that Write can still roll back.
        Report(StatusOf(query.lastError()), query.lastError().text());
    }
    return ok;
}

// Commits when `work` returns true and rolls back when it returns false, whether or not a
// statement failed. Calls cannot be nested, since SQLite refuses a BEGIN inside a transaction.
bool BrowsingDataWorker::Write(const std::function<bool(QSqlQuery&)>& work)
{
    if (!m_usable)
        return false;
    QSqlDatabase connection = database();
    // One query serves the whole transaction. Preparing the next statement ends the one before, so
    // `work` must read its rows before it calls Run again.
    QSqlQuery query(connection);
    // IMMEDIATE takes the write lock at the start, so a wait for another connection happens here.
    // A transaction that began with a read could fail as busy when it came to its first write.
    if (!Run(query, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (work(query) && Run(query, QStringLiteral("COMMIT")))
        return true;
    // The connection may be given up already; the rollback is still owed.
    QSqlQuery(connection).exec(QStringLiteral("ROLLBACK"));
    return false;
}

// Must run inside the transaction that deleted the visits. An address with three visits that loses
// two comes back with a count of 1 and the time of the visit left; one that loses all three comes
// back with a count of 0, and its row is deleted.
QList<BrowsingData::Address> BrowsingDataWorker::Recount(QSqlQuery& query,
                                                         const QString& addressIds)
{
    QList<BrowsingData::Address> changed;
    if (addressIds.isEmpty())
        return changed;
    const QString where = QStringLiteral(" WHERE id IN (%1)").arg(addressIds);
    // MAX over no rows gives NULL, which the last_visit column refuses, so COALESCE makes it 0.
    if (!Run(query, QStringLiteral("UPDATE addresses SET"
                                   " visit_count = (SELECT COUNT(*) FROM visits"
                                   " WHERE address_id = addresses.id),"
                                   " last_visit = COALESCE((SELECT MAX(time) FROM visits"
                                   " WHERE address_id = addresses.id), 0)") +
                        where))
        return {};
    // Read before the DELETE below, so that addresses left without visits are still in the result
    // and OnAddressesChanged can take them out of the index.
    if (!Run(query,
             QStringLiteral("SELECT address, title, visit_count, last_visit FROM addresses") +
                 where))
        return {};
    while (query.next())
        changed.append({query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toInt(), FromMs(query.value(3).toLongLong())});
    if (!Run(query, QStringLiteral("DELETE FROM addresses") + where +
                        QStringLiteral(" AND visit_count = 0")))
        return {};
    return changed;
}

// Version and soundness are checked before the journal mode or the schema is touched, so a newer
// or damaged file is turned down before this code changes it. The two out parameters are complete
// only when the result is Ready.
Status BrowsingDataWorker::OpenAndMigrate(QString* detail, QList<BrowsingData::Address>* addresses,
                                          qint64* lastDownloadId)
{
    if (!m_driverAvailable) {
        *detail = QStringLiteral("QSQLITE");
        return Status::Failed;
    }
    // SQLite would open a FIFO or a device in the file's place, or in its
    // journal's, and wait on it or write into it.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = m_path + QLatin1String(suffix);
        // A name that does not exist passes, as on a first start, when SQLite makes the files
        // itself.
        if (QFileInfo(file).exists() && !PlainFile::IsRegularFile(file)) {
            *detail = QStringLiteral("%1 が通常のファイルではありません").arg(file);
            return Status::Failed;
        }
    }
    // SQLite creates the file but not its folder. A folder that could not be made shows as a
    // failed open below.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(m_path);
    // Connection options count only when they are set before open().
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!database.open()) {
        *detail = database.lastError().text();
        return StatusOf(database.lastError());
    }
    m_usable = true;
    QSqlQuery query(database);
    // Takes the reason from the query's last error, so it must be called before the query runs
    // anything else. `otherwise` replaces only an error that StatusOf cannot place: a lock met
    // during quick_check is still reported as Locked, not as Corrupt.
    auto fail = [&](Status otherwise = Status::Failed) {
        m_usable = false;
        *detail = query.lastError().text();
        const Status status = StatusOf(query.lastError());
        return status == Status::Failed ? otherwise : status;
    };
    // Reading the header is where a file that is no database shows.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return fail();
    // A file just created reads 0, so each migration runs on it.
    const int version = query.value(0).toInt();
    // The tables of a later schema may follow rules unknown here, so the file is left alone.
    if (version > SqliteBrowsingData::kSchemaVersion) {
        m_usable = false;
        *detail = QString::number(version);
        return Status::Newer;
    }
    // A sound file gives the single row "ok". Otherwise the row describes the first problem found,
    // and that text becomes the detail.
    if (!query.exec(QStringLiteral("PRAGMA quick_check(1)")) || !query.next())
        return fail(Status::Corrupt);
    if (query.value(0).toString() != QLatin1String("ok")) {
        m_usable = false;
        *detail = query.value(0).toString();
        return Status::Corrupt;
    }
    // The check's query, if left unfinished, would hold a read transaction, and the journal mode
    // cannot change within one.
    query.finish();
    // A read-only file keeps its journal mode; the write below tells.
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    query.finish();
    // SQLite ignores foreign_keys inside a transaction and keeps it per connection, so it is set
    // on each open and before BEGIN. Without it the ON DELETE CASCADE of the visits has no effect.
    // With WAL, synchronous=NORMAL may lose the last commits in a power cut but keeps the file
    // consistent.
    if (!query.exec(QStringLiteral("PRAGMA synchronous=NORMAL")) ||
        !query.exec(QStringLiteral("PRAGMA foreign_keys=ON")))
        return fail();
    // Every start writes, so that a file this program cannot write is
    // found now rather than at the first visit.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return fail();
    bool ok = query.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
    ok = ok && query.prepare(QStringLiteral(
                   "INSERT OR REPLACE INTO meta (key, value) VALUES ('last opened', ?)"));
    if (ok) {
        query.addBindValue(QString::number(QDateTime::currentMSecsSinceEpoch()));
        ok = query.exec();
    }
    // All steps and their version numbers share one transaction, so a failure in any of them
    // leaves both tables and version as they were. From version 0 the loop runs steps 0 and 1 and
    // sets the version to 1, then 2; at version 2 it does not run.
    for (int step = version; ok && step < SqliteBrowsingData::kSchemaVersion; ++step) {
        for (const char* statement : kMigrations[step]) {
            if (statement && !query.exec(QString::fromLatin1(statement))) {
                ok = false;
                break;
            }
        }
        ok = ok && query.exec(QStringLiteral("PRAGMA user_version = %1").arg(step + 1));
    }
    if (!ok || !query.exec(QStringLiteral("COMMIT"))) {
        // The reason is read first, and the rollback then uses a query of its own.
        const Status status = fail();
        QSqlQuery(database).exec(QStringLiteral("ROLLBACK"));
        return status;
    }
    // Visits made since the program started wait in the queue behind this job, so the counts read
    // here do not include them. OnOpened relies on that when it adds the two together.
    if (!query.exec(
            QStringLiteral("SELECT address, title, visit_count, last_visit FROM addresses")))
        return fail();
    while (query.next())
        addresses->append({query.value(0).toString(), query.value(1).toString(),
                           query.value(2).toInt(), FromMs(query.value(3).toLongLong())});
    // COALESCE gives 0 for an empty table, where MAX is NULL.
    if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM downloads")) || !query.next())
        return fail();
    *lastDownloadId = query.value(0).toLongLong();
    return Status::Ready;
}

void BrowsingDataWorker::Open()
{
    QString detail;
    QList<BrowsingData::Address> addresses;
    qint64 lastDownloadId = 0;
    const Status status = OpenAndMigrate(&detail, &addresses, &lastDownloadId);
    if (status != Status::Ready) {
        m_usable = false;
        // The handles inside OpenAndMigrate are gone by now, so the connection can be removed.
        Close();
    }
    QMetaObject::invokeMethod(
        &m_owner,
        [owner = &m_owner, status, detail, addresses, lastDownloadId] {
            owner->OnOpened(status, detail, addresses, lastDownloadId);
        },
        Qt::QueuedConnection);
}

QString SqliteBrowsingData::FileName()
{
    return QStringLiteral("tavrolin.sqlite");
}

// Returns before the file is open. Download ids start from the clock in milliseconds, so that ids
// given out before the file is read lie above those of earlier runs as long as the clock runs
// forward; OnOpened then lifts the counter above the highest id in the file if needed.
SqliteBrowsingData::SqliteBrowsingData(const QString& path, QObject* parent)
    : QObject(parent), m_path(path), m_nextDownloadId(QDateTime::currentMSecsSinceEpoch())
{
    m_thread.setObjectName(QStringLiteral("tavrolin-data"));
    m_worker = new BrowsingDataWorker(*this, path);
    // Written before the thread starts, so the worker can read it there without a lock.
    m_worker->m_driverAvailable = QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
    m_worker->moveToThread(&m_thread);
    // The deletion runs on the worker's own thread as that ends. Qt wants a connection closed on
    // the thread that opened it, and the worker's destructor does so.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
    // Posted before any other job, so later ones find the file either open or given up.
    Post([](BrowsingDataWorker& worker) { worker.Open(); });
}

SqliteBrowsingData::~SqliteBrowsingData()
{
    // What was asked is written before the thread ends.
    QSemaphore done;
    Post([&done](BrowsingDataWorker&) { done.release(); });
    done.acquire();
    m_thread.quit();
    // The worker and its jobs refer to this object, so the thread must have ended before the
    // members go. Answers still queued for this object are dropped with it, and their `done`
    // functions are not called.
    m_thread.wait();
}

// Opening counts as writable: what is recorded then waits in the queue behind the open. If the
// open fails, those jobs find the database unusable and write nothing.
bool SqliteBrowsingData::Writable() const
{
    return m_status == Status::Opening || m_status == Status::Ready;
}

// The job runs after the caller has gone on, so it must capture by value. A reference is allowed
// only where the caller waits for the job, as Flush does with its semaphore.
void SqliteBrowsingData::Post(std::function<void(BrowsingDataWorker&)> job)
{
    BrowsingDataWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, job = std::move(job)] { job(*worker); }, Qt::QueuedConnection);
}

// Runs on this object's thread, first with the result of opening and again if a statement fails
// later. The status can go from Opening to Ready or to a failure, and from Ready to a failure; a
// failure is final.
void SqliteBrowsingData::OnOpened(Status status, const QString& detail,
                                  const QList<Address>& addresses, qint64 lastDownloadId)
{
    // Only the first failure counts; later ones follow from it.
    if (m_status != Status::Opening && m_status != Status::Ready)
        return;
    const bool wasOpening = m_status == Status::Opening;
    m_status = status;
    m_detail = detail;
    if (status == Status::Ready && wasOpening) {
        // Visits made while the file opened are in the index already, and
        // are written after the ones read here.
        const CompletionIndex visited = std::move(m_index);
        // The index was moved from, so it is cleared to a known state before it is filled again.
        m_index.Clear();
        for (const Address& address : addresses)
            m_index.Put(address.address, address.title, address.visitCount,
                        ToMs(address.lastVisit));
        // Adds the visits made during opening to what the file held: an address with 5 visits in
        // the file and 2 since then gets 7, the later time, and the file's title if the newer one
        // is empty. The queued inserts bring the file to the same count.
        for (const CompletionIndex::Entry& entry : visited.entries()) {
            const CompletionIndex::Entry* known = m_index.Lookup(entry.address);
            m_index.Put(entry.address, entry.title.isEmpty() && known ? known->title : entry.title,
                        entry.visitCount + (known ? known->visitCount : 0), entry.lastVisit);
        }
        // With the counter at 1000, a highest id of 900 changes nothing, while one of 1000 moves
        // it to 1001.
        m_nextDownloadId = std::max(m_nextDownloadId, lastDownloadId + 1);
    }
    // Completion stops as well, and the visits of this run leave the index with the rest.
    if (status != Status::Ready)
        m_index.Clear();
    // Tells the first result whatever it is, and after that only a failure.
    if (status != Status::Ready || wasOpening) {
        if (StatusChanged)
            StatusChanged();
        emit StatusKnown(status);
    }
}

// Brings the index in line with a committed deletion. With `all` set, the index is emptied before
// the list is applied.
void SqliteBrowsingData::OnAddressesChanged(const QList<Address>& addresses, bool all)
{
    if (all)
        m_index.Clear();
    for (const Address& address : addresses) {
        // A count of 0 marks an address whose row Recount removed from the file.
        if (address.visitCount <= 0)
            m_index.Remove(address.address);
        else
            m_index.Put(address.address, address.title, address.visitCount,
                        ToMs(address.lastVisit));
    }
}

QString SqliteBrowsingData::StatusMessage() const
{
    const QString file = QDir::toNativeSeparators(m_path);
    const QString after =
        QStringLiteral("\nこのまま閲覧できますが、終了するまで履歴とダウンロードの一覧は記録"
                       "されません。ファイルはそのまま残してあります。");
    switch (m_status) {
    case Status::Opening:
    case Status::Ready:
        return QString();
    case Status::Locked:
        return QStringLiteral("履歴のデータベース %1 はほかのプログラムがロックしているため、"
                              "使えません。")
                   .arg(file) +
               after;
    case Status::ReadOnly:
        return QStringLiteral("履歴のデータベース %1 に書き込めないため、使えません。").arg(file) +
               after;
    case Status::Corrupt:
        return QStringLiteral("履歴のデータベース %1 は壊れているため、使えません。").arg(file) +
               after;
    case Status::Newer:
        return QStringLiteral("履歴のデータベース %1 は新しい版の Tavrolin で作られたため、"
                              "使えません。")
                   .arg(file) +
               after;
    case Status::Failed:
        // This is the one message that shows m_detail. Passing both values in a single arg call
        // fills them in one pass, so a "%2" within the path is not taken for the second marker.
        return QStringLiteral("履歴のデータベース %1 を開けませんでした (%2)。")
                   .arg(file, m_detail) +
               after;
    }
    return QString();
}

bool SqliteBrowsingData::Keeps(const QString& address)
{
    if (address.isEmpty() || address.size() > kLongestAddress)
        return false;
    const QString scheme = QUrl(address).scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("file");
}

void SqliteBrowsingData::RecordVisit(const QString& address, const QString& title,
                                     Recording recording)
{
    if (recording == Recording::Private || !Writable() || !Keeps(address))
        return;
    // Taken once, so the index, the address row and the visit row carry the same time.
    const qint64 time = QDateTime::currentMSecsSinceEpoch();
    // Changed before the file is, so that Complete offers the page at once.
    m_index.Visit(address, title, time);
    Post([address, title, time](BrowsingDataWorker& worker) {
        worker.Write([&](QSqlQuery& query) {
            // The first visit inserts a row with a count of 1, the next raises it to 2, and an
            // empty title leaves the known one in place. The visit then finds its address row by
            // the address text, which works whether the row was inserted or updated.
            return worker.Run(query,
                              QStringLiteral(
                                  "INSERT INTO addresses (address, title, visit_count, last_visit)"
                                  " VALUES (?, ?, 1, ?) ON CONFLICT (address) DO UPDATE SET"
                                  " visit_count = visit_count + 1,"
                                  " last_visit = excluded.last_visit,"
                                  " title = CASE WHEN excluded.title <> '' THEN excluded.title"
                                  " ELSE title END"),
                              {address, title, time}) &&
                   worker.Run(query,
                              QStringLiteral("INSERT INTO visits (address_id, title, time)"
                                             " SELECT id, ?, ? FROM addresses WHERE address = ?"),
                              {title, time, address});
        });
    });
}

// Serves a title that becomes known after the visit was recorded. It changes the address and its
// newest visit, while older visits keep the titles they had; among visits of the same millisecond
// the highest id counts as newest. An address not in the file matches no row, which is no error.
void SqliteBrowsingData::SetTitle(const QString& address, const QString& title, Recording recording)
{
    if (recording == Recording::Private || !Writable() || !Keeps(address) || title.isEmpty())
        return;
    m_index.SetTitle(address, title);
    Post([address, title](BrowsingDataWorker& worker) {
        worker.Write([&](QSqlQuery& query) {
            return worker.Run(query,
                              QStringLiteral("UPDATE addresses SET title = ? WHERE address = ?"),
                              {title, address}) &&
                   worker.Run(query,
                              QStringLiteral("UPDATE visits SET title = ? WHERE id ="
                                             " (SELECT v.id FROM visits v JOIN addresses a"
                                             " ON a.id = v.address_id WHERE a.address = ?"
                                             " ORDER BY v.time DESC, v.id DESC LIMIT 1)"),
                              {title, address});
        });
    });
}

// Answered from memory, without waiting for the worker. The results are copies, so later changes
// to the index do not affect them.
QList<BrowsingData::Address> SqliteBrowsingData::Complete(const QString& text, int limit) const
{
    QList<Address> found;
    for (const CompletionIndex::Entry* entry : m_index.Find(text, limit))
        found.append({entry->address, entry->title, entry->visitCount, FromMs(entry->lastVisit)});
    return found;
}

void SqliteBrowsingData::ReadVisits(QObject* context, std::function<void(QList<Visit>)> done)
{
    // SQLite takes a negative LIMIT as no limit.
    ReadNewestVisits(context, -1, std::move(done));
}

// `done` runs on this object's thread, and only if `context` still exists then; a null `context`
// means that it is not called. A visit recorded without a title is shown with the title of its
// address.
void SqliteBrowsingData::ReadNewestVisits(QObject* context, int limit,
                                          std::function<void(QList<Visit>)> done)
{
    const QPointer<QObject> target(context);
    Post([target, limit, done = std::move(done)](BrowsingDataWorker& worker) {
        QList<Visit> visits;
        if (worker.usable()) {
            QSqlQuery query(worker.database());
            query.setForwardOnly(true);
            if (worker.Run(query,
                           QStringLiteral("SELECT v.id, a.address,"
                                          " CASE WHEN v.title <> '' THEN v.title"
                                          " ELSE a.title END, v.time"
                                          " FROM visits v JOIN addresses a"
                                          " ON a.id = v.address_id"
                                          " ORDER BY v.time DESC, v.id DESC LIMIT ?"),
                           {limit})) {
                while (query.next())
                    visits.append({query.value(0).toLongLong(), query.value(1).toString(),
                                   query.value(2).toString(), FromMs(query.value(3).toLongLong())});
            }
        }
        // Reached after a failure too, with an empty list, so that a waiting caller still gets its
        // answer.
        QMetaObject::invokeMethod(
            &worker.m_owner,
            [target, done, visits = std::move(visits)] {
                if (target)
                    done(visits);
            },
            Qt::QueuedConnection);
    });
}

void SqliteBrowsingData::DeleteVisits(const QList<qint64>& ids)
{
    if (!Writable() || ids.isEmpty())
        return;
    Post([this, ids](BrowsingDataWorker& worker) {
        QList<Address> changed;
        // One placeholder cannot stand for a list of values, so the ids are written into the
        // statement.
        const QString list = IdList(ids);
        // The addresses concerned are looked up before the deletion, because afterwards no visit
        // is left to lead to them.
        const bool written = worker.Write([&](QSqlQuery& query) {
            if (!worker.Run(query, QStringLiteral("SELECT DISTINCT address_id FROM visits"
                                                  " WHERE id IN (%1)")
                                       .arg(list)))
                return false;
            QList<qint64> addressIds;
            while (query.next())
                addressIds.append(query.value(0).toLongLong());
            if (!worker.Run(query, QStringLiteral("DELETE FROM visits WHERE id IN (%1)").arg(list)))
                return false;
            changed = worker.Recount(query, IdList(addressIds));
            // Recount returns an empty list on failure as well as for no addresses. Asking
            // usable() tells the two apart, so a failed recount rolls the deletion back.
            return worker.usable();
        });
        // The index follows only after the commit, through a queued call, as it belongs to this
        // object's thread.
        if (written)
            QMetaObject::invokeMethod(
                this, [this, changed] { OnAddressesChanged(changed, false); },
                Qt::QueuedConnection);
    });
}

// Deletes from `from` up to but not including `to`: with 1000 and 2000, visits at 1000 and 1999 go
// and one at 2000 stays. An invalid time leaves that side open.
void SqliteBrowsingData::DeleteVisitsBetween(const QDateTime& from, const QDateTime& to)
{
    if (!Writable())
        return;
    const bool all = !from.isValid() && !to.isValid();
    const qint64 start = from.isValid() ? ToMs(from) : std::numeric_limits<qint64>::min();
    const qint64 end = to.isValid() ? ToMs(to) : std::numeric_limits<qint64>::max();
    Post([this, all, start, end](BrowsingDataWorker& worker) {
        QList<Address> changed;
        const bool written = worker.Write([&](QSqlQuery& query) {
            // With no limits there is nothing to recount: both tables are emptied, and `changed`
            // stays empty.
            if (all)
                return worker.Run(query, QStringLiteral("DELETE FROM visits")) &&
                       worker.Run(query, QStringLiteral("DELETE FROM addresses"));
            if (!worker.Run(query,
                            QStringLiteral("SELECT DISTINCT address_id FROM visits"
                                           " WHERE time >= ? AND time < ?"),
                            {start, end}))
                return false;
            QList<qint64> addressIds;
            while (query.next())
                addressIds.append(query.value(0).toLongLong());
            if (!worker.Run(query,
                            QStringLiteral("DELETE FROM visits WHERE time >= ? AND time < ?"),
                            {start, end}))
                return false;
            changed = worker.Recount(query, IdList(addressIds));
            return worker.usable();
        });
        if (written)
            QMetaObject::invokeMethod(
                this, [this, changed, all] { OnAddressesChanged(changed, all); },
                Qt::QueuedConnection);
    });
}

// Returns the new id at once, before the row is written, or 0 when the download is not recorded.
// The id that came in with `download` is replaced.
qint64 SqliteBrowsingData::AddDownload(const Download& download, Recording recording)
{
    if (recording == Recording::Private || !Writable())
        return 0;
    const qint64 id = m_nextDownloadId++;
    Download entry = download;
    entry.id = id;
    // The time orders the list and decides which entries a deletion by time removes, so an entry
    // without one gets the present.
    if (!entry.time.isValid())
        entry.time = QDateTime::currentDateTime();
    Post([entry](BrowsingDataWorker& worker) {
        worker.Write([&](QSqlQuery& query) {
            return worker.Run(query,
                              QStringLiteral("INSERT INTO downloads (id, name, path, address,"
                                             " size, received, state, time)"
                                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                              {entry.id, entry.name, entry.path, entry.address, entry.size,
                               entry.received, int(entry.state), ToMs(entry.time)});
        });
    });
    return id;
}

// An id of 0, which AddDownload returns for an unrecorded download, is ignored. The stored time is
// left as it was, so the entry keeps its place in the list. If the entry was deleted meanwhile,
// the UPDATE matches no row and does not bring it back.
void SqliteBrowsingData::UpdateDownload(const Download& download)
{
    if (download.id == 0 || !Writable())
        return;
    const Download entry = download;
    Post([entry](BrowsingDataWorker& worker) {
        worker.Write([&](QSqlQuery& query) {
            return worker.Run(query,
                              QStringLiteral("UPDATE downloads SET name = ?, path = ?,"
                                             " address = ?, size = ?, received = ?, state = ?"
                                             " WHERE id = ?"),
                              {entry.name, entry.path, entry.address, entry.size, entry.received,
                               int(entry.state), entry.id});
        });
    });
}

// Calls `done` under the same conditions as ReadNewestVisits.
void SqliteBrowsingData::ReadDownloads(QObject* context, std::function<void(QList<Download>)> done)
{
    const QPointer<QObject> target(context);
    Post([target, done = std::move(done)](BrowsingDataWorker& worker) {
        QList<Download> downloads;
        if (worker.usable()) {
            QSqlQuery query(worker.database());
            query.setForwardOnly(true);
            if (worker.Run(query, QStringLiteral("SELECT id, name, path, address, size,"
                                                 " received, state, time FROM downloads"
                                                 " ORDER BY time DESC, id DESC"))) {
                while (query.next()) {
                    Download entry;
                    entry.id = query.value(0).toLongLong();
                    entry.name = query.value(1).toString();
                    entry.path = query.value(2).toString();
                    entry.address = query.value(3).toString();
                    entry.size = query.value(4).toLongLong();
                    entry.received = query.value(5).toLongLong();
                    const int state = query.value(6).toInt();
                    // States are stored as numbers, and one outside the known range, such as -1,
                    // is read as Interrupted. A state numbered above Interrupted would be read
                    // that way too, so adding one means moving this bound.
                    entry.state = state >= 0 && state <= int(DownloadState::Interrupted)
                                      ? DownloadState(state)
                                      : DownloadState::Interrupted;
                    entry.time = FromMs(query.value(7).toLongLong());
                    downloads.append(entry);
                }
            }
        }
        QMetaObject::invokeMethod(
            &worker.m_owner,
            [target, done, downloads = std::move(downloads)] {
                if (target)
                    done(downloads);
            },
            Qt::QueuedConnection);
    });
}

// Sends no answer back: the download list has no copy in memory here, so a view has to read it
// again.
void SqliteBrowsingData::DeleteDownloads(const QList<qint64>& ids)
{
    if (!Writable() || ids.isEmpty())
        return;
    const QString list = IdList(ids);
    Post([list](BrowsingDataWorker& worker) {
        worker.Write([&](QSqlQuery& query) {
            return worker.Run(query,
                              QStringLiteral("DELETE FROM downloads WHERE id IN (%1)").arg(list));
        });
    });
}

// Limits work as in DeleteVisitsBetween; with both invalid the whole list goes.
void SqliteBrowsingData::DeleteDownloadsBetween(const QDateTime& from, const QDateTime& to)
{
    if (!Writable())
        return;
    const qint64 start = from.isValid() ? ToMs(from) : std::numeric_limits<qint64>::min();
    const qint64 end = to.isValid() ? ToMs(to) : std::numeric_limits<qint64>::max();
    Post([start, end](BrowsingDataWorker& worker) {
        worker.Write([&](QSqlQuery& query) {
            return worker.Run(query,
                              QStringLiteral("DELETE FROM downloads WHERE time >= ? AND time < ?"),
                              {start, end});
        });
    });
}

// Blocks until the jobs posted so far have run, so it must not be called from the worker's thread,
// which would wait for itself. The `done` functions of earlier reads may run inside this call.
void SqliteBrowsingData::Flush()
{
    QSemaphore done;
    Post([&done](BrowsingDataWorker&) { done.release(); });
    done.acquire();
    // What the thread answered meanwhile is delivered before this returns.
    QCoreApplication::sendPostedEvents(this);
}
