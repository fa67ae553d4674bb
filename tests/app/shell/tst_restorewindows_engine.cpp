// Runs the real program on the test's own X display: with the setting on,
// the windows open at a normal end come back at the next start, in their
// order; without it the start is the designed one.
#include "support/app/realprogram.h"
#include "support/core/warnings.h"

#include <csignal>
#include <memory>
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
} // namespace

class RestoreWindowsTest : public QObject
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
        for (const char* name : {"start", "first", "second"}) {
            const QString page = m_home->filePath(QString::fromLatin1(name) + ".htm");
            QFile file(page);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("<title>") + name + "</title>");
            m_pages.append(page);
            m_urls.append(QUrl::fromLocalFile(page).toString());
        }
        m_open = m_home->filePath(QStringLiteral("data/TAVROLIN/TAVROLIN/open-windows.txt"));
        m_atEnd = m_home->filePath(QStringLiteral("data/TAVROLIN/TAVROLIN/windows-at-end.txt"));
    }
    void cleanup()
    {
        m_home.reset();
        m_pages.clear();
        m_urls.clear();
    }

    void windowsComeBackAfterANormalEnd_data()
    {
        QTest::addColumn<QByteArray>("browser");
        QTest::addColumn<bool>("back");
        QTest::newRow("on") << QByteArray("[Browser]\nRestore Windows=1\n") << true;
        QTest::newRow("off by default") << QByteArray() << false;
    }
    void windowsComeBackAfterANormalEnd()
    {
        QFETCH(QByteArray, browser);
        QFETCH(bool, back);
        QVERIFY(
            m_home->WriteSettings("[Config]\nVersion=100\nMax Form=1\nOpen Page=1\nStart Page=" +
                                  QUrl::fromLocalFile(m_pages[0]).toEncoded() + "\n" + browser));
        // Two windows, handed over on the command line, end normally.
        QProcess program;
        program.setProcessEnvironment(m_home->environment());
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {m_pages[1], m_pages[2]});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const QStringList two{m_urls[1], m_urls[2]};
        QTRY_COMPARE_WITH_TIMEOUT(ReadLines(m_open), two, kTimeout);
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(kTimeout));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(m_open));
        QCOMPARE(ReadLines(m_atEnd), back ? two : QStringList());

        // The next start without arguments: both again in place of the
        // start page window, or the designed start page window alone.
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        // Written only once no crash-recovery question waits: none was asked.
        QTRY_COMPARE_WITH_TIMEOUT(ReadLines(m_open), back ? two : QStringList{m_urls[0]}, kTimeout);
        QVERIFY(!QFile::exists(m_atEnd));
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(kTimeout));
        QCOMPARE(program.exitCode(), 0);
    }

private:
    std::unique_ptr<ProgramHome> m_home;
    QStringList m_pages;
    QStringList m_urls;
    QString m_open;
    QString m_atEnd;
};

QTEST_MAIN(RestoreWindowsTest)
#include "tst_restorewindows_engine.moc"
