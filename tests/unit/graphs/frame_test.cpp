// The 2-D and 3-D command frames: the order of the framework calls, the same-graph path,
// the empty graph, the mode flags on every exit path, and the node-pair matrix limit.
#include "graphs/counts/commands.h"
#include "graphs/frame.h"

#include "fake_graph.h"
#include "platform/error.h"
#include "state/registry.h"
#include "trace.h"

#include <gtest/gtest.h>

using namespace zk;
using zktest::FakeGraph;
using zktest::Trace;

namespace {

using Calls = std::vector<std::string>;

// A plain points frame with NET 0 and DC set. run2D fills the {N} and {S} placeholders of the y
// label from AKTWEZ and STARTWEZ; FreshGraph shows this with 3 and 12.
Frame2D receivedFrame() {
    Frame2D f;
    f.axis.x = "time";
    f.flags.net = 0;
    f.flags.dc = true;
    f.xlabel = "receive event time [sec]";
    f.ylabel = "between node {N} and node {S} [sec]";
    return f;
}

} // namespace

// DC is 0 before the run, 1 inside the computation and 0 again at the image step. HIST and NET
// read 0 afterwards, not unset.
TEST(Frame2D, FreshGraph) {
    Trace t(zktest::wiredRows(), 1, 4);
    t.st.AKTWEZ = 3;
    t.st.STARTWEZ = 12;
    t.st.DC = 0;
    FakeGraph g(t.st);
    double dcInside = -1;
    run2D(t.st, g, CommandCall{}, receivedFrame(), [&] {
        dcInside = val(t.st.DC);
        return Series{{1, 2}, {-1, 5}};
    });
    // The full order for a graph with values: clear3D, describe, draw, writeFiles, then finish
    // with the handle 7 that draw returned, then setLabels and saveImage.
    EXPECT_EQ(g.calls, (Calls{"czyscosie", "czyopis", "rysuj", "zapisz_wykres", "plot_info:7", "xylabel", "jpg DC=0 IDCOUNT=-"}));
    EXPECT_EQ(dcInside, 1);
    EXPECT_EQ(g.xl, "receive event time [sec]");
    EXPECT_EQ(g.yl, "between node 3 and node 12 [sec]");
    EXPECT_EQ(val(t.st.HIST, -1), 0);
    EXPECT_EQ(val(t.st.NET, -1), 0);
    EXPECT_EQ(g.saved.shape, GraphData::Shape::Points);
    // The fake's logY is off, so the negative y passes through draw unchanged into the saved data.
    EXPECT_EQ(g.saved.y, (std::vector<double>{-1, 5}));
}

// With logY on, the fake's draw drops the point at x 1, whose y is 0, and takes logs of the rest.
// The saved x of 2 and 3 shows that writeFiles receives what draw returned, not the computed
// series.
TEST(Frame2D, GraphDataAreTheDrawnValues) {
    Trace t(zktest::wiredRows(), 1, 4);
    FakeGraph g(t.st);
    g.logY = true;
    run2D(t.st, g, CommandCall{}, receivedFrame(), [] { return Series{{1, 2, 3}, {0, 1, 2}}; });
    EXPECT_EQ(g.saved.x, (std::vector<double>{2, 3}));
    EXPECT_EQ(g.saved.y.size(), 2u);
}

// describe reports the graph as already shown, so run2D skips the computation and every drawing
// call. It still ends with saveImage, with DC back at 0.
TEST(Frame2D, SameGraphComputesNothingButStillEndsWithTheImageStep) {
    Trace t(zktest::wiredRows(), 1, 4);
    FakeGraph g(t.st);
    g.sameGraph = true;
    bool computed = false;
    run2D(t.st, g, CommandCall{}, receivedFrame(), [&] { computed = true; return Series{}; });
    EXPECT_FALSE(computed);
    EXPECT_EQ(g.calls, (Calls{"czyscosie", "czyopis", "jpg DC=0 IDCOUNT=-"}));
}

// An empty Series is drawn by drawEmpty, whose handle 9 reaches plot_info, and is saved with the
// Empty shape.
TEST(Frame2D, EmptySelectionDrawsTheEmptyGraph) {
    Trace t(zktest::wiredRows(), 1, 4);
    FakeGraph g(t.st);
    run2D(t.st, g, CommandCall{}, receivedFrame(), [] { return Series{}; });
    EXPECT_EQ(g.calls, (Calls{"czyscosie", "czyopis", "wykrespusty", "zapisz_wykres", "plot_info:9", "xylabel", "jpg DC=0 IDCOUNT=-"}));
    EXPECT_EQ(g.saved.shape, GraphData::Shape::Empty);
}

TEST(Frame2D, ValuesWithoutAPointAreDrawnAsSuch) {
    // not the empty graph: the series is drawn and its data file has no rows
    Trace t(zktest::wiredRows(), 1, 4);
    FakeGraph g(t.st);
    Series none;
    // noPoints separates a series that is meant to have no points from an empty selection, which
    // would take the drawEmpty path.
    none.noPoints = true;
    run2D(t.st, g, CommandCall{}, receivedFrame(), [&] { return none; });
    EXPECT_EQ(g.calls, (Calls{"czyscosie", "czyopis", "rysuj", "zapisz_wykres", "plot_info:7", "xylabel", "jpg DC=0 IDCOUNT=-"}));
    EXPECT_EQ(g.saved.shape, GraphData::Shape::Points);
    EXPECT_TRUE(g.saved.x.empty());
}

// The computation throws, and run2D passes the Error on. DC, DELAY and IDCOUNT all still read 0
// afterwards, so the reset also runs on the exception path.
TEST(Frame2D, FlagsAreResetWhenTheCommandFails) {
    Trace t(zktest::wiredRows(), 1, 4);
    FakeGraph g(t.st);
    Frame2D f = receivedFrame();
    f.flags.delay = true;
    t.st.CHECK.set(Switch::CountOnce, 1);
    f.flags.idcount = true;
    EXPECT_THROW(run2D(t.st, g, CommandCall{}, f, []() -> Series { throw Error("boom"); }), Error);
    EXPECT_EQ(val(t.st.DC, -1), 0);
    EXPECT_EQ(val(t.st.DELAY, -1), 0);
    EXPECT_EQ(val(t.st.IDCOUNT, -1), 0);
}

TEST(Frame2D, ACommandThatNeverNamesTheDirectConnectionHoldsTheMarkAtZero) {
    // a script's "DC" option left the mark at 1: 0 while the command runs, 1 again after it,
    // also when the command fails
    Trace t(zktest::wiredRows(), 1, 4);
    FakeGraph g(t.st);
    Frame2D f = receivedFrame();
    f.flags.dc = false;
    // noDc replaces dc. The frame holds DC at 0 for the computation and the image step, then
    // restores the prior 1.
    f.flags.noDc = true;
    t.st.DC = 1;
    double dcInside = -1;
    run2D(t.st, g, CommandCall{}, f, [&] {
        dcInside = val(t.st.DC);
        return Series{{1}, {1}};
    });
    EXPECT_EQ(dcInside, 0);
    EXPECT_EQ(g.calls.back(), "jpg DC=0 IDCOUNT=-");
    EXPECT_EQ(val(t.st.DC, -1), 1);
    EXPECT_THROW(run2D(t.st, g, CommandCall{}, f, []() -> Series { throw Error("boom"); }), Error);
    EXPECT_EQ(val(t.st.DC, -1), 1);
}

// With nodePair and HIST 1, describe sees HIST 3. The computation and the state after the command
// see the frame's 1.
TEST(Frame2D, NodePairCommandsAskForTheStartNodeCode) {
    Trace t(zktest::wiredRows(), 1, 4);
    FakeGraph g(t.st);
    Frame2D f = receivedFrame();
    f.flags.hist = 1;
    f.flags.nodePair = true;
    double histInside = -1;
    run2D(t.st, g, CommandCall{}, f, [&] { histInside = val(t.st.HIST); return Series{}; });
    EXPECT_EQ(g.histAtDescribe, 3);
    EXPECT_EQ(histInside, 1);
    EXPECT_EQ(val(t.st.HIST), 1);
}

namespace {

// The tests below show the axis names this frame yields. Normally x is "receive and drop node" and
// y is "send node"; with a direct connection, y is "forward node".
Frame3D droppedFrame() {
    return {true, true, "receive and drop node", "send node", "receive and drop node", "forward node"};
}

// Only cell (0, 1) is non-zero, so a transposed draw can be told apart from the saved matrix.
Matrix asymmetric(size_t n) {
    Matrix m = Matrix::zeros(n);
    m(0, 1) = 5;   // row node 0, column node 1
    return m;
}

} // namespace

// The 3-D frame also forces DC to 0 inside the computation and restores the 1 a script left.
TEST(Frame3D, AMatrixThatNeverNamesTheDirectConnectionHoldsTheMarkAtZero) {
    Trace t(zktest::wiredRows(), 1, 3);
    FakeGraph g(t.st);
    Frame3D f;
    f.noDc = true;
    t.st.DC = 1;   // left by a script's "DC" option
    double dcInside = -1;
    run3D(t.st, g, CommandCall{}, f, [&](size_t n, bool) {
        dcInside = val(t.st.DC);
        return Matrix::zeros(n);
    });
    EXPECT_EQ(dcInside, 0);
    EXPECT_EQ(val(t.st.DC, -1), 1);
}

// CountOnce at 1 makes IDCOUNT 1 during the computation, and the frame's DC is 1 there. CZY3D
// reads 1 afterwards, while HIST and NET read 0.
TEST(Frame3D, Sequence) {
    Trace t(zktest::wiredRows(), 1, 3);
    t.st.CHECK.set(Switch::CountOnce, 1);
    FakeGraph g(t.st);
    double idcInside = -1, dcInside = -1;
    run3D(t.st, g, CommandCall{}, droppedFrame(), [&](size_t n, bool direct) {
        idcInside = val(t.st.IDCOUNT);
        dcInside = val(t.st.DC);
        EXPECT_FALSE(direct);
        return asymmetric(n);
    });
    // The 3-D order differs from 2-D: hold off comes first, there is no clear3D, finish3d precedes
    // writeFiles and plot_info is never called. IDCOUNT is already 0 at the image step.
    EXPECT_EQ(g.calls, (Calls{"hold off", "czyopis", "rysuj3d", "finish3d", "zapisz_wykres", "xylabel", "jpg DC=0 IDCOUNT=0"}));
    EXPECT_EQ(idcInside, 1);
    EXPECT_EQ(dcInside, 1);
    EXPECT_EQ(val(t.st.CZY3D), 1);
    EXPECT_EQ(val(t.st.HIST, -1), 0);
    EXPECT_EQ(val(t.st.NET, -1), 0);
    EXPECT_EQ(g.axis.x, "receive and drop node");
    EXPECT_EQ(*g.axis.y, "send node");
    EXPECT_EQ(g.xl, "receive and drop node");
    EXPECT_EQ(g.yl, "send node");
    // finish3D receives the description text as its title and the node count, 3, as its tick
    // count.
    EXPECT_EQ(g.titled, g.descriptionGiven);
    EXPECT_EQ(g.ticks, 3u);
    // drawn transposed: the row node along x; saved as built
    EXPECT_EQ(g.drawn3d(1, 0), 5);
    EXPECT_EQ(g.saved.shape, GraphData::Shape::Cells);
    EXPECT_EQ(g.saved.cells(0, 1), 5);
}

TEST(Frame3D, DirectConnectionChangesTheAxisNames) {
    Trace t(zktest::wiredRows(), 1, 3);
    // directcon(true) reaches the computation as direct == true and switches the y axis name and
    // label to "forward node".
    t.directcon(true);
    FakeGraph g(t.st);
    bool seen = false;
    run3D(t.st, g, CommandCall{}, droppedFrame(), [&](size_t n, bool direct) { seen = direct; return Matrix::zeros(n); });
    EXPECT_TRUE(seen);
    EXPECT_EQ(*g.axis.y, "forward node");
    EXPECT_EQ(g.yl, "forward node");
}

// IDCOUNT is left at 1 with CountOnce never set, and run3D still clears it.
TEST(Frame3D, IdCountIsClearedAlsoWhenNotSet) {
    Trace t(zktest::wiredRows(), 1, 3);
    t.st.IDCOUNT = 1;   // left over
    FakeGraph g(t.st);
    run3D(t.st, g, CommandCall{}, droppedFrame(), [&](size_t n, bool) { return Matrix::zeros(n); });
    EXPECT_EQ(val(t.st.IDCOUNT, -1), 0);
}

// 2001 nodes make 2001 × 2001 = 4,004,001 cells, over four million. The check comes before the
// computation or any framework call, leaves NET and CZY3D as they were, and names the count in its
// message.
TEST(Frame3D, RefusesAMatrixOfMoreThanFourMillionCells) {
    Trace t(zktest::wiredRows(), 1, 2001);
    t.st.NET = 1;
    FakeGraph g(t.st);
    bool computed = false;
    try {
        run3D(t.st, g, CommandCall{}, droppedFrame(), [&](size_t n, bool) { computed = true; return Matrix::zeros(n); });
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("2001"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(computed);
    EXPECT_TRUE(g.calls.empty());
    EXPECT_EQ(val(t.st.NET), 1);
    EXPECT_EQ(val(t.st.CZY3D), 0);
    // 2000 nodes are still computed
    Trace ok(zktest::wiredRows(), 1, 2000);
    FakeGraph g2(ok.st);
    size_t asked = 0;
    // The computation throws once it has recorded n, so no 2000 × 2000 matrix is built.
    EXPECT_THROW(run3D(ok.st, g2, CommandCall{}, droppedFrame(), [&](size_t n, bool) -> Matrix {
                     asked = n;
                     throw Error("stop here");
                 }),
                 Error);
    EXPECT_EQ(asked, 2000u);
}

TEST(Frame3D, ANodeCountPastEverySizeIsRefusedBeforeItBecomesOne) {
    // a node count no size holds (a trace's source address of 1e300 gives 1e300 + 1) is
    // compared before it is converted: refused, never a matrix of the size a conversion
    // past the range makes
    for (double lnod : {1e300, 1.8e19, HUGE_VAL}) {
        Trace t(zktest::wiredRows(), 1, 4);
        t.st.LNOD = lnod;
        FakeGraph g(t.st);
        bool computed = false;
        try {
            run3D(t.st, g, CommandCall{}, droppedFrame(), [&](size_t n, bool) { computed = true; return Matrix::zeros(n); });
            ADD_FAILURE() << lnod << ": no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(" nodes are too many for a node-pair matrix (at most 2000 nodes)!"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(computed) << lnod;
        EXPECT_TRUE(g.calls.empty()) << lnod;
    }
}

// The count command with tag suma_bajtow_odb runs through the frame at node 1. The saved times and
// cumulative byte sums come from the wiredRows fixture, and the y label's node placeholder is
// filled with 1.
TEST(CountCommands, ReceivedAtANodeThroughTheFrame) {
    Trace t(zktest::wiredRows(), 1, 4);
    t.st.AKTWEZ = 1;
    FakeGraph g(t.st);
    CoreOnState core(t.st);
    const CountCommand* row = nullptr;
    for (const CountCommand& c : countCommands())
        if (std::string(c.tag) == "suma_bajtow_odb") row = &c;
    ASSERT_NE(row, nullptr);
    runCountCommand(t.st, g, core, *row, CommandCall{});
    EXPECT_EQ(g.saved.x, (std::vector<double>{1.1, 1.3, 1.4}));
    EXPECT_EQ(g.saved.y, (std::vector<double>{1000, 1040, 2040}));
    EXPECT_EQ(g.axis.x, "time");
    EXPECT_EQ(g.yl, "cumulative sum of received bytes at node 1");
}

// This command draws against the seq# axis with one point whose jitter is 0.3, compared within
// 1e-12. NET reads 1 after the command.
TEST(CountCommands, JitterUsesTheSequenceAxisCode) {
    Trace t(zktest::wiredRows(), 1, 4);
    FakeGraph g(t.st);
    CoreOnState core(t.st);
    for (const CountCommand& c : countCommands())
        if (std::string(c.tag) == "jitter_wys_net") runCountCommand(t.st, g, core, c, CommandCall{});
    EXPECT_EQ(g.axis.x, "seq#");
    EXPECT_EQ(g.saved.x, (std::vector<double>{1}));
    ASSERT_EQ(g.saved.y.size(), 1u);
    EXPECT_NEAR(g.saved.y[0], 0.3, 1e-12);
    EXPECT_EQ(g.xl, "sequence number");
    EXPECT_EQ(g.yl, "jitter of sent packet [sec]");
    EXPECT_EQ(val(t.st.NET), 1);
}

TEST(CountCommands, EveryCommandIsRegisteredOnce) {
    // The names are in byte order, with '_' sorting before letters. A new count command must be
    // inserted at its place in the order that names() returns.
    const std::vector<std::string> names = {
        "id_pak_fwd", "id_pak_fwd_net", "id_pak_gen", "id_pak_gen_net", "id_pak_odb", "id_pak_odb_net",
        "id_pak_odrz", "id_pak_odrz_net", "id_pak_wys", "id_pak_wys_net", "jitter_fwd", "jitter_fwd_net",
        "jitter_gen", "jitter_gen_net", "jitter_odb", "jitter_odb_net", "jitter_odrz", "jitter_odrz_net",
        "jitter_wys", "jitter_wys_net", "seq_pak_fwd", "seq_pak_fwd_net", "seq_pak_gen", "seq_pak_gen_net",
        "seq_pak_odb", "seq_pak_odb_net", "seq_pak_odrz", "seq_pak_odrz_net", "seq_pak_wys", "seq_pak_wys_net",
        "suma_bajt_fwd_3d", "suma_bajt_fwd_net", "suma_bajt_gen", "suma_bajt_gen_3d", "suma_bajt_gen_net",
        "suma_bajt_lost_3d", "suma_bajt_odb_3d", "suma_bajt_odb_net", "suma_bajt_odrz", "suma_bajt_odrz_3d",
        "suma_bajt_odrz_net", "suma_bajt_wys_3d", "suma_bajt_wys_net", "suma_bajtow_fwd", "suma_bajtow_odb",
        "suma_bajtow_rys", "suma_pak_fwd", "suma_pak_fwd_3d", "suma_pak_fwd_net", "suma_pak_gen",
        "suma_pak_gen_3d", "suma_pak_gen_net", "suma_pak_lost_3d", "suma_pak_odb", "suma_pak_odb_3d",
        "suma_pak_odb_net", "suma_pak_odrz", "suma_pak_odrz_3d", "suma_pak_odrz_net", "suma_pak_wys",
        "suma_pak_wys_3d", "suma_pak_wys_net"};
    Registry r;
    registerCountCommands(r);
    // Comparing whole vectors checks both that each name is present exactly once and that there
    // are no extra registrations.
    EXPECT_EQ(r.names(), names);
}
