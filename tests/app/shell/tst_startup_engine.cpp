// Runs the real program on the test's own X display (Xvfb) with an
// empty configuration folder, and closes it from its File menu as a user would.
#include "core/platform/settings.h"
#include "support/app/realprogram.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void firstRunLeavesDefaultsAndPlacement()
    {
        if (const QString missing = ProgramCannotBeWatched(); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        ProgramHome home;
        QVERIFY(home.isValid());

        QProcess program;
        program.setProcessEnvironment(home.environment());
        // Standard error is kept, to be looked at once the program has ended.
        program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program.start(QStringLiteral(TAVROLIN_EXECUTABLE), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

        // The splash comes first; the frame is the window that stays once it is gone.
        // A look at the window list may come back empty while windows come and
        // go; qWaitFor keeps the first answer that fits, where QTRY_ would ask
        // again and could fail on the next look.
        QString splash;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         splash = VisibleFrameWindows().value(0);
                         return !splash.isEmpty();
                     },
                     30000),
                 "no window of the program showed");
        QString frame;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QStringList windows = VisibleFrameWindows();
                         frame = windows.size() == 1 && windows.first() != splash ? windows.first()
                                                                                  : QString();
                         return !frame.isEmpty();
                     },
                     30000),
                 "the splash did not give way to the frame");

        QVERIFY(Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), frame}));
        // Alt+F opens the File menu, E is the exit item's access key. A key
        // that arrives before the popup is up is lost, so try again.
        for (int attempt = 0; attempt < 5 && program.state() != QProcess::NotRunning; ++attempt) {
            Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("300"),
                     QStringLiteral("alt+f"), QStringLiteral("e")});
            if (program.waitForFinished(3000))
                break;
            Xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
        }
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
            QFAIL("the program did not close from its File menu");
        }
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The engine plugin came behind the splash, after QApplication: the
        // engine found the shared GL contexts it needs set up already.
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(!errors.contains("initialized from a plugin"), errors.constData());

        const QMap<QString, QString> entries = ReadIniEntries(home.settingsFile());
        QCOMPARE(entries.value("Config/Version"), QString("100"));
        QCOMPARE(entries.value("Config/Start Page"),
                 ProductHomePage(QFileInfo(QStringLiteral(TAVROLIN_EXECUTABLE)).path()));
        QCOMPARE(entries.value("Config/Max Form"), QString("1"));
        QCOMPARE(entries.value("Config/Open Page"), QString("0"));
        for (const char* key : {"Status/Form Top", "Status/Form Left"})
            QVERIFY2(ToSingle(entries.value(key)).has_value(), key);
        for (const char* key : {"Status/Form Width", "Status/Form Height"})
            QVERIFY2(ToSingle(entries.value(key)).value_or(0) > 0, key);
        QCOMPARE(entries.size(), 8);
    }

    // The engine is a plugin beside the program. Without a usable one the
    // program says so and ends once the message is closed; it does not crash.
    void unusableEngineIsReported_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QString() << QStringLiteral("ファイルがありません");
        QTest::newRow("not a library") << QStringLiteral("text") << QString();
        // A library, but some other program's plugin.
        QTest::newRow("another plugin") << QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                               QStringLiteral("/imageformats/libqsvg.so")
                                        << QStringLiteral("Tavrolin のエンジンではありません");
    }
    void unusableEngineIsReported()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, reason);
        if (const QString missing = ProgramCannotBeWatched(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = folder.filePath(QStringLiteral("tavrolin"));
        QVERIFY(QFile::copy(QStringLiteral(TAVROLIN_EXECUTABLE), program));
        const QString pluginPath = folder.filePath(QStringLiteral("tavrolin-engine.so"));
        if (plugin == QLatin1String("text")) {
            QFile text(pluginPath);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a library\n");
        } else if (!plugin.isEmpty()) {
            if (!QFileInfo::exists(plugin))
                QSKIP("Qt's SVG image plugin is not installed");
            QVERIFY(QFile::copy(plugin, pluginPath));
        }

        ProgramHome home;
        QVERIFY(home.isValid());
        QProcess run;
        run.setProcessEnvironment(home.environment());
        run.start(program, {});
        QVERIFY2(run.waitForStarted(), qPrintable(run.errorString()));
        QByteArray errors;
        const QByteArray line = QStringLiteral("tavrolin: %1: ").arg(pluginPath).toUtf8();
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         errors += run.readAllStandardError();
                         return errors.contains(line) || run.state() == QProcess::NotRunning;
                     },
                     30000),
                 "no word of the engine on standard error");
        QVERIFY2(errors.contains(line), errors.constData());
        if (!reason.isEmpty())
            QVERIFY2(errors.contains(reason.toUtf8()), errors.constData());
        // The message box waits for its OK; Enter on each window of the
        // program reaches it (the splash takes no key).
        for (int attempt = 0; attempt < 10 && run.state() != QProcess::NotRunning; ++attempt) {
            for (const QString& window : VisibleFrameWindows(run.processId())) {
                Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
                Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            }
            run.waitForFinished(2000);
        }
        if (run.state() != QProcess::NotRunning) {
            run.kill();
            run.waitForFinished();
            QFAIL("the program did not end once its message was closed");
        }
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup_engine.moc"
