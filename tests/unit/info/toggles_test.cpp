// The toggle every panel follows and the refresh dispatcher's scope table.
#include "world.h"

#include "platform/error.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zk;
using namespace zk::test;

namespace {

// Every selection keeps every row. Two wired rows from node 0 to node 1, at times 1.0 and 2.0, are
// added, and every source returns one sample, so each panel has values to compute.
struct Toggles : ::testing::Test {
    World w;
    void SetUp() override {
        w.selectAll();
        Trace(w.s.cols).wired('+', 1.0, 0, 1, "tcp", 40, 1, 0, 1, 1).wired('r', 2.0, 0, 1, "tcp", 40, 1, 0, 1, 1);
        w.s.TRACEFORMAT = 1;
        w.s.MAC = 0;
        w.oneSampleMeasures();
    }
    // Marks every value control so that a recomputation shows.
    void markAll() {
        // Only the first field of a panel is tested by recomputed, so a panel counts as recomputed
        // when its computation overwrote that one control.
        for (const Panel& p : panels())
            for (const auto& f : p.fields) w.stats[f.second].setString("old");
    }
    bool recomputed(const std::string& item) {
        return w.stats[panelByItem(item).fields.front().second].string() != "old";
    }
    // Sets the mark without toggling, so the panel's values stay marked until a refresh recomputes
    // them.
    void check(const std::string& item) { w.stats[item].setChecked(true); }
};

TEST_F(Toggles, OnComputesAndShowsOffHidesWithoutComputing) {
    for (const Panel& p : panels()) {
        // Pair panels switch on only under the start-node filter conditions, which the next test
        // covers.
        if (p.needsPair) continue;
        markAll();
        togglePanel(w.s, p, w.stats);
        EXPECT_TRUE(w.stats[p.item].checked()) << p.item;
        EXPECT_TRUE(recomputed(p.item)) << p.item;
        for (const auto& t : p.controls) EXPECT_TRUE(w.stats[t].visible()) << t;
        // Marks again, so the check below shows that switching off computes nothing.
        markAll();
        togglePanel(w.s, p, w.stats);
        EXPECT_FALSE(w.stats[p.item].checked()) << p.item;
        EXPECT_FALSE(recomputed(p.item)) << p.item;
        for (const auto& t : p.controls) EXPECT_FALSE(w.stats[t].visible()) << t;
    }
}

TEST_F(Toggles, PairPanelsSwitchOnOnlyForTwoNodesWithTheStartNodeFilter) {
    struct Case { double filter, node, start; bool on; };
    // The cases are: filter off; filter on with equal nodes (2 and 2); filter on with nodes 1 and
    // 2. Only the last switches on.
    for (const Case& c : {Case{0, 1, 2, false}, Case{1, 2, 2, false}, Case{1, 1, 2, true}}) {
        for (const char* item : {"nodedelays", "wez_rtt"}) {
            w.s.CHECK.set(Switch::StartNodeFilter, c.filter);
            w.s.AKTWEZ = c.node;
            w.s.STARTWEZ = c.start;
            // Unchecking first makes every toggle a switch-on attempt.
            w.stats[item].setChecked(false);
            markAll();
            togglePanel(w.s, panelByItem(item), w.stats);
            EXPECT_EQ(w.stats[item].checked(), c.on) << item;
            EXPECT_EQ(recomputed(item), c.on) << item;
            EXPECT_EQ(w.stats[panelByItem(item).controls.front()].visible(), c.on) << item;
        }
    }
}

TEST_F(Toggles, HopPanelsSwitchDirectConnectionOff) {
    for (const char* item : {"hopnetnr", "hopnr"}) {
        w.main["directcon"].setChecked(true);
        togglePanel(w.s, panelByItem(item), w.stats);   // on: directcon off
        EXPECT_FALSE(w.main["directcon"].checked()) << item;
        w.main["directcon"].setChecked(true);
        // The option is set again before switching off, to show that switching off leaves it
        // alone.
        togglePanel(w.s, panelByItem(item), w.stats);   // off: directcon untouched
        EXPECT_TRUE(w.main["directcon"].checked()) << item;
    }
    w.main["directcon"].setChecked(true);
    // simdelays is not a hop panel, so switching it on keeps the direct-connection option.
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    EXPECT_TRUE(w.main["directcon"].checked());
}

TEST_F(Toggles, CheckMarkIsSetBeforeTheComputationWritesFiles) {
    w.stats["zapisuj_info"].setChecked(true);
    w.s.katalog = zktest::makeTempDir() + "/";
    w.s.plik = "toggle.tr";
    bool seenOn = false;
    w.core.delays = {};
    // The hook runs when the core is asked for delays and records whether the mark was already set
    // at that moment.
    w.core.asked = [&](const std::string&) { seenOn = w.stats["simdelays"].checked(); };
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    EXPECT_TRUE(seenOn);
}

TEST_F(Toggles, FailedSwitchOnLeavesTheMarkOnAndTheControlsHidden) {
    // Every request to the core fails, so the computation throws after the mark is set.
    w.core.asked = [](const std::string&) { throw Error("no delays"); };
    EXPECT_THROW(togglePanel(w.s, panelByItem("simdelays"), w.stats), Error);
    EXPECT_TRUE(w.stats["simdelays"].checked());
    EXPECT_FALSE(w.stats["frame3"].visible());
    // the next toggle switches it off again
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    EXPECT_FALSE(w.stats["simdelays"].checked());
}

TEST_F(Toggles, CheckInfoRefreshesTheScopeItIsGiven) {
    // Node-scope and network-scope panels are listed in matching order.
    const std::vector<std::string> node = {"wezinfo", "nodedelays", "hopnr", "proc", "wez_rtt"};
    const std::vector<std::string> network = {"syminfo", "simdelays", "hopnetnr", "netproc", "net_rtt"};
    // The filter is on with different nodes, so the pair panels qualify for a refresh.
    w.s.CHECK.set(Switch::StartNodeFilter, 1);
    w.s.AKTWEZ = 0;
    w.s.STARTWEZ = 1;
    for (const Panel& p : panels()) check(p.item);
    struct Case { double par; bool node, network; };
    // par selects the scope: 0 node only, 1 network only, 2 both, 3 neither.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}, Case{3, false, false}}) {
        w.s.CHECK.set(Switch::AutoInfoRefresh, 1);
        markAll();
        check_info(w.s, nullptr, c.par);
        for (const auto& item : node) EXPECT_EQ(recomputed(item), c.node) << item << " par " << c.par;
        for (const auto& item : network) EXPECT_EQ(recomputed(item), c.network) << item << " par " << c.par;
    }
    // automatic refresh off: nothing at all
    w.s.CHECK.set(Switch::AutoInfoRefresh, 0);
    markAll();
    // Even the scope that refreshes both is ignored when automatic refresh is off.
    check_info(w.s, nullptr, 2);
    for (const Panel& p : panels()) EXPECT_FALSE(recomputed(p.item)) << p.item;
}

TEST_F(Toggles, CheckInfoSkipsUncheckedPanelsAndHonoursThePairConditions) {
    w.s.CHECK.set(Switch::AutoInfoRefresh, 1);
    check("nodedelays");
    check("wez_rtt");
    check("proc");
    // start-node filter off: the pair panels keep their values and stay on
    w.s.CHECK.set(Switch::StartNodeFilter, 0);
    markAll();
    check_info(w.s, nullptr, 2);
    EXPECT_FALSE(recomputed("nodedelays"));
    EXPECT_FALSE(recomputed("wez_rtt"));
    EXPECT_TRUE(recomputed("proc"));
    EXPECT_FALSE(recomputed("syminfo"));
    EXPECT_TRUE(w.stats["nodedelays"].checked());
    // filter on, equal nodes: the delay panel is switched off, the RTT panel stays as it was
    w.s.CHECK.set(Switch::StartNodeFilter, 1);
    w.s.AKTWEZ = 3;
    w.s.STARTWEZ = 3;
    // frame4 is shown so that the switch-off can be seen to hide it.
    w.stats["frame4"].setVisible(true);
    markAll();
    check_info(w.s, nullptr, 0);
    EXPECT_FALSE(w.stats["nodedelays"].checked());
    EXPECT_FALSE(w.stats["frame4"].visible());
    EXPECT_FALSE(recomputed("nodedelays"));
    EXPECT_TRUE(w.stats["wez_rtt"].checked());
    EXPECT_FALSE(recomputed("wez_rtt"));
}

TEST_F(Toggles, CheckInfoStopsAtAFailingPanel) {
    w.s.CHECK.set(Switch::AutoInfoRefresh, 1);
    check("wezinfo");
    check("simdelays");
    check("netproc");
    // Only the simdelays panel's request fails. wezinfo is computed before it, and netproc, coming
    // later, is never reached.
    w.core.asked = [](const std::string& call) {
        if (call == "netdel 0") throw Error("no delays");
    };
    markAll();
    EXPECT_THROW(check_info(w.s, nullptr, 2), Error);
    EXPECT_TRUE(recomputed("wezinfo"));
    EXPECT_FALSE(recomputed("netproc"));
}

TEST_F(Toggles, SimulationPanelComesBeforeTheOthersInARefresh) {
    // the node panel sees the old interval, the delay panel the one the simulation panel set
    w.s.CHECK.set(Switch::AutoInfoRefresh, 1);
    check("wezinfo");
    check("syminfo");
    check("simdelays");
    std::vector<double> seen;
    // Records the start time each time node receptions are selected, while still keeping every
    // row.
    w.core.select = [&](Mode mode) {
        if (mode == Mode::NodeReceptions) seen.push_back(val(w.s.TSTART));
        return Mask(w.s.cols.rows(), 1);
    };
    w.core.delays = {};
    w.core.asked = [&](const std::string& call) {
        if (call == "netdel 0") seen.push_back(val(w.s.TSTART));
    };
    // -1 is the start time before the refresh, so the first recorded value shows that the node
    // panel ran before the simulation panel wrote its start time.
    w.s.TSTART = -1;
    check_info(w.s, nullptr, 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], -1);
    // The delay panel sees 1.0, the start time the simulation panel wrote, which is the time of
    // the trace's first row.
    EXPECT_EQ(seen[1], 1.0);
}

} // namespace
