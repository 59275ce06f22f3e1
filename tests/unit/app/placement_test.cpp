// Where the three windows open on screens of several sizes: side by side (main window top
// left, graph window to its right, statistics window below the main window) while each gets
// its least size, else cascaded; always within the screen's available area.
#include "app/placement.h"

#include "app/zelkorn.h"
#include "platform/controls.h"
#include "state/registry.h"
#include "tests/support/qt_app.h"
#include "tests/support/stand_ins.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

using namespace zk;

namespace {

// The windows as their layouts ask for them, without a frame: the main window keeps its
// size, the graph window may shrink to 400 x 300, the statistics window (three columns of
// panels) to 500 x 300.
const WindowNeed kMain{.w = 760, .h = 420, .leastW = 760, .leastH = 420};
const WindowNeed kGraphs{.w = 840, .h = 560, .leastW = 400, .leastH = 300};
const WindowNeed kStats{.w = 1570, .h = 504, .leastW = 500, .leastH = 300};

// The same with a window manager's frame of 4 pixels at the sides and bottom, 28 on top.
WindowNeed framed(WindowNeed n) { return {n.w + 8, n.h + 32, n.leastW + 8, n.leastH + 32}; }

bool inside(const ScreenBox& b, const ScreenBox& area) {
    return b.x >= area.x && b.y >= area.y && b.right() <= area.right() && b.bottom() <= area.bottom();
}
bool overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

} // namespace

TEST(Placement, ScreensOfSeveralSizes) {
    struct Case {
        const char* what;
        ScreenBox area;
        bool framed = false;
        bool cascaded;
        ScreenBox main, graphs, stats;
    };
    const Case cases[] = {
        {.what = "1600 x 1000: every window whole; the statistics window below the main window in its "
                 "full size, the graph window beside the main window ending where the statistics window "
                 "begins",
         .area = {0, 0, 1600, 1000}, .cascaded = false,
         .main = {0, 0, 760, 420}, .graphs = {760, 0, 840, 420}, .stats = {0, 420, 1570, 504}},
        {.what = "1920 x 1080 below a 27-pixel top panel: below the graph window the statistics window "
                 "would be cut, so the graph window ends above it",
         .area = {0, 27, 1920, 1053}, .cascaded = false,
         .main = {0, 27, 760, 420}, .graphs = {760, 27, 840, 420}, .stats = {0, 447, 1570, 504}},
        {.what = "2560 x 1440: every window in the size it asks, the statistics window below both",
         .area = {0, 0, 2560, 1440}, .cascaded = false,
         .main = {0, 0, 760, 420}, .graphs = {760, 0, 840, 560}, .stats = {0, 560, 1570, 504}},
        {.what = "1280 x 800: the graph window narrower; the statistics window below the main window, "
                 "cut to the screen (its panels scroll)",
         .area = {0, 0, 1280, 800}, .cascaded = false,
         .main = {0, 0, 760, 420}, .graphs = {760, 0, 520, 420}, .stats = {0, 420, 1280, 380}},
        {.what = "1600 x 1000 with window frames: every window whole, the graph window 16 pixels "
                 "narrower than it asks",
         .area = {0, 0, 1600, 1000}, .framed = true, .cascaded = false,
         .main = {0, 0, 768, 452}, .graphs = {768, 0, 832, 452}, .stats = {0, 452, 1578, 536}},
        {.what = "a second screen to the right of the first",
         .area = {1920, 0, 1600, 1000}, .cascaded = false,
         .main = {1920, 0, 760, 420}, .graphs = {2680, 0, 840, 420}, .stats = {1920, 420, 1570, 504}},
        {.what = "1024 x 768: no room for the graph window beside the main window, so cascaded",
         .area = {0, 0, 1024, 768}, .cascaded = true,
         .main = {64, 64, 760, 420}, .graphs = {32, 32, 840, 560}, .stats = {0, 0, 1024, 504}},
        {.what = "800 x 600: cascaded and cut to the screen",
         .area = {0, 0, 800, 600}, .cascaded = true,
         .main = {64, 64, 736, 420}, .graphs = {32, 32, 768, 560}, .stats = {0, 0, 800, 504}},
        {.what = "1600 x 700: too low for the statistics window under the main window",
         .area = {0, 0, 1600, 700}, .cascaded = true,
         .main = {64, 64, 760, 420}, .graphs = {32, 32, 840, 560}, .stats = {0, 0, 1570, 504}},
    };
    for (const Case& c : cases) {
        const WindowPlacement p = c.framed ? placeWindows(c.area, framed(kMain), framed(kGraphs), framed(kStats))
                                           : placeWindows(c.area, kMain, kGraphs, kStats);
        EXPECT_EQ(p.cascaded, c.cascaded) << c.what;
        EXPECT_EQ(p.main, c.main) << c.what;
        EXPECT_EQ(p.graphs, c.graphs) << c.what;
        EXPECT_EQ(p.stats, c.stats) << c.what;
        for (const ScreenBox* b : {&p.main, &p.graphs, &p.stats}) EXPECT_TRUE(inside(*b, c.area)) << c.what;
        if (!p.cascaded) {
            EXPECT_FALSE(overlap(p.main, p.graphs)) << c.what;
            EXPECT_FALSE(overlap(p.main, p.stats)) << c.what;
            EXPECT_FALSE(overlap(p.graphs, p.stats)) << c.what;
        }
    }
}

TEST(Placement, TheStartPlacesTheThreeWindows) {
    testApp();
    shared() = SharedState{};
    registry().clear();
    registerWindowFunctions(registry());
    zktest::addQuietStandIns(registry());
    testing::internal::CaptureStdout();  // the configuration's messages
    windowedStart({});
    testing::internal::GetCapturedStdout();
    SharedState& s = shared();
    ASSERT_TRUE(s.fig && s.gfig && s.sfig);
    // the screen of a test run is small: cascaded, in front the main window, each window
    // within the screen; a window cut to the screen scrolls its controls
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* w : {s.fig, s.gfig, s.sfig})
        EXPECT_TRUE(area.contains(w->frameGeometry())) << w->windowTitle().toStdString();
    EXPECT_EQ(s.gfig->pos() - s.sfig->pos(), QPoint(kCascadeStep, kCascadeStep));
    EXPECT_EQ(s.fig->pos() - s.gfig->pos(), QPoint(kCascadeStep, kCascadeStep));
    // the statistics window's panels scroll in a window too small for them
    EXPECT_NE(s.sfig->findChild<QScrollArea*>("qt_zk_scroll"), nullptr);
    EXPECT_NE((*s.shandles)["frame10"].object(), nullptr);   // the controls are still the record's
    s.fig->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    registry().clear();
    shared() = SharedState{};
}
