// The information commands as the windows, the loader and the script engine call them: by
// name through the registry, with the program's shared state.
#include "world.h"

#include "info/commands.h"
#include "platform/error.h"
#include "state/registry.h"

#include <gtest/gtest.h>

using namespace zk;
using namespace zk::test;

namespace {

TEST(InfoCommands, RegisteredWithTheirSignatures) {
    Registry r;
    registerInfoCommands(r);
    for (const char* toggle : {"sym_info", "wez_info", "sym_delay_txt", "wez_delay_txt", "hop_nr_txt",
                               "hopnet_nr_txt", "proc_txt", "procnet_txt", "net_rtt_txt", "wez_rtt_txt"}) {
        const Command* c = r.find(toggle);
        ASSERT_NE(c, nullptr) << toggle;
        EXPECT_EQ(c->inputs, -4) << toggle;
        EXPECT_EQ(c->outputs, -1) << toggle;
    }
    for (const char* compute : {"sym_info1", "wez_info1", "sym_delay", "wez_delay", "hopnet_nr", "hop_nr",
                                "procnet", "proc", "net_rtt", "wez_rtt", "zapisz_info"}) {
        const Command* c = r.find(compute);
        ASSERT_NE(c, nullptr) << compute;
        EXPECT_EQ(c->inputs, 1) << compute;
        EXPECT_EQ(c->outputs, 0) << compute;
    }
    ASSERT_TRUE(r.has("check_info"));
    EXPECT_EQ(r.find("check_info")->inputs, 2);
    EXPECT_THROW(r.call("check_info", Args{std::monostate{}, 2.0, 3.0}), Error);
}

// Puts a test world in place of the program's windows for one test.
struct ProgramWorld {
    World w;
    Handles* savedStats;
    Handles* savedMain;
    ProgramWorld() : savedStats(shared().shandles), savedMain(shared().fhandles) {
        shared().shandles = &w.stats;
        shared().fhandles = &w.main;
        shared().CHECK.setAllOff();
        shared().cols = TraceColumns{};
    }
    ~ProgramWorld() {
        shared().shandles = savedStats;
        shared().fhandles = savedMain;
    }
};

TEST(InfoCommands, TogglesAndRefreshByName) {
    ProgramWorld pw;
    Registry r;
    registerInfoCommands(r);
    panelSources().nethop = [](SharedState&) { return HopCounts{{2}, {3}}; };
    pw.w.main["directcon"].setChecked(true);
    r.call("hopnet_nr_txt", Args{&pw.w.stats["hopnetnr"], std::monostate{}, &pw.w.stats});
    EXPECT_TRUE(pw.w.stats["hopnetnr"].checked());
    EXPECT_FALSE(pw.w.main["directcon"].checked());
    EXPECT_EQ(pw.w.text("avgnethopr"), "2");

    // a refresh from a main-window callback passes the main window's record and a scope
    panelSources().nethop = [](SharedState&) { return HopCounts{{4}, {5}}; };
    shared().CHECK.set(Switch::AutoInfoRefresh, 1);
    r.call("check_info", Args{&pw.w.main, 0.0});
    EXPECT_EQ(pw.w.text("avgnethopr"), "2");
    r.call("check_info", Args{&pw.w.main, 2.0});
    EXPECT_EQ(pw.w.text("avgnethopr"), "4");

    // errors reach the caller
    panelSources().nethop = [](SharedState&) -> HopCounts { throw Error("no hops"); };
    EXPECT_THROW(r.call("hopnet_nr", Args{&pw.w.stats}), Error);
}

} // namespace
