#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/programclose.h"
#include "core/shell/sessionfile.h"
#include "support/app/fakewebview.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <memory>
#include <QFile>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QByteArray kSettings = "[Config]\nVersion=100\nStart Page=http://start.test/\n"
                             "Max Form=1\nOpen Page=1\n";
} // namespace

// The open windows' addresses kept while the program runs, offered again
// after a run that did not end normally, and gone after a normal end.
class SessionKeeperTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The id of a program that ran and is gone.
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        QVERIFY(gone.waitForStarted());
        m_gonePid = gone.processId();
        gone.kill();
        QVERIFY(gone.waitForFinished());
    }
    void init()
    {
        FailOnUnexpectedWarnings();
        m_data = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<TemporarySettings>();
        m_settings->WriteFile(kSettings);
        m_messages = RecordingMessageBoxes();
        m_views = FakeWebViews();
    }
    void cleanup() { m_module.reset(); }

    void keepsTheWindowsAsTheyOpenNavigateAndClose()
    {
        MDIForm1& frame = Start();
        QVERIFY(m_messages.messages.isEmpty());
        QTRY_COMPARE(Kept(), QStringList{"http://start.test/"});
        m_module->NextWindowUrl = QStringLiteral("http://second.test/");
        m_module->NewBrowserWindow();
        QTRY_COMPARE(Kept(), QStringList({"http://start.test/", "http://second.test/"}));
        m_views.made.at(1)->CompleteNavigation(QStringLiteral("http://third.test/"), "Third");
        QTRY_COMPARE(Kept(), QStringList({"http://start.test/", "http://third.test/"}));
        frame.mdiArea()->subWindowList(QMdiArea::CreationOrder).first()->close();
        QTRY_COMPARE(Kept(), QStringList{"http://third.test/"});

        // A normal end leaves nothing.
        QVERIFY(frame.close());
        QVERIFY(!QFile::exists(SessionFile::PathIn(m_data->path())));
    }

    void offersThePreviousRunsWindows_data()
    {
        QTest::addColumn<bool>("reopen");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void offersThePreviousRunsWindows()
    {
        QFETCH(bool, reopen);
        const QStringList left{"http://a.test/", "file:///home/u/b.htm"};
        QVERIFY(SessionFile::Write(SessionFile::PathIn(m_data->path()), left));
        m_messages.answer = reopen;
        Start();
        QTRY_COMPARE(m_messages.messages.size(), 1);
        const RecordingMessageBoxes::Message& asked = m_messages.messages.first();
        QVERIFY(asked.question);
        QCOMPARE(asked.byDefault, MessageBoxes::Default::Yes);
        QCOMPARE(asked.title, QStringLiteral("Tavrolin"));
        QVERIFY(asked.text.contains(QStringLiteral("開き直しますか")));
        for (const QString& address : left)
            QVERIFY2(asked.text.contains(address), qPrintable(asked.text));

        // The designed start window comes first, either way.
        QStringList expected{"http://start.test/"};
        if (reopen)
            expected += left;
        QTRY_COMPARE(Opened(), expected);
        QTRY_COMPARE(Kept(), expected);
        // The hand-over value is the designed one again.
        QCOMPARE(m_module->NextWindowUrl, QStringLiteral("http://start.test/"));
    }

    // The start window's page arrives while the question waits: the
    // previous run's list stays whole until the answer, should this run be
    // killed before one.
    void keepsThePreviousListUntilAnswered()
    {
        const QStringList left{"http://a.test/", "http://b.test/"};
        QVERIFY(SessionFile::Write(SessionFile::PathIn(m_data->path()), left));
        m_messages.answer = true;
        QStringList keptWhileAsked;
        m_messages.whileAsked = [&] {
            QCOMPARE(m_views.made.size(), 1);
            m_views.made.first()->CompleteNavigation(QStringLiteral("http://start.test/"), "Start");
            // Long enough for a queued write to reach the disk.
            QTest::qWait(200);
            keptWhileAsked = Kept();
        };
        Start();
        QTRY_COMPARE(m_messages.messages.size(), 1);
        QCOMPARE(keptWhileAsked, left);
        QTRY_COMPARE(Kept(),
                     QStringList({"http://start.test/", "http://a.test/", "http://b.test/"}));
    }

    // The program is closed (as a signal at logout closes it) while the
    // question waits: nothing was declined, so the next start offers the
    // same windows, the one taken over as this program's own among them.
    // A page that asks before it leaves keeps the frame open until the end.
    void keepsTheOfferedListsWhenClosedUnanswered_data()
    {
        QTest::addColumn<bool>("leaveHandler");
        QTest::newRow("frame closes") << false;
        QTest::newRow("a page holds the frame") << true;
    }
    void keepsTheOfferedListsWhenClosedUnanswered()
    {
        QFETCH(bool, leaveHandler);
        const QString legacy = SessionFile::PathIn(m_data->path(), 1);
        const QString killed = SessionFile::PathIn(m_data->path(), 2);
        QVERIFY(SessionFile::Write(legacy, {"http://legacy.test/"}));
        QVERIFY(SessionFile::Write(killed, {"http://killed.test/"}));
        WriteLock(killed + ".lock", m_gonePid);
        m_messages.answer = false;
        m_messages.whileAsked = [this, leaveHandler] {
            m_views.made.first()->CompleteNavigation(QStringLiteral("http://start.test/"), "Start");
            m_views.made.first()->setLeaveHandler(leaveHandler);
            CloseAsTheCloseBox(*m_module);
        };
        MDIForm1& frame = Start();
        QTRY_COMPARE(m_messages.messages.size(), 1);
        const QString firstAsked = m_messages.messages.first().text;
        QCOMPARE(frame.isVisible(), leaveHandler);
        // What the program does once its event loop has ended.
        frame.EndSession();
        QTest::qWait(50);
        m_module.reset();
        QCOMPARE(SessionFile::Read(legacy), QStringList{"http://legacy.test/"});
        QCOMPARE(SessionFile::Read(killed), QStringList{"http://killed.test/"});

        m_messages = RecordingMessageBoxes();
        m_views = FakeWebViews();
        m_messages.answer = true;
        Start();
        QTRY_COMPARE(m_messages.messages.size(), 1);
        QCOMPARE(m_messages.messages.first().text, firstAsked);
        QTRY_COMPARE(Opened(), QStringList({"http://start.test/", "http://legacy.test/",
                                            "http://killed.test/"}));
        QTRY_VERIFY(!QFile::exists(killed));
    }

    // Programs that run beside this one keep their lists to themselves,
    // however long they have run; lists whose program is gone are offered
    // and, once this program keeps what was reopened, removed.
    void offersOnlyTheListsOfProgramsThatAreGone()
    {
        const QString legacy = SessionFile::PathIn(m_data->path(), 1);
        const QString killed = SessionFile::PathIn(m_data->path(), 2);
        const QString running = SessionFile::PathIn(m_data->path(), 3);
        QVERIFY(SessionFile::Write(legacy, {"http://legacy.test/"}));
        QVERIFY(SessionFile::Write(killed, {"http://killed.test/"}));
        QVERIFY(SessionFile::Write(running, {"http://running.test/"}));
        WriteLock(killed + ".lock", m_gonePid);
        QLockFile held(running + ".lock");
        QVERIFY(held.tryLock(0));
        Age(running + ".lock");
        m_messages.answer = true;
        Start();

        QTRY_COMPARE(m_messages.messages.size(), 1);
        const QString asked = m_messages.messages.first().text;
        QVERIFY2(asked.contains("2 個") && asked.contains("http://legacy.test/") &&
                     asked.contains("http://killed.test/") && !asked.contains("running"),
                 qPrintable(asked));
        const QStringList expected{"http://start.test/", "http://legacy.test/",
                                   "http://killed.test/"};
        QTRY_COMPARE(Kept(), expected);
        QTRY_VERIFY(!QFile::exists(killed));
        // The writer's thread drops the lock right after the list.
        QTRY_VERIFY(!QFile::exists(killed + ".lock"));
        QCOMPARE(SessionFile::Read(running), QStringList{"http://running.test/"});
    }

    // A second program beside a live one: no question, a list of its own,
    // and its normal end leaves the other's list alone.
    void keepsAListOfItsOwnBesideAProgramThatRuns()
    {
        const QString first = SessionFile::PathIn(m_data->path(), 1);
        QVERIFY(SessionFile::Write(first, {"http://first.test/"}));
        QLockFile held(first + ".lock");
        QVERIFY(held.tryLock(0));
        Age(first + ".lock");
        MDIForm1& frame = Start();
        const QString own = SessionFile::PathIn(m_data->path(), 2);
        QTRY_COMPARE(SessionFile::Read(own), QStringList{"http://start.test/"});
        QVERIFY(m_messages.messages.isEmpty());

        QVERIFY(frame.close());
        QVERIFY(!QFile::exists(own));
        QVERIFY(!QFile::exists(own + ".lock"));
        QCOMPARE(SessionFile::Read(first), QStringList{"http://first.test/"});
    }

    void designedStartWithoutAFile()
    {
        m_settings->WriteFile("[Config]\nVersion=100\nStart Page=http://start.test/\n"
                              "Max Form=1\nOpen Page=0\n");
        MDIForm1& frame = Start();
        QTest::qWait(50);
        QVERIFY(m_messages.messages.isEmpty());
        QVERIFY(m_views.made.isEmpty());
        QVERIFY(!QFile::exists(SessionFile::PathIn(m_data->path())));
        QVERIFY(frame.close());
    }

    // With the setting on, the windows open at a normal end open again at
    // the next start in place of the start page window, in their order;
    // off (the default), the designed start is unchanged. A private window
    // is never kept.
    void windowsOfANormalEndComeBack_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("back");
        QTest::newRow("on") << QByteArray("[Browser]\nRestore Windows=1\n") << true;
        QTest::newRow("off") << QByteArray("[Browser]\nRestore Windows=0\n") << false;
        QTest::newRow("default") << QByteArray() << false;
        QTest::newRow("not a number") << QByteArray("[Browser]\nRestore Windows=x\n") << false;
    }
    void windowsOfANormalEndComeBack()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, back);
        m_settings->WriteFile(kSettings + setting);
        const QString atEnd = SessionFile::AtEndPathIn(m_data->path());
        MDIForm1& frame = Start();
        m_module->NextWindowUrl = QStringLiteral("http://second.test/");
        m_module->NewBrowserWindow();
        m_module->NewPrivateWindow(QStringLiteral("http://secret.test/"));
        m_module->NextWindowUrl = QStringLiteral("http://third.test/");
        m_module->NewBrowserWindow();
        m_views.made.at(2)->CompleteNavigation(QStringLiteral("http://secret.test/b"), "Secret");
        const QStringList open{"http://start.test/", "http://second.test/", "http://third.test/"};
        QTRY_COMPARE(Kept(), open);
        QVERIFY(frame.close());
        QCOMPARE(SessionFile::Read(atEnd), back ? open : QStringList());

        m_module.reset();
        m_views = FakeWebViews();
        Start();
        QTRY_COMPARE(Opened(), back ? open : QStringList{"http://start.test/"});
        QVERIFY(m_messages.messages.isEmpty());
        // Taken once: a later crash offers its own list instead.
        QVERIFY(!QFile::exists(atEnd));
    }

    // A close that a page stopped keeps nothing; the windows of the close
    // that happens are the ones kept.
    void closeKeptByAPageKeepsTheLaterWindows()
    {
        m_settings->WriteFile(kSettings + "[Browser]\nRestore Windows=1\n");
        const QString atEnd = SessionFile::AtEndPathIn(m_data->path());
        MDIForm1& frame = Start();
        m_module->NextWindowUrl = QStringLiteral("http://second.test/");
        m_module->NewBrowserWindow();
        FakeWebView* asking = m_views.made.at(1);
        asking->setLeaveHandler(true);
        QVERIFY(!frame.close());
        emit asking->LeaveRefused();
        asking->setLeaveHandler(false);
        asking->CompleteNavigation(QStringLiteral("http://moved.test/"), "Moved");
        QTRY_VERIFY(frame.close());
        const QStringList kept = SessionFile::Read(atEnd);
        QVERIFY2(kept.contains("http://moved.test/") && !kept.contains("http://second.test/"),
                 qPrintable(kept.join(u' ')));
    }

    // A list of thousands reopens its first hundred, a few at a time, and
    // the question says how many are left out; they are not asked about a
    // second time. The old list goes once all hundred are kept.
    void longListReopensItsFirstHundred()
    {
        const QString legacy = SessionFile::PathIn(m_data->path(), 1);
        QStringList lines;
        for (int i = 0; i < 2000; ++i)
            lines.append(QStringLiteral("http://p%1.test/").arg(i));
        QVERIFY(SessionFile::Write(legacy, lines));
        m_messages.answer = true;
        Start();
        QTRY_COMPARE(m_messages.messages.size(), 1);
        const QString asked = m_messages.messages.first().text;
        QVERIFY2(asked.contains("2000 個") && asked.contains("初めの 100 個") &&
                     asked.contains("残りの 1900 個"),
                 qPrintable(asked));
        QVERIFY(Opened().size() < 101);
        QStringList expected{"http://start.test/"};
        expected += lines.mid(0, 100);
        QTRY_COMPARE(Opened(), expected);
        QTRY_COMPARE(Kept(), expected);
        QCOMPARE(m_messages.messages.size(), 1);
        QCOMPARE(m_module->NextWindowUrl, QStringLiteral("http://start.test/"));
    }

    void readsWhatItWrites()
    {
        const QString path = m_data->filePath(QStringLiteral("sub/open-windows.txt"));
        const QStringList addresses{"http://a.test/?q=日本語", "view-source:http://b.test/"};
        QVERIFY(SessionFile::Write(path, addresses));
        QCOMPARE(SessionFile::Read(path), addresses);
        SessionFile::Remove(path);
        QCOMPARE(SessionFile::Read(path), QStringList());
    }

private:
    // A lock as QLockFile writes it.
    static void WriteLock(const QString& path, qint64 pid)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(pid) + "\ntavrolin\n" + QSysInfo::machineHostName().toUtf8() +
                   '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n');
    }
    // Far older than any age a lock is taken as stale at.
    static void Age(const QString& path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-7),
                                 QFileDevice::FileModificationTime));
    }
    MDIForm1& Start()
    {
        Services services;
        services.settings = &m_settings->Store();
        services.messages = &m_messages;
        services.webViews = m_views.factory();
        services.privateWebViews = m_views.factory();
        services.windowsDir = m_data->path();
        m_module = std::make_unique<Module1>(services);
        if (!m_module->Main())
            qFatal("start-up stopped");
        MDIForm1& frame = *m_module->MainFrame;
        if (!frame.Show())
            qFatal("frame load stopped");
        return frame;
    }
    QStringList Kept() const { return SessionFile::Read(SessionFile::PathIn(m_data->path())); }
    QStringList Opened() const
    {
        QStringList opened;
        for (const QPointer<FakeWebView>& view : m_views.made)
            if (view && !view->navigations.isEmpty())
                opened.append(view->navigations.first());
        return opened;
    }

    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<TemporarySettings> m_settings;
    RecordingMessageBoxes m_messages;
    FakeWebViews m_views;
    std::unique_ptr<Module1> m_module;
    qint64 m_gonePid = 0;
};

QTEST_MAIN(SessionKeeperTest)
#include "tst_sessionkeeper.moc"
