/*
 * Checks on the real engine that a warm-up started behind a splash window creates the profile and
 * loads a page only once that splash is shown, and that ending the warm-up drops the page but
 * leaves the profile. Each test builds its own profile on a new directory, hands it to a warm-up
 * and then shows, closes or deletes the splash. The work moves on only as events are processed, so
 * the order of these steps is what is tested.
 */
#include "engine/engineprofile.h"
#include "engine/enginewarmup.h"
#include "support/core/warnings.h"
#include "support/engine/enginetest.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QWebEnginePage>
#include <QWidget>

class tst_EngineWarmup : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void warmsBehindShownSplash();
    void splashGoneFirst();
    void releaseKeepsProfile();
    void splashDeletedReleases();

private:
    static QString NewRoot();
};

QString tst_EngineWarmup::NewRoot()
{
    QTemporaryDir root(EngineTestRoot() + QStringLiteral("/warmup-XXXXXX"));
    // Auto removal would delete the directory as root goes out of scope at the return, leaving the
    // profile a path to nothing.
    root.setAutoRemove(false);
    return root.path();
}

void tst_EngineWarmup::warmsBehindShownSplash()
{
    EngineProfile engine(NewRoot());
    EngineWarmup warmup(engine);
    QWidget splash;
    splash.resize(200, 100);
    const QWidgetList before = QApplication::topLevelWidgets();
    warmup.StartBehind(&splash);
    // Nothing happens before the splash is on the screen.
    QCoreApplication::processEvents();
    QVERIFY(!engine.isCreated());
    splash.show();
    QTRY_VERIFY(warmup.isStarted());
    QVERIFY(engine.isCreated());
    QVERIFY(warmup.page());
    QCOMPARE(warmup.page()->profile(), engine.profile());
    QSignalSpy loaded(warmup.page(), &QWebEnginePage::loadFinished);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(loaded.first().first().toBool(), true);
    // The user sees no window of it, nor does a screen reader.
    QCOMPARE(QApplication::topLevelWidgets(), before);
    QAccessibleInterface* program = QAccessible::queryAccessibleInterface(qApp);
    QCOMPARE(program->childCount(), 1);
    QCOMPARE(program->child(0)->object(), &splash);
}

void tst_EngineWarmup::splashGoneFirst()
{
    EngineProfile engine(NewRoot());
    EngineWarmup warmup(engine);
    QWidget splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    warmup.StartBehind(&splash);
    // The splash timer has fired before the warm-up's turn came.
    splash.close();
    // Running the event loop gives a warm-up still queued its chance to start, so the two checks
    // below mean something.
    QTest::qWait(50);
    QVERIFY(!warmup.isStarted());
    QVERIFY(!engine.isCreated());
}

void tst_EngineWarmup::releaseKeepsProfile()
{
    EngineProfile engine(NewRoot());
    EngineWarmup warmup(engine);
    QWidget splash;
    warmup.StartBehind(&splash);
    splash.show();
    QTRY_VERIFY(warmup.page());
    QPointer<QWebEnginePage> page = warmup.page();
    warmup.Release();
    // The QPointer is null at once, with no event loop run in between, so Release deletes the page
    // itself rather than later.
    QVERIFY(page.isNull());
    QVERIFY(engine.isCreated());
    // A second release is harmless.
    warmup.Release();
}

void tst_EngineWarmup::splashDeletedReleases()
{
    EngineProfile engine(NewRoot());
    EngineWarmup warmup(engine);
    auto* splash = new QWidget;
    warmup.StartBehind(splash);
    splash->show();
    QTRY_VERIFY(warmup.page());
    delete splash;
    QVERIFY(!warmup.page());
    QVERIFY(engine.isCreated());
}

TAVROLIN_ENGINE_TEST_MAIN(tst_EngineWarmup)
#include "tst_enginewarmup_engine.moc"
