// What the frame tells each document window's view about being seen.
#include "app/browser/frmbrowser.h"
#include "app/shell/mdiform1.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using Activity = WebView::Activity;
Q_DECLARE_METATYPE(Activity)

namespace {
QMdiSubWindow* Sub(frmBrowser* form)
{
    return qobject_cast<QMdiSubWindow*>(form->parentWidget());
}
} // namespace

class IdleWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    // Window a lies under b; b is changed, then what a is told is checked.
    void eachViewHearsHowMuchOfItShows_data()
    {
        QTest::addColumn<QRect>("a");
        QTest::addColumn<QRect>("b");
        QTest::addColumn<bool>("maximiseB");
        QTest::addColumn<Activity>("expected");
        const QRect left(0, 0, 300, 250);
        QTest::newRow("side by side")
            << left << QRect(310, 0, 300, 250) << false << Activity::Shown;
        QTest::newRow("partly covered")
            << left << QRect(100, 100, 300, 250) << false << Activity::Shown;
        QTest::newRow("wholly covered")
            << QRect(20, 20, 200, 150) << QRect(0, 0, 300, 250) << false << Activity::Covered;
        QTest::newRow("under a maximised window")
            << left << QRect(310, 0, 300, 250) << true << Activity::Covered;
        QTest::newRow("what shows lies outside the client area")
            << QRect(-250, 20, 300, 150) << QRect(0, 0, 300, 250) << false << Activity::Covered;
    }
    void eachViewHearsHowMuchOfItShows()
    {
        QFETCH(QRect, a);
        QFETCH(QRect, b);
        QFETCH(bool, maximiseB);
        QFETCH(Activity, expected);
        FrameFixture fixture;
        frmBrowser* under = fixture.Open(QStringLiteral("http://a.test/"));
        frmBrowser* over = fixture.Open(QStringLiteral("http://b.test/"));
        Sub(under)->showNormal();
        Sub(over)->showNormal();
        Sub(under)->setGeometry(a);
        Sub(over)->setGeometry(b);
        if (maximiseB)
            Sub(over)->showMaximized();
        fixture.Activate(over);
        QTRY_COMPARE(FrameFixture::View(under)->activity_, expected);
        QCOMPARE(FrameFixture::View(over)->activity_, Activity::Shown);

        // The covered one brought to the front shows again.
        fixture.Activate(under);
        QTRY_COMPARE(FrameFixture::View(under)->activity_, Activity::Shown);
    }

    // The page of the window on top is still loading: the one under it is
    // told it is covered once that load ends (and at the latest after a
    // while), not while the load runs.
    void coveringWaitsForTheLoadUnderWay()
    {
        FrameFixture fixture;
        frmBrowser* under = fixture.Open(QStringLiteral("http://a.test/"));
        frmBrowser* over = fixture.Open(QStringLiteral("http://b.test/"));
        Sub(under)->showNormal();
        Sub(over)->showNormal();
        Sub(under)->setGeometry(0, 0, 300, 250);
        Sub(over)->setGeometry(310, 0, 300, 250);
        fixture.Activate(over);
        QTRY_COMPARE(FrameFixture::View(under)->activity_, Activity::Shown);

        FakeWebView* loading = FrameFixture::View(over);
        loading->setBusy(true);
        Sub(over)->showMaximized();
        QTest::qWait(300);
        QCOMPARE(FrameFixture::View(under)->activity_, Activity::Shown);
        loading->setBusy(false);
        emit loading->DownloadComplete();
        QTRY_COMPARE_WITH_TIMEOUT(FrameFixture::View(under)->activity_, Activity::Covered, 1000);

        // A load that does not end holds it back only for a while.
        fixture.Activate(under);
        QTRY_COMPARE(FrameFixture::View(under)->activity_, Activity::Shown);
        loading->setBusy(true);
        fixture.Activate(over);
        QTRY_COMPARE_WITH_TIMEOUT(FrameFixture::View(under)->activity_, Activity::Covered, 10000);
    }

    void aMinimisedWindowIsToldSoUntilRestored()
    {
        FrameFixture fixture;
        frmBrowser* form = fixture.Open(QStringLiteral("http://a.test/"));
        fixture.Open(QStringLiteral("http://b.test/"));
        Sub(form)->showMinimized();
        QTRY_COMPARE(FrameFixture::View(form)->activity_, Activity::Minimised);
        Sub(form)->showNormal();
        QTRY_COMPARE(FrameFixture::View(form)->activity_, Activity::Shown);
    }
};

QTEST_MAIN(IdleWindowsTest)
#include "tst_idlewindows.moc"
