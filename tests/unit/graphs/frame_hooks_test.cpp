// The optional hooks of the 2-D frame that the families of histograms, banded graphs and
// node-pair measures need: the gate before anything happens, the node-pair form with equal
// nodes, the HIST value an empty graph leaves by why it is empty, RTT cleared only after the
// image step, and IDCOUNT back at 0 whatever the count-once option was.
#include "graphs/frame.h"

#include "fake_graph.h"
#include "trace.h"

#include <gtest/gtest.h>

using namespace zk;
using zktest::FakeGraph;
using zktest::Trace;

namespace {

using Calls = std::vector<std::string>;

// Builds a node-pair histogram frame with HIST 1, NET 0, and DC and DELAY set. Its labels carry
// {N} and {S} placeholders, it draws an empty graph when the current and start nodes match, and
// both empty cases set HIST to 2. Each test overrides only the fields it exercises.
Frame2D pairHistogram() {
    Frame2D f;
    f.axis.x = "delay";
    f.flags = {.hist = 1, .net = 0, .dc = true, .delay = true, .nodePair = true};
    f.xlabel = "delay between node {N} and node {S} [sec]";
    f.ylabel = "delays frequency distribution";
    f.emptyWhenSameNode = true;
    f.histWhenNoValues = 2;
    f.histWhenSameNode = 2;
    return f;
}

} // namespace

// With the gate closed, run2D must not run the computation or call the graph framework. HIST and
// NET keep the 7 set here, and DELAY reads 0 afterwards rather than unset.
TEST(FrameHooks, AClosedGateEndsTheCommandBeforeAnything) {
    Trace t(zktest::wiredRows(), 1, 4);
    t.st.HIST = 7;
    t.st.NET = 7;
    FakeGraph g(t.st);
    Frame2D f = pairHistogram();
    f.gate = [] { return false; };
    bool computed = false;
    run2D(t.st, g, CommandCall{}, f, [&] { computed = true; return Series{{1}, {1}}; });
    EXPECT_FALSE(computed);
    EXPECT_TRUE(g.calls.empty()) << "no description, no drawing, no image";
    EXPECT_EQ(val(t.st.HIST), 7);
    EXPECT_EQ(val(t.st.NET), 7);
    EXPECT_EQ(val(t.st.DELAY, -1), 0);

    // The second run reuses the same frame with the gate open. AKTWEZ 1 differs from STARTWEZ 2,
    // so the same-node path does not apply, which shows the gate alone stopped the first run.
    f.gate = [] { return true; };
    t.st.AKTWEZ = 1;
    t.st.STARTWEZ = 2;
    run2D(t.st, g, CommandCall{}, f, [&] { computed = true; return Series{{1}, {1}}; });
    EXPECT_TRUE(computed) << "an open gate runs the command";
}

// Each case picks the node pair, whether the series has values and the two HIST hooks. It then
// states whether the computation runs and which HIST is seen at plot_info and left after the
// command.
TEST(FrameHooks, EmptyGraphLeavesHistByWhyItIsEmpty) {
    struct Case {
        const char* what;
        double node, start;
        bool values;
        std::optional<double> whenNoValues, whenSameNode;
        bool computed;
        double hist;     // HIST at plot_info and after the command
    };
    // When both nodes are 2, the computation is skipped in both same-node cases. Only a set
    // histWhenSameNode moves HIST to 2; an unset one leaves the command's 1. With no values, an
    // unset histWhenNoValues also leaves 1.
    const std::vector<Case> cases = {
        {.what = "values: HIST stays the command's", .node = 1, .start = 2, .values = true,
         .whenNoValues = 2, .whenSameNode = 0, .computed = true, .hist = 1},
        {.what = "no values: the empty distribution graph", .node = 1, .start = 2, .values = false,
         .whenNoValues = 2, .whenSameNode = 0, .computed = true, .hist = 2},
        {.what = "same node, banded: HIST stays", .node = 2, .start = 2, .values = true,
         .whenNoValues = 2, .whenSameNode = std::nullopt, .computed = false, .hist = 1},
        {.what = "same node, histogram: the empty distribution graph", .node = 2, .start = 2, .values = true,
         .whenNoValues = 2, .whenSameNode = 2, .computed = false, .hist = 2},
        {.what = "no hooks: HIST stays", .node = 1, .start = 2, .values = false,
         .whenNoValues = std::nullopt, .whenSameNode = std::nullopt, .computed = true, .hist = 1},
    };
    for (const Case& c : cases) {
        Trace t(zktest::wiredRows(), 1, 4);
        t.st.AKTWEZ = c.node;
        t.st.STARTWEZ = c.start;
        FakeGraph g(t.st);
        Frame2D f = pairHistogram();
        f.histWhenNoValues = c.whenNoValues;
        f.histWhenSameNode = c.whenSameNode;
        bool computed = false;
        run2D(t.st, g, CommandCall{}, f, [&] {
            computed = true;
            return c.values ? Series{{0.1}, {3}} : Series{};
        });
        EXPECT_EQ(computed, c.computed) << c.what;
        // HIST at the description step is 3 in every case, whatever the hooks or node pair.
        EXPECT_EQ(g.histAtDescribe, 3) << c.what;
        EXPECT_EQ(g.histAtPlotInfo, c.hist) << c.what;
        EXPECT_EQ(val(t.st.HIST), c.hist) << c.what;
        EXPECT_EQ(g.yl, "delays frequency distribution") << c.what;
        // A skipped computation still goes the whole empty-graph path through drawEmpty (handle
        // 9). The {N} and {S} placeholders are still filled, here both with 2.
        if (!c.computed) {
            EXPECT_EQ(g.calls, (Calls{"czyscosie", "czyopis", "wykrespusty", "zapisz_wykres", "plot_info:9", "xylabel",
                                      "jpg DC=0 IDCOUNT=-"}))
                << c.what;
            EXPECT_EQ(g.xl, "delay between node 2 and node 2 [sec]") << c.what << ": full labels";
        }
    }
}

// In the first pass the rtt flag clears RTT before the image step; in the second, rttAfterImage
// clears it after. Either way RTT is 1 inside the computation and 0 once run2D returns.
TEST(FrameHooks, RttIsClearedOnlyAfterTheImageStep) {
    for (bool after : {false, true}) {
        Trace t(zktest::wiredRows(), 1, 4);
        FakeGraph g(t.st);
        Frame2D f;
        f.axis.x = "RTT";
        f.flags.net = 1;
        f.flags.rtt = !after;
        f.flags.rttAfterImage = after;
        double inside = -1;
        run2D(t.st, g, CommandCall{}, f, [&] { inside = val(t.st.RTT); return Series{}; });
        EXPECT_EQ(inside, 1);
        EXPECT_EQ(g.rttAtImage, after ? 1 : 0) << (after ? "after" : "before") << " the image step";
        EXPECT_EQ(val(t.st.RTT, -1), 0);
    }
}

// IDCOUNT is already 1 before the command. With either CountOnce setting, the idcount flag keeps
// it 1 inside the computation and makes it 0 at the image step and after.
TEST(FrameHooks, IdcountIsZeroAfterTheCommandWhateverTheOption) {
    for (int option : {0, 1}) {
        Trace t(zktest::wiredRows(), 1, 4);
        t.st.CHECK.set(Switch::CountOnce, option);
        t.st.IDCOUNT = 1;   // left over by a script option, say
        FakeGraph g(t.st);
        Frame2D f;
        f.axis.x = "time";
        f.flags.idcount = true;
        double inside = -1;
        run2D(t.st, g, CommandCall{}, f, [&] { inside = val(t.st.IDCOUNT); return Series{}; });
        EXPECT_EQ(inside, 1) << option;
        EXPECT_EQ(val(t.st.IDCOUNT, -1), 0) << option;
        EXPECT_EQ(g.calls.back(), "jpg DC=- IDCOUNT=0") << option;
    }
}
