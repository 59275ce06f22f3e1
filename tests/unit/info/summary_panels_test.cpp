// The simulation and node information panels on small traces, with the analysis core's
// row selection.
#include "world.h"

#include "platform/error.h"
#include "platform/text.h"

#include <gtest/gtest.h>

using namespace zk;
using namespace zk::test;

namespace {

// Wired: packet 1 (tcp 1000 B) 0 -> 1 -> 2 delivered; packet 2 (tcp) dropped on enqueue at
// node 1 (drop's previous hop 0); packet 3 (ack 40 B) 2 -> 1 -> 0 delivered.
void wiredTrace(World& w) {
    Trace(w.s.cols)
        .wired('+', 0.1, 0, 1, "tcp", 1000, 1, 0, 2, 1).wired('-', 0.1, 0, 1, "tcp", 1000, 1, 0, 2, 1)
        .wired('r', 0.2, 0, 1, "tcp", 1000, 1, 0, 2, 1).wired('+', 0.2, 1, 2, "tcp", 1000, 1, 0, 2, 1)
        .wired('-', 0.2, 1, 2, "tcp", 1000, 1, 0, 2, 1).wired('r', 0.3, 1, 2, "tcp", 1000, 1, 0, 2, 1)
        .wired('+', 0.4, 0, 1, "tcp", 1000, 1, 0, 2, 2).wired('-', 0.4, 0, 1, "tcp", 1000, 1, 0, 2, 2)
        .wired('r', 0.5, 0, 1, "tcp", 1000, 1, 0, 2, 2).wired('+', 0.5, 1, 2, "tcp", 1000, 1, 0, 2, 2)
        .wired('d', 0.5, 1, 2, "tcp", 1000, 0, 0, 2, 2)
        .wired('+', 0.6, 2, 1, "ack", 40, 1, 2, 0, 3).wired('-', 0.6, 2, 1, "ack", 40, 1, 2, 0, 3)
        .wired('r', 0.7, 2, 1, "ack", 40, 1, 2, 0, 3).wired('+', 0.7, 1, 0, "ack", 40, 1, 2, 0, 3)
        .wired('-', 0.7, 1, 0, "ack", 40, 1, 2, 0, 3).wired('r', 0.8, 1, 0, "ack", 40, 1, 2, 0, 3);
    w.s.TRACEFORMAT = 1;
    w.s.MAC = 0;
    w.s.TRACELEVEL = {""};
    w.s.FID.assign(w.s.cols.rows(), 1);
}

// Wireless without MAC rows: packet 1 0 -> 1 -> 2 delivered (router and agent reception at
// 2); packet 2 dropped at forwarder 1; packet 3 dropped at its source.
void wirelessTrace(World& w) {
    Trace(w.s.cols)
        .wireless('s', 1.0, 0, 0, 0, "AGT", "cbr", 512, 0, 2, 1)
        .wireless('s', 1.0, 0, 0, 1, "RTR", "cbr", 512, 0, 2, 1)
        .wireless('r', 1.01, 0, 1, 1, "RTR", "cbr", 512, 0, 2, 1)
        .wireless('f', 1.01, 1, 2, 2, "RTR", "cbr", 512, 0, 2, 1)
        .wireless('r', 1.02, 1, 2, 2, "RTR", "cbr", 512, 0, 2, 1)
        .wireless('r', 1.02, 1, 2, 2, "AGT", "cbr", 512, 0, 2, 1)
        .wireless('s', 2.0, 0, 0, 0, "AGT", "cbr", 512, 0, 2, 2)
        .wireless('s', 2.0, 0, 0, 1, "RTR", "cbr", 512, 0, 2, 2)
        .wireless('r', 2.01, 0, 1, 1, "RTR", "cbr", 512, 0, 2, 2)
        .wireless('f', 2.01, 1, 2, -2, "RTR", "cbr", 512, 0, 2, 2)
        .wireless('d', 2.02, 1, 1, -2, "RTR", "cbr", 512, 0, 2, 2)
        .wireless('s', 3.0, 0, 0, -1, "AGT", "cbr", 512, 0, 2, 3)
        .wireless('s', 3.0, 0, 0, -1, "RTR", "cbr", 512, 0, 2, 3)
        .wireless('d', 3.0, 0, 0, -1, "RTR", "cbr", 512, 0, 2, 3);
    w.s.TRACEFORMAT = 2;
    w.s.MAC = 0;
    w.s.TRACELEVEL = {"AGT", "RTR"};
}

// Wireless with MAC rows: packet 1 from 0 over 1 to 2, agent, router and MAC rows.
void wirelessMacTrace(World& w) {
    Trace(w.s.cols)
        .wireless('s', 1.0, 0, 0, 0, "AGT", "cbr", 512, 0, 2, 1)
        .wireless('s', 1.0, 0, 0, -3, "RTR", "cbr", 532, 0, 2, 1)
        .wireless('s', 1.0, 0, 0, 1, "MAC", "cbr", 584, 0, 2, 1)
        .wireless('r', 1.01, 0, 1, 1, "MAC", "cbr", 584, 0, 2, 1)
        .wireless('r', 1.01, 0, 1, 1, "RTR", "cbr", 532, 0, 2, 1)
        .wireless('f', 1.01, 1, 2, 2, "RTR", "cbr", 532, 0, 2, 1)
        .wireless('s', 1.011, 1, 1, 2, "MAC", "cbr", 584, 0, 2, 1)
        .wireless('r', 1.02, 1, 2, 2, "MAC", "cbr", 584, 0, 2, 1)
        .wireless('r', 1.02, 1, 2, 2, "RTR", "cbr", 532, 0, 2, 1)
        .wireless('r', 1.02, 1, 2, 2, "AGT", "cbr", 512, 0, 2, 1);
    w.s.TRACEFORMAT = 2;
    w.s.MAC = 1;
    w.s.TRACELEVEL = {"AGT", "RTR", "MAC"};
}

// k copies of the trace one after another, each with packet ids of its own and 10 s later.
void repeat(World& w, size_t k) {
    TraceColumns& c = w.s.cols;
    const TraceColumns one = c;
    const size_t n = one.rows();
    auto copies = [&](auto& col, const auto& from, auto shift) {
        if (from.empty()) return;
        col.clear();
        for (size_t copy = 0; copy < k; ++copy)
            for (size_t r = 0; r < n; ++r) col.push_back(shift(from[r], copy));
    };
    auto same = [](auto v, size_t) { return v; };
    copies(c.C1, one.C1, same);
    copies(c.C2, one.C2, [](double t, size_t copy) { return t + 10.0 * static_cast<double>(copy); });
    copies(c.C3, one.C3, same);
    copies(c.C4, one.C4, same);
    copies(c.C5, one.C5, same);
    copies(c.C6, one.C6, same);
    copies(c.C7, one.C7, same);
    copies(c.C8, one.C8, same);
    copies(c.C9, one.C9, same);
    copies(c.C10, one.C10, same);
    copies(c.C11, one.C11, same);
    copies(c.C12, one.C12, [](int32_t id, size_t copy) { return id + 1000 * static_cast<int32_t>(copy); });
    copies(c.C13, one.C13, same);
    if (!w.s.FID.empty()) w.s.FID.assign(c.rows(), 1);
}

std::map<std::string, std::string> values(const World& w, const std::string& item) {
    std::map<std::string, std::string> out;
    for (const auto& f : panelByItem(item).fields) out[f.second] = w.text(f.second);
    return out;
}

using Values = std::map<std::string, std::string>;

// The source-node count: node numbers from the smallest non-negative one in steps of 1 that
// some selected row carries, over a narrow range or numbers far apart.
TEST(SummaryPanels, AskTheBoundCoreForTheRowsOfEachMode) {
    struct Case {
        const char* what;
        void (*trace)(World&);
        void (*panel)(SharedState&, Handles&);
        std::vector<Mode> modes;   // the row selections asked, in order
        size_t sends;              // the send-row masks asked
    };
    const Case cases[] = {
        {.what = "simulation, wireless with MAC rows", .trace = wirelessMacTrace, .panel = sym_info1,
         .modes = {Mode::General, Mode::Drops, Mode::Forwards}, .sends = 0},
        {.what = "simulation, wireless without MAC rows", .trace = wirelessTrace, .panel = sym_info1,
         .modes = {Mode::General}, .sends = 1},
        {.what = "node, wired", .trace = wiredTrace, .panel = wez_info1,
         .modes = {Mode::NodeReceptions, Mode::NodeSends, Mode::NodeForwards, Mode::NodeGenerated, Mode::NodeDrops},
         .sends = 0},
        {.what = "node, wireless without MAC rows", .trace = wirelessTrace, .panel = wez_info1,
         .modes = {Mode::NodeReceptions, Mode::NodeForwards, Mode::NodeGenerated, Mode::NodeSends, Mode::NodeDrops},
         .sends = 1},
    };
    for (const Case& c : cases) {
        World w;
        c.trace(w);
        w.useFakeCore();
        std::vector<Mode> modes;
        w.core.select = [&](Mode mode) {
            modes.push_back(mode);
            return Mask(w.s.cols.rows(), 1);
        };
        c.panel(w.s, w.stats);
        EXPECT_EQ(modes, c.modes) << c.what;
        EXPECT_EQ(std::count(w.core.calls.begin(), w.core.calls.end(), "send_mac_0"), static_cast<long>(c.sends)) << c.what;
    }
}

TEST(SimulationPanel, SourceNodeCount) {
    struct Case {
        const char* what;
        double ackSource;   // the source node written into the rows of packet 3
        const char* lnad;
    };
    const Case cases[] = {
        {.what = "nodes 0 and 2", .ackSource = 2, .lnad = "2"},
        {.what = "both packets from 0", .ackSource = 0, .lnad = "1"},
        {.what = "a node number far above the others", .ackSource = 5e6, .lnad = "2"},
        {.what = "a node number off the unit steps", .ackSource = 2.5, .lnad = "1"},
        {.what = "a negative node number", .ackSource = -1, .lnad = "1"},
    };
    for (const Case& c : cases) {
        World w;
        wiredTrace(w);
        for (size_t r = 0; r < w.s.cols.rows(); ++r)
            if (w.s.cols.C12[r] == 3) w.s.cols.C9[r] = c.ackSource;
        sym_info1(w.s, w.stats);
        EXPECT_EQ(w.text("lnad"), c.lnad) << c.what;
    }
}

TEST(SimulationPanel, WiredTrace) {
    World w;
    wiredTrace(w);
    w.stats["lnod"].setString("3");
    sym_info1(w.s, w.stats);
    EXPECT_EQ(values(w, "syminfo"),
              (Values{{"tmax", "0.7"}, {"lnod", "3"}, {"lnad", "2"}, {"lodb", "2"}, {"lpakg", "3"},
                      {"lpak", "3"}, {"lpakf", "2"}, {"lpakd", "1"}, {"lpakl", "1"}, {"minpak", "40"},
                      {"maxpak", "1000"}, {"srpak", "661.1765"}, {"bajts", "2040"}, {"bajtf", "1040"},
                      {"bajtd", "1000"}, {"wezlyd", "1"}}));
    // the interval and the time boxes follow the selected rows while no interval is set
    EXPECT_EQ(val(w.s.TSTART), 0.1);
    EXPECT_EQ(val(w.s.TEND), 0.8);
    EXPECT_EQ(w.main["starttime"].string(), "0.1");
    EXPECT_EQ(w.main["endtime"].string(), "0.8");
}

TEST(SimulationPanel, UserIntervalStaysWhileTheIntervalFilterIsOn) {
    World w;
    wiredTrace(w);
    w.main["timeint"].setChecked(true);
    w.s.TSTART = 0.45;
    w.s.TEND = 0.75;
    w.main["starttime"].setString("0.45");
    w.main["endtime"].setString("0.75");
    sym_info1(w.s, w.stats);
    EXPECT_EQ(w.text("tmax"), "0.2");        // rows 0.5 .. 0.7
    EXPECT_EQ(val(w.s.TSTART), 0.45);
    EXPECT_EQ(val(w.s.TEND), 0.75);
    EXPECT_EQ(w.main["starttime"].string(), "0.45");
    EXPECT_EQ(w.main["endtime"].string(), "0.75");
}

TEST(SimulationPanel, EmptySelectionGivesZerosAndKeepsTheInterval) {
    World w;
    wiredTrace(w);
    w.s.CHECK.set(Switch::PacketTypeFilter, 1);   // packet-type filter on, no type selected
    w.s.PAKIETY = w.s.cols.types;
    w.s.pole = "-tcp            |-ack            ";
    w.s.TSTART = 0;
    w.s.TEND = 5;
    sym_info1(w.s, w.stats);
    for (const char* t : {"lpakg", "lpak", "lpakf", "lpakd", "lpakl", "lnad", "lodb", "minpak", "maxpak",
                          "srpak", "bajts", "bajtf", "bajtd"})
        EXPECT_EQ(w.text(t), "0") << t;
    EXPECT_EQ(w.text("tmax"), "");
    EXPECT_EQ(w.text("wezlyd"), "");
    EXPECT_EQ(val(w.s.TSTART), 0);
    EXPECT_EQ(val(w.s.TEND), 5);
}

TEST(SimulationPanel, CountOnceCountsDroppedAndForwardedPacketsOnce) {
    World w;
    Trace(w.s.cols)
        .wired('-', 0.1, 0, 1, "cbr", 100, 1, 0, 3, 7).wired('-', 0.2, 1, 2, "cbr", 100, 1, 0, 3, 7)
        .wired('-', 0.3, 1, 2, "cbr", 100, 1, 0, 3, 7)
        .wired('d', 0.4, 1, 2, "cbr", 100, 0, 0, 3, 7).wired('d', 0.5, 2, 3, "cbr", 100, 1, 0, 3, 7)
        .wired('r', 0.6, 2, 3, "cbr", 100, 1, 0, 3, 8).wired('r', 0.7, 2, 3, "cbr", 100, 1, 0, 3, 9);
    w.s.TRACEFORMAT = 1;
    w.s.MAC = 0;
    w.s.CHECK.set(Switch::CountOnce, 1);
    sym_info1(w.s, w.stats);
    EXPECT_EQ(w.text("lpakd"), "1");
    EXPECT_EQ(w.text("bajtd"), "200");
    EXPECT_EQ(w.text("lpakf"), "1");
    EXPECT_EQ(w.text("bajtf"), "200");
    EXPECT_EQ(w.text("wezlyd"), "1  2");
    EXPECT_EQ(w.text("lpakl"), "0");   // more receptions than sends: never negative
    w.s.CHECK.set(Switch::CountOnce, 0);
    sym_info1(w.s, w.stats);
    EXPECT_EQ(w.text("lpakd"), "2");
    EXPECT_EQ(w.text("lpakf"), "2");
}

TEST(SimulationPanel, WirelessTraceWithoutMacRows) {
    World w;
    wirelessTrace(w);
    sym_info1(w.s, w.stats);
    EXPECT_EQ(values(w, "syminfo"),
              (Values{{"tmax", "2"}, {"lnod", ""}, {"lnad", "1"}, {"lodb", "1"}, {"lpakg", "3"},
                      {"lpak", "2"}, {"lpakf", "1"}, {"lpakd", "2"}, {"lpakl", "1"}, {"minpak", "512"},
                      {"maxpak", "512"}, {"srpak", "512"}, {"bajts", "1024"}, {"bajtf", "512"},
                      {"bajtd", "1024"}, {"wezlyd", "0  1"}}));
}

// A drop at the packet's source takes the packet out of the packets and bytes sent, and out
// of the lost packets, only when the packet has a send counted as generated (here a
// router-level send); sent packets and bytes never go below 0. Packet 1 goes from 0 to 2;
// packet 3 is dropped at node 0.
TEST(SimulationPanel, WirelessDropsAtTheSourceTakeOutOnlyPacketsSent) {
    struct Case {
        const char* what;
        int routerSends;   // of packet 3
        int drops;         // of packet 3 at node 0
        Values want;       // generated, sent, bytes sent, lost
    };
    const Case cases[] = {
        {.what = "dropped after its send", .routerSends = 1, .drops = 1,
         .want = {{"lpakg", "2"}, {"lpak", "1"}, {"bajts", "512"}, {"lpakl", "0"}}},
        {.what = "dropped before any send (no route yet)", .routerSends = 0, .drops = 1,
         .want = {{"lpakg", "1"}, {"lpak", "1"}, {"bajts", "512"}, {"lpakl", "0"}}},
        {.what = "more drops than packets generated, none of them sent", .routerSends = 0, .drops = 3,
         .want = {{"lpakg", "1"}, {"lpak", "1"}, {"bajts", "512"}, {"lpakl", "0"}}},
        {.what = "more drops than sends of their packet", .routerSends = 1, .drops = 3,
         .want = {{"lpakg", "2"}, {"lpak", "0"}, {"bajts", "0"}, {"lpakl", "0"}}},
    };
    for (const Case& c : cases) {
        World w;
        Trace t(w.s.cols);
        t.wireless('s', 1.0, 0, 0, 0, "AGT", "cbr", 512, 0, 2, 1)
            .wireless('s', 1.0, 0, 0, 1, "RTR", "cbr", 512, 0, 2, 1)
            .wireless('r', 1.01, 0, 1, 1, "RTR", "cbr", 512, 0, 2, 1)
            .wireless('f', 1.01, 1, 2, 2, "RTR", "cbr", 512, 0, 2, 1)
            .wireless('r', 1.02, 1, 2, 2, "RTR", "cbr", 512, 0, 2, 1)
            .wireless('s', 3.0, 0, 0, -1, "AGT", "cbr", 512, 0, 2, 3);
        for (int k = 0; k < c.routerSends; ++k) t.wireless('s', 3.0, 0, 0, -1, "RTR", "cbr", 512, 0, 2, 3);
        for (int k = 0; k < c.drops; ++k) t.wireless('d', 3.5, 0, 0, -1, "RTR", "cbr", 512, 0, 2, 3);
        w.s.TRACEFORMAT = 2;
        w.s.MAC = 0;
        w.s.TRACELEVEL = {"AGT", "RTR"};
        sym_info1(w.s, w.stats);
        Values got;
        for (const auto& [tag, value] : c.want) got[tag] = w.text(tag);
        EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(SimulationPanel, WirelessAgentReceptionCountsWhenNotARepeat) {
    World w;
    wirelessTrace(w);
    // put a row between the router and the agent reception of packet 1: both now count
    TraceColumns& c = w.s.cols;
    std::swap(c.C1[5], c.C1[4]);   // agent reception first, router reception after it
    std::swap(c.C13[5], c.C13[4]);
    sym_info1(w.s, w.stats);
    EXPECT_EQ(w.text("lpakl"), "0");   // 3 generated - 1 source drop - 2 receptions
}

TEST(SimulationPanel, WirelessTraceWithMacRows) {
    World w;
    wirelessMacTrace(w);
    // the network values do not depend on the node pair: with the start-node filter on and
    // the current node equal to the start node (a node graph's NET of 0 left over), the
    // panel shows the same values as without the filter
    struct Case { const char* what; double filter; };
    for (const Case c : {Case{.what = "start-node filter off", .filter = 0},
                         Case{.what = "equal nodes with the start-node filter", .filter = 1}}) {
        w.s.CHECK.set(Switch::StartNodeFilter, c.filter);
        w.s.AKTWEZ = 1;
        w.s.STARTWEZ = 1;
        w.s.NET = 0;
        w.s.CZY3D = 0;
        sym_info1(w.s, w.stats);
        // one packet leaves its source: the relay's MAC send passes the forward on
        EXPECT_EQ(w.text("lpakg"), "1") << c.what;
        EXPECT_EQ(w.text("lpak"), "1") << c.what;
        EXPECT_EQ(w.text("bajts"), "584") << c.what;
        EXPECT_EQ(w.text("lpakf"), "1") << c.what;
        EXPECT_EQ(w.text("bajtf"), "532") << c.what;
        EXPECT_EQ(w.text("lpakl"), "0") << c.what;
        EXPECT_EQ(w.text("minpak"), "584") << c.what;
        EXPECT_EQ(w.text("tmax"), "0.02") << c.what;
    }
}

// The panel counts its rows in parts side by side on a long trace: k copies of a trace give k
// times its counts and byte sums, and the same sizes, nodes and drop nodes.
TEST(SimulationPanel, ALongTraceCountedInPartsGivesTheSumsOfItsCopies) {
    struct Case {
        const char* what;
        void (*trace)(World&);
    };
    const Case cases[] = {{"wired", wiredTrace}, {"wireless without MAC rows", wirelessTrace},
                          {"wireless with MAC rows", wirelessMacTrace}};
    const size_t k = 30000;   // more than 2^18 rows: several parts
    const char* summed[] = {"lpakg", "lpak", "lpakf", "lpakd", "lpakl", "bajts", "bajtf", "bajtd"};
    const char* kept[] = {"lnad", "lodb", "minpak", "maxpak", "srpak", "wezlyd"};
    for (const Case& c : cases)
        for (double once : {0.0, 1.0}) {
            SCOPED_TRACE(std::string(c.what) + (once ? ", each packet once" : ""));
            World w;
            c.trace(w);
            w.s.CHECK.set(Switch::CountOnce, once);
            sym_info1(w.s, w.stats);
            const Values one = values(w, "syminfo");
            repeat(w, k);
            ASSERT_GT(w.s.cols.rows(), size_t{1} << 18);
            sym_info1(w.s, w.stats);
            for (const char* t : summed) EXPECT_EQ(w.text(t), num2str(static_cast<double>(k) * std::stod(one.at(t)))) << t;
            for (const char* t : kept) EXPECT_EQ(w.text(t), one.at(t)) << t;
        }
}

TEST(NodePanel, WiredNodeWithoutStartNodeFilter) {
    World w;
    wiredTrace(w);
    w.s.AKTWEZ = 1;
    wez_info1(w.s, w.stats);
    EXPECT_EQ(values(w, "wezinfo"),
              (Values{{"aktlpakg", "0"}, {"aktlpak", "0"}, {"aktlpakf", "2"}, {"aktlpakr", "3"},
                      {"aktlpakd", "1"}, {"aktlpakl", "0"}, {"aktbajts", "0"}, {"aktbajtf", "1040"},
                      {"aktbajtr", "2040"}, {"aktbajtd", "1000"}, {"aktminpak", "40"},
                      {"aktmaxpak", "1000"}, {"aktsrpak", "616"}}));
}

TEST(NodePanel, WiredPairWithLostPackets) {
    World w;
    wiredTrace(w);
    w.s.CHECK.set(Switch::StartNodeFilter, 1);
    w.s.AKTWEZ = 0;
    w.s.STARTWEZ = 2;
    wez_info1(w.s, w.stats);
    EXPECT_EQ(values(w, "wezinfo"),
              (Values{{"aktlpakg", "2"}, {"aktlpak", "2"}, {"aktlpakf", "0"}, {"aktlpakr", "1"},
                      {"aktlpakd", "0"}, {"aktlpakl", "1"}, {"aktbajts", "2000"}, {"aktbajtf", "0"},
                      {"aktbajtr", "40"}, {"aktbajtd", "0"}, {"aktminpak", "40"},
                      {"aktmaxpak", "1000"}, {"aktsrpak", "680"}}));
    EXPECT_EQ(val(w.s.AKTWEZ), 0);
    EXPECT_EQ(val(w.s.STARTWEZ), 2);
}

TEST(NodePanel, NodesAreExchangedBackWhenTheSelectionFails) {
    World w;
    wiredTrace(w);
    w.s.CHECK.set(Switch::StartNodeFilter, 1);
    w.s.AKTWEZ = 0;
    w.s.STARTWEZ = 2;
    w.useFakeCore();
    w.core.select = [&w](Mode mode) {
        if (val(w.s.AKTWEZ) == 2) throw Error("selection failed");
        return typstart(w.s, mode);
    };
    EXPECT_THROW(wez_info1(w.s, w.stats), Error);
    EXPECT_EQ(val(w.s.AKTWEZ), 0);
    EXPECT_EQ(val(w.s.STARTWEZ), 2);
}

TEST(NodePanel, EqualNodesWithTheStartNodeFilter) {
    World w;
    wirelessTrace(w);
    w.s.CHECK.set(Switch::StartNodeFilter, 1);
    w.s.AKTWEZ = 0;
    w.s.STARTWEZ = 0;
    wez_info1(w.s, w.stats);
    // only the drop at node 0 of its own packet dropped at the source describes drops and sizes
    EXPECT_EQ(w.text("aktlpakd"), "1");
    EXPECT_EQ(w.text("aktbajtd"), "512");
    EXPECT_EQ(w.text("aktlpakf"), "0");
    EXPECT_EQ(w.text("aktbajtf"), "0");
    EXPECT_EQ(w.text("aktlpakr"), "0");
    EXPECT_EQ(w.text("aktminpak"), "512");
}

TEST(NodePanel, WirelessForwarder) {
    World w;
    wirelessTrace(w);
    w.s.AKTWEZ = 1;
    wez_info1(w.s, w.stats);
    EXPECT_EQ(w.text("aktlpakr"), "2");
    EXPECT_EQ(w.text("aktlpakf"), "1");   // the forward of the packet dropped here is left out
    EXPECT_EQ(w.text("aktlpakd"), "1");
    EXPECT_EQ(w.text("aktlpakg"), "0");
    EXPECT_EQ(w.text("aktlpak"), "0");
}

TEST(NodePanel, NodeWithoutTrafficShowsZeros) {
    World w;
    wiredTrace(w);
    w.s.AKTWEZ = 7;
    wez_info1(w.s, w.stats);
    for (const auto& [tag, text] : values(w, "wezinfo")) EXPECT_EQ(text, "0") << tag;
}

} // namespace

namespace {

// The measure panels on the analysis core's own measures.
TEST(MeasurePanelsOnTheCore, WiredTrace) {
    World w;
    wiredTrace(w);
    w.s.PREC = 4;
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    EXPECT_EQ(w.text("mindinfo"), "0.2 (0,2,1)");
    EXPECT_EQ(w.text("maxdinfo"), "0.2 (2,0,3)");
    EXPECT_EQ(w.text("avgdinfo"), "0.2");
    togglePanel(w.s, panelByItem("hopnetnr"), w.stats);
    EXPECT_EQ(w.text("avgnethopr"), "1");
    EXPECT_EQ(w.text("avgnethopf"), "1");
    togglePanel(w.s, panelByItem("netproc"), w.stats);
    EXPECT_EQ(w.text("minprocnet"), "0 (1,1)");
    EXPECT_EQ(w.text("avgprocnet"), "0");
    w.s.AKTWEZ = 1;
    togglePanel(w.s, panelByItem("proc"), w.stats);
    EXPECT_EQ(w.text("maxproc"), "0 (1)");
    EXPECT_EQ(val(w.s.DCONLY), 0);
    // pair 0 -> 2
    w.s.CHECK.set(Switch::StartNodeFilter, 1);
    w.s.AKTWEZ = 0;
    w.s.STARTWEZ = 2;
    togglePanel(w.s, panelByItem("nodedelays"), w.stats);
    EXPECT_EQ(w.text("aktmindinfo"), "0.2 (1)");
    togglePanel(w.s, panelByItem("hopnr"), w.stats);
    EXPECT_EQ(w.text("avghopr"), "1");
    EXPECT_EQ(val(w.s.DELAY), 0);
}

TEST(MeasurePanelsOnTheCore, RoundTripTimes) {
    World w;
    // data packet 1 (seq 0) 0 -> 1 answered by ack 2 (seq 0) 1 -> 0
    Trace(w.s.cols)
        .wired('-', 0.1, 0, 1, "tcp", 1000, 1, 0, 1, 1, 0).wired('r', 0.2, 0, 1, "tcp", 1000, 1, 0, 1, 1, 0)
        .wired('-', 0.2, 1, 0, "ack", 40, 1, 1, 0, 2, 0).wired('r', 0.35, 1, 0, "ack", 40, 1, 1, 0, 2, 0);
    w.s.TRACEFORMAT = 1;
    w.s.MAC = 0;
    w.s.PAKIETY = {"tcp            ", "ack            "};
    w.main["sentpkt"].setValue(1);
    w.main["ackpkt"].setValue(2);
    w.s.PREC = 4;
    togglePanel(w.s, panelByItem("net_rtt"), w.stats);
    EXPECT_EQ(w.text("minrtt"), "0.25 (0,1,1)");
    EXPECT_EQ(w.text("avgrtt"), "0.25");
    w.s.CHECK.set(Switch::StartNodeFilter, 1);
    w.s.AKTWEZ = 0;
    w.s.STARTWEZ = 1;
    togglePanel(w.s, panelByItem("wez_rtt"), w.stats);
    EXPECT_EQ(w.text("aktmaxrtt"), "0.25 (1)");
    EXPECT_EQ(val(w.s.RTT), 0);
    EXPECT_EQ(val(w.s.NET), 0);
}

TEST(MeasurePanelsOnTheCore, WirelessTrace) {
    World w;
    wirelessTrace(w);
    w.s.PREC = 4;
    w.main["stracelevel"].setValue(1);   // sent at agent level
    w.main["dtracelevel"].setValue(1);   // received at agent level
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    EXPECT_EQ(w.text("mindinfo"), "0.02 (0,2,1)");
    togglePanel(w.s, panelByItem("hopnetnr"), w.stats);
    EXPECT_EQ(w.text("avgnethopr"), "1");
    EXPECT_EQ(w.text("avgnethopf"), "1");
}

} // namespace
