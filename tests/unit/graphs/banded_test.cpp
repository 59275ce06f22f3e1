// The banded construction on hand-made rows and values (the grid's first interval, values
// outside every interval, equal throughputs, the zero policies, values of both signs), and
// the banded commands in their frame with a fake core and graph framework: what each form
// asks of the core, the mode flags around the image step, HIST after the empty graph.
#include "graphs/banded/commands.h"

#include "core/distinct.h"
#include "fake_graph.h"
#include "platform/error.h"
#include "tests/support/fake_core.h"
#include "trace.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zk;
using zktest::FakeCore;
using zktest::FakeGraph;
using zktest::Trace;

namespace {

// Each case builds its rule here: the statistic, the zero policy, and a function that passes each
// value vector to usunpowt.
BandedRule rule(Stat a, ZeroPolicy z) { return BandedRule{a, z, [](const std::vector<double>& x) { return usunpowt(x); }}; }

// The tag must name a member of bandedCommands(), because the find_if result is dereferenced
// without a check against end. Every tag in this file's cases is looked up this way.
const BandedCommand& member(const std::string& tag) {
    const auto& all = bandedCommands();
    return *std::find_if(all.begin(), all.end(), [&](const BandedCommand& m) { return m.tag == tag; });
}

} // namespace

TEST(BandedConstruction, PointsOfHandMadeIntervals) {
    using A = Stat;
    using Z = ZeroPolicy;
    // Each case pairs throughput rows with measured values. Placed holds the values first and
    // their times second, the same order jitterOf's test uses.
    struct Case {
        const char* what;
        std::vector<double> times, bytes;   // throughput rows
        double bandi;
        Placed values;
        A agg;
        Z zeros;
        std::vector<double> x, y;           // no x: the empty graph
    };
    // Worked through, the first case goes like this. The grid 1, 2, 3 gives the interval of rows
    // at 1 (10 bytes, 80 bits), then (1,2] with 50 bytes (400 bits) and (2,3] with 40 bytes (320
    // bits). The values at 0.2 and 1 average 0.6 in the first interval, (1,2] has none and Keep
    // gives it 0, and 0.9 lands in (2,3]. Sorted by throughput from the highest, this gives x 400,
    // 320, 80 and y 0, 0.9, 0.6.
    const std::vector<Case> cases = {
        {.what = "grid 1, 2, 3: the first interval holds the rows at 1 and the values after 0 up to 1",
         .times = {1, 1.5, 2, 3}, .bytes = {10, 20, 30, 40}, .bandi = 1,
         .values = {{0.5, 0.7, 0.9}, {0.2, 1, 2.5}}, .agg = A::Mean, .zeros = Z::Keep,
         .x = {400, 320, 80}, .y = {0, 0.9, 0.6}},
        {.what = "a value at time 0 and one after the last point fall in no interval",
         .times = {0, 1}, .bytes = {1, 2}, .bandi = 1,
         .values = {{5, 0.25, 7}, {0, 1, 1.5}}, .agg = A::Max, .zeros = Z::Keep,
         .x = {16, 8}, .y = {0.25, 0}},
        {.what = "all rows at one instant 0: the one interval takes no value",
         .times = {0, 0}, .bytes = {5, 5}, .bandi = 0.1,
         .values = {{1}, {0}}, .agg = A::Mean, .zeros = Z::Keep, .x = {}, .y = {}},
        {.what = "an interval longer than the span: the rows at the first time, then the rest",
         .times = {2, 2.5, 3}, .bytes = {1, 1, 1}, .bandi = 10,
         .values = {{0.1, 0.3}, {2, 3}}, .agg = A::Min, .zeros = Z::Drop,
         .x = {16, 8}, .y = {0.3, 0.1}},
        {.what = "equal throughputs: the mean of the interval means, not of the pooled values",
         .times = {1, 2, 3}, .bytes = {10, 10, 10}, .bandi = 1,
         .values = {{1, 3, 5, 5, 5}, {1, 2, 3, 3, 3}}, .agg = A::Mean, .zeros = Z::Keep,
         .x = {80}, .y = {3}},
        {.what = "keep: an interval without values pulls its group's minimum to 0",
         .times = {1, 2, 3}, .bytes = {10, 10, 10}, .bandi = 1,
         .values = {{4, 5}, {1, 2}}, .agg = A::Min, .zeros = Z::Keep,
         .x = {80}, .y = {0}},
        {.what = "drop: the same interval is left out",
         .times = {1, 2, 3}, .bytes = {10, 10, 10}, .bandi = 1,
         .values = {{4, 5}, {1, 2}}, .agg = A::Min, .zeros = Z::Drop,
         .x = {80}, .y = {4}},
        {.what = "values in an interval without rows: a point at throughput 0",
         .times = {1, 3}, .bytes = {10, 10}, .bandi = 1,
         .values = {{0.5, 0.25}, {1, 2}}, .agg = A::Mean, .zeros = Z::Keep,
         .x = {80, 0}, .y = {0.25, 0.25}},
        {.what = "points from the highest throughput down",
         .times = {1, 2, 3, 4}, .bytes = {1, 3, 2, 4}, .bandi = 1,
         .values = {{1, 2, 3, 4}, {1, 2, 3, 4}}, .agg = A::Max, .zeros = Z::Drop,
         .x = {32, 24, 16, 8}, .y = {4, 2, 3, 1}},
        {.what = "every statistic 0: the empty graph although values exist",
         .times = {1, 2}, .bytes = {1, 1}, .bandi = 1,
         .values = {{0, 0}, {1, 2}}, .agg = A::Max, .zeros = Z::Keep, .x = {}, .y = {}},
        {.what = "statistics of both signs summing to 0 are drawn",
         .times = {1, 2}, .bytes = {1, 2}, .bandi = 1,
         .values = {{-0.5, 0.5}, {1, 2}}, .agg = A::Mean, .zeros = Z::Keep,
         .x = {16, 8}, .y = {0.5, -0.5}},
        {.what = "drop: statistics all below 0 leave no point, the empty graph",
         .times = {1, 2}, .bytes = {1, 2}, .bandi = 1,
         .values = {{-0.5, -0.25}, {1, 2}}, .agg = A::Max, .zeros = Z::Drop, .x = {}, .y = {}},
        {.what = "a grid point off the rows' raster: the last interval is shorter",
         .times = {0.5, 1.2, 2.4, 3.2}, .bytes = {1, 2, 3, 4}, .bandi = 1,
         .values = {{1, 2, 3}, {1.5, 2.5, 3.2}}, .agg = A::Mean, .zeros = Z::Drop,
         .x = {32, 24, 16}, .y = {3, 2, 1}},
    };
    for (const Case& c : cases) {
        // The measure is passed as a callable, so bandedPoints decides whether to ask for the
        // values and when. The next test checks that decision.
        const Series s = bandedPoints(c.times, c.bytes, c.bandi, [&] { return c.values; }, rule(c.agg, c.zeros));
        EXPECT_EQ(s.x, c.x) << c.what;
        ASSERT_EQ(s.y.size(), c.y.size()) << c.what;
        // The y values are compared within 1e-12 because the means are computed in floating point.
        // The x values are whole bit counts and are compared exactly.
        for (size_t k = 0; k < s.y.size(); ++k) EXPECT_NEAR(s.y[k], c.y[k], 1e-12) << c.what << " point " << k;
    }
}

TEST(BandedConstruction, NoRowsAsksNoMeasureAndABadIntervalIsAnError) {
    bool asked = false;
    // With no rows there is no grid, so the result is empty and the measure callable must not run.
    const Series s = bandedPoints({}, {}, 1, [&] { asked = true; return Placed{}; }, rule(Stat::Mean, ZeroPolicy::Keep));
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(asked);
    // An interval of 0 throws before the measure is asked. A grid step of 0 is rejected before any
    // value is fetched.
    EXPECT_THROW(bandedPoints({1, 2}, {1, 1}, 0, [&] { asked = true; return Placed{}; },
                              rule(Stat::Mean, ZeroPolicy::Keep)),
                 Error);
    EXPECT_FALSE(asked) << "the grid comes before the measure";
}

TEST(BandedConstruction, JitterOfConsecutiveValuesAtTheLaterTime) {
    // The jitter values are absolute differences of neighbours: |0.1 - 0.3| = 0.2 and |0.4 - 0.1|
    // = 0.3. Each is stamped with the later of its two times, so three values give two jitters at
    // 2 and 3, and one value gives none.
    const Placed j = jitterOf(Placed{{0.3, 0.1, 0.4}, {1, 2, 3}});
    ASSERT_EQ(j.values.size(), 2u);
    EXPECT_NEAR(j.values[0], 0.2, 1e-15);
    EXPECT_NEAR(j.values[1], 0.3, 1e-15);
    EXPECT_EQ(j.times, (std::vector<double>{2, 3}));
    EXPECT_TRUE(jitterOf(Placed{{0.3}, {1}}).values.empty());
}

TEST(BandedCommands, FormsFlagsAndTheMeasureAsked) {
    struct Case {
        const char* what;
        const char* tag;
        double node, start;
        bool startFilter;
        std::vector<std::string> measures;   // the core's measure calls
        // net is NET after the command. histAtPlotInfo is HIST both as the graph saw it when the
        // plot info was set and as left in the state afterwards.
        double net, histAtPlotInfo;
        // rttAtImage is RTT as the fake graph recorded it at the image step. The round-trip
        // members still have it at 1 there, and it is back at 0 after the run.
        double rttAtImage;
        const char* xl;
        const char* yl;
    };
    const std::vector<Case> cases = {
        {.what = "node pair, same node: the empty graph, no row and no measure",
         .tag = "bands_delay", .node = 2, .start = 2, .startFilter = true, .measures = {},
         .net = 0, .histAtPlotInfo = 0, .rttAtImage = 0,
         .xl = "throughput of sending bits at node 2 [bits/TIL]", .yl = "average delay between node 2 and node 2 [sec]"},
        {.what = "node pair, no delay: the empty graph",
         .tag = "bandr_jit", .node = 0, .start = 2, .startFilter = true, .measures = {"wezdel 1"},
         .net = 0, .histAtPlotInfo = 2, .rttAtImage = 0,
         .xl = "throughput of receiving bits at node 2 [bits/TIL]", .yl = "average jitter between node 0 and node 2 [sec]"},
        {.what = "round-trip times of a pair: RTT still 1 at the image step",
         .tag = "bandsmin_rtt", .node = 0, .start = 2, .startFilter = true, .measures = {"wezrtt 1"},
         .net = 0, .histAtPlotInfo = 2, .rttAtImage = 1,
         .xl = "throughput of sending bits at node 0 [bits/TIL]", .yl = "minimal RTT between node 0 and node 2 [sec]"},
        {.what = "round-trip times of a pair, same node: RTT still 1 at the image step",
         .tag = "bandsavg_rtt", .node = 1, .start = 1, .startFilter = true, .measures = {},
         .net = 0, .histAtPlotInfo = 0, .rttAtImage = 1,
         .xl = "throughput of sending bits at node 1 [bits/TIL]", .yl = "average RTT between node 1 and node 1 [sec]"},
        {.what = "the network's round-trip times",
         .tag = "bandsmax_rttn", .node = 1, .start = 1, .startFilter = true, .measures = {"netrtt 1"},
         .net = 1, .histAtPlotInfo = 2, .rttAtImage = 1,
         .xl = "throughput of sending bits [bits/TIL]", .yl = "maximal RTT [sec]"},
        {.what = "processing times at the node by forward time: no pair test",
         .tag = "bandfmin_pt", .node = 1, .start = 1, .startFilter = true, .measures = {"procwsp 2"},
         .net = 0, .histAtPlotInfo = 2, .rttAtImage = 0,
         .xl = "throughput of forwarding bits at node 1 [bits/TIL]", .yl = "minimal processing time at node 1 [sec]"},
        {.what = "processing times in the network by reception time",
         .tag = "bandrmax_ptn", .node = 1, .start = 2, .startFilter = false, .measures = {"procnetwsp 1"},
         .net = 1, .histAtPlotInfo = 2, .rttAtImage = 0,
         .xl = "throughput of receiving bits [bits/TIL]", .yl = "maximal simulation processing time [sec]"},
        {.what = "the network's delays by send time",
         .tag = "bandsmin_jitn", .node = 1, .start = 2, .startFilter = false, .measures = {"netdel 1"},
         .net = 1, .histAtPlotInfo = 2, .rttAtImage = 0,
         .xl = "throughput of sending bits [bits/TIL]", .yl = "minimal simulation jitter [sec]"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh trace and fresh fakes, so calls and flags from one case
        // cannot carry over into the next.
        Trace t(zktest::wiredRows(), 1, 4);
        t.st.AKTWEZ = c.node;
        t.st.STARTWEZ = c.start;
        t.st.BANDI = 0.1;
        t.st.CHECK.set(Switch::StartNodeFilter, c.startFilter ? 1 : 0);
        FakeCore core(t.st);
        FakeGraph g(t.st);
        runBandedCommand(t.st, g, core, member(c.tag), CommandCall{});
        std::vector<std::string> measures;
        // Row selection is logged under the name typstart. It is filtered out so that only the
        // measure calls are compared.
        for (const std::string& call : core.calls)
            if (call != "typstart") measures.push_back(call);
        EXPECT_EQ(measures, c.measures) << c.what;
        // An empty measure list must also mean no row selection: the empty-graph path returns
        // before typstart.
        if (c.measures.empty()) {
            EXPECT_TRUE(core.calls.empty()) << c.what << ": no row selection";
        }
        EXPECT_EQ(g.axis.x, "throughput") << c.what;
        EXPECT_EQ(g.axis.interval, 0.1) << c.what;
        EXPECT_EQ(val(t.st.NET), c.net) << c.what;
        EXPECT_EQ(g.histAtPlotInfo, c.histAtPlotInfo) << c.what;
        EXPECT_EQ(val(t.st.HIST), c.histAtPlotInfo) << c.what;
        EXPECT_EQ(g.rttAtImage, c.rttAtImage) << c.what;
        EXPECT_EQ(g.xl, c.xl) << c.what;
        EXPECT_EQ(g.yl, c.yl) << c.what;
        // DELAY, DC, DCONLY and RTT must all read 0 after every form, whatever the command set
        // during the run. That holds even on the paths that end in the empty graph.
        for (const Opt* flag : {&t.st.DELAY, &t.st.DC, &t.st.DCONLY, &t.st.RTT})
            EXPECT_EQ(val(*flag, 0), 0) << c.what << ": flags back at 0";
    }
}

TEST(BandedCommands, EveryMemberAsksItsMeasureInAModeOfThatMeasure) {
    // a member whose result mode belongs to another measure would fail here (bad_variant_access);
    // node 0 towards 2 has the pair's rows, node 1 the receptions from 0
    for (const BandedCommand& m : bandedCommands()) {
        // The count sums over both node pairs, because some members reach their measure with only
        // one of them.
        size_t asked = 0;
        for (auto [node, start] : {std::pair{0.0, 2.0}, std::pair{1.0, 0.0}}) {
            Trace t(zktest::wiredRows(), 1, 4);
            t.st.AKTWEZ = node;
            t.st.STARTWEZ = start;
            t.st.BANDI = 0.1;
            t.st.CHECK.set(Switch::StartNodeFilter, 1);
            FakeCore core(t.st);
            FakeGraph g(t.st);
            EXPECT_NO_THROW(runBandedCommand(t.st, g, core, m, CommandCall{})) << m.tag;
            asked += static_cast<size_t>(
                std::count_if(core.calls.begin(), core.calls.end(), [](const std::string& c) { return c != "typstart"; }));
        }
        // A member that returns early for both pairs would make no measure call and fail here.
        EXPECT_GE(asked, 1u) << m.tag;
    }
}

TEST(BandedCommands, DrawsTheMeasureAgainstItsThroughput) {
    // the pair's rows leave node 0 at 1.0 and 1.3 (1000 bytes each): the grid 1.0, 1.2 and
    // 1.3 appended; the delays of the fake core sent at 1.0 and 1.3 fall in the first and the
    // last interval, both of 8000 bits, and the empty middle one is dropped
    Trace t(zktest::wiredRows(), 1, 4);
    t.st.AKTWEZ = 0;
    t.st.STARTWEZ = 2;
    t.st.BANDI = 0.2;
    t.st.CHECK.set(Switch::StartNodeFilter, 1);
    FakeCore core(t.st);
    // The fake core's row selection is set by hand: only rows 1 and 9 are selected.
    Mask pair(t.st.cols.rows(), 0);
    pair[1] = pair[9] = 1;
    core.rows = pair;
    core.delays.values = {0.2, 0.4};
    core.delays.sendTime = {1.0, 1.3};
    core.delays.receiveTime = {1.2, 1.7};
    FakeGraph g(t.st);
    runBandedCommand(t.st, g, core, member("bandsmax_delay"), CommandCall{});
    // Both delays fall into intervals of 8000 bits (1000 bytes times 8), so they merge into one
    // point. Under bandsmax_delay that point takes the larger, 0.4.
    EXPECT_EQ(g.saved.x, (std::vector<double>{8000}));
    EXPECT_EQ(g.saved.y, (std::vector<double>{0.4}));
}

TEST(BandedCommands, LongTracesGiveThePointsOfTheRowsOneByOne) {
    // rows enough to be taken in many parts side by side, an interval's rows in two parts, a
    // few late rows and the smallest and largest times met twice: the points of the list form
    std::vector<zktest::Ev> rows;
    // 2^18 * 2 + 5 = 524293 rows.
    const size_t n = (size_t{1} << 18) * 2 + 5;
    for (size_t k = 0; k < n; ++k) {
        // Every 211th row, row 0 included, is placed at 7.5. The rest cycle from 1.0 in steps of
        // 1e-4 and repeat after 50000 rows, so times come up again out of order.
        const double t = k % 211 == 0 ? 7.5 : 1.0 + static_cast<double>(k % 50000) * 1e-4;
        rows.push_back({'-', t, 0, 1, "tcp", 40 + static_cast<int>(k % 1460), 0, 1, 0, 2, 0, static_cast<int>(k), ""});
    }
    Trace t(rows, 1, 4);
    t.st.AKTWEZ = 0;
    t.st.STARTWEZ = 2;
    t.st.BANDI = 0.013;
    t.st.CHECK.set(Switch::StartNodeFilter, 1);
    FakeCore core(t.st);
    core.rows = Mask(n, 1);
    // Every third row, starting at row 0, is left out of the selection. This checks that only the
    // selected rows feed the grid and the throughput.
    for (size_t k = 0; k < n; k += 3) core.rows[k] = 0;
    core.delays.values = {0.2, 0.4, 0.1, 0.3};
    core.delays.sendTime = {1.0, 1.3, 2.2, 7.5};
    core.delays.receiveTime = {1.2, 1.7, 2.3, 7.6};
    FakeGraph g(t.st);
    runBandedCommand(t.st, g, core, member("bandsmax_delay"), CommandCall{});

    std::vector<double> times, bytes;
    // The expected points are rebuilt straight from the selected rows with the same rule as
    // bandsmax_delay, Max with Drop. The command must match the direct construction.
    for (size_t k = 0; k < n; ++k)
        if (core.rows[k]) {
            times.push_back(t.st.cols.C2[k]);
            bytes.push_back(t.st.cols.C6[k]);
        }
    const Series want = bandedPoints(times, bytes, 0.013, [&] { return Placed{core.delays.values, core.delays.sendTime}; },
                                     rule(Stat::Max, ZeroPolicy::Drop));
    // Non-empty expected points keep the two comparisons from passing on two empty graphs.
    ASSERT_FALSE(want.x.empty());
    EXPECT_EQ(g.saved.x, want.x);
    EXPECT_EQ(g.saved.y, want.y);
}
