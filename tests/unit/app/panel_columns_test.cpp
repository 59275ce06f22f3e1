// The statistics window's panels in columns: each panel on show goes into the first column
// with room for it, so hidden panels leave no gaps; the window's own panels move as they are
// switched on and off.
#include "app/panel_columns.h"
#include "tests/unit/app/program_windows.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>

namespace zktest {

namespace {

std::vector<PanelBox> panelsOf(std::initializer_list<int> heights, int width = 510) {
    std::vector<PanelBox> out;
    for (int h : heights) out.push_back({width, h});
    return out;
}

// What does not show whole in the statistics window: a text of a panel on show narrower than
// its text needs or reaching beyond its panel, and two panels on show that overlap.
std::vector<std::string> notWhole(Handles& stats) {
    std::vector<std::string> out;
    std::vector<QFrame*> shown;
    for (const std::string tag : {"frame1", "frame2", "frame3", "frame4", "frame5", "frame6", "frame7", "frame8",
                                  "frame9", "frame10"}) {
        auto* f = qobject_cast<QFrame*>(stats[tag].object());
        if (!f || f->isHidden()) continue;
        for (const QFrame* g : shown)
            if (g->geometry().intersects(f->geometry())) out.push_back(tag + " overlaps " + g->objectName().toStdString());
        shown.push_back(f);
        for (QLabel* l : f->findChildren<QLabel*>()) {
            const std::string what = l->objectName().toStdString() + " \"" + l->text().toStdString() + "\"";
            if (l->width() < l->sizeHint().width()) out.push_back(what + " is cut");
            if (l->geometry().right() >= f->width() - f->frameWidth()) out.push_back(what + " reaches beyond " + tag);
        }
    }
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

// A value longer than the panel's value column (a delay with 16 digits and its nodes and id)
// widens its panel, and the panels beside it make room; shorter values again give the panel
// back its own width.
TEST_F(ProgramWindows, EveryValueOfThePanelsOnShowShowsWhole) {
    open(fixture("wireless/dsdv_old_mac.tr"), "dsdv_old_mac.tr");
    auto frame = [&](const char* tag) { return qobject_cast<QWidget*>(stats()[tag].object()); };
    const int width = frame("frame3")->width();
    s().PREC = 16;
    for (const char* item : {"syminfo", "simdelays", "netproc", "net_rtt"}) trigger(stats(), item);
    QCoreApplication::processEvents();
    EXPECT_EQ(notWhole(stats()), std::vector<std::string>{}) << "switched on";
    EXPECT_GT(frame("frame3")->width(), width) << stats()["mindinfo"].string();

    // the panels on show computed again, with fewer digits, then with more
    trigger(stats(), "autozminf");
    s().PREC = 4;
    trigger(main(), "liczpakietraz");
    QCoreApplication::processEvents();
    EXPECT_EQ(notWhole(stats()), std::vector<std::string>{}) << "fewer digits";
    EXPECT_EQ(frame("frame3")->width(), width) << stats()["mindinfo"].string();
    s().PREC = 16;
    trigger(main(), "liczpakietraz");
    QCoreApplication::processEvents();
    EXPECT_EQ(notWhole(stats()), std::vector<std::string>{}) << "more digits";
    EXPECT_GT(frame("frame3")->width(), width) << stats()["mindinfo"].string();
}

} // namespace zktest
