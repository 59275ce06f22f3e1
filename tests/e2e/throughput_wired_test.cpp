// The throughput commands on real wired ns-2 traces, run through scripts: every command's
// graph data and statistics files against the reference model (tests/support/reference/throughput.h), a trace
// whose rows fall exactly on the grid points (hand-computed values), the count-once option,
// the start-node filter and the direct-connection mark, and the logarithmic y axis.
#include "throughput_e2e.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace reference;
using namespace counts_e2e;
using namespace throughput_e2e;

namespace {

// Looks a command up by its tag in the shared table of twenty; an unknown tag throws, so a
// mistyped tag in a case fails the test instead of checking some other command's file.
const Command& command(const std::string& tag) {
    for (const Command& c : kCommands)
        if (tag == c.tag) return c;
    throw std::runtime_error("no command " + tag);
}

// Builds rows of time, size and packet id from every trace line the predicate keeps. The filter
// cases use it to state their expected selection by hand, apart from timedRows, and the dequeue
// test uses it to count all dequeues.
std::vector<Timed> pick(const std::vector<Line>& lines, const std::function<bool(const Line&)>& keep) {
    std::vector<Timed> out;
    for (const Line& l : lines)
        if (keep(l)) out.push_back({l.t, l.size, l.id});
    return out;
}

} // namespace

// Every command at nodes 0 to 3 (the network commands once) for two intervals gives 2 × (10 × 4 +
// 10) = 100 graphs. All of them come from a single run of one script, and each graph's data file
// is checked against the reference series.
TEST(ThroughputWired, EveryCommandAtEveryNodeAgainstTheReference) {
    const std::string trace = zktest::fixture("wired_drops.tr");
    const auto lines = readWired(trace);
    const auto label = labels();
    const std::vector<int> nodes = {0, 1, 2, 3};
    // 0.1 s divides the span of no selection evenly, so the end point is appended; 0.07 s is
    // shorter than many gaps between drops, so intervals without rows appear
    const std::vector<double> intervals = {0.1, 0.07};
    // The script is built with the same loops, in the same order, as the checks below, so each
    // line written here has one expected file there.
    std::vector<std::string> script;
    for (double d : intervals)
        for (const Command& c : kCommands)
            for (int n : c.node ? nodes : std::vector<int>{0}) script.push_back(line(label.at(c.tag), c, d, n));
    const auto r = runGraphScript(trace, script);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    size_t drawn = 0;
    for (double d : intervals)
        for (const Command& c : kCommands)
            for (int n : c.node ? nodes : std::vector<int>{0}) {
                // Node commands select at n and network commands pass -1; count-once is off, so
                // packet commands count every packet rather than distinct ids.
                const Points want = perInterval(timedRows(lines, c.kind, c.node ? n : -1), d, unitOf(c, false));
                expectPoints(r, "wired_drops.tr", stem(label.at(c.tag), c, d, n), want);
                // Counts the graphs whose reference has at least one point. Requiring more than 60
                // of the 100 keeps the test from passing on empty series that would compare equal.
                drawn += !want.x.empty();
            }
    EXPECT_GT(drawn, 60u);   // most graphs have rows; the empty ones draw the zero line
}

TEST(ThroughputWired, DroppedDequeuesAreNeitherSentNorForwarded) {
    // the lossy access link drops packets after their dequeue: those dequeues are marked
    const auto lines = readWired(zktest::fixture("wired_drops.tr"));
    size_t marked = 0;
    // A dequeue whose c8 is -2 is one the link then drops. The assertion makes sure the trace has
    // such lines, so the two comparisons below test something.
    for (const Line& l : lines) marked += l.ev == '-' && l.c8 == -2;
    ASSERT_GT(marked, 0u);
    // Every dequeue at node 1, marked or not. Sent at node 1 must select fewer, and Forwarded over
    // the network fewer than all dequeues, which shows the marked dequeues are left out.
    const auto all = pick(lines, [](const Line& l) { return l.ev == '-' && l.from == 1; });
    EXPECT_LT(timedRows(lines, Kind::Sent, 1).size(), all.size());
    EXPECT_LT(timedRows(lines, Kind::Forwarded, -1).size(),
              pick(lines, [](const Line& l) { return l.ev == '-'; }).size());
}

// Worked example for bandwidthg at 0.25 s: the interval ending at 1.0 takes the 125- and 250-byte
// packets of 1.0 s, (125 + 250) × 8 = 3000 bits. The one ending at 1.25 takes 1.125 and 1.25 s,
// 500 × 8 = 4000. For bandwidths the 125-byte dequeue at 1.00025 moves from 2000 to 5000. At 0.4 s
// the grid is 0.5, 0.9, 1.3, 1.7, 2.1, and 2.5 passes 2.25, so 2.25 is appended.
TEST(ThroughputWired, RowsExactlyOnGridPoints) {
    // grid.tr: node 0 enqueues 125-byte packets at 0.5, 0.75 and 1.0 s, 250-byte packets at
    // 1.0, 1.125 and 1.25 s, and 125-byte packets again at 2.0 and 2.25 s; the 125-byte
    // packet of 1.0 s leaves the queue at 1.00025 s, just after the grid point
    const std::string trace = zktest::fixture("throughput/grid.tr");
    const auto lines = readWired(trace);
    const auto label = labels();
    struct Case {
        const char* what;
        const char* tag;
        double bandi;
        int node;
        std::string options = {}, codes = {};
        Points want = {};
    };
    const std::vector<Case> cases = {
        {.what = "rows on a grid point close the interval that ends there",
         .tag = "bandwidthg", .bandi = 0.25, .node = 0,
         .want = {{0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.25}, {1000, 1000, 3000, 4000, 0, 0, 1000, 1000}}},
        {.what = "a row just after a grid point opens the next interval",
         .tag = "bandwidths", .bandi = 0.25, .node = 0,
         .want = {{0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.25}, {1000, 1000, 2000, 5000, 0, 0, 1000, 1000}}},
        {.what = "the last selected time is appended; the short interval is not scaled",
         .tag = "bandwidthg_pak", .bandi = 0.4, .node = 0,
         .want = {{0.5, 0.9, 1.3, 1.7, 2.1, 2.25}, {1, 1, 4, 0, 1, 1}}},
        {.what = "an interval longer than the span: the first point holds only the earliest rows",
         .tag = "bandwidthg_net", .bandi = 10, .node = 0,
         .want = {{0.5, 2.25}, {1000, 10000}}},
        {.what = "every selected row at one time: one point with the whole amount",
         .tag = "bandwidthg", .bandi = 0.25, .node = 0, .options = "ST: 0.9,ET: 1", .codes = " ST_0.9 ET_1",
         .want = {{1}, {3000}}},
        {.what = "a node that generates nothing draws the zero line",
         .tag = "bandwidthg", .bandi = 0.25, .node = 2},
        {.what = "no drops at all: the network's dropped graph is the zero line",
         .tag = "bandwidthd_pak_net", .bandi = 0.25, .node = 0},
        // the logarithmic y axis stays on for the lines that follow
        {.what = "log scale: the intervals without rows are neither drawn nor written",
         .tag = "bandwidthg", .bandi = 0.25, .node = 0, .options = "LSY", .codes = " LSY",
         .want = {{0.5, 0.75, 1, 1.25, 2, 2.25},
                  {std::log(1000), std::log(1000), std::log(3000), std::log(4000), std::log(1000), std::log(1000)}}},
    };
    std::vector<std::string> script;
    // Each case's options go on its script line. The codes are given apart because they are how
    // those options appear in the file stem, and some options add none.
    for (const Case& c : cases) script.push_back(line(label.at(c.tag), command(c.tag), c.bandi, c.node, c.options));
    const auto r = runGraphScript(trace, script);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Command& cmd = command(c.tag);
        expectPoints(r, "grid.tr", stem(label.at(c.tag), cmd, c.bandi, c.node, c.codes), c.want);
        // Only cases without a start or end time are cross-checked, since timedRows takes no time
        // window; for LSY the reference is asked for the logarithmic series.
        if (c.options.empty() || c.options == "LSY") {
            // the reference agrees with the hand-computed values
            const Points ref = perInterval(timedRows(lines, cmd.kind, cmd.node ? c.node : -1), c.bandi,
                                           unitOf(cmd, false), c.options == "LSY");
            EXPECT_EQ(ref.y, c.want.y);
        }
    }
}

// IDx1 is added to every line, but only the count-once commands change: their stem gains the code
// and their unit becomes distinct ids. The others still count packets or bits as before.
TEST(ThroughputWired, CountOnceCountsEachPacketIdOncePerInterval) {
    const std::string trace = zktest::fixture("wired_drops.tr");
    const auto lines = readWired(trace);
    const auto label = labels();
    const double d = 0.1;
    std::vector<std::string> script;
    for (const Command& c : kCommands)
        for (int n : c.node ? std::vector<int>{0, 2} : std::vector<int>{0})
            script.push_back(line(label.at(c.tag), c, d, n, "IDx1"));
    const auto r = runGraphScript(trace, script);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const Command& c : kCommands)
        for (int n : c.node ? std::vector<int>{0, 2} : std::vector<int>{0}) {
            // only the members with the option name it in their description
            const std::string codes = c.countOnce ? " IDx1" : "";
            const auto rows = timedRows(lines, c.kind, c.node ? n : -1);
            // unitOf with the option on picks distinct ids only where the command allows
            // count-once.
            expectPoints(r, "wired_drops.tr", stem(label.at(c.tag), c, d, n, codes), perInterval(rows, d, unitOf(c, true)));
        }
    // a packet forwarded by its source and by the router within one interval counts once
    const auto fwd = timedRows(lines, Kind::Forwarded, -1);
    // The forwarded network series must differ between the two units, so an option that was read
    // but had no effect would still fail here.
    EXPECT_NE(perInterval(fwd, d, Unit::DistinctIds).y, perInterval(fwd, d, Unit::Packets).y);
}

// Each case states its expected rows by hand with a predicate on the trace fields. A case with
// none expects the command's plain selection, which is how the network cases show the start node
// and the direct-connection mark are ignored.
TEST(ThroughputWired, StartNodeFilterAndDirectConnection) {
    // wired_drops.tr: TCP from 0 to 3 (acknowledgements back), CBR from 1 to 3, all through 2
    const std::string trace = zktest::fixture("wired_drops.tr");
    const auto lines = readWired(trace);
    const auto label = labels();
    const double d = 0.1;
    struct Case {
        const char* what;
        const char* tag;
        int node;
        std::string options = {}, codes = {};
        std::function<bool(const Line&)> keep = {};   // none: the command's rows without the filter
    };
    const std::vector<Case> cases = {
        {.what = "received at the destination from the start node", .tag = "bandwidth", .node = 3,
         .options = "ON: 0", .codes = " ON_0",
         .keep = [](const Line& l) { return l.ev == 'r' && l.to == 3 && l.src == 0 && l.dst == 3; }},
        {.what = "received straight from the start node", .tag = "bandwidthr_pak", .node = 3,
         .options = "ON: 2,DC", .codes = " ON_2 DC",
         .keep = [](const Line& l) { return l.ev == 'r' && l.to == 3 && l.from == 2; }},
        {.what = "sent to the start node", .tag = "bandwidths", .node = 0, .options = "ON: 3", .codes = " ON_3",
         .keep = [](const Line& l) { return l.ev == '-' && l.from == 0 && l.src == 0 && l.c8 != -2 && l.dst == 3; }},
        {.what = "sends never carry the direct-connection code", .tag = "bandwidths_pak", .node = 3,
         .options = "ON: 0,DC", .codes = " ON_0",
         .keep = [](const Line& l) { return l.ev == '-' && l.from == 3 && l.src == 3 && l.c8 != -2 && l.dst == 0; }},
        {.what = "forwarded to the start node as next hop", .tag = "bandwidthf", .node = 2,
         .options = "ON: 3,DC", .codes = " ON_3",
         .keep = [](const Line& l) { return l.ev == '-' && l.from == 2 && l.c8 != -2 && l.to == 3; }},
        {.what = "generated for the start node", .tag = "bandwidthg_pak", .node = 3,
         .options = "ON: 0,DC", .codes = " ON_0",
         .keep = [](const Line& l) { return l.ev == '+' && l.from == 3 && l.src == 3 && l.dst == 0; }},
        {.what = "dropped packets of the start node", .tag = "bandwidthd", .node = 2, .options = "ON: 1", .codes = " ON_1",
         .keep = [](const Line& l) { return l.ev == 'd' && l.from == 2 && l.src == 1; }},
        {.what = "dropped packets that came straight from the start node", .tag = "bandwidthd_pak", .node = 2,
         .options = "ON: 0,DC", .codes = " ON_0 DC",
         .keep = [](const Line& l) { return l.ev == 'd' && l.from == 2 && l.c8 == 0; }},
        {.what = "the current node as start node: nothing received", .tag = "bandwidth", .node = 2,
         .options = "ON: 2", .codes = " ON_2", .keep = [](const Line&) { return false; }},
        {.what = "the current node as start node: nothing dropped", .tag = "bandwidthd_pak", .node = 2,
         .options = "ON: 2", .codes = " ON_2", .keep = [](const Line&) { return false; }},
        {.what = "the current node as start node: nothing forwarded", .tag = "bandwidthf", .node = 2,
         .options = "ON: 2", .codes = " ON_2", .keep = [](const Line&) { return false; }},
        {.what = "the network members ignore the start node", .tag = "bandwidths_net", .node = 2, .options = "ON: 2"},
        {.what = "network drops ignore the direct-connection mark", .tag = "bandwidthd_net", .node = 2,
         .options = "ON: 2,DC"},
        {.what = "direct connection: receptions at every node, hop by hop", .tag = "bandwidthr_pak_net", .node = 0,
         .options = "DC", .codes = " DC", .keep = [](const Line& l) { return l.ev == 'r'; }},
    };
    std::vector<std::string> script;
    for (const Case& c : cases) script.push_back(line(label.at(c.tag), command(c.tag), d, c.node, c.options));
    const auto r = runGraphScript(trace, script);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Command& cmd = command(c.tag);
        // Hand-picked rows where the case gives a predicate, else the reference's selection for
        // the command's kind and node.
        const auto rows = c.keep ? pick(lines, c.keep) : timedRows(lines, cmd.kind, cmd.node ? c.node : -1);
        // The three cases using node 2 as both current and start node select nothing by design.
        // Every other filtered case must select rows, or the comparison of two empty series would
        // pass without testing the filter.
        if (c.keep && c.codes != " ON_2") {
            EXPECT_FALSE(rows.empty());
        }
        expectPoints(r, "wired_drops.tr", stem(label.at(c.tag), cmd, d, c.node, c.codes), perInterval(rows, d, unitOf(cmd, false)));
    }
}

// %.6g turns 0.123456789 into 0.123457 in the stem, but the expected series is built with the full
// interval. A grid built from the rounded text would put its points elsewhere.
TEST(ThroughputWired, DescriptionWritesTheIntervalWithSixSignificantDigits) {
    const std::string trace = zktest::fixture("throughput/grid.tr");
    const auto lines = readWired(trace);
    const auto label = labels();
    const Command& c = command("bandwidthg");
    const double d = 0.123456789;
    const auto r = runGraphScript(trace, {label.at(c.tag) + ",CN: 0,TIL: 0.123456789"});
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // the grid itself uses the interval as given
    expectPoints(r, "grid.tr", label.at(c.tag) + " X_time TIL_0.123457 CN_0",
                 perInterval(timedRows(lines, c.kind, 0), d, Unit::Bits));
}

// Data files are compared as exact text, ten decimals per value. In the first two cases the
// interval exceeds the whole trace, so both give the first and last selected times with identical
// amounts. The stem writes 1e10 as 1e+10.
TEST(ThroughputWired, TheFirstPointHoldsOnlyTheFirstTimeForAnyInterval) {
    // The first point of the grid is the first selected time, however large TIL is; only a
    // later point that rounding puts beside the last time is taken as it.
    const std::string sample = zktest::sourcePath("examples/sample.tr");
    // 100 bytes each, so 800 bits a point. They are a billionth of a second apart, under a
    // billionth of the 1.5 s interval, yet the expected data keeps both points: the first point
    // stays the first time and is not merged into the last.
    const std::string twoReceptions = "r 1.0 0 1 cbr 100 ------- 0 0.0 1.0 0 0\n"
                                      "r 1.000000001 0 1 cbr 100 ------- 0 0.0 1.0 1 1\n";
    struct Case {
        const char* what;
        std::string trace;   // a path to copy, or the name of the two receptions' trace
        std::string line;    // the script line
        std::string stem;    // of the graph data file
        std::string data;
    };
    // In the last case, 0.1 + 3 × 0.7 comes out just below 2.2 in floating point. The four
    // expected points show it is written as 2.2 and no fifth, appended point follows.
    const Case cases[] = {
        {.what = "an interval far longer than the trace: the first time, then the last",
         .trace = sample, .line = "Throughput of received bits in network,TIL: 1e10",
         .stem = "Throughput of received bits in network X_time TIL_1e+10",
         .data = "0.1520000000 4000.0000000000\n4.5629600000 2173600.0000000000\n"},
        {.what = "the same intervals a tenth as long",
         .trace = sample, .line = "Throughput of received bits in network,TIL: 1e9",
         .stem = "Throughput of received bits in network X_time TIL_1e+09",
         .data = "0.1520000000 4000.0000000000\n4.5629600000 2173600.0000000000\n"},
        {.what = "the mean by packet size over those two intervals",
         .trace = sample, .line = "Mean throughput of received bits by packet size in network,TIL: 1e10",
         .stem = "Mean throughput of received bits by packet size in network X_packet size TIL_1e+10",
         .data = "40.0000000000 10560.0000000000\n500.0000000000 812000.0000000000\n"
                 "1040.0000000000 266240.0000000000\n"},
        {.what = "two receptions a billionth of a second apart: two points",
         .trace = "two.tr", .line = "Throughput of received bits at node,CN: 1,TIL: 1.5",
         .stem = "Throughput of received bits at node X_time TIL_1.5 CN_1",
         .data = "1.0000000000 800.0000000000\n1.0000000010 800.0000000000\n"},
        {.what = "the point that rounding puts just below the last time is that time",
         .trace = sample, .line = "Throughput of generated packets at node,CN: 1,TIL: 0.7,ST: 0.1,ET: 2.2",
         .stem = "Throughput of generated packets at node X_time TIL_0.7 CN_1 ST_0.1 ET_2.2",
         .data = "0.1000000000 1.0000000000\n0.8000000000 69.0000000000\n1.5000000000 71.0000000000\n"
                 "2.2000000000 70.0000000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zktest::RunOptions o;
        std::string name = c.trace;
        // The two-reception trace is written into the run's folder. Other traces are copied in,
        // and the run names them by their last path component.
        if (c.trace == "two.tr") o.inputs["two.tr"] = twoReceptions;
        else {
            o.copies = {c.trace};
            name = c.trace.substr(c.trace.find_last_of('/') + 1);
        }
        o.inputs["run.zks"] = scriptOf({c.line}, false);
        const zktest::RunResult r = zktest::runZelkorn({name, "-script", "run.zks"}, o);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        // The graph data file is named from the trace name, a hyphen, the stem and .zkn.
        EXPECT_EQ(r.file(name + "-" + c.stem + ".zkn"), c.data);
    }
}
