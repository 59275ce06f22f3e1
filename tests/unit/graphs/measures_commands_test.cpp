// The per-packet measure commands in the frame, on a fake core and a recording graph
// framework: which measure each asks with which result mode, the mode flags they leave, the
// histogram gate, the node-pair form, the empty distribution graph and the series without
// points.
#include "graphs/measures/commands.h"

#include "fake_graph.h"
#include "tests/support/fake_core.h"
#include "trace.h"

#include <gtest/gtest.h>

#include <set>

using namespace zk;
using zktest::FakeCore;
using zktest::FakeGraph;
using zktest::Trace;

namespace {

// Scans the command table for the row whose tag matches. An unknown tag throws instead of
// returning a reference to nothing, so a misspelt tag fails the test that asked for it.
const MeasureCommand& command(const std::string& tag) {
    for (const MeasureCommand& row : measureCommands())
        if (tag == row.tag) return row;
    throw std::runtime_error("no command " + tag);
}

// A state with a graph window record holding the histogram check mark, and a core that
// answers every measure with three values (delays 0.5, 0.1, 0.2 of packets 7, 5, 6).
struct World {
    Trace t{zktest::wiredRows(), 1, 4};
    Handles graph{"graphs"};
    FakeCore core{t.st};
    FakeGraph g{t.st};

    // The current node is 1 and the start node is 3, so the node-pair labels read "between node 1
    // and node 3". The start-node filter switch is on for every case.
    World() {
        graph.add("usehistint", Kind::Item);
        t.st.NUMDELINT = 10;
        t.st.CHECK.set(Switch::StartNodeFilter, 1);   // start-node filter
        t.st.AKTWEZ = 1;
        t.st.STARTWEZ = 3;
        // The ids are 7, 5, 6, so they are out of order. A shape that sorts by id has to reorder
        // the values, and a shape that keeps the returned order does not.
        core.delays = {.values = {0.5, 0.1, 0.2}, .id = {7, 5, 6}, .sendTime = {1.0, 1.1, 1.2}, .receiveTime = {1.5, 1.2, 1.4}};
        core.hops = {.hopsReceived = {2, 1, 2}, .hopsForwarded = {1, 1, 2}, .id = {7, 5, 6}, .sendTime = {1.0, 1.1, 1.2}, .receiveTime = {1.5, 1.2, 1.4}};
        // processing times keyed 7, 5, 6 in every result mode
        const std::vector<double> keys = {7, 5, 6};
        // The same keys stand in for id, receive time and forward time. Whichever result mode a
        // processing-time command asks for, its x values sort the same way.
        core.nodeProc = {.values = {0.3, 0.1, 0.2}, .id = keys, .receiveTime = keys, .forwardTime = keys};
        core.netProc = {.values = {0.3, 0.1, 0.2}, .node = {1, 1, 2}, .id = keys, .receiveTime = keys, .forwardTime = keys};
        core.rtts = {.values = {0.5, 0.1, 0.2}, .id = {7, 5, 6}, .sendTime = {1.0, 1.1, 1.2}, .receiveTime = {1.5, 1.2, 1.4}};
    }
    // Each call gets a fresh CommandCall pointing at the graph window's handles. Through them the
    // command reads the usehistint check mark.
    void run(const std::string& tag) {
        CommandCall call;
        call.handles = &graph;
        runMeasureCommand(t.st, g, core, command(tag), call);
    }
    // The "typstart" entries are dropped from the core's recorded calls. What is left is only the
    // measure request with its result mode, such as "wezdel 0".
    std::vector<std::string> measureCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : core.calls)
            if (c != "typstart") out.push_back(c);
        return out;
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(MeasureCommands, TableHasEveryCommandOnce) {
    std::set<std::string> tags;
    // insert() reports false for a tag already in the set. A duplicate row therefore fails and
    // names its tag, and the final size pins the table at 52 distinct tags.
    for (const MeasureCommand& row : measureCommands()) EXPECT_TRUE(tags.insert(row.tag).second) << row.tag;
    EXPECT_EQ(tags.size(), 52u);
}

TEST(MeasureCommands, EveryRowAsksItsMeasureOnceInAModeOfThatMeasure) {
    // a row whose result mode belongs to another measure would fail here (bad_variant_access)
    for (const MeasureCommand& row : measureCommands()) {
        // Each row gets a new World, so the flags and recorded calls of one row cannot reach the
        // next row's checks.
        World w;
        EXPECT_NO_THROW(w.run(row.tag)) << row.tag;
        EXPECT_EQ(w.measureCalls().size(), 1u) << row.tag;
    }
}

TEST(MeasureCommands, MeasureModeAndFlags) {
    struct Case {
        const char* tag;
        Calls calls;             // the measure asked, with its result mode
        double histAtDescribe;    // 3: the start-node code is asked for
        double hist, net;        // left after the command
        const char* xlabel;
        const char* ylabel;
    };
    const std::vector<Case> cases = {
        {"id_delay", {"wezdel 0"}, 3, 0, 0, "packet id", "delay between node 1 and node 3 [sec]"},
        {"eventr_delay_net", {"netdel 1"}, 0, 0, 1, "packet receive time at destination node [sec]", "End2End delay [sec]"},
        {"jitter_s", {"wezdel 1"}, 3, 0, 0, "packet send time at node 1 [sec]", "jitter between node 1 and node 3 [sec]"},
        {"netjit_hist", {"netdel 0"}, 1, 1, 1, "Simulation jitter [sec]", "jitter frequency distribution"},
        {"wez_delay_cdf", {"wezdel 0"}, 3, 0, 0, "delay between node 1 and node 3 [sec]", "delays cumulative distribution"},
        {"feventr_hop", {"wezhop 2"}, 3, 0, 0, "packet receive time at node 3 [sec]",
         "number of intermediate nodes forwarding packets sent from node 1 to node 3"},
        {"id_hop_net", {"nethop 1"}, 0, 0, 1, "packet id", "number of intermediate nodes receiving packets"},
        {"eventf_proc", {"procwsp 2"}, 0, 0, 0, "forward event time at node 1 [sec]", "processing time at node 1 [sec]"},
        {"procnet_hist", {"procnetwsp 0"}, 1, 1, 1, "processing time [sec]", "processing times frequency distribution"},
        {"eventr_procnet", {"procnetwsp 1"}, 0, 0, 1, "receive event time", "processing time [sec]"},
        {"rtt_hist", {"wezrtt 0"}, 3, 1, 0, "RTT between node 1 and node 3 [sec]", "RTT frequency distribution"},
        {"events_rttnet", {"netrtt 1"}, 0, 0, 1, "packet send time at source node [sec]", "RTT [sec]"},
    };
    for (const Case& c : cases) {
        World w;
        w.run(c.tag);
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(w.measureCalls(), c.calls);
        EXPECT_EQ(w.g.histAtDescribe, c.histAtDescribe);
        EXPECT_EQ(val(w.t.st.HIST, -1), c.hist);
        EXPECT_EQ(val(w.t.st.NET, -1), c.net);
        // DC, DCONLY, DELAY and RTT must all end at 0 or unset, whichever command ran. Unset reads
        // as 0 here.
        for (const Opt* flag : {&w.t.st.DC, &w.t.st.DCONLY, &w.t.st.DELAY, &w.t.st.RTT}) EXPECT_EQ(val(*flag, 0), 0);
        EXPECT_EQ(w.g.xl, c.xlabel);
        EXPECT_EQ(w.g.yl, c.ylabel);
        // the image step comes last, with DC and RTT already reset
        EXPECT_EQ(w.g.calls.back().rfind("jpg", 0), 0u);
        EXPECT_EQ(w.g.calls.back().find("DC=1"), std::string::npos);
        EXPECT_NE(w.g.rttAtImage, 1);
    }
}

// When usehistint is checked, each Histogram-shaped row must return before any framework or core
// call. One World is reused for every row, so HIST and NET still at 5 afterwards show that no row
// touched them.
TEST(MeasureCommands, HistogramGateStopsBeforeAnything) {
    World w;
    w.graph["usehistint"].setChecked(true);
    w.t.st.HIST = 5;
    w.t.st.NET = 5;
    for (const MeasureCommand& row : measureCommands()) {
        if (row.shape != Shape::Histogram) continue;
        w.run(row.tag);
        EXPECT_TRUE(w.g.calls.empty()) << row.tag;
        EXPECT_TRUE(w.core.calls.empty()) << row.tag;
    }
    EXPECT_EQ(val(w.t.st.HIST), 5);
    EXPECT_EQ(val(w.t.st.NET), 5);

    // with edges the bars count by them
    w.t.st.HISTINTERVALS = {0, 0.15, 0.3};
    // The delays are 0.5, 0.1 and 0.2 with edges 0, 0.15 and 0.3. The value 0.1 falls in [0, 0.15)
    // and 0.2 in [0.15, 0.3). The value 0.5 lies above the last edge, which counts only its own
    // value, so the bars are 1, 1, 0.
    w.run("sym_delay_hist");
    EXPECT_EQ(w.g.saved.x, (std::vector<double>{0, 0.15, 0.3}));
    EXPECT_EQ(w.g.saved.y, (std::vector<double>{1, 1, 0}));
}

TEST(MeasureCommands, EmptyGraphs) {
    struct Case {
        const char* what;
        const char* tag;
        bool sameNode;
        size_t delays;           // the delays the core returns (of 0.5, 0.1, 0.2)
        bool asked;              // the measure was asked
        bool emptyGraph;         // drawn as the empty graph (else as a series)
        double histAtPlotInfo;
    };
    const std::vector<Case> cases = {
        {"node pair of one node: no measure", "jitter_r", true, 3, false, true, 0},
        {"node pair of one node: the empty distribution graph", "wez_delay_hist", true, 3, false, true, 2},
        {"hop counts of one node pair", "fid_hop", true, 3, false, true, 0},
        {"processing times at a node make no node test", "proc_hist", true, 3, true, false, 1},
        {"no delay: the empty distribution graph", "sym_delay_hist", false, 0, true, true, 2},
        {"one delay: one bar", "sym_delay_hist", false, 1, true, false, 1},
        {"one delay: no jitter, the empty distribution graph", "netjit_hist", false, 1, true, true, 2},
        {"one delay: no jitter, the empty graph", "netjit_cdf", false, 1, true, true, 0},
        {"one delay: a jitter series without points", "jitter_id_net", false, 1, true, false, 0},
        {"no delay: the empty graph", "jitter_id_net", false, 0, true, true, 0},
    };
    // With sameNode set, the start node equals the current node 1, which makes the node pair a
    // single node. Resizing all four delay vectors together keeps them the same length and keeps
    // only the first entries: 0.5, then 0.1.
    for (const Case& c : cases) {
        World w;
        if (c.sameNode) w.t.st.STARTWEZ = 1;
        w.core.delays.values.resize(c.delays);
        w.core.delays.id.resize(c.delays);
        w.core.delays.sendTime.resize(c.delays);
        w.core.delays.receiveTime.resize(c.delays);
        w.run(c.tag);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!w.measureCalls().empty(), c.asked);
        EXPECT_EQ(w.g.saved.shape, c.emptyGraph ? GraphData::Shape::Empty : GraphData::Shape::Points);
        EXPECT_EQ(w.g.histAtPlotInfo, c.histAtPlotInfo);
        // Only the "without points" case checks x. One delay has no neighbour to form a jitter, so
        // the series is Points-shaped yet holds nothing.
        if (std::string(c.what).find("without points") != std::string::npos) {
            EXPECT_TRUE(w.g.saved.x.empty());
        }
    }
}
