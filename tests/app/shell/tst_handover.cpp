// Addresses handed in from outside reach the frame through NextWindowUrl and
// NewBrowserWindow, once the splash's turn has shown the frame.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "support/app/fakewebview.h"
#include "support/app/recordingmessageboxes.h"
#include "support/core/temporarysettings.h"
#include "support/core/warnings.h"

#include <memory>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

// Runs Module1 and the frame over fake views, which record the addresses they are told to load, so
// opened windows can be compared without an engine. Most tests go through Load and then
// MainFrame->Show(); calling OpenFromOutside before or after Show stands for a command line or a
// running program.
class HandOverTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_settings = std::make_unique<TemporarySettings>();
        m_messages.messages.clear();
    }
    void cleanup()
    {
        // The module holds the factory taken from m_views, so it goes before m_views is replaced.
        // The fresh object starts the next test with no views made.
        m_module.reset();
        m_views = FakeWebViews();
    }

    void startWithAddresses_data()
    {
        QTest::addColumn<QByteArray>("openPage");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("opened");
        const QString start = QStringLiteral("http://start.example/");
        // A local path beside a web address: both must reach the views exactly as written.
        const QStringList two{QStringLiteral("/tmp/a.htm"), QStringLiteral("http://b.example/")};
        QTest::newRow("Open Page 1, none")
            << QByteArray("1") << QStringList{} << QStringList{start};
        QTest::newRow("Open Page 0, none") << QByteArray("0") << QStringList{} << QStringList{};
        // The addresses take the place of the start page window.
        QTest::newRow("Open Page 1, two") << QByteArray("1") << two << two;
        QTest::newRow("Open Page 0, two") << QByteArray("0") << two << two;
    }
    void startWithAddresses()
    {
        QFETCH(QByteArray, openPage);
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, opened);
        Load("http://start.example/", openPage);
        if (!addresses.isEmpty())
            m_module->OpenFromOutside(addresses);
        // Before the frame shows, the addresses are only kept; no view may exist yet.
        QVERIFY(m_views.made.isEmpty());
        QVERIFY(m_module->MainFrame->Show());
        // Compared without waiting, so a handful of windows must have opened by the time Show
        // returns.
        QCOMPARE(Opened(), opened);
        QCOMPARE(m_module->MainFrame->mdiArea()->subWindowList().size(), opened.size());
        if (!addresses.isEmpty())
            QCOMPARE(m_module->NextWindowUrl, addresses.last());
    }

    void handOversAfterTheFrameOpenAtOnce()
    {
        Load("http://start.example/", "0");
        QVERIFY(m_module->MainFrame->Show());
        m_module->OpenFromOutside({QStringLiteral("http://c.example/")});
        QCOMPARE(Opened(), QStringList{QStringLiteral("http://c.example/")});
        // A start with nothing to hand over asks for the start page.
        m_module->OpenFromOutside({});
        QCOMPARE(Opened(), (QStringList{"http://c.example/", "http://start.example/"}));
        QCOMPARE(ActiveForm()->cboAddress->currentText(), QStringLiteral("http://start.example/"));
    }

    // One request for more than 20 windows asks first, over the shown frame;
    // the windows then open a few at a time, in order.
    void manyWindowsAreAskedAboutFirst_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("beforeTheFrame");
        QTest::addColumn<bool>("answer");
        // The answer is set to no, yet all 20 windows are expected: at the limit no question is
        // asked, so the answer cannot count.
        QTest::newRow("20, handed over") << 20 << false << false;
        QTest::newRow("21, handed over, no") << 21 << false << false;
        QTest::newRow("21, handed over, yes") << 21 << false << true;
        QTest::newRow("300 on the command line, yes") << 300 << true << true;
        QTest::newRow("300 on the command line, no") << 300 << true << false;
    }
    void manyWindowsAreAskedAboutFirst()
    {
        QFETCH(int, count);
        QFETCH(bool, beforeTheFrame);
        QFETCH(bool, answer);
        QStringList addresses;
        for (int i = 0; i < count; ++i)
            addresses.append(QStringLiteral("http://w%1.example/").arg(i));
        Load("http://start.example/", "0");
        m_messages.answer = answer;
        bool frameShown = false;
        // Notes the frame's state during the question itself, as looking afterwards could not tell
        // whether it was already shown then.
        m_messages.whileAsked = [&] {
            frameShown = m_module->MainFrame->isVisible();
        };
        if (beforeTheFrame)
            m_module->OpenFromOutside(addresses);
        QVERIFY(m_module->MainFrame->Show());
        if (!beforeTheFrame)
            m_module->OpenFromOutside(addresses);
        const bool asks = count > 20;
        QTRY_COMPARE(m_messages.messages.size(), asks ? 1 : 0);
        if (asks) {
            QCOMPARE(m_messages.messages.first().text,
                     QStringLiteral("%1 個のウィンドウを開きますか?").arg(count));
            QVERIFY(frameShown);
        }
        // Reads as (!asks || answer): 20 with no gives all 20, 21 with no gives none, 300 with yes
        // gives all 300.
        const QStringList expected = !asks || answer ? addresses : QStringList();
        // A few at a time: the frame answers in between.
        if (!expected.isEmpty())
            QVERIFY(Opened().size() < count);
        QTRY_COMPARE_WITH_TIMEOUT(Opened(), expected, 30000);
        // In the refused rows the comparison above passes at once on an empty list, so a window
        // opening late would only be caught after this wait. It catches surplus windows in the
        // other rows too.
        QTest::qWait(100);
        QCOMPARE(Opened(), expected);
    }

    void emptyStartPageStillOpensNamedAddresses()
    {
        Load("", "0");
        QVERIFY(m_module->MainFrame->Show());
        m_module->OpenFromOutside({QStringLiteral("/tmp/a.htm")});
        QCOMPARE(Opened(), QStringList{QStringLiteral("/tmp/a.htm")});
        QCOMPARE(ActiveForm()->cboAddress->currentText(), QStringLiteral("/tmp/a.htm"));
        // No address named: the window stays blank, as a new window does.
        m_module->OpenFromOutside({});
        QCOMPARE(m_views.made.size(), 2);
        // The second view was made but never told to load anything.
        QVERIFY(m_views.made.last()->navigations.isEmpty());
    }

    // The channel opens once the frame shows, and closes before a stop on
    // a start-up error reports it (in Main or in the frame's load).
    void channelOpensWithTheFrameAndClosesBeforeAStop_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<bool>("mainStops");
        const QByteArray config = "[Config]\nVersion=100\nStart Page=http://start.example/\n";
        QTest::newRow("runs") << config + "Max Form=1\n" << true << false;
        // The unreadable number lies in the Config section, so Main itself returns false and the
        // frame's load is never reached.
        QTest::newRow("bad value in Config")
            << QByteArray("[Config]\nVersion=100\nMax Form=x\n") << false << true;
        // Config is sound here, so Main succeeds and the bad Form Top is met only in Show, which
        // then returns false.
        QTest::newRow("bad placement") << config + "Max Form=0\n[Status]\nForm Top=abc\n"
                                       << false << false;
    }
    void channelOpensWithTheFrameAndClosesBeforeAStop()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, runs);
        QFETCH(bool, mainStops);
        m_settings->WriteFile(file);
        Services services;
        services.settings = &m_settings->Store();
        services.messages = &m_messages;
        services.webViews = m_views.factory();
        m_module = std::make_unique<Module1>(services);
        QStringList told;
        m_module->OnRunning = [&] {
            told << QStringLiteral("running, frame %1")
                        .arg(m_module->MainFrame->isVisible() ? "shown" : "hidden");
        };
        // Records how many reports exist at this moment; 0 means the callback ran before the error
        // was put to the user.
        m_module->OnStopping = [&] {
            told << QStringLiteral("stopping, %1 reports").arg(m_messages.messages.size());
        };
        QCOMPARE(m_module->Main(), !mainStops);
        if (!mainStops)
            QCOMPARE(m_module->MainFrame->Show(), runs);
        // Exactly one entry is allowed, so a failed start must never have announced that it was
        // running.
        QCOMPARE(told, QStringList{runs ? "running, frame shown" : "stopping, 0 reports"});
        QCOMPARE(m_messages.messages.size(), runs ? 0 : 1);
    }

private:
    // Writes the settings file before the module is built and takes it through Main, leaving the
    // frame unshown so that the caller chooses when Show comes. A failed check returns only from
    // this helper.
    void Load(const QByteArray& startPage, const QByteArray& openPage)
    {
        m_settings->WriteFile("[Config]\nVersion=100\nMax Form=1\nStart Page=" + startPage +
                              "\nOpen Page=" + openPage + "\n");
        Services services;
        services.settings = &m_settings->Store();
        services.messages = &m_messages;
        services.webViews = m_views.factory();
        m_module = std::make_unique<Module1>(services);
        QVERIFY(m_module->Main());
    }

    // Lists each view's first address in the order the views were made. A view that has gone or
    // was never told to navigate gives an empty string, so positions still match the windows
    // opened.
    QStringList Opened() const
    {
        QStringList opened;
        for (const QPointer<FakeWebView>& view : m_views.made)
            opened.append(view ? view->navigations.value(0) : QString());
        return opened;
    }

    // Null when no window is current or its widget is not a frmBrowser.
    frmBrowser* ActiveForm() const
    {
        QMdiSubWindow* sub = m_module->MainFrame->mdiArea()->currentSubWindow();
        return sub ? qobject_cast<frmBrowser*>(sub->widget()) : nullptr;
    }

    std::unique_ptr<TemporarySettings> m_settings;
    RecordingMessageBoxes m_messages;
    FakeWebViews m_views;
    // Declared last and so destroyed first, while the settings, message boxes and views it was
    // given still exist.
    std::unique_ptr<Module1> m_module;
};

QTEST_MAIN(HandOverTest)
#include "tst_handover.moc"
