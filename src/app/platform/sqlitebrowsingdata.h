#pragma once

#include "core/platform/browsingdata.h"
#include "core/platform/completionindex.h"

#include <functional>
#include <QObject>
#include <QThread>

class BrowsingDataWorker;

// BrowsingData in an SQLite file (Qt SQL's QSQLITE driver) in write-ahead
// mode, so that a program on another display can share it. The connection
// lives on a thread of its own; the completion index is kept in memory on the
// user-interface thread. A file that cannot be used is never replaced,
// repaired or removed: the program then keeps no history for the run.
class SqliteBrowsingData final : public QObject, public BrowsingData
{
    Q_OBJECT

public:
    // The newest schema this program writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 2;
    // The database's name in the data folder.
    static QString FileName();

    // Starts opening `path`; the status follows through StatusKnown.
    explicit SqliteBrowsingData(const QString& path, QObject* parent = nullptr);
    ~SqliteBrowsingData() override;

    QString path() const { return m_path; }
    Status status() const override { return m_status; }
    QString StatusMessage() const override;

    void RecordVisit(const QString& address, const QString& title, Recording recording) override;
    void SetTitle(const QString& address, const QString& title, Recording recording) override;
    QList<Address> Complete(const QString& text, int limit) const override;
    void ReadVisits(QObject* context, std::function<void(QList<Visit>)> done) override;
    void ReadNewestVisits(QObject* context, int limit,
                          std::function<void(QList<Visit>)> done) override;
    void DeleteVisits(const QList<qint64>& ids) override;
    void DeleteVisitsBetween(const QDateTime& from, const QDateTime& to) override;

    qint64 AddDownload(const Download& download, Recording recording) override;
    void UpdateDownload(const Download& download) override;
    void ReadDownloads(QObject* context, std::function<void(QList<Download>)> done) override;
    void DeleteDownloads(const QList<qint64>& ids) override;
    void DeleteDownloadsBetween(const QDateTime& from, const QDateTime& to) override;

    void Flush() override;

    // Whether the history keeps `address` at all.
    static bool Keeps(const QString& address);
    int CompletionEntries() const { return m_index.size(); }

signals:
    // Once, when the file is open or found unusable.
    void StatusKnown(BrowsingData::Status status);

private:
    friend class BrowsingDataWorker;
    bool Writable() const;
    // Runs `job` on the database thread, in order.
    void Post(std::function<void(BrowsingDataWorker&)> job);
    void OnOpened(Status status, const QString& detail, const QList<Address>& addresses,
                  qint64 lastDownloadId);
    // After a deletion: the addresses whose visits changed, as they now are
    // (a visit count of 0: gone).
    void OnAddressesChanged(const QList<Address>& addresses, bool all);

    QString m_path;
    Status m_status = Status::Opening;
    QString m_detail;
    CompletionIndex m_index;
    qint64 m_nextDownloadId = 0;
    QThread m_thread;
    BrowsingDataWorker* m_worker = nullptr;
};
