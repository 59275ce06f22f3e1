// Which trace rows each event kind and scope selects, on hand-made wired and wireless
// traces whose expected rows are read off the fixture by hand.
#include "graphs/events.h"

#include "trace.h"

#include <gtest/gtest.h>

using namespace zk;
using zktest::Trace;

namespace {

// Selects the rows for one event and scope through a CoreOnState over the trace's own state and
// options built from that state, and returns the selected positions as indices into the fixture
// rows.
std::vector<size_t> rowsOf(Trace& t, Event e, Scope s, bool withSeq = false) {
    CoreOnState core(t.st);
    return positions(eventRows(t.st.cols, EventOptions::from(t.st), core, nullptr, e, s, withSeq));
}

using RowList = std::vector<size_t>;

// 'node' goes into AKTWEZ; 'directcon' switches the network received cases from destinations only
// to every hop.
struct Case {
    const char* what;
    Event e;
    Scope s;
    double node;
    bool directcon;
    RowList rows;
};

// Builds a fresh Trace for each case, so that the AKTWEZ and directcon settings of one case never
// reach the next.
void check(const std::vector<zktest::Ev>& trace, int format, int lnod, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Trace t(trace, format, lnod);
        t.st.AKTWEZ = c.node;
        t.directcon(c.directcon);
        EXPECT_EQ(rowsOf(t, c.e, c.s), c.rows) << c.what;
    }
}

} // namespace

// The expected indices are positions in zktest::wiredRows(), read off by hand.
TEST(CountRows, WiredEventKinds) {
    const std::vector<Case> cases = {
        {"received at 1", Event::Received, Scope::Node, 1, false, {2, 10, 12}},
        {"sent at 0: own dequeues, not the one of the dropped packet", Event::Sent, Scope::Node, 0, false, {1, 9}},
        {"sent at 1: not a source", Event::Sent, Scope::Node, 1, false, {}},
        {"forwarded at 1 without the -2 dequeue", Event::Forwarded, Scope::Node, 1, false, {4, 16}},
        {"forwarded at 0 includes its own sends", Event::Forwarded, Scope::Node, 0, false, {1, 9}},
        {"generated at 0", Event::Generated, Scope::Node, 0, false, {0, 8, 18}},
        {"dropped at 1", Event::Dropped, Scope::Node, 1, false, {15}},
        {"network forwarded", Event::Forwarded, Scope::Network, 0, false, {1, 4, 7, 9, 16}},
        {"network generated", Event::Generated, Scope::Network, 0, false, {0, 6, 8, 18}},
        {"network received at destinations", Event::Received, Scope::Network, 0, false, {5, 17}},
        {"network received every hop", Event::Received, Scope::Network, 0, true, {2, 5, 10, 12, 17}},
        {"network dropped", Event::Dropped, Scope::Network, 0, false, {15, 19}},
        {"network sent", Event::Sent, Scope::Network, 0, false, {1, 7, 9}},
    };
    // The wired fixture is read as format 1 with 4 nodes.
    check(zktest::wiredRows(), 1, 4, cases);
}

// Asking for sequence numbers drops row 7 from the network sends and leaves rows 1 and 9.
TEST(CountRows, SequenceNumberRequiredOnlyWhenAsked) {
    Trace t(zktest::wiredRows(), 1, 4);
    EXPECT_EQ(rowsOf(t, Event::Sent, Scope::Network, true), (RowList{1, 9}));   // the ack has none
    EXPECT_EQ(rowsOf(t, Event::Sent, Scope::Network, false), (RowList{1, 7, 9}));
}

// The wireless fixture is read as format 2 with 3 nodes.
TEST(CountRows, WirelessWithoutMacRows) {
    const std::vector<Case> cases = {
        {"received at 1", Event::Received, Scope::Node, 1, false, {2, 8, 16}},
        {"sent at 0: router sends without the source-drop mark", Event::Sent, Scope::Node, 0, false, {1, 7, 15}},
        {"generated at 0 keeps the source-drop sends", Event::Generated, Scope::Node, 0, false, {1, 7, 12, 15}},
        {"forwarded at 1 without the forwarder-drop mark", Event::Forwarded, Scope::Node, 1, false, {3, 17}},
        {"dropped at 1", Event::Dropped, Scope::Node, 1, false, {10}},
        {"network generated: router sends only", Event::Generated, Scope::Network, 0, false, {1, 7, 12, 15}},
        {"network sent", Event::Sent, Scope::Network, 0, false, {1, 7, 15}},
        {"network forwarded", Event::Forwarded, Scope::Network, 0, false, {3, 17}},
        {"network received: agent duplicate left out, lone agent reception kept", Event::Received, Scope::Network, 0, false, {4, 18, 20}},
        {"network received every hop", Event::Received, Scope::Network, 0, true, {2, 4, 8, 16, 18, 20}},
        {"network dropped", Event::Dropped, Scope::Network, 0, false, {10, 13}},
    };
    check(zktest::wirelessRows(), 2, 3, cases);
}

// These cases leave AKTWEZ and STARTWEZ as the Trace sets them, with NET at 0 and only the
// start-node filter switched on.
TEST(CountRows, StartNodeFilterWithEqualNodes) {
    // Node graphs select nothing, except the wireless drops at the source.
    for (Event e : {Event::Received, Event::Sent, Event::Forwarded, Event::Generated}) {
        Trace t(zktest::wirelessRows(), 2, 3);
        t.st.CHECK.set(Switch::StartNodeFilter, 1);
        t.st.NET = 0;
        EXPECT_TRUE(rowsOf(t, e, Scope::Node).empty());
    }
    Trace w(zktest::wirelessRows(), 2, 3);
    w.st.CHECK.set(Switch::StartNodeFilter, 1);
    w.st.NET = 0;
    // The one wireless row still chosen is the drop at the source, row 13.
    EXPECT_EQ(rowsOf(w, Event::Dropped, Scope::Node), (RowList{13}));

    Trace wired(zktest::wiredRows(), 1, 4);
    wired.st.CHECK.set(Switch::StartNodeFilter, 1);
    wired.st.NET = 0;
    // The wired fixture has no such drop, so nothing is chosen.
    EXPECT_TRUE(rowsOf(wired, Event::Dropped, Scope::Node).empty());
}

// The filter keeps drop row 15 only while STARTWEZ names node 0, the node the packet came from;
// with STARTWEZ at 2 the same row is gone.
TEST(CountRows, StartNodeFilterDropsOfThePair) {
    // Wired: with the filter on, the mode keeps the drops at node 1 of packets from node 0.
    Trace t(zktest::wiredRows(), 1, 4);
    t.st.CHECK.set(Switch::StartNodeFilter, 1);
    t.st.NET = 0;
    t.st.AKTWEZ = 1;
    t.st.STARTWEZ = 0;
    EXPECT_EQ(rowsOf(t, Event::Dropped, Scope::Node), (RowList{15}));
    t.st.STARTWEZ = 2;
    EXPECT_TRUE(rowsOf(t, Event::Dropped, Scope::Node).empty());
}

// Six rows of a single packet. Only the MAC send (row 2) and the MAC reception (row 3) are chosen,
// for both node and network scope, so one packet counts once.
TEST(CountRows, WirelessWithMacRows) {
    // One packet 0 -> 1: agent, router (marked -3) and MAC sends; MAC, router and agent
    // receptions.
    const std::vector<zktest::Ev> rows = {
        {'s', 1.0, 0, 0, "cbr", 512, 0, 0, 0, 1, 0, 1, "AGT"},
        {'s', 1.0, 0, 0, "cbr", 532, -3, 0, 0, 1, 0, 1, "RTR"},
        {'s', 1.01, 0, 0, "cbr", 584, 1, 0, 0, 1, 0, 1, "MAC"},
        {'r', 1.02, 0, 1, "cbr", 584, 1, 0, 0, 1, 0, 1, "MAC"},
        {'r', 1.02, 0, 1, "cbr", 532, 1, 0, 0, 1, 0, 1, "RTR"},
        {'r', 1.02, 0, 1, "cbr", 512, 1, 0, 0, 1, 0, 1, "AGT"},
    };
    Trace t(rows, 2, 2);
    EXPECT_EQ(rowsOf(t, Event::Sent, Scope::Network), (RowList{2}));
    EXPECT_EQ(rowsOf(t, Event::Generated, Scope::Network), (RowList{2}));
    EXPECT_EQ(rowsOf(t, Event::Sent, Scope::Node), (RowList{2}));
    EXPECT_EQ(rowsOf(t, Event::Received, Scope::Network), (RowList{3}));
    // The reception happens at node 1, so AKTWEZ must name node 1 for the node graph.
    t.st.AKTWEZ = 1;
    EXPECT_EQ(rowsOf(t, Event::Received, Scope::Node), (RowList{3}));
}
