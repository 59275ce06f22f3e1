// Row selection: the general filters in their order and the rules of every mode, by layout.
#include "core/typstart.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

using namespace zk;
using namespace zktest;
using V = std::vector<size_t>;

namespace {

// The positions (0-based) of the flagged rows.
std::vector<size_t> ones(const Mask& m) {
    std::vector<size_t> out;
    for (size_t k = 0; k < m.size(); ++k)
        if (m[k]) out.push_back(k);
    return out;
}

// A wired trace: packet 0 (tcp, 0 -> 2 over 1), packet 1 (cbr 64, dropped on 0 -> 1),
// packet 2 (ack 40, 2 -> 0), packet 3 (tcpack 640, 0 -> 1).
std::vector<Ev> wiredRows() {
    return {
        {'+', 1.0, 0, 1, "tcp", 1000, 0, 0, 0, 2, 0, 0},     // 0
        {'-', 1.0, 0, 1, "tcp", 1000, 0, 0, 0, 2, 0, 0},     // 1 leaves its source
        {'r', 1.1, 0, 1, "tcp", 1000, 0, 0, 0, 2, 0, 0},     // 2 intermediate reception
        {'+', 1.1, 1, 2, "tcp", 1000, 0, 0, 0, 2, 0, 0},     // 3
        {'-', 1.2, 1, 2, "tcp", 1000, 0, 0, 0, 2, 0, 0},     // 4 forward at 1
        {'r', 1.3, 1, 2, "tcp", 1000, 0, 0, 0, 2, 0, 0},     // 5 reception at the destination
        {'-', 2.0, 0, 1, "cbr", 64, 0, -2, 0, 2, -1, 1},     // 6 dequeue of a dropped packet
        {'d', 2.0, 0, 1, "cbr", 64, 0, -1, 0, 2, -1, 1},     // 7 drop
        {'-', 10.0, 1, 0, "ack", 40, 0, 1, 2, 0, 0, 2},      // 8
        {'r', 20.0, 1, 0, "ack", 40, 0, 1, 2, 0, 0, 2},      // 9
        {'-', 20.5, 0, 1, "tcpack", 640, 0, 1, 0, 1, 3, 3},  // 10 leaves its source
        {'r', 21.0, 0, 1, "tcpack", 640, 0, 1, 0, 1, 3, 3},  // 11
    };
}

// A wireless trace with MAC rows.
std::vector<Ev> wirelessRows() {
    Ev s{'s', 1.0, 0, 0, "cbr", 512, 1, 0, 0, 2, 4, 7, "AGT"};
    auto ev = [](Ev e, char c, double t, int from, int to, int c7, const char* lv) {
        e.e = c; e.t = t; e.from = from; e.to = to; e.c7 = c7; e.level = lv;
        return e;
    };
    return {
        ev(s, 's', 1.00, 0, 0, 1, "AGT"),    // 0 agent send at the source
        ev(s, 's', 1.01, 0, 0, -3, "RTR"),   // 1 router send (marked -3)
        ev(s, 's', 1.02, 0, 0, 1, "MAC"),    // 2 MAC send
        ev(s, 'r', 1.03, 0, 1, 1, "MAC"),    // 3 MAC reception at 1
        ev(s, 'r', 1.04, 0, 1, 1, "RTR"),    // 4 router reception at 1
        ev(s, 'f', 1.05, 1, 2, 2, "RTR"),    // 5 forward at 1 to 2
        ev(s, 'r', 1.06, 1, 2, 2, "MAC"),    // 6 MAC reception at 2
        ev(s, 'r', 1.07, 1, 2, 2, "AGT"),    // 7 agent reception at 2
        ev(s, 'f', 1.08, 1, 3, -2, "RTR"),   // 8 forward marked -2
        ev(s, 'd', 1.09, 1, 3, -2, "RTR"),   // 9 drop at a forwarder
        ev(s, 's', 1.10, 0, 0, -1, "AGT"),   // 10 send of a packet dropped at its source
    };
}

struct Fixture {
    SharedState s;
    SelectOptions o;
    V sel(Mode m, Scope sc = Scope::Node) { return ones(typstart(s, o, m, sc)); }
};

Fixture wired() { return {makeState(1, wiredRows()), {}}; }
Fixture wireless() { return {makeState(2, wirelessRows()), {}}; }

const std::vector<Mode> allModes = {Mode::General, Mode::Matrix, Mode::SourceSends, Mode::PairSends, Mode::Forwards,
                                    Mode::Drops, Mode::MatrixForwards, Mode::NodeSends, Mode::NodeGenerated, Mode::NodeReceptions,
                                    Mode::NodeForwards, Mode::NodeDrops, Mode::RttData, Mode::RttAcks};

} // namespace

TEST(Typstart, ModesByNumberAndText) {
    EXPECT_EQ(modeOf(15.0), Mode::MatrixForwards);
    EXPECT_EQ(modeOf(std::string("ack")), Mode::RttAcks);
    EXPECT_FALSE(modeOf(2.0));
    EXPECT_FALSE(modeOf(std::string("pakx")));
}

TEST(Typstart, EarlyExitOfNodePairMode) {
    for (Mode m : allModes) {
        Fixture f = wired();
        f.s.CHECK.set(Switch::StartNodeFilter, 1);
        f.s.AKTWEZ = 1;
        f.s.STARTWEZ = 1;
        f.s.RTT = 0;
        const bool exits = m != Mode::General && m != Mode::SourceSends && m != Mode::Drops;
        const Mask w = typstart(f.s, f.o, m);
        ASSERT_EQ(w.size(), 12u);
        if (exits) {
            EXPECT_TRUE(ones(w).empty()) << static_cast<int>(m);
        }
        if (m == Mode::General || m == Mode::Drops) {
            EXPECT_EQ(ones(w).size(), 12u);
        }
        // no early exit with NET 1, with a 3-D graph on show, or for a network measure
        f.s.NET = 1;
        EXPECT_FALSE(earlyExit(f.s, m));
        f.s.NET = 0;
        f.s.CZY3D = 1;
        EXPECT_FALSE(earlyExit(f.s, m));
        f.s.CZY3D = 0;
        EXPECT_FALSE(earlyExit(f.s, m, Scope::Network));
        f.s.CHECK.set(Switch::StartNodeFilter, 0);
        EXPECT_FALSE(earlyExit(f.s, m));
    }
}

TEST(Typstart, UnsetFlagsBecomeZeroAndTheExitReadsNoControl) {
    Fixture f = wired();
    f.s.CHECK.set(Switch::StartNodeFilter, 1);
    f.s.AKTWEZ = 2;
    f.s.STARTWEZ = 2;
    f.s.NET.reset();
    f.s.CZY3D.reset();
    // no main window: the exit still answers, since it reads no control
    EXPECT_TRUE(ones(typstart(f.s, Mode::Matrix)).empty());
    EXPECT_EQ(f.s.NET, 0.0);
    EXPECT_EQ(f.s.CZY3D, 0.0);
    EXPECT_THROW(typstart(f.s, Mode::General), Error);
}

TEST(Typstart, OptionsComeFromTheMainWindow) {
    Handles h("main");
    for (const char* tag : {"timeint", "flowidoption", "directcon"}) h.add(tag, Kind::Item);
    for (const char* tag : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"}) h.add(tag, Kind::Popup);
    h["timeint"].setChecked(true);
    h["directcon"].setChecked(true);
    h["dtracelevel"].setValue(2);
    h["ackpkt"].setValue(3);
    Fixture f = wired();
    f.s.fhandles = &h;
    const SelectOptions o = selectOptions(f.s);
    EXPECT_TRUE(o.timeint);
    EXPECT_FALSE(o.flowidoption);
    EXPECT_TRUE(o.directcon);
    EXPECT_EQ(o.dtracelevel, 2);
    EXPECT_EQ(o.ackpkt, 3);
    f.s.TSTART = 1.1;
    f.s.TEND = 2;
    EXPECT_EQ(ones(typstart(f.s, Mode::General)), (V{2, 3, 4, 5, 6, 7}));
    Handles partial("main");
    EXPECT_THROW(selectOptions(partial), Error);
}

TEST(Typstart, PacketTypesAreSelectedByTheirWholeName) {
    struct Case {
        const char* what;
        std::vector<const char*> off;   // the types marked "-" in the list
        V want;
    };
    const Case cases[] = {
        {.what = "every type selected", .off = {}, .want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {.what = "tcp selected, tcpack not: tcpack's rows stay out though their name begins with tcp",
         .off = {"tcpack"}, .want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {.what = "tcpack selected, tcp not: only tcpack's own rows", .off = {"tcp"}, .want = {6, 7, 8, 9, 10, 11}},
        {.what = "both off", .off = {"tcp", "tcpack"}, .want = {6, 7, 8, 9}},
        {.what = "every type off: no row", .off = {"tcp", "tcpack", "cbr", "ack"}, .want = {}},
    };
    for (const Case& c : cases) {
        Fixture f = wired();
        f.s.CHECK.set(Switch::PacketTypeFilter, 1);
        for (const char* type : c.off) deselect(f.s.pole, padRight(type, 15));
        EXPECT_EQ(f.sel(Mode::General), c.want) << c.what;
        if (c.want.empty()) {
            EXPECT_TRUE(f.sel(Mode::Drops).empty()) << c.what;
        }
        f.s.CHECK.set(Switch::PacketTypeFilter, 0);
        EXPECT_EQ(f.sel(Mode::General).size(), 12u) << c.what << ", filter off";
    }
}

TEST(Typstart, FifteenCharacterTypeNameIsComparedWhole) {
    std::vector<Ev> rows = {{'r', 1, 0, 1, "abcdefghijklmno"}, {'r', 1, 0, 1, "abcdefghijklmnp"}};
    Fixture f{makeState(1, rows), {}};
    f.s.CHECK.set(Switch::PacketTypeFilter, 1);
    deselect(f.s.pole, "abcdefghijklmnp");
    EXPECT_EQ(f.sel(Mode::General), (V{0}));
}

TEST(Typstart, PacketSizeFilterComparesWholeSizes) {
    std::vector<Ev> rows = {{'r', 1, 0, 1, "cbr", 64}, {'r', 1, 0, 1, "cbr", 640}, {'r', 1, 0, 1, "cbr", 64}};
    Fixture f{makeState(1, rows), {}};
    f.s.CHECK.set(Switch::PacketSizeFilter, 1);
    deselect(f.s.rozpak, "640");
    EXPECT_EQ(f.sel(Mode::General), (V{0, 2}));
    deselect(f.s.rozpak, "64");
    EXPECT_TRUE(f.sel(Mode::General).empty());
}

TEST(Typstart, TimeIntervalKeepsBothEnds) {
    std::vector<Ev> rows;
    for (double t : {9.999, 10.0, 15.0, 20.0, 20.001}) rows.push_back({'r', t});
    Fixture f{makeState(1, rows), {}};
    f.s.TSTART = 10;
    f.s.TEND = 20;
    EXPECT_EQ(f.sel(Mode::General).size(), 5u);
    f.o.timeint = true;
    EXPECT_EQ(f.sel(Mode::General), (V{1, 2, 3}));
}

TEST(Typstart, FlowIdFilterOnlyInWiredTraces) {
    Fixture f = wired();
    f.o.flowidoption = true;
    f.s.FLOWID = 1;
    EXPECT_EQ(f.sel(Mode::General), (V{8, 9, 10, 11}));
    Fixture g = wireless();
    g.o.flowidoption = true;
    g.s.FLOWID = 5;
    EXPECT_EQ(g.sel(Mode::Drops).size(), 11u);
}

TEST(Typstart, MacLevelRuleByMode) {
    const V mac = {2, 3, 6}, rtr = {1, 4, 5, 8, 9};
    struct Case { Mode m; V want; };
    const std::vector<Case> cases = {
        {Mode::General, mac}, {Mode::Matrix, mac}, {Mode::NodeSends, mac}, {Mode::NodeGenerated, mac}, {Mode::NodeReceptions, mac},
        {Mode::Forwards, rtr}, {Mode::MatrixForwards, rtr}, {Mode::NodeForwards, {1, 4, 5}},   // pakf: the -2 rows go
        {Mode::Drops, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {Mode::NodeDrops, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        Fixture f = wireless();
        EXPECT_EQ(f.sel(c.m), c.want) << static_cast<int>(c.m);
    }
    // with DELAY 1 the rule is left out; Mode::General meets the destination level instead
    Fixture f = wireless();
    f.s.DELAY = 1;
    f.o.dtracelevel = 1;   // AGT
    EXPECT_EQ(f.sel(Mode::General), (V{0, 7, 10}));
    EXPECT_EQ(f.sel(Mode::Forwards).size(), 11u);
    // no MAC rows: no level rule
    Fixture g = wireless();
    g.s.MAC = 0;
    EXPECT_EQ(g.sel(Mode::General).size(), 11u);
}

TEST(Typstart, NoLevelToChooseSelectsNoRowByLevel) {
    Fixture f = wireless();
    f.s.TRACELEVEL.clear();
    f.s.DELAY = 1;
    EXPECT_TRUE(f.sel(Mode::General).empty());
    EXPECT_TRUE(f.sel(Mode::SourceSends).empty());
    f.o.dtracelevel = 0;
    f.s.TRACELEVEL = {"AGT", "RTR", "MAC"};
    EXPECT_TRUE(f.sel(Mode::General).empty());
}

TEST(Typstart, RoundTripTypesComeFromThePopups) {
    Fixture f = wired();
    f.s.RTT = 1;
    f.s.NET = 2;   // no event rule: only the type shows
    f.s.CHECK.set(Switch::PacketTypeFilter, 1);
    deselect(f.s.pole, padRight("tcp", 15));
    deselect(f.s.pole, padRight("ack", 15));
    f.o.sentpkt = 1;   // tcp alone: tcpack's rows begin with tcp but are of another type
    f.o.ackpkt = 3;    // ack
    EXPECT_EQ(f.sel(Mode::RttData), (V{0, 1, 2, 3, 4, 5}));
    f.o.sentpkt = 4;   // tcpack
    EXPECT_EQ(f.sel(Mode::RttData), (V{10, 11}));
    f.o.sentpkt = 1;
    EXPECT_EQ(f.sel(Mode::RttAcks), (V{8, 9}));
    f.s.CHECK.set(Switch::PacketTypeFilter, 0);
    EXPECT_EQ(f.sel(Mode::RttAcks), (V{8, 9}));
    f.o.ackpkt = 9;    // past the list: no type, no row
    EXPECT_TRUE(f.sel(Mode::RttAcks).empty());
    // while RTT is 1 another mode uses the list as while RTT is 0
    f.s.CHECK.set(Switch::PacketTypeFilter, 1);
    EXPECT_EQ(f.sel(Mode::General), (V{6, 7, 10, 11}));
    f.s.CHECK.set(Switch::PacketTypeFilter, 0);
    EXPECT_EQ(f.sel(Mode::General).size(), 12u);
}

TEST(Typstart, SourceSendRule) {
    Fixture f = wired();
    EXPECT_EQ(f.sel(Mode::SourceSends), (V{1, 10}));    // row 6 bears the -2 mark, row 8 is at 1
    f.s.CHECK.set(Switch::PacketTypeFilter, 1);
    deselect(f.s.pole, padRight("tcp", 15));
    deselect(f.s.pole, padRight("tcpack", 15));
    EXPECT_TRUE(f.sel(Mode::SourceSends).empty());
    // turbo while DELAY is 1: the bare event rule
    f.s.DELAY = 1;
    f.s.CHECK.set(Switch::Turbo, 1);
    f.o.timeint = true;
    f.s.TSTART = 100;
    f.s.TEND = 200;
    EXPECT_EQ(f.sel(Mode::SourceSends), (V{1, 6, 10}));
    f.s.CHECK.set(Switch::Turbo, 0);
    EXPECT_TRUE(f.sel(Mode::SourceSends).empty());

    Fixture g = wireless();
    g.o.stracelevel = 1;   // AGT
    EXPECT_EQ(g.sel(Mode::SourceSends), (V{0}));            // row 10 is marked -1
    g.o.stracelevel = 2;   // RTR
    EXPECT_EQ(g.sel(Mode::SourceSends), (V{1}));
    g.s.DELAY = 1;
    g.s.CHECK.set(Switch::Turbo, 1);
    g.o.stracelevel = 1;
    EXPECT_EQ(g.sel(Mode::SourceSends), (V{0, 10}));
}

// A MAC-level send at a node other than the packet's source passes a forward on: the send-row
// modes leave it out when they take the sends of packets, and keep it for a node's own sends.
// A second MAC send at the source (a retransmission) is a send of the packet all the same.
TEST(Typstart, RelayMacSendsAreNoSendsOfTheirPacket) {
    std::vector<Ev> rows = wirelessRows();
    const Ev& send = rows[2];   // node 0's MAC send of packet 7, from 0 to 2
    Ev relay = send, again = send;
    relay.t = 1.055;   // 11: node 1's MAC send after its forward
    relay.from = 1;
    relay.to = 2;
    relay.c7 = 2;
    again.t = 1.025;   // 12: node 0's MAC sends the packet again
    rows.push_back(relay);
    rows.push_back(again);
    struct Case { const char* what; Mode mode; double level, node, start, net; V packets, nodes; };
    const std::vector<Case> cases = {
        {.what = "source sends at MAC level", .mode = Mode::SourceSends, .level = 3, .node = 0, .start = 0, .net = 0,
         .packets = {2, 12}, .nodes = {2, 11, 12}},
        {.what = "source sends at agent level", .mode = Mode::SourceSends, .level = 1, .node = 0, .start = 0, .net = 0,
         .packets = {0}, .nodes = {0}},
        {.what = "pair sends of the relay", .mode = Mode::PairSends, .level = 3, .node = 1, .start = 2, .net = 0,
         .packets = {}, .nodes = {11}},
        {.what = "pair sends of the source", .mode = Mode::PairSends, .level = 3, .node = 0, .start = 2, .net = 0,
         .packets = {2, 12}, .nodes = {2, 12}},
        {.what = "round-trip data in the network", .mode = Mode::RttData, .level = 3, .node = 0, .start = 0, .net = 1,
         .packets = {2, 12}, .nodes = {2, 11, 12}},
        {.what = "round-trip data of the relay's pair", .mode = Mode::RttData, .level = 3, .node = 1, .start = 2, .net = 0,
         .packets = {}, .nodes = {11}},
    };
    for (const Case& c : cases) {
        Fixture f{makeState(2, rows), {}};
        f.o.stracelevel = c.level;
        f.o.sentpkt = 1;
        f.s.RTT = c.mode == Mode::RttData ? 1 : 0;
        f.s.NET = c.net;
        f.s.AKTWEZ = c.node;
        f.s.STARTWEZ = c.start;
        f.s.CHECK.set(Switch::StartNodeFilter, 1);
        EXPECT_EQ(ones(typstart(f.s, f.o, c.mode, Scope::Node, SendRows::OfPackets)), c.packets) << c.what;
        EXPECT_EQ(ones(typstart(f.s, f.o, c.mode, Scope::Node, SendRows::OfNodes)), c.nodes) << c.what;
    }
}

TEST(Typstart, PairSendRule) {
    struct Case { int format; bool direct, turbo; double node, start; V want; };
    const std::vector<Case> cases = {
        {1, true, false, 0, 1, {1, 10}},            // dequeues 0 -> 1 without the -2 one
        {1, true, true, 0, 1, {1, 6, 10}},
        {1, false, false, 0, 2, {1, 6}},            // source 0, destination 2: -2 kept
        {1, false, true, 0, 2, {1, 6}},
        {2, true, false, 1, 2, {5}},                // forwards of 1 whose next hop is 2
        {2, true, true, 1, 2, {5}},
        {2, false, false, 0, 2, {0}},               // AGT sends of 0 towards 2, not marked -1
        {2, false, true, 0, 2, {0, 10}},
    };
    for (const Case& c : cases) {
        Fixture f = c.format == 1 ? wired() : wireless();
        f.o.directcon = c.direct;
        f.s.AKTWEZ = c.node;
        f.s.STARTWEZ = c.start;
        f.s.DELAY = 1;
        f.s.CHECK.set(Switch::Turbo, c.turbo ? 1 : 0);
        EXPECT_EQ(f.sel(Mode::PairSends), c.want) << c.format << c.direct << c.turbo;
    }
}

TEST(Typstart, RoundTripRulesByNet) {
    Fixture f = wired();
    f.s.RTT = 1;
    f.o.sentpkt = 1;   // tcp
    f.o.ackpkt = 3;    // ack
    f.s.NET = 1;
    EXPECT_EQ(f.sel(Mode::RttData), (V{1}));   // row 10 leaves its source too, but as tcpack
    EXPECT_EQ(f.sel(Mode::RttAcks), (V{9}));
    f.s.NET = 0;
    f.s.AKTWEZ = 0;
    f.s.STARTWEZ = 2;
    f.s.CHECK.set(Switch::StartNodeFilter, 1);
    EXPECT_EQ(f.sel(Mode::RttData), (V{1}));
    EXPECT_EQ(f.sel(Mode::RttAcks), (V{9}));
    f.s.RTT = 0;   // outside round-trip times the modes add no rule
    f.s.NET = 1;
    EXPECT_EQ(f.sel(Mode::RttAcks).size(), 12u);

    Fixture g = wireless();
    g.s.RTT = 1;
    g.o.sentpkt = 1;
    g.o.ackpkt = 1;
    g.o.stracelevel = 1;
    g.o.dtracelevel = 1;   // acknowledgements at agent level
    g.s.NET = 1;
    EXPECT_EQ(g.sel(Mode::RttData), (V{0}));
    EXPECT_EQ(g.sel(Mode::RttAcks), (V{7}));
    g.o.dtracelevel = 3;
    EXPECT_EQ(g.sel(Mode::RttAcks), (V{6}));
    g.s.NET = 0;
    g.s.AKTWEZ = 2;
    g.s.STARTWEZ = 0;   // acknowledgements from 0 received at 2
    g.s.CHECK.set(Switch::StartNodeFilter, 1);
    EXPECT_EQ(g.sel(Mode::RttAcks), (V{6}));
    g.s.NET = 2;
    EXPECT_EQ(g.sel(Mode::RttData).size(), 11u);
}

TEST(Typstart, StartNodeRules) {
    struct Case { int format; Mode m; bool direct; double dconly, node, start; V want; };
    const std::vector<Case> cases = {
        {1, Mode::NodeSends, false, 0, 0, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
        {1, Mode::NodeGenerated, false, 0, 0, 1, {10, 11}},
        {1, Mode::NodeForwards, false, 0, 1, 2, {3, 4, 5}},                       // next hop is the start node
        {1, Mode::NodeReceptions, false, 0, 2, 0, {0, 1, 2, 3, 4, 5, 6, 7}},        // source 0, destination 2
        {1, Mode::NodeReceptions, true, 0, 2, 1, {3, 4, 5, 8, 9}},                  // directly from 1
        {1, Mode::NodeReceptions, false, 1, 2, 1, {3, 4, 5, 8, 9}},                 // DCONLY acts as directcon
        {1, Mode::NodeDrops, false, 0, 0, 0, {}},
        {1, Mode::NodeDrops, true, 0, 0, 5, {}},
        {1, Mode::Matrix, false, 0, 0, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {1, Mode::MatrixForwards, false, 0, 0, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {2, Mode::NodeForwards, false, 0, 1, 2, {5, 6, 7}},                       // C7 is the start node
        {2, Mode::NodeDrops, true, 0, 1, 3, {8, 9}},                           // C4 equals the start node
        {2, Mode::NodeDrops, false, 0, 1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        Fixture f = c.format == 1 ? wired() : wireless();
        if (c.format == 2) f.s.MAC = 0;   // no level rule in the way
        f.s.CHECK.set(Switch::StartNodeFilter, 1);
        f.o.directcon = c.direct;
        f.s.DCONLY = c.dconly;
        f.s.AKTWEZ = c.node;
        f.s.STARTWEZ = c.start;
        EXPECT_EQ(f.sel(c.m), c.want) << c.format << " mode " << static_cast<int>(c.m);
    }
}

TEST(Typstart, WiredDropRowsOfTheStartNode) {
    std::vector<Ev> rows = {
        {'d', 1, 3, 4, "cbr", 100, 0, 1, 5, 4, -1, 1},   // dropped at 3, came from 1, source 5
        {'d', 1, 3, 4, "cbr", 100, 0, 2, 1, 4, -1, 2},   // dropped at 3, came from 2, source 1
        {'d', 1, 2, 4, "cbr", 100, 0, 1, 1, 4, -1, 3},   // dropped elsewhere
        {'r', 1, 1, 3, "cbr", 100, 0, 0, 1, 4, -1, 2},
    };
    Fixture f{makeState(1, rows), {}};
    f.s.CHECK.set(Switch::StartNodeFilter, 1);
    f.s.AKTWEZ = 3;
    f.s.STARTWEZ = 1;
    EXPECT_EQ(f.sel(Mode::NodeDrops), (V{1}));    // packets whose source is the start node
    f.o.directcon = true;
    EXPECT_EQ(f.sel(Mode::NodeDrops), (V{0}));    // packets received from the start node
}

TEST(Typstart, ForwardMarkHoldsWithoutTheStartNodeFilter) {
    Fixture f = wireless();
    f.s.MAC = 0;
    EXPECT_EQ(f.sel(Mode::NodeForwards), (V{0, 1, 2, 3, 4, 5, 6, 7, 10}));
}

TEST(Typstart, ReceivedRowsCountOnceAtRouterLevel) {
    Ev r{'r', 1, 0, 1, "cbr", 100, 1, 0, 0, 1, -1, 1, "RTR"};
    auto at = [](Ev e, double t, const char* lv, int id, int to) {
        e.t = t; e.level = lv; e.id = id; e.to = to;
        return e;
    };
    std::vector<Ev> rows = {
        at(r, 1.0, "RTR", 1, 1),   // 0 router reception
        at(r, 1.0, "AGT", 1, 1),   // 1 the same reception logged again
        at(r, 2.0, "AGT", 2, 1),   // 2 agent reception after another event
        at(r, 3.0, "RTR", 3, 1),   // 3
        at(r, 3.0, "AGT", 4, 1),   // 4 other packet: no duplicate
        at(r, 9.0, "AGT", 5, 1),   // 5 outside the interval
        at(r, 4.0, "RTR", 6, 1),   // 6 from neighbour 3
        at(r, 4.0, "AGT", 6, 1),   // 7 the same reception, logged with neighbour 0
        at(r, 4.5, "RTR", 7, 2),   // 8 at node 2
        at(r, 4.5, "AGT", 7, 1),   // 9 same neighbour, another node: no duplicate
    };
    rows[6].from = 3;
    Fixture f{makeState(2, rows), {}};
    f.s.CHECK.set(Switch::StartNodeFilter, 1);
    f.s.AKTWEZ = 1;
    f.s.STARTWEZ = 0;
    f.o.timeint = true;
    f.s.TSTART = 0;
    f.s.TEND = 5;
    f.o.directcon = true;   // receptions from neighbour 0 pass the node rule
    EXPECT_EQ(f.sel(Mode::NodeReceptions), (V{0, 2, 3, 4, 8, 9}));
    f.s.CHECK.set(Switch::StartNodeFilter, 0);   // no de-duplication without the start-node filter
    EXPECT_EQ(f.sel(Mode::NodeReceptions), (V{0, 1, 2, 3, 4, 6, 7, 8, 9}));
}

TEST(Typstart, EmptyTraceGivesEmptyMask) {
    Fixture f{makeState(1, {}), {}};
    for (Mode m : allModes) EXPECT_TRUE(typstart(f.s, f.o, m).empty());
}

TEST(Typstart, MismatchedColumnsRaiseAnError) {
    Fixture f = wired();
    f.s.cols.C8.pop_back();
    EXPECT_THROW(typstart(f.s, f.o, Mode::General), Error);
}

TEST(SendMac0, AgentSendsOrRouterSends) {
    Fixture f = wireless();
    EXPECT_EQ(ones(send_mac_0(f.s)), (V{1}));   // not all sends at agent level
    std::vector<Ev> rows = {{'s', 1, 0, 0, "cbr", 1, 0, 0, 0, 1, -1, 1, "AGT"},
                            {'r', 1, 0, 1, "cbr", 1, 0, 0, 0, 1, -1, 1, "RTR"},
                            {'s', 2, 0, 0, "cbr", 1, 0, 0, 0, 1, -1, 2, "AGT"}};
    Fixture g{makeState(2, rows), {}};
    EXPECT_EQ(ones(send_mac_0(g.s)), (V{0, 2}));
    Fixture h = wired();
    EXPECT_TRUE(ones(send_mac_0(h.s)).empty());
}
