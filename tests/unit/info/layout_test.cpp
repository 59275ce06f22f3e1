// The panels against the real window layouts: every tag they use exists, the menu items run
// their toggles, the panels start off and hidden, and a toggle shows the real widgets.
#include "world.h"

#include "platform/layout.h"
#include "tests/support/qt_app.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace zk;
using namespace zk::test;

namespace {

// Loads the two real layouts after testApp() makes sure a Qt application exists. TearDown deletes
// each loaded top widget.
struct Layouts : ::testing::Test {
    LoadedWindow stats, main;
    void SetUp() override {
        testApp();
        stats = loadWindow("stats.ui", "stats");
        main = loadWindow("zelkorn.ui", "zelkorn");
    }
    void TearDown() override {
        delete stats.widget;
        delete main.widget;
    }
};

// For each panel: its menu item exists as an unchecked Item, the catalogue runs its toggle from
// that item, its controls start hidden, and each field has a label with text and a value tag.
TEST_F(Layouts, EveryPanelTagExistsAndPanelsStartOff) {
    Handles& h = *stats.handles;
    for (const Panel& p : panels()) {
        ASSERT_TRUE(h.has(p.item)) << p.item;
        EXPECT_EQ(h[p.item].kind(), Kind::Item) << p.item;
        EXPECT_FALSE(h[p.item].checked()) << p.item;
        EXPECT_EQ(catalogueCommand(p.item), p.toggle) << p.item;
        for (const auto& t : p.controls) {
            ASSERT_TRUE(h.has(t)) << t;
            EXPECT_FALSE(h[t].visible()) << t;
        }
        for (const auto& [label, value] : p.fields) {
            // The label text must not be empty because the information files write it in front of
            // each value.
            EXPECT_FALSE(h[label].string().empty()) << label;
            EXPECT_TRUE(h.has(value)) << value;
        }
    }
    for (const char* t : {"zapisuj_info", "autozminf", "lnod"}) EXPECT_TRUE(h.has(t)) << t;
    for (const char* t : {"timeint", "directcon", "flowidoption", "liczpakietraz", "starttime", "endtime",
                          "stracelevel", "dtracelevel", "sentpkt", "ackpkt"})
        EXPECT_TRUE(main.handles->has(t)) << t;
}

TEST_F(Layouts, ToggleShowsAndHidesTheRealWidgets) {
    World w;
    w.oneSampleMeasures();
    // Points the shared state at the loaded windows' handles, so togglePanel works on real Qt
    // widgets.
    w.s.shandles = stats.handles;
    w.s.fhandles = main.handles;
    Handles& h = *stats.handles;
    const Panel& p = panelByItem("simdelays");
    togglePanel(w.s, p, h);
    auto* frame = qobject_cast<QWidget*>(h["frame3"].object());
    auto* value = qobject_cast<QWidget*>(h["avgdinfo"].object());
    ASSERT_TRUE(frame && value);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_FALSE(value->isHidden());
    // The delay value text reaches the widget's Qt text property, not only the handle.
    EXPECT_EQ(value->property("text").toString().toStdString(), "0.5");
    togglePanel(w.s, p, h);
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(value->isHidden());
}

} // namespace
