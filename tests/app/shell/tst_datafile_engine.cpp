// The real program on the test's own X display, over its history database:
// a usable file gets the visits; one it cannot use is named once, browsing
// goes on, and the file is left as it was.
#include "app/platform/sqlitebrowsingdata.h"
#include "support/app/realprogram.h"
#include "support/core/warnings.h"

#include <csignal>
#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Milliseconds, and only an upper bound: the waits end as soon as their condition holds.
constexpr int kTimeout = 60000;

// A file that cannot be opened reads as empty, so m_kept can be polled before the program has
// written it.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The dialogs titled Tavrolin beside the frame.
QStringList DialogsOf(qint64 pid)
{
    // Empty also while the program shows no window at all, so the tests wait for the page in
    // m_kept before they take an empty list as silence.
    QStringList dialogs;
    for (const QString& window : VisibleFrameWindows(pid)) {
        if (IsDialogWindow(window))
            dialogs << window;
    }
    return dialogs;
}
} // namespace

// Watches the program from outside: open-windows.txt tells that the page has its window, the
// database file what was stored, and the X windows whether a notice shows.
class DataFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        if (const QString missing = ProgramCannotBeWatched(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        m_home = std::make_unique<ProgramHome>();
        QVERIFY(m_home->isValid());
        m_page = m_home->filePath(QStringLiteral("page.htm"));
        QFile page(m_page);
        QVERIFY(page.open(QIODevice::WriteOnly));
        // VisitTitle is compared with this title, so its Japanese text also shows that the
        // encoding survives the way into the database.
        page.write("<meta charset=utf-8><title>記録されるページ</title><p>x</p>");
        page.close();
        QVERIFY(m_home->WriteSettings("[Config]\nVersion=100\nMax Form=1\nOpen Page=0\n"
                                      "Start Page=about:blank\n"));
        m_folder = m_home->filePath(QStringLiteral("data/TAVROLIN/TAVROLIN"));
        // The unusable file is written before the program first runs, and neither QFile nor SQLite
        // makes missing folders.
        QVERIFY(QDir().mkpath(m_folder));
        m_database = QDir(m_folder).filePath(SqliteBrowsingData::FileName());
        m_kept = QDir(m_folder).filePath(QStringLiteral("open-windows.txt"));
    }
    void cleanup() { m_home.reset(); }

    void usableFileGetsTheVisit()
    {
        QProcess program;
        Start(program);
        QTRY_VERIFY_WITH_TIMEOUT(Bytes(m_kept).contains("page.htm"), kTimeout);
        // The visit and its title are written on the database's thread.
        QTRY_COMPARE_WITH_TIMEOUT(VisitTitle(), QStringLiteral("記録されるページ"), kTimeout);
        QVERIFY(DialogsOf(program.processId()).isEmpty());
        End(program);
    }

    void unusableFileNamedOnceAndKept_data()
    {
        // Empty contents mean a real database that the test builds with SQLite; other bytes are
        // written as they are.
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("corrupt") << QByteArray(8192, '\x42');
        QTest::newRow("newer schema") << QByteArray();
    }
    void unusableFileNamedOnceAndKept()
    {
        QFETCH(QByteArray, contents);
        if (contents.isEmpty()) {
            {
                // The inner block destroys the query and the connection object before
                // removeDatabase, which otherwise warns that the connection is still in use.
                QSqlDatabase database =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
                database.setDatabaseName(m_database);
                QVERIFY(database.open());
                QSqlQuery query(database);
                QVERIFY(query.exec(QStringLiteral("CREATE TABLE later (x)")));
                // SQLite keeps user_version in the file's header and leaves its meaning to the
                // application.
                QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 99")));
            }
            QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        } else {
            QFile file(m_database);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // Read once the writer has closed the file, so it is the state the program will find.
        const QByteArray before = Bytes(m_database);
        QProcess program;
        Start(program);
        QStringList dialogs;
        QVERIFY(QTest::qWaitFor(
            [&] {
                dialogs = DialogsOf(program.processId());
                return !dialogs.isEmpty();
            },
            kTimeout));
        QCOMPARE(dialogs.size(), 1);
        // The key goes to the window with the focus, so --sync waits until the dialog has it;
        // Return then closes the notice.
        QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialogs[0]}));
        QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_VERIFY_WITH_TIMEOUT(DialogsOf(program.processId()).isEmpty(), kTimeout);
        // It browses: the page's window is open; nothing is said again.
        QTRY_VERIFY_WITH_TIMEOUT(Bytes(m_kept).contains("page.htm"), kTimeout);
        // That nothing comes cannot be polled for, so a second notice gets a fixed second to
        // appear.
        QTest::qWait(1000);
        QVERIFY(DialogsOf(program.processId()).isEmpty());
        End(program);
        // Compared after the program has ended, so a write during its shutdown would count too.
        QCOMPARE(Bytes(m_database), before);
    }

private:
    void Start(QProcess& program)
    {
        program.setProcessEnvironment(m_home->environment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {m_page});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    }
    // SIGTERM lets the program go through its normal end; exit code 0 shows that it did so instead
    // of dying from the signal.
    void End(QProcess& program)
    {
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(kTimeout));
        QCOMPARE(program.exitCode(), 0);
    }
    // Polled while the program may still be writing. It opens a new connection each time and gives
    // an empty string while the file, the table or the row is not there yet.
    QString VisitTitle() const
    {
        QString title;
        {
            QSqlDatabase database =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
            database.setDatabaseName(m_database);
            // Read-only, so a look that comes too early cannot create the database file ahead of
            // the program.
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (database.open()) {
                QSqlQuery query(database);
                if (query.exec(QStringLiteral("SELECT title FROM visits")) && query.next())
                    title = query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("look"));
        return title;
    }

    std::unique_ptr<ProgramHome> m_home;
    QString m_page;
    QString m_folder;
    QString m_database;
    QString m_kept;
};

QTEST_MAIN(DataFileTest)
#include "tst_datafile_engine.moc"
