/*
 * Tests the removal of lock files left behind by processes that no longer run. The tests write
 * lock files with chosen owners and ages beside a settings path, call StaleLocks::Remove or open a
 * QSettingsStore, and look at what is left in the folder. initTestCase supplies the process ids
 * they rely on, one of a running process and one of a process that has ended. A lock may go only
 * when its owner is known to be gone, or when it names no owner and is old enough.
 */
#include "core/platform/settingsstore.h"
#include "core/platform/stalelocks.h"
#include "support/core/warnings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A lock file's lines as QLockFile writes them.
QByteArray Lock(qint64 pid, const QByteArray& name, const QByteArray& host,
                const QByteArray& boot = QSysInfo::bootUniqueId())
{
    // The machine id is this machine's in each lock, so the row for another machine differs by
    // host name alone.
    return QByteArray::number(pid) + '\n' + name + '\n' + host + '\n' +
           QSysInfo::machineUniqueId() + '\n' + boot + '\n';
}

QByteArray ThisHost()
{
    return QSysInfo::machineHostName().toUtf8();
}

// The name that belongs to this process's own id, needed for a lock that looks as if this program
// had written it.
QByteArray ThisName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
}

// Writes the file and then sets its modification time back by ageSeconds, since age is what
// decides for locks without a readable owner.
void WriteLock(const QString& path, const QByteArray& bytes, qint64 ageSeconds)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Reopened only after the text is on disk, as a later write would renew the time. ReadWrite is
    // used because WriteOnly alone would empty the file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                             QFileDevice::FileModificationTime));
}

QStringList Debris(const QDir& folder)
{
    return folder.entryList({QStringLiteral("*.lock*")}, QDir::Files | QDir::System);
}

} // namespace

class StaleLocksTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void initTestCase()
    {
        // One process that runs, and the id of one that ran and is gone.
        m_live.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(m_live.waitForStarted());
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(gone.waitForStarted());
        // Read before the kill, because a finished QProcess reports 0 as its id.
        m_gonePid = gone.processId();
        gone.kill();
        // Waiting also collects the ended child. Until then its id would still be in the process
        // table.
        QVERIFY(gone.waitForFinished());
    }
    void cleanupTestCase()
    {
        m_live.kill();
        m_live.waitForFinished();
    }

    void removesOnlyLocksWhoseOwnerIsGone_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("removed");
        QTest::newRow("process that ended") << "gone" << qint64(1) << true;
        // A lock with this process's own id and name is removed as well, although its owner is
        // running.
        QTest::newRow("this process") << "self" << qint64(1) << true;
        // Ten minutes old and still kept: age does not count against an owner that runs.
        QTest::newRow("process that runs") << "live" << qint64(600) << false;
        // The id belongs to the running sleep but the lock says "tavrolin", so the real owner is
        // gone and its number was given out again.
        QTest::newRow("id taken by another program") << "reused" << qint64(1) << true;
        // The id is that of the ended process, yet the lock stays: ids of another host cannot be
        // checked here.
        QTest::newRow("other machine") << "other host" << qint64(600) << false;
        // Id and name both match the running process. Only the boot id differs, and that alone
        // makes the lock stale.
        QTest::newRow("earlier boot") << "earlier boot" << qint64(1) << true;
        // With no owner to look up, age decides: 60 seconds is old enough, while a new empty file
        // may belong to a process about to fill it.
        QTest::newRow("empty and old") << "empty" << qint64(60) << true;
        QTest::newRow("empty and new") << "empty" << qint64(0) << false;
        QTest::newRow("garbage and old") << "garbage" << qint64(60) << true;
    }
    void removesOnlyLocksWhoseOwnerIsGone()
    {
        QFETCH(QString, owner);
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, removed);
        const qint64 live = m_live.processId();
        // Stays empty for the owner "empty", which has no branch below.
        QByteArray bytes;
        if (owner == "gone")
            bytes = Lock(m_gonePid, "sleep", ThisHost());
        else if (owner == "self")
            bytes = Lock(QCoreApplication::applicationPid(), ThisName(), ThisHost());
        else if (owner == "live")
            bytes = Lock(live, "sleep", ThisHost());
        else if (owner == "reused")
            bytes = Lock(live, "tavrolin", ThisHost());
        else if (owner == "other host")
            bytes = Lock(m_gonePid, "tavrolin", "elsewhere.example");
        else if (owner == "earlier boot")
            bytes = Lock(live, "sleep", ThisHost(), "00000000-0000-0000-0000-000000000000");
        else if (owner == "garbage")
            bytes = "not a lock\n";

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("TAVROLIN.ini"));
        WriteLock(ini + ".lock", bytes, ageSeconds);
        QCOMPARE(StaleLocks::Remove(ini), removed ? 1 : 0);
        QCOMPARE(QFile::exists(ini + ".lock"), !removed);
    }

    // Each killed run added one link; opening the store takes the whole chain
    // away, and writing then leaves nothing beside the file.
    void openingTheStoreClearsTheChain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("TAVROLIN.ini"));
        QString link = ini + ".lock";
        // Builds six links, from ".lock" to ".lock" with five ".rmlock" endings. Even levels name
        // the ended process and odd ones are empty, so both reasons for removal occur in one
        // chain.
        for (int level = 0; level < 6; ++level) {
            WriteLock(link, level % 2 ? QByteArray() : Lock(m_gonePid, "tavrolin", ThisHost()),
                      120);
            link += ".rmlock";
        }
        // Not part of the chain: left alone.
        WriteLock(ini + ".lock.bak", QByteArray(), 120);
        WriteLock(dir.filePath(QStringLiteral("other.ini.lock")), QByteArray(), 120);

        // The constructor alone must clear the chain, before anything is saved.
        QSettingsStore store(ini);
        // QDir sorts names without regard to case, which puts "other" before "TAVROLIN".
        QCOMPARE(Debris(QDir(dir.path())),
                 (QStringList{"other.ini.lock", "TAVROLIN.ini.lock.bak"}));
        store.SaveSetting(QStringLiteral("Config"), QStringLiteral("Version"),
                          QStringLiteral("100"));
        QVERIFY(store.Flush());
        QCOMPARE(Debris(QDir(dir.path())),
                 (QStringList{"other.ini.lock", "TAVROLIN.ini.lock.bak"}));
        QCOMPARE(QSettingsStore(ini).GetSetting("Config", "Version", "0"), QString("100"));
    }

    void aLiveLockInTheChainStays()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("TAVROLIN.ini"));
        WriteLock(ini + ".lock", QByteArray(), 120);
        WriteLock(ini + ".lock.rmlock", Lock(m_live.processId(), "sleep", ThisHost()), 0);
        WriteLock(ini + ".lock.rmlock.rmlock", QByteArray(), 120);
        // The first and third links go and the live one between them stays, so the search must not
        // stop at a lock it has to keep.
        QCOMPARE(StaleLocks::Remove(ini), 2);
        QCOMPARE(Debris(QDir(dir.path())), QStringList{"TAVROLIN.ini.lock.rmlock"});
    }

private:
    // Runs for the whole test class, so that its id stays valid as a live owner until
    // cleanupTestCase().
    QProcess m_live;
    qint64 m_gonePid = 0;
};

QTEST_GUILESS_MAIN(StaleLocksTest)
#include "tst_stalelocks.moc"
