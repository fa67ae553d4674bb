/*
 * Checks the decision whether a stored frame placement can be used on the present desktop, and the
 * placement that replaces an unusable one. Placements are in twips, ordered top, left, width,
 * height, while screens, decoration and bars are in pixels; at 96 dpi a pixel is 15 twips. The
 * tests build a Desktop by hand, ask CanShow, and where it says no they also require that the
 * replacement passes CanShow. No real screen or application object is involved.
 */
#include "core/shell/placementcheck.h"
#include "support/core/warnings.h"

#include <QtTest>

using PlacementCheck::Desktop;
using Placement = FramePlacement;

namespace {
// One 1280 x 1024 screen at 96 dpi with a panel along its bottom; openbox's
// decoration.
const QRect kScreen(0, 0, 1280, 1024);
// What the window manager adds to the client area in all: 2 pixels of width and 25 of height.
const QSize kOpenbox(2, 25);

// Leaves bars and pixelsPerTwip at their defaults; tests that depend on those set them afterwards.
// The available area is 24 pixels lower than the screen.
Desktop OneScreen(QSize decoration)
{
    Desktop desktop;
    desktop.screens = {kScreen};
    desktop.available = QRect(0, 0, 1280, 1000);
    desktop.decoration = decoration;
    return desktop;
}

// Top, left, width and height, so that a failure shows the values.
QString Text(const Placement& placement)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(placement.top)
        .arg(placement.left)
        .arg(placement.width)
        .arg(placement.height);
}
} // namespace

// Needed for the Placement columns of the data tables.
Q_DECLARE_METATYPE(Placement)

class PlacementCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { FailOnUnexpectedWarnings(); }
    void keptWhereTheFrameCanBeShown_data()
    {
        QTest::addColumn<Placement>("placement");
        QTest::addColumn<QSize>("decoration");
        QTest::addColumn<bool>("shown");
        const QSize none(0, 0);
        QTest::newRow("usable") << Placement{1500, 3000, 9000, 6000} << kOpenbox << true;
        // 500 x 400 twips are 33 x 26 whole pixels, which leaves a client area of 31 x 1 inside
        // the decoration.
        QTest::newRow("designed 500 x 400") << Placement{0, 0, 500, 400} << kOpenbox << true;
        // 45 x 390 twips are 3 x 26 pixels; less 2 and 25 this leaves exactly 1 x 1.
        QTest::newRow("one pixel of client") << Placement{0, 0, 45, 390} << kOpenbox << true;
        // 375 twips are 25 pixels, all of it taken by the title bar.
        QTest::newRow("no client left") << Placement{0, 0, 45, 375} << kOpenbox << false;
        QTest::newRow("tiny height") << Placement{0, 0, 9000, 150} << kOpenbox << false;
        // The same 10 pixels of height that fail above are enough when no decoration is taken off.
        QTest::newRow("tiny height, no window manager")
            << Placement{0, 0, 9000, 150} << none << true;
        QTest::newRow("tiny width") << Placement{0, 0, 150, 6000} << kOpenbox << true;
        QTest::newRow("zero width") << Placement{0, 0, 0, 6000} << none << false;
        QTest::newRow("zero height") << Placement{0, 0, 9000, 0} << none << false;
        QTest::newRow("width -1") << Placement{0, 0, -1, 6000} << none << false;
        QTest::newRow("height -32768") << Placement{0, 0, 9000, -32768} << none << false;
        // About 2184 pixels, more than twice the screen's height: size alone is no reason to
        // refuse a frame.
        QTest::newRow("height 32768, larger than the screen")
            << Placement{0, 0, 9000, 32768} << kOpenbox << true;
        // 491520 twips are 32768 pixels, one more than a signed 16-bit number can hold.
        QTest::newRow("width beyond the window system")
            << Placement{0, 0, 491520, 6000} << none << false;
        // Values like this do not fit an int even after division by 15, so the range has to be
        // judged before any conversion to whole pixels.
        QTest::newRow("width 3e38") << Placement{0, 0, 3e38, 6000} << none << false;
        QTest::newRow("height 3e38") << Placement{0, 0, 9000, 3e38} << none << false;
        QTest::newRow("left 3e38") << Placement{0, 3e38, 9000, 6000} << none << false;
        QTest::newRow("top -3e38") << Placement{-3e38, 0, 9000, 6000} << none << false;
        QTest::newRow("top beyond the window system")
            << Placement{491535, 0, 9000, 6000} << none << false;
        QTest::newRow("wholly above") << Placement{-32768, 0, 9000, 9000} << kOpenbox << false;
        // 19200 twips are 1280 pixels, the first column past the right edge.
        QTest::newRow("wholly right") << Placement{0, 19200, 9000, 6000} << kOpenbox << false;
        // -8985 twips are -599 pixels; a frame 600 pixels wide then reaches column 0 and no
        // further.
        QTest::newRow("one pixel on the screen")
            << Placement{0, -8985, 9000, 6000} << kOpenbox << true;
        QTest::newRow("partly below") << Placement{14000, 0, 9000, 6000} << kOpenbox << true;
    }
    void keptWhereTheFrameCanBeShown()
    {
        QFETCH(Placement, placement);
        QFETCH(QSize, decoration);
        QFETCH(bool, shown);
        const Desktop desktop = OneScreen(decoration);
        QCOMPARE(PlacementCheck::CanShow(placement, desktop), shown);
        const std::optional<Placement> usable = PlacementCheck::Replacement(placement, desktop);
        // A replacement is given exactly when the placement cannot be shown, so a good one is
        // never moved.
        QCOMPARE(usable.has_value(), !shown);
        if (shown)
            return;
        // Three quarters of the available area, in its middle.
        QCOMPARE(Text(*usable), Text({125 * 15, 160 * 15, 960 * 15, 750 * 15}));
        // The replacement has to pass the same check, or it would be replaced again at the next
        // start.
        QVERIFY(PlacementCheck::CanShow(*usable, desktop));
    }

    // A stored frame narrower or lower than its menu bar and toolbar need is
    // of no use; the default 500 x 400 twips stays as it is.
    void roomForTheBars_data()
    {
        QTest::addColumn<Placement>("placement");
        QTest::addColumn<bool>("shown");
        QTest::newRow("10 pixels wide") << Placement{0, 0, 150, 6000} << false;
        // Inside a border of 2 and a title bar of 25 pixels.
        QTest::newRow("one pixel short of the width")
            << Placement{0, 0, (59 + 1) * 15, 6000} << false;
        // 59 pixels for the bars and 2 for the border make 61 pixels, or 915 twips.
        QTest::newRow("just wide enough") << Placement{0, 0, (59 + 2) * 15, 6000} << true;
        QTest::newRow("one pixel short of the height")
            << Placement{0, 0, 9000, (52 + 24) * 15} << false;
        QTest::newRow("just high enough") << Placement{0, 0, 9000, (52 + 25) * 15} << true;
        QTest::newRow("designed 500 x 400") << Placement{0, 0, 500, 400} << true;
        // The exception holds for the default placement as a whole: the same size at another
        // position is judged like any other and is too small for the bars.
        QTest::newRow("500 x 400 elsewhere") << Placement{1500, 1500, 500, 400} << false;
    }
    void roomForTheBars()
    {
        QFETCH(Placement, placement);
        QFETCH(bool, shown);
        Desktop desktop = OneScreen(kOpenbox);
        desktop.bars = QSize(59, 52);
        QCOMPARE(PlacementCheck::CanShow(placement, desktop), shown);
        if (shown)
            return;
        const Placement usable = PlacementCheck::Replacement(placement, desktop).value();
        QVERIFY(PlacementCheck::CanShow(usable, desktop));
    }

    void aSecondScreenCounts()
    {
        Desktop desktop = OneScreen(kOpenbox);
        // 20700 twips are 1380 pixels, past the first screen's last column 1279 but 100 pixels
        // into a screen that starts at 1280.
        const Placement onTheSecond{0, 19200 + 1500, 9000, 6000};
        QVERIFY(!PlacementCheck::CanShow(onTheSecond, desktop));
        desktop.screens.append(QRect(1280, 0, 1920, 1080));
        QVERIFY(PlacementCheck::CanShow(onTheSecond, desktop));
    }

    void usableFollowsTheDpi()
    {
        Desktop desktop = OneScreen(kOpenbox);
        // This gives 0.1 pixels per twip, so 10 twips are one pixel instead of 15.
        desktop.pixelsPerTwip = 144.0 / 1440;
        // 24 pixels at 144 dpi leave nothing below a title bar of 25.
        QVERIFY(!PlacementCheck::CanShow({0, 0, 15000, 240}, desktop));
        // 270 twips are 27 pixels, 2 more than the title bar.
        QVERIFY(PlacementCheck::CanShow({0, 0, 15000, 270}, desktop));
        // The same pixels as at 96 dpi, 125, 160, 960 and 750, now times 10.
        QCOMPARE(Text(PlacementCheck::Replacement({0, 0, 0, 0}, desktop).value()),
                 Text({1250, 1600, 9600, 7500}));
    }
};

QTEST_APPLESS_MAIN(PlacementCheckTest)
#include "tst_placementcheck.moc"
