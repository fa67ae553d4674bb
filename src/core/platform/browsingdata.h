#pragma once

#include <functional>
#include <QDateTime>
#include <QList>
#include <QString>

class QObject;

// What the program keeps of the user's browsing: visited addresses and the
// download list, in its database. Every call is made on the user-interface
// thread and returns at once; writes happen on a thread of their own, and
// reads answer through `done`, called on the user-interface thread while
// `context` lives. While the database is not usable (Status), writes are
// dropped and reads answer with nothing.
class BrowsingData
{
public:
    enum class Status
    {
        // Not yet open: calls wait in line for it.
        Opening,
        Ready,
        // Another program holds it locked.
        Locked,
        // The file or its folder cannot be written.
        ReadOnly,
        // Not a database, or a damaged one.
        Corrupt,
        // Made by a later version of the program.
        Newer,
        // Any other failure, the SQLite driver missing among them.
        Failed,
    };

    // Whether a call comes from a private window: then nothing is written.
    enum class Recording
    {
        Normal,
        Private,
    };

    struct Visit
    {
        qint64 id = 0;
        QString address;
        QString title;
        QDateTime time;
    };

    // One visited address, for completion.
    struct Address
    {
        QString address;
        QString title;
        int visitCount = 0;
        QDateTime lastVisit;
    };

    enum class DownloadState
    {
        InProgress = 0,
        Completed = 1,
        Cancelled = 2,
        Interrupted = 3,
    };

    struct Download
    {
        // Given by AddDownload; 0 for one not recorded.
        qint64 id = 0;
        QString name;
        QString path;
        QString address;
        // -1 while unknown.
        qint64 size = -1;
        qint64 received = 0;
        DownloadState state = DownloadState::InProgress;
        QDateTime time;
    };

    virtual ~BrowsingData() = default;

    virtual Status status() const = 0;
    // For the user, in Japanese; empty while Opening or Ready.
    virtual QString StatusMessage() const = 0;

    // A top-level page shown at `address`. Addresses the history does not
    // keep (about:, data:, javascript:, ...) are left out.
    virtual void RecordVisit(const QString& address, const QString& title, Recording recording) = 0;
    // The page at `address` has a title now: its latest visit takes it.
    virtual void SetTitle(const QString& address, const QString& title, Recording recording) = 0;
    // Visited addresses whose address or title holds `text` (case folded),
    // most visited first, then most recent; at most `limit`. Answers at
    // once from memory.
    virtual QList<Address> Complete(const QString& text, int limit) const = 0;
    // Every visit, newest first.
    virtual void ReadVisits(QObject* context, std::function<void(QList<Visit>)> done) = 0;
    // The newest `limit` visits, newest first: what a window shows first.
    virtual void ReadNewestVisits(QObject* context, int limit,
                                  std::function<void(QList<Visit>)> done) = 0;
    virtual void DeleteVisits(const QList<qint64>& ids) = 0;
    // The visits at `from` or later and before `to`; an invalid bound is
    // open.
    virtual void DeleteVisitsBetween(const QDateTime& from, const QDateTime& to) = 0;

    // Returns the new entry's id, or 0 when it is not recorded.
    virtual qint64 AddDownload(const Download& download, Recording recording) = 0;
    // Replaces the entry of `download.id`.
    virtual void UpdateDownload(const Download& download) = 0;
    // Every entry, newest first.
    virtual void ReadDownloads(QObject* context, std::function<void(QList<Download>)> done) = 0;
    virtual void DeleteDownloads(const QList<qint64>& ids) = 0;
    virtual void DeleteDownloadsBetween(const QDateTime& from, const QDateTime& to) = 0;

    // Waits until what was asked so far is written (program end, tests).
    virtual void Flush() = 0;

    // Called on the user-interface thread when the status has changed: once
    // the file is open, or when it turns out unusable.
    std::function<void()> StatusChanged;
};
