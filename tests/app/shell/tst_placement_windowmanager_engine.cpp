// The frame's stored placement on a real X server (the test's own Xvfb) under
// a real window manager, whose title bar and border decide what can be shown.
#include "app/platform/twips.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "core/platform/settings.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Runs the frame under a real openbox and checks where it ends up on the X server. Each placement
// row writes a settings file, starts a Module1 on it, waits until the window manager has framed
// the window, then compares the outer geometry and the values saved on closing. A second test
// reads a property of the frame's window back through xprop. One window manager serves the whole
// run, while each test function or data row gets its own module. This base configuration has no
// [Status] section, so a test adds just the placement keys it needs.
const QByteArray kConfig = "[Config]\nVersion=100\nStart Page=http://start.example/\n"
                           "Max Form=0\nOpen Page=0\n";

// Asks the X server rather than the process: a running window manager sets this root property, and
// xprop prints "window id" only when it is there. A failed or hung xprop counts as no.
bool WindowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return xprop.waitForFinished(10000) && xprop.readAllStandardOutput().contains("window id");
}
} // namespace

class PlacementWindowManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void initTestCase()
    {
        // A skip here skips every test in the class, so nothing below runs without X.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (tests/support/owndisplay.sh)");
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            QSKIP("needs openbox (tools/install-deps.sh)");
        QVERIFY(m_wmConfig.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Its own settings only, not the user's.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_wmConfig.path());
        m_windowManager.setProcessEnvironment(environment);
        m_windowManager.start(openbox, {QStringLiteral("--sm-disable")});
        QVERIFY(m_windowManager.waitForStarted());
        // waitForStarted only proves that the process exists. A frame shown before openbox manages
        // the display could stay without a title bar.
        QTRY_VERIFY_WITH_TIMEOUT(WindowManagerRuns(), 30000);
    }
    void cleanupTestCase()
    {
        // Asks politely first, and kills only after ten seconds without an exit.
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(10000))
            m_windowManager.kill();
    }
    // The module is a member so that it is torn down after each row, even when a failed check
    // leaves the test function early.
    void cleanup() { m_module.reset(); }

    // Kept where it can be shown, even tiny or larger than the screen;
    // replaced where the window system would show nothing.
    void framePlacement_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QRect>("stored");
        // The file lists Top before Left, but ToPixels takes left, top, width, height. At 15 twips
        // to the pixel this is 600 x 400 at (200, 100).
        QTest::newRow("usable") << QByteArray("Form Top=1500\nForm Left=3000\n"
                                              "Form Width=9000\nForm Height=6000\n")
                                << true << Twips::ToPixels(3000, 1500, 9000, 6000);
        QTest::newRow("designed 500 x 400")
            << QByteArray() << true << Twips::ToPixels(0, 0, 500, 400);
        // Narrower or lower than the menu bar and the toolbar need.
        QTest::newRow("tiny width")
            << QByteArray("Form Width=150\nForm Height=6000\n") << false << QRect();
        QTest::newRow("lower than the bars")
            << QByteArray("Form Width=9000\nForm Height=900\n") << false << QRect();
        // Top and Left are missing here and expected to count as 0.
        QTest::newRow("room for the bars") << QByteArray("Form Width=3000\nForm Height=3000\n")
                                           << true << Twips::ToPixels(0, 0, 3000, 3000);
        QTest::newRow("larger than the screen")
            << QByteArray("Form Width=9000\nForm Height=32768\n") << true
            << Twips::ToPixels(0, 0, 9000, 32768);
        QTest::newRow("tiny height")
            << QByteArray("Form Width=9000\nForm Height=150\n") << false << QRect();
        QTest::newRow("zero height")
            << QByteArray("Form Width=9000\nForm Height=0\n") << false << QRect();
        QTest::newRow("negative width")
            << QByteArray("Form Width=-1\nForm Height=6000\n") << false << QRect();
        QTest::newRow("height -32768")
            << QByteArray("Form Width=9000\nForm Height=-32768\n") << false << QRect();
        // Still fits a single-precision number, but is far beyond any int pixel count.
        QTest::newRow("huge width")
            << QByteArray("Form Width=3e38\nForm Height=6000\n") << false << QRect();
        // The bottom edge is at -32768 + 9000 = -23768 twips, so the whole frame lies above a
        // screen that starts at 0.
        QTest::newRow("off every screen")
            << QByteArray("Form Top=-32768\nForm Width=9000\nForm Height=9000\n") << false
            << QRect();
    }
    void framePlacement()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, kept);
        QFETCH(QRect, stored);
        TemporarySettings settings;
        settings.WriteFile(kConfig + "[Status]\n" + status);
        RecordingMessageBoxes messages;
        Services services;
        services.settings = &settings.Store();
        services.messages = &messages;
        m_module = std::make_unique<Module1>(services);
        QVERIFY(m_module->Main());
        MDIForm1& frame = *m_module->MainFrame;
        QVERIFY(frame.Show());
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Framed by the window manager, and the client then sized to fit.
        QTRY_VERIFY(frame.frameGeometry().height() > frame.geometry().height());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        if (kept) {
            // The stored rectangle describes the outer frame, decorations included. The check is
            // retried because the window manager moves and sizes windows asynchronously.
            QTRY_COMPARE(frame.frameGeometry(), stored);
        } else {
            // Three quarters of the available area, centred: 1280 x 1024 at the origin gives 960 x
            // 768 at (160, 128).
            QRect usable(QPoint(), available.size() * 3 / 4);
            usable.moveCenter(available.center());
            QTRY_COMPARE(frame.frameGeometry(), usable);
        }
        QVERIFY(frame.isVisible());
        QVERIFY(frame.windowHandle()->isExposed());
        QVERIFY(!frame.geometry().isEmpty());
        QVERIFY(messages.messages.isEmpty());

        // Taken before closing, while the window still has its decorations. Expected values come
        // from these pixels, not from the row's text, so a replaced placement must be saved as
        // shown.
        const QRect shown = frame.frameGeometry();
        QVERIFY(frame.close());
        const QMap<QString, QString> entries = settings.FileEntries();
        QCOMPARE(entries.value("Status/Form Top"), FromSingle(Twips::FromPixels(shown.top())));
        QCOMPARE(entries.value("Status/Form Left"), FromSingle(Twips::FromPixels(shown.left())));
        QCOMPARE(entries.value("Status/Form Width"), FromSingle(Twips::FromPixels(shown.width())));
        QCOMPARE(entries.value("Status/Form Height"),
                 FromSingle(Twips::FromPixels(shown.height())));
    }

    // A second start's startup id goes on the frame as it is brought
    // forward, for the window manager to match with that start.
    void startupIdOfASecondStartMarksTheFrame()
    {
        TemporarySettings settings;
        settings.WriteFile(kConfig);
        RecordingMessageBoxes messages;
        Services services;
        services.settings = &settings.Store();
        services.messages = &messages;
        m_module = std::make_unique<Module1>(services);
        QVERIFY(m_module->Main());
        MDIForm1& frame = *m_module->MainFrame;
        QVERIFY(frame.Show());
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QString id = QStringLiteral("launcher-42-host-tavrolin-1_TIME1234");
        frame.BringToFront(id);
        QProcess xprop;
        // xprop reads the property from the server over its own connection, and no event loop runs
        // in between, so BringToFront must already have sent it.
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(frame.winId()),
                                              QStringLiteral("_NET_STARTUP_ID")});
        QVERIFY(xprop.waitForFinished(10000));
        const QByteArray shown = xprop.readAllStandardOutput();
        // xprop prints strings in quotes; matching them too rejects an id with anything added at
        // either end.
        QVERIFY2(shown.contains("\"" + id.toLatin1() + "\""), shown.constData());
    }

private:
    // Members are destroyed in reverse order: the module, then the window manager, and last the
    // folder it was given for its configuration.
    QTemporaryDir m_wmConfig;
    QProcess m_windowManager;
    std::unique_ptr<Module1> m_module;
};

QTEST_MAIN(PlacementWindowManagerTest)
#include "tst_placement_windowmanager_engine.moc"
