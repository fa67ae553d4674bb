#include "shell/arrange.h"
#include "shell/mdiform1.h"
#include "shell/module1.h"
#include "support/temporarysettings.h"

#include <memory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using Rects = QList<QRect>;
using Points = QList<QPoint>;
using Sizes = QList<QSize>;

class ArrangeTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_settings = std::make_unique<TemporarySettings>();
        Services services;
        services.settings = &m_settings->Store();
        m_module = std::make_unique<Module1>(services);
        m_frame = std::make_unique<MDIForm1>(*m_module);
        m_module->MainFrame = m_frame.get();
        m_frame->resize(900, 700);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        for (int i = 0; i < 3; ++i)
            m_module->NewBrowserWindow();
        m_windows = m_frame->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(m_windows.size(), 3);
    }
    void cleanup()
    {
        m_frame.reset();
        m_module.reset();
    }

    void rows_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<Rects>("cells");
        QTest::newRow("none") << QSize(600, 400) << Rects{};
        QTest::newRow("one") << QSize(600, 400) << Rects{{0, 0, 600, 400}};
        QTest::newRow("three share the height")
            << QSize(600, 400) << Rects{{0, 0, 600, 133}, {0, 133, 600, 133}, {0, 266, 600, 134}};
    }
    void rows()
    {
        QFETCH(QSize, area);
        QFETCH(Rects, cells);
        QCOMPARE(Arrangement::Rows(area, cells.size()), cells);
    }

    void columns_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<Rects>("cells");
        QTest::newRow("none") << QSize(600, 400) << Rects{};
        QTest::newRow("one") << QSize(600, 400) << Rects{{0, 0, 600, 400}};
        QTest::newRow("three share the width")
            << QSize(601, 400) << Rects{{0, 0, 200, 400}, {200, 0, 200, 400}, {400, 0, 201, 400}};
    }
    void columns()
    {
        QFETCH(QSize, area);
        QFETCH(Rects, cells);
        QCOMPARE(Arrangement::Columns(area, cells.size()), cells);
    }

    void cascade_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("step");
        QTest::addColumn<Rects>("cells");
        QTest::newRow("none") << QSize(600, 400) << 20 << Rects{};
        QTest::newRow("one fills the area") << QSize(600, 400) << 20 << Rects{{0, 0, 600, 400}};
        QTest::newRow("three, last at the corner")
            << QSize(600, 400) << 20
            << Rects{{0, 0, 560, 360}, {20, 20, 560, 360}, {40, 40, 560, 360}};
        // 600 - 5 * 50 is under half the width: the windows keep half the
        // area and start again at the top left once the next would run out.
        QTest::newRow("six, wrapping")
            << QSize(600, 400) << 50
            << Rects{{0, 0, 350, 200},     {50, 50, 350, 200},   {100, 100, 350, 200},
                     {150, 150, 350, 200}, {200, 200, 350, 200}, {0, 0, 350, 200}};
    }
    void cascade()
    {
        QFETCH(QSize, area);
        QFETCH(int, step);
        QFETCH(Rects, cells);
        const Rects got = Arrangement::Cascaded(area, cells.size(), step);
        QCOMPARE(got, cells);
        for (const QRect& cell : got)
            QVERIFY(QRect(QPoint(0, 0), area).contains(cell));
    }

    void icons_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<Points>("corners");
        QTest::newRow("none") << QSize(500, 400) << Sizes{} << Points{};
        QTest::newRow("a row along the bottom")
            << QSize(500, 400) << Sizes{{160, 30}, {160, 30}} << Points{{0, 370}, {160, 370}};
        QTest::newRow("a full row goes on above")
            << QSize(500, 400) << Sizes(5, QSize(160, 30))
            << Points{{0, 370}, {160, 370}, {320, 370}, {0, 340}, {160, 340}};
        QTest::newRow("an icon wider than the area keeps its own row")
            << QSize(100, 400) << Sizes{{160, 30}, {160, 30}} << Points{{0, 370}, {0, 340}};
    }
    void icons()
    {
        QFETCH(QSize, area);
        QFETCH(Sizes, sizes);
        QFETCH(Points, corners);
        QCOMPARE(Arrangement::Icons(area, sizes), corners);
    }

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
        m_windows[1]->showMaximized();
        m_frame->Arrange(mode);
        const QSize area = m_frame->mdiArea()->viewport()->size();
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
        m_frame->mdiArea()->setActiveSubWindow(m_windows[0]);
        m_frame->Arrange(0);
        const QList<QMdiSubWindow*> stacking =
            m_frame->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stacking.last(), m_windows[0]);
        const QRect first = stacking[0]->geometry();
        const int step = stacking[1]->x() - first.x();
        QVERIFY(step > 0);
        const Rects cells = Arrangement::Cascaded(m_frame->mdiArea()->viewport()->size(), 3, step);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(stacking[i]->geometry(), cells[i]);
    }

    void linesUpMinimisedWindowsAlongTheBottom()
    {
        m_windows[0]->showMinimized();
        m_windows[2]->showMinimized();
        m_windows[0]->move(100, 50);
        m_windows[2]->move(30, 10);
        const QRect open = m_windows[1]->geometry();
        m_frame->Arrange(3);
        const QRect area = m_frame->mdiArea()->viewport()->rect();
        QCOMPARE(m_windows[0]->geometry().bottomLeft(), area.bottomLeft());
        QCOMPARE(m_windows[2]->geometry().bottom(), area.bottom());
        QCOMPARE(m_windows[2]->x(), m_windows[0]->width());
        QCOMPARE(m_windows[1]->geometry(), open);
    }

    void unknownModeAndEmptyFrameDoNothing()
    {
        const QRect before = m_windows[0]->geometry();
        m_frame->Arrange(4);
        m_frame->Arrange(-1);
        QCOMPARE(m_windows[0]->geometry(), before);
        m_frame->mdiArea()->closeAllSubWindows();
        for (int mode = 0; mode <= 3; ++mode)
            m_frame->Arrange(mode);
        QVERIFY(m_frame->mdiArea()->subWindowList().isEmpty());
    }

private:
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Module1> m_module;
    std::unique_ptr<MDIForm1> m_frame;
    QList<QMdiSubWindow*> m_windows;
};

QTEST_MAIN(ArrangeTest)
#include "tst_arrange.moc"
