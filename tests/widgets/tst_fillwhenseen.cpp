#include "support/core/warnings.h"
#include "widgets/fillwhenseen.h"

#include <QtTest>

// A window holding a frame that clips a page area below a strip, as a
// document window arranged down to its title bar clips its page.
class FillWhenSeenTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FailOnUnexpectedWarnings();
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        m_frame = new QWidget(m_window.get());
        m_frame->setGeometry(0, 0, 300, 200);
        m_area = new QWidget(m_frame);
        m_area->setGeometry(0, 30, 200, 100);
        m_child = new QWidget(m_area);
        m_fill = new FillWhenSeen(*m_child, m_child);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void followsItsParentWhileSeen()
    {
        QCOMPARE(m_child->geometry(), m_area->rect());
        m_area->resize(250, 120);
        QCOMPARE(m_child->geometry(), QRect(0, 0, 250, 120));
        QVERIFY(!m_fill->Waiting());
    }

    // Cut away, the parent's new size waits; whatever brings any of it into
    // sight again hands it on.
    void waitsWhileCutAway_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("frame grows by a pixel") << 0;
        QTest::newRow("area moves up to the frame's edge") << 1;
    }
    void waitsWhileCutAway()
    {
        QFETCH(int, step);
        m_frame->resize(300, 20);
        QVERIFY(FillWhenSeen::CutAway(*m_area));
        m_area->resize(180, 90);
        QCOMPARE(m_child->size(), QSize(200, 100));
        QVERIFY(m_fill->Waiting());
        // Still out of sight: still waiting.
        m_frame->resize(300, 30);
        QCOMPARE(m_child->size(), QSize(200, 100));

        if (step == 0)
            m_frame->resize(300, 31);
        else
            m_area->move(0, 29);
        QVERIFY(!FillWhenSeen::CutAway(*m_area));
        QCOMPARE(m_child->geometry(), QRect(0, 0, 180, 90));
        QVERIFY(!m_fill->Waiting());
    }

    // Past the window's own edge is cut away too; a parent resized while
    // hidden hands its size on as it shows.
    void windowEdgeAndHiddenParent()
    {
        m_frame->move(0, 290);
        QVERIFY(FillWhenSeen::CutAway(*m_area));
        m_area->resize(150, 80);
        QCOMPARE(m_child->size(), QSize(200, 100));
        m_frame->move(0, 0);
        QCOMPARE(m_child->size(), QSize(150, 80));

        m_area->hide();
        m_area->resize(120, 60);
        m_area->show();
        QCOMPARE(m_child->geometry(), QRect(0, 0, 120, 60));
        QVERIFY(!m_fill->Waiting());
    }

    // Taken into another window while it waits, as a page taken over from
    // behind the splash is: hidden as it moves, it takes its size, then
    // waits for that window's widgets.
    void movedToAnotherWindow()
    {
        m_frame->resize(300, 20);
        m_area->resize(160, 70);
        QVERIFY(m_fill->Waiting());
        QWidget other;
        // Its place there, 30 down, is below that window's edge.
        other.resize(300, 20);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        m_area->setParent(&other);
        m_area->show();
        QCOMPARE(m_child->size(), QSize(160, 70));
        m_area->resize(100, 50);
        QCOMPARE(m_child->size(), QSize(160, 70));
        QVERIFY(m_fill->Waiting());
        other.resize(300, 300);
        QCOMPARE(m_child->geometry(), QRect(0, 0, 100, 50));
        QVERIFY(!m_fill->Waiting());
        m_area->setParent(m_frame);
    }

private:
    std::unique_ptr<QWidget> m_window;
    QWidget* m_frame = nullptr;
    QWidget* m_area = nullptr;
    QWidget* m_child = nullptr;
    FillWhenSeen* m_fill = nullptr;
};

QTEST_MAIN(FillWhenSeenTest)
#include "tst_fillwhenseen.moc"
