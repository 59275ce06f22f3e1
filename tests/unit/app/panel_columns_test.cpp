// The statistics window's panels in columns: each panel on show goes into the first column
// with room for it, so hidden panels leave no gaps; the window's own panels move as they are
// switched on and off.
#include "app/panel_columns.h"
#include "tests/unit/app/program_windows.h"

#include <QFrame>
#include <QScrollArea>

namespace zktest {

namespace {

std::vector<PanelBox> panelsOf(std::initializer_list<int> heights, int width = 510) {
    std::vector<PanelBox> out;
    for (int h : heights) out.push_back({width, h});
    return out;
}

} // namespace

TEST(PanelColumns, FirstColumnWithRoom) {
    struct Case {
        const char* what;
        std::vector<PanelBox> panels;
        int height;
        std::vector<PanelSpot> spots;
    };
    const Case cases[] = {
        {.what = "the ten panels at the window's own height: three columns, later panels filling the room "
                 "left under earlier ones",
         .panels = panelsOf({322, 268, 88, 88, 70, 70, 88, 88, 88, 88}), .height = 482,
         .spots = {{10, 10}, {530, 10}, {10, 342}, {530, 288}, {530, 386}, {1050, 10}, {1050, 90}, {1050, 188},
                   {1050, 286}, {1050, 384}}},
        {.what = "two small panels: one under the other from the top left",
         .panels = panelsOf({88, 70}), .height = 482, .spots = {{10, 10}, {10, 108}}},
        {.what = "a panel higher than a column has a column of its own",
         .panels = panelsOf({322, 88}), .height = 200, .spots = {{10, 10}, {530, 10}}},
        {.what = "a column is as wide as its widest panel",
         .panels = {{100, 50}, {300, 50}, {100, 500}}, .height = 200, .spots = {{10, 10}, {10, 70}, {320, 10}}},
        {.what = "no panel", .panels = {}, .height = 482, .spots = {}},
    };
    for (const Case& c : cases) EXPECT_EQ(panelColumns(c.panels, c.height), c.spots) << c.what;
}

TEST_F(ProgramWindows, PanelsOnShowCloseUpInTheStatisticsWindow) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    auto frame = [&](const char* tag) { return qobject_cast<QWidget*>(stats()[tag].object()); };
    ASSERT_NE(stats().find("frame3"), nullptr);
    ASSERT_NE(s().sfig->findChild<QScrollArea*>("qt_zk_scroll"), nullptr);

    trigger(stats(), "simdelays");
    EXPECT_EQ(frame("frame3")->pos(), QPoint(10, 10)) << "alone, the network delays panel is at the top left";
    trigger(stats(), "syminfo");
    trigger(stats(), "hopnetnr");
    EXPECT_EQ(frame("frame1")->pos(), QPoint(10, 10));
    EXPECT_EQ(frame("frame3")->pos(), QPoint(10, 10 + frame("frame1")->height() + 10));
    trigger(stats(), "syminfo");   // hidden: the panels below close up
    EXPECT_EQ(frame("frame3")->pos(), QPoint(10, 10));
    EXPECT_EQ(frame("frame5")->pos(), QPoint(10, 10 + frame("frame3")->height() + 10));
}

} // namespace zktest
