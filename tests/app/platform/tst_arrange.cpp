/*
 * Checks that the frame's Arrange(mode) gives three document windows the geometry Arrangement
 * computes for the same viewport size and count. Before each test, init builds a fresh frame with
 * three windows, and cleanup destroys it. Modes 0 to 3 cascade, stack in rows, set in columns and
 * line up minimised windows; other values must change nothing.
 */
#include "app/platform/arrange.h"
#include "app/shell/mdiform1.h"
#include "app/shell/module1.h"
#include "support/app/framefixture.h"
#include "support/core/warnings.h"

#include <memory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using Rects = QList<QRect>;

class ArrangeTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_fixture = std::make_unique<FrameFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(&m_fixture->frame()));
        for (int i = 0; i < 3; ++i)
            m_fixture->module().NewBrowserWindow();
        // Creation order stays put when another window is activated, so index i names the same
        // window throughout a test and matches cell i.
        m_windows = m_fixture->frame().mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(m_windows.size(), 3);
    }
    void cleanup() { m_fixture.reset(); }

    // The frame's Arrange applies the geometry to its three document windows.
    void tilesThreeWindows_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("1 one above another") << 1;
        QTest::newRow("2 side by side") << 2;
    }
    void tilesThreeWindows()
    {
        QFETCH(int, mode);
        // One window starts maximised, so the test also shows that Arrange restores it before
        // giving it its cell.
        m_windows[1]->showMaximized();
        m_fixture->frame().Arrange(mode);
        const QSize area = m_fixture->frame().mdiArea()->viewport()->size();
        const Rects cells = mode == 1 ? Arrangement::Rows(area, 3) : Arrangement::Columns(area, 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!m_windows[i]->isMaximized());
            QCOMPARE(m_windows[i]->geometry(), cells[i]);
            if (mode == 1)
                QCOMPARE(m_windows[i]->width(), area.width());
            else
                QCOMPARE(m_windows[i]->height(), area.height());
        }
    }

    void cascadesThreeWindowsKeepingTheActiveInFront()
    {
        // Activating the oldest window makes stacking order differ from creation order, so the
        // cascade must follow stacking to pass.
        m_fixture->frame().mdiArea()->setActiveSubWindow(m_windows[0]);
        m_fixture->frame().Arrange(0);
        const QList<QMdiSubWindow*> stacking =
            m_fixture->frame().mdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stacking.last(), m_windows[0]);
        const QRect first = stacking[0]->geometry();
        // The step is measured from the two rearmost windows rather than assumed; the third window
        // and all sizes then test it.
        const int step = stacking[1]->x() - first.x();
        QVERIFY(step > 0);
        const Rects cells =
            Arrangement::Cascaded(m_fixture->frame().mdiArea()->viewport()->size(), 3, step);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(stacking[i]->geometry(), cells[i]);
    }

    void linesUpMinimisedWindowsAlongTheBottom()
    {
        m_windows[0]->showMinimized();
        m_windows[2]->showMinimized();
        // Window 0 starts to the right of window 2 (x 100 against 30) yet must end up leftmost, so
        // the line-up cannot follow the old positions.
        m_windows[0]->move(100, 50);
        m_windows[2]->move(30, 10);
        const QRect open = m_windows[1]->geometry();
        m_fixture->frame().Arrange(3);
        const QRect area = m_fixture->frame().mdiArea()->viewport()->rect();
        QCOMPARE(m_windows[0]->geometry().bottomLeft(), area.bottomLeft());
        QCOMPARE(m_windows[2]->geometry().bottom(), area.bottom());
        QCOMPARE(m_windows[2]->x(), m_windows[0]->width());
        QCOMPARE(m_windows[1]->geometry(), open);
    }

    void unknownModeAndEmptyFrameDoNothing()
    {
        const QRect before = m_windows[0]->geometry();
        m_fixture->frame().Arrange(4);
        m_fixture->frame().Arrange(-1);
        QCOMPARE(m_windows[0]->geometry(), before);
        m_fixture->frame().mdiArea()->closeAllSubWindows();
        for (int mode = 0; mode <= 3; ++mode)
            m_fixture->frame().Arrange(mode);
        QVERIFY(m_fixture->frame().mdiArea()->subWindowList().isEmpty());
    }

private:
    std::unique_ptr<FrameFixture> m_fixture;
    // Owned by the frame, so these pointers dangle once the fixture is reset, until init fills the
    // list again.
    QList<QMdiSubWindow*> m_windows;
};

QTEST_MAIN(ArrangeTest)
#include "tst_arrange.moc"
