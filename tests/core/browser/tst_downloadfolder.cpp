// Where a download goes unasked: the desktop's download folder as
// xdg-user-dir names it, the folder of the settings, and a free name there.
#include "core/browser/downloadfolder.h"
#include "support/core/warnings.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// All tests share one temporary home folder, which stands in for the user's own, so the results
// don't depend on the account that runs them.
class DownloadFolderTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        QVERIFY(m_home.isValid());
        // Set in this process and inherited by the programs it starts. This runs again before each
        // data row, which is fine because mkpath also succeeds when the folder exists.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("config"))));
    }

    // The real tool reads the desktop's own file; a folder it does not name
    // (it answers the home folder then) gives way to the fallback.
    void desktopFolder_data()
    {
        QTest::addColumn<QByteArray>("userDirs");
        QTest::addColumn<QString>("expected");
        // $HOME stays literal in the file for the tool to expand. The expected name is relative
        // because the temporary folder's path differs from run to run.
        QTest::newRow("named") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/ダウンロード\"\n")
                               << QStringLiteral("ダウンロード");
        QTest::newRow("absolute") << QByteArray("XDG_DOWNLOAD_DIR=\"/srv/dl\"\n")
                                  << QStringLiteral("/srv/dl");
        QTest::newRow("home itself")
            << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/\"\n") << QStringLiteral("fallback");
        QTest::newRow("none") << QByteArray() << QStringLiteral("fallback");
    }
    void desktopFolder()
    {
        QFETCH(QByteArray, userDirs);
        QFETCH(QString, expected);
        // A missing tool fails the test: with no tool to ask, the rows that expect the fallback
        // would show nothing.
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir")).isEmpty())
            QFAIL("xdg-user-dir (xdg-user-dirs) is not installed: run tools/install-deps.sh");
        QFile file(m_home.filePath(QStringLiteral("config/user-dirs.dirs")));
        // Truncating removes the previous row's text. The "none" row thus tests an empty file, not
        // a missing one.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(userDirs);
        // Closing flushes the text to disk before another process reads it.
        file.close();
        const QString fallback = m_home.filePath(QStringLiteral("Downloads"));
        // The expected value takes three forms: the word "fallback", an absolute path used as it
        // is, or a name below the temporary home, as "ダウンロード" is.
        const QString wanted = expected == QLatin1String("fallback") ? fallback
                               : QDir::isAbsolutePath(expected)      ? expected
                                                                     : m_home.filePath(expected);
        QCOMPARE(DownloadFolder::Desktop(fallback), wanted);
    }

    void chosenFolder()
    {
        // Both "~/" and a plain relative path are expected below the home folder, the latter
        // without its trailing slash; an absolute path is kept.
        QCOMPARE(DownloadFolder::Chosen(QStringLiteral("~/保存"), QString()),
                 m_home.filePath(QStringLiteral("保存")));
        QCOMPARE(DownloadFolder::Chosen(QStringLiteral("sub/dir/"), QString()),
                 m_home.filePath(QStringLiteral("sub/dir")));
        QCOMPARE(DownloadFolder::Chosen(QStringLiteral("/tmp/x"), QString()),
                 QStringLiteral("/tmp/x"));
    }

    void freePath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        // The first name tried is the plain one, and numbering starts at 2.
        QTest::newRow("free") << "report.pdf" << QStringList{} << "report.pdf";
        QTest::newRow("taken") << "report.pdf" << QStringList{"report.pdf"} << "report (2).pdf";
        QTest::newRow("twice") << "report.pdf" << QStringList{"report.pdf", "report (2).pdf"}
                               << "report (3).pdf";
        // The number goes before the whole ".tar.gz", yet in "v1.2.zip" only ".zip" counts as the
        // extension, so ".2" stays in front of the number.
        QTest::newRow("double extension")
            << "src.tar.gz" << QStringList{"src.tar.gz"} << "src (2).tar.gz";
        QTest::newRow("dotted name") << "v1.2.zip" << QStringList{"v1.2.zip"} << "v1.2 (2).zip";
        QTest::newRow("no extension") << "README" << QStringList{"README"} << "README (2)";
    }
    void freePath()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        const QString folder = QStringLiteral("/f");
        // The caller decides what is taken, so no files are needed. The lambda compares file names
        // only; the folder is checked by the comparison below.
        const QString path = DownloadFolder::FreePath(folder, name, [&](const QString& p) {
            return taken.contains(QFileInfo(p).fileName());
        });
        QCOMPARE(path, QStringLiteral("/f/") + expected);
    }

    void noFreePath()
    {
        // Every candidate is reported as taken, so the search has to give up at some point and
        // return an empty path.
        QCOMPARE(DownloadFolder::FreePath(QStringLiteral("/f"), QStringLiteral("a.txt"),
                                          [](const QString&) { return true; }),
                 QString());
    }

private:
    // Deletes the folder and its contents when the test object goes.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(DownloadFolderTest)
#include "tst_downloadfolder.moc"
