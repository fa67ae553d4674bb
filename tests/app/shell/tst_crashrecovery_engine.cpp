// Runs the real program on the test's own X display, kills it, and starts
// it again: the windows of the killed run are offered; after a normal end
// nothing is, nor are the windows of a program that still runs.
#include "support/app/realprogram.h"
#include "support/core/warnings.h"

#include <csignal>
#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {
constexpr int kTimeout = 60000;

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The question, once it shows as the one window titled Tavrolin besides the
// frame. The splash has that title too and still shows for a moment after
// the frame has come, before the question has.
QString QuestionBesideTheFrame(qint64 pid)
{
    QString question;
    const bool shown = QTest::qWaitFor(
        [&] {
            question.clear();
            const QStringList windows = VisibleFrameWindows(pid);
            if (windows.size() != 2)
                return false;
            for (const QString& window : windows)
                if (IsDialogWindow(window))
                    question = window;
            return !question.isEmpty();
        },
        kTimeout);
    return shown ? question : QString();
}
} // namespace

class CrashRecoveryTest : public QObject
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
        m_first = m_home->filePath(QStringLiteral("first.htm"));
        m_second = m_home->filePath(QStringLiteral("second.htm"));
        for (const QString& page : {m_first, m_second}) {
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<title>" + QFileInfo(page).baseName().toUtf8() + "</title>");
        }
        QVERIFY(
            m_home->WriteSettings("[Config]\nVersion=100\nMax Form=1\nOpen Page=1\nStart Page=" +
                                  QUrl::fromLocalFile(m_first).toEncoded() + "\n"));
        m_kept = m_home->filePath(QStringLiteral("data/TAVROLIN/TAVROLIN/open-windows.txt"));
        m_firstUrl = QUrl::fromLocalFile(m_first).toString();
        m_secondUrl = QUrl::fromLocalFile(m_second).toString();
    }
    void cleanup() { m_home.reset(); }

    void killedRunIsOfferedNormalEndIsNot()
    {
        // A run with two windows, killed.
        QProcess program;
        program.setProcessEnvironment(m_home->environment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {m_first, m_second});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(ReadLines(m_kept), QStringList({m_firstUrl, m_secondUrl}),
                                  kTimeout);
        QCOMPARE(::kill(pid_t(program.processId()), SIGKILL), 0);
        QVERIFY(program.waitForFinished(kTimeout));

        // The next start asks before it keeps anything; Yes reopens both
        // behind the designed start window.
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const QString question = QuestionBesideTheFrame(program.processId());
        QVERIFY2(!question.isEmpty(), "no question besides the frame");
        QCOMPARE(ReadLines(m_kept), QStringList({m_firstUrl, m_secondUrl}));
        // Alt+Y is its Yes.
        QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question}));
        QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("alt+y")}));
        QTRY_COMPARE_WITH_TIMEOUT(ReadLines(m_kept),
                                  QStringList({m_firstUrl, m_firstUrl, m_secondUrl}), kTimeout);

        // A normal end removes the list; the start after it asks nothing and
        // keeps its one window at once: the list is written only once the
        // question, had there been one, was answered.
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(kTimeout));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(m_kept));
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(ReadLines(m_kept), QStringList{m_firstUrl}, kTimeout);
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(kTimeout));
        QVERIFY(!QFile::exists(m_kept));
    }

    // A program that is stopped does not answer a second start, which gives
    // up without a frame of its own: nothing is written beside the stopped
    // program's list, nor over it.
    void stoppedProgramsWindowsAreNotOfferedNorLost()
    {
        QProcess stopped;
        stopped.setProcessEnvironment(m_home->environment());
        stopped.setProcessChannelMode(QProcess::ForwardedChannels);
        stopped.start(QStringLiteral(TAVROLIN_EXECUTABLE), {});
        QVERIFY2(stopped.waitForStarted(), qPrintable(stopped.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(ReadLines(m_kept), QStringList{m_firstUrl}, kTimeout);
        QCOMPARE(::kill(pid_t(stopped.processId()), SIGSTOP), 0);

        const QString beside =
            m_home->filePath(QStringLiteral("data/TAVROLIN/TAVROLIN/open-windows-2.txt"));
        QProcess program;
        program.setProcessEnvironment(m_home->environment());
        program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {m_second});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QVERIFY(program.waitForFinished(kTimeout));
        QCOMPARE(program.exitCode(), 4);
        QVERIFY(!QFile::exists(beside));
        QCOMPARE(ReadLines(m_kept), QStringList{m_firstUrl});
        program.setProcessChannelMode(QProcess::ForwardedChannels);

        // The stopped program is killed: the next start offers its window.
        QCOMPARE(::kill(pid_t(stopped.processId()), SIGKILL), 0);
        QVERIFY(stopped.waitForFinished(kTimeout));
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        QVERIFY2(!QuestionBesideTheFrame(program.processId()).isEmpty(),
                 "no question besides the frame");
        QCOMPARE(ReadLines(m_kept), QStringList{m_firstUrl});
        program.kill();
        QVERIFY(program.waitForFinished(kTimeout));
    }

    // A crashed run's list of hundreds reopens its first hundred only.
    void longListReopensItsFirstHundred()
    {
        QStringList lines;
        for (int i = 0; i < 300; ++i)
            lines.append(m_secondUrl + QStringLiteral("?n=%1").arg(i));
        QVERIFY(QDir().mkpath(QFileInfo(m_kept).path()));
        QFile list(m_kept);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(lines.join(u'\n').toUtf8() + '\n');
        list.close();

        QProcess program;
        program.setProcessEnvironment(m_home->environment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const QString question = QuestionBesideTheFrame(program.processId());
        QVERIFY2(!question.isEmpty(), "no question besides the frame");
        QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question}));
        QVERIFY(Xdotool({QStringLiteral("key"), QStringLiteral("alt+y")}));
        const QStringList expected = QStringList{m_firstUrl} + lines.mid(0, 100);
        QTRY_COMPARE_WITH_TIMEOUT(ReadLines(m_kept), expected, kTimeout);
        QTest::qWait(2000);
        QCOMPARE(ReadLines(m_kept), expected);
        // Not asked a second time: the frame is the one window.
        QCOMPARE(VisibleFrameWindows(program.processId()).size(), 1);
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(kTimeout));
        QCOMPARE(program.exitCode(), 0);
    }

private:
    std::unique_ptr<ProgramHome> m_home;
    QString m_first;
    QString m_second;
    QString m_kept;
    QString m_firstUrl;
    QString m_secondUrl;
};

QTEST_MAIN(CrashRecoveryTest)
#include "tst_crashrecovery_engine.moc"
