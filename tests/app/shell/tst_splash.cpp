/*
 * Checks the start of the program from the version text to the moment the frame takes over from
 * the splash. A fixture built before every test function and data row holds a program whose start
 * has not run, so a test calls Main() itself and then looks at the splash, the queued addresses or
 * the hidden frame. Addresses handed over before Main() stand for the command line, those
 * announced after it for later starts. The order matters: the splash exists only once Main() has
 * run, and it goes away when its timer has fired.
 */
#include "app/about/frmabout.h"
#include "app/platform/services.h"
#include "app/platform/twips.h"
#include "app/shell/frmsplash.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "app/shell/programclose.h"
#include "core/platform/versionline.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QtTest>

class SplashTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row too, so no row sees a splash or queued addresses
    // left by another.
    void init()
    {
        FailOnUnexpectedWarnings();
        // The test runs the start itself: the splash comes before the frame.
        m_program =
            std::make_unique<FrameFixture>(FrameFixture::WebViews(), FrameFixture::ProgramStart());
        m_module = &m_program->module();
    }
    // Destroys the program while QApplication still lives. m_module points into it and dangles
    // until the next init() sets it again.
    void cleanup() { m_program.reset(); }

    void versionLine_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("line");
        QTest::newRow("this build") << 1 << 0 << 1 << "Version 1.01";
        // Minor and revision are joined without padding or a second dot: 1, 2, 15 gives "1." + "2"
        // + "15". The text cannot be split back, since 1, 21, 5 would read the same.
        QTest::newRow("no separator") << 1 << 2 << 15 << "Version 1.215";
        QTest::newRow("two-digit minor") << 2 << 10 << 3 << "Version 2.103";
        QTest::newRow("no leading zeros") << 10 << 0 << 0 << "Version 10.00";
    }
    void versionLine()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, line);
        QCOMPARE(VersionLine(major, minor, revision), line);
    }

    void controlsAtTheirDesignedPlaces()
    {
        QVERIFY(m_module->Main());
        frmSplash* splash = m_module->Splash();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash->size(), QSize(Twips::ToPixels(6630), Twips::ToPixels(4590)));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(splash->minimumSize(), splash->maximumSize());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // QRect::center() rounds to whole pixels, so an even and an odd width can differ by one
        // although the window is centred.
        QVERIFY(qAbs(splash->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(splash->geometry().center().y() - screen.center().y()) <= 1);

        QCOMPARE(splash->Image1->geometry(), Twips::ToPixels(240, 180, 4605, 3105));
        // At 15 twips to the pixel, 4605 by 3105 twips is 307 by 207 pixels, so the picture fills
        // its label exactly. The device-independent size keeps this true on a scaled screen.
        QCOMPARE(splash->Image1->pixmap().deviceIndependentSize(), QSizeF(307, 207));
        QCOMPARE(splash->Shape1->geometry(), Twips::ToPixels(60, 60, 6495, 4455));
        QCOMPARE(splash->lblPlatform->geometry(), Twips::ToPixels(2460, 3000, 3840, 360));
        QCOMPARE(splash->lblPlatform->text(), QString("For Microsoft Windows95"));
        QCOMPARE(splash->lblPlatform->font().pointSizeF(), 15.75);
        QVERIFY(splash->lblPlatform->font().bold());

        // Labels sized to their text keep their corner and show the whole text.
        for (QLabel* label : {splash->lblVersion, splash->lblCopyright, splash->Label2})
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        // Only the corner is compared, so width and height are passed as 0; the label's size
        // follows its text and font.
        QCOMPARE(splash->lblVersion->pos(), Twips::ToPixels(4200, 3360, 0, 0).topLeft());
        QCOMPARE(splash->lblCopyright->pos(), Twips::ToPixels(240, 3960, 0, 0).topLeft());
        QCOMPARE(splash->Label2->pos(), Twips::ToPixels(240, 4140, 0, 0).topLeft());
        QCOMPARE(splash->lblVersion->text(), QString("Version 1.01"));
        QCOMPARE(splash->lblCopyright->font().family(), QString("ＭＳ ゴシック"));
        // The about box names the maker in the same words.
        const Services none;
        // The services object is declared first and so outlives the about box built on it.
        const frmAbout about(none);
        QVERIFY(about.lblDisclaimer);
        QCOMPARE(splash->lblCopyright->text(), about.lblDisclaimer->text());
    }

    // What starts loading behind the splash: what the frame's first windows
    // will open when the splash shows it.
    void firstWindowsAddresses_data()
    {
        QTest::addColumn<QByteArray>("startPage");
        QTest::addColumn<int>("openPage");
        // Handed over from the command line; a list with nothing in it
        // asks for one window at the start page.
        QTest::addColumn<QList<QStringList>>("handedOver");
        // Handed over by later starts while the splash shows.
        QTest::addColumn<QList<QStringList>>("announced");
        QTest::addColumn<QStringList>("first");
        const QString start = QStringLiteral("http://start.test/");
        const QStringList two{QStringLiteral("http://a.test/"), QStringLiteral("http://b.test/")};
        QStringList many;
        // The bound is inclusive, so the list holds kAskAbove + 1 addresses, the smallest count
        // above the limit.
        for (int i = 0; i <= Module1::kAskAbove; ++i)
            many << QStringLiteral("http://many%1.test/").arg(i);
        QTest::newRow("open page 1") << start.toUtf8() << 1 << QList<QStringList>()
                                     << QList<QStringList>() << QStringList{start};
        QTest::newRow("open page 0")
            << start.toUtf8() << 0 << QList<QStringList>() << QList<QStringList>() << QStringList();
        QTest::newRow("empty start page")
            << QByteArray() << 1 << QList<QStringList>() << QList<QStringList>() << QStringList();
        QTest::newRow("handed over in place of the start page")
            << start.toUtf8() << 1 << QList<QStringList>{two} << QList<QStringList>() << two;
        // One empty list is a request for a window, unlike no list at all. It brings the start
        // page even though Open Page is 0.
        QTest::newRow("nothing handed over is the start page")
            << start.toUtf8() << 0 << QList<QStringList>{QStringList()} << QList<QStringList>()
            << QStringList{start};
        // The user is asked first, and may say no.
        QTest::newRow("many are asked about first")
            << start.toUtf8() << 1 << QList<QStringList>{two, many, two} << QList<QStringList>()
            << two;
        QTest::newRow("a folder opens no page")
            << start.toUtf8() << 1 << QList<QStringList>{{QDir::tempPath()}} << QList<QStringList>()
            << QStringList();
        const QStringList c{QStringLiteral("http://c.test/")};
        // Start page first, then the announced lists in the order they came, each in its own
        // order: start, c, a, b.
        QTest::newRow("announced after the start page")
            << start.toUtf8() << 1 << QList<QStringList>() << QList<QStringList>{c, two}
            << QStringList{start, c.constFirst(), two.constFirst(), two.constLast()};
        QTest::newRow("announced after the command line")
            << start.toUtf8() << 1 << QList<QStringList>{two} << QList<QStringList>{c}
            << QStringList{two.constFirst(), two.constLast(), c.constFirst()};
        QTest::newRow("announced with nothing is the start page")
            << start.toUtf8() << 0 << QList<QStringList>() << QList<QStringList>{QStringList()}
            << QStringList{start};
        // The stop reaches across both sources: c from the command line counts, then "many" ends
        // the list and the "two" after it is left out.
        QTest::newRow("announced many are asked about first")
            << start.toUtf8() << 0 << QList<QStringList>{c} << QList<QStringList>{many, two} << c;
    }
    void firstWindowsAddresses()
    {
        QFETCH(QByteArray, startPage);
        QFETCH(int, openPage);
        QFETCH(QList<QStringList>, handedOver);
        QFETCH(QList<QStringList>, announced);
        QFETCH(QStringList, first);
        FrameFixture::ProgramStart start;
        // The settings are given as INI text before the fixture is built, which is why this test
        // makes its own program beside the one from init().
        start.settings = "[Config]\nVersion=100\nStart Page=" + startPage +
                         "\nMax Form=1\nOpen Page=" + QByteArray::number(openPage) + "\n";
        FrameFixture program(FrameFixture::WebViews(), start);
        for (const QStringList& addresses : handedOver)
            program.module().OpenFromOutside(addresses);
        QVERIFY(program.module().Main());
        // Announced only after Main(), when the splash is up; the lists above went in before it,
        // as from a command line.
        for (const QStringList& addresses : announced)
            program.module().Announce(addresses);
        QCOMPARE(program.module().FirstAddresses(), first);
    }

    void timerShowsTheFrameAndClosesTheSplash()
    {
        QVERIFY(m_module->Main());
        // QPointer turns null when the splash is deleted, so the test can watch for that without
        // touching a dead object.
        QPointer<frmSplash> splash = m_module->Splash();
        QVERIFY(splash->OpeningTimer->isActive());
        QCOMPARE(splash->OpeningTimer->interval(), 3000);
        QVERIFY(splash->OpeningTimer->isSingleShot());
        QVERIFY(!m_module->MainFrame->isVisible());
        // Nothing the user does shortens the wait.
        QVERIFY(!splash->close());
        QVERIFY(splash->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(m_module->MainFrame->isVisible(), 10000);
        // Waited for separately, since the splash may be deleted a little after the frame shows.
        QTRY_VERIFY(splash.isNull());
        QVERIFY(!m_module->Splash());
    }

    // Qt handles events while it shows the splash, before the program's
    // event loop runs: a close asked then (by a signal) ends that loop as
    // soon as it runs, and the frame never shows.
    void closeAskedBeforeTheLoopRunsEndsIt()
    {
        QVERIFY(m_module->Main());
        // Level 0 proves that no event loop runs yet; otherwise the close below would test the
        // ordinary case.
        QCOMPARE(QThread::currentThread()->loopLevel(), 0);
        CloseAsTheCloseBox(*m_module);
        QTimer guard;
        guard.setSingleShot(true);
        // Should the close be lost, the loop would run on without end. The guard ends it after 20
        // seconds with code 2, which the comparison with 0 reports as a failure.
        connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        guard.start(20000);
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!m_module->MainFrame->isVisible());
    }

private:
    std::unique_ptr<FrameFixture> m_program;
    // Not owned: belongs to the fixture in m_program.
    Module1* m_module = nullptr;
};

QTEST_MAIN(SplashTest)
#include "tst_splash.moc"
