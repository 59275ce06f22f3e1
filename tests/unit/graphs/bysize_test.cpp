// The graphs by packet size without windows: the table's texts against the naming rule of
// the commands, the two computations on hand-made cases (the grid's first interval, a span
// shorter than the interval, count-once per size and interval, the minimum of the non-zero
// intervals), and the command frame: flags, axis texts, labels, the node pair's same-node
// graph without the measure.
#include "graphs/bysize/commands.h"

#include "fake_graph.h"
#include "platform/error.h"
#include "tests/support/fake_core.h"
#include "trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

using namespace zk;
using zktest::FakeCore;
using zktest::FakeGraph;
using zktest::Trace;

namespace {

// Looks a row up in sizeCommands() by its tag with a linear scan; a tag not in the table throws,
// so a misspelled tag in a test case fails loudly instead of running some other row.
const SizeCommand& command(const std::string& tag) {
    for (const SizeCommand& c : sizeCommands())
        if (tag == c.tag) return c;
    throw std::runtime_error("no command " + tag);
}

} // namespace

// Every throughput row's members and y label follow from its name: prefix (reduction),
// event letter, "n" for the network, "bit" or "pak".
TEST(BySizeTable, ThroughputRowsFollowTheirNames) {
    // Every tag in the table must be unique: a second insert of the same tag returns false in
    // .second and the failure message names that tag.
    std::set<std::string> tags;
    size_t throughput = 0;
    for (const SizeCommand& c : sizeCommands()) {
        EXPECT_TRUE(tags.insert(c.tag).second) << c.tag;
        if (c.source != SizeSource::Throughput) continue;
        ++throughput;
        const std::string tag = c.tag;
        SCOPED_TRACE(tag);
        // The reduction is read off the first nine characters, and any prefix other than
        // "size_band" or "smin_band" is taken as Max; for example "smin_banddbit" gives Min,
        // letter 'd' (Dropped), tag[10] 'b' (Node) and the ending "bit" (bits, not packets).
        const std::string prefix = tag.substr(0, 9);
        const SizeReduction red = prefix == "size_band" ? SizeReduction::Mean
                                  : prefix == "smin_band" ? SizeReduction::Min : SizeReduction::Max;
        EXPECT_EQ(c.reduction, red);
        const char letter = tag[9];
        const std::map<char, std::pair<Event, std::string>> events = {
            {'g', {Event::Generated, "generating"}}, {'s', {Event::Sent, "sending"}},
            {'r', {Event::Received, "receiving"}}, {'d', {Event::Dropped, "dropping"}},
            {'f', {Event::Forwarded, "forwarding"}}};
        // ASSERT ends the whole test on an unknown letter, so events.at below never throws on a
        // letter missing from the map.
        ASSERT_TRUE(events.count(letter));
        EXPECT_EQ(c.event, events.at(letter).first);
        // The character right after the event letter is 'n' only for network rows, as in
        // "smax_bandrnpak".
        const bool net = tag[10] == 'n';
        EXPECT_EQ(c.scope, net ? Scope::Network : Scope::Node);
        const bool packets = tag.substr(tag.size() - 3) == "pak";
        EXPECT_EQ(c.packets, packets);
        const std::string word = red == SizeReduction::Mean ? "average" : red == SizeReduction::Min ? "minimal" : "maximal";
        const std::string abbr = red == SizeReduction::Mean ? "avg" : red == SizeReduction::Min ? "min" : "max";
        // The whole y label is rebuilt from the parts of the name; "smin_banddbit" must read
        // "minimal throughput of dropping bits at node {N} [min No. of bits/TIL]", with the {N}
        // placeholder left as it is in the table.
        EXPECT_EQ(std::string(c.ylabel), word + " throughput of " + events.at(letter).second + (packets ? " packets" : " bits") +
                                             (net ? "" : " at node {N}") + " [" + abbr + " No. of " +
                                             (packets ? "Packets" : "bits") + "/TIL]");
        EXPECT_STREQ(c.xlabel, "packet size [bytes]");
    }
    // 3 reductions × 5 events × 2 scopes × 2 units make 60 combinations; the other 18 of the 78
    // rows have a different source.
    EXPECT_EQ(throughput, 60u);
    EXPECT_EQ(sizeCommands().size(), 78u);
}

// The worked example of the frame (rows at 0, 0.5, 0.8, 1 and 2.5 s; interval 1 s; the grid
// 0, 1, 2, 2.5 of four intervals, the first holding only the rows at 0 s) and the grid's
// edge cases.
TEST(BySizeValues, ThroughputPerSizeAndInterval) {
    // Rows whose size is not in this list are left out, and sizes that have no rows come out as 0.
    const std::vector<double> sizes = {100, 200, 1500};
    // The three vectors are the times, the sizes in bytes and the ids. For size 100 the grid 0, 1,
    // 2, 2.5 gives the interval counts 1 (at 0), 2 (0.5 and 0.8), 0 and 1 (2.5), so the mean is
    // 4/4 = 1, the non-zero minimum is 1 and the maximum is 2. Size 200 has only the row at 1.0,
    // in the interval that ends at 1, so its mean is 1/4 = 0.25. In bits each count is multiplied
    // by 8 × 100, which gives a mean of 800.
    const SizedRows example{{0.0, 0.5, 0.8, 1.0, 2.5}, {100, 100, 100, 200, 100}, {1, 2, 3, 4, 5}};
    struct Case {
        const char* what;
        SizedRows rows;
        double bandi;
        Amount amount;
        SizeReduction red;
        std::vector<double> want;
    };
    // More traced cases: with an interval of 10, size 100 counts 1 and then 3, a mean of 2. Rows
    // all at time 3 make one interval: 2 × 100 × 8 = 1600 and 1500 × 8 = 12000. In the count-once
    // case size 100 has id 1, then id 7 twice counted as 1, then id 7 again, so its maximum is 1.
    // The id 7 row of size 200 is counted separately because counting once is per size and
    // interval.
    const std::vector<Case> cases = {
        {.what = "packets, mean over all four intervals", .rows = example, .bandi = 1, .amount = Amount::Rows,
         .red = SizeReduction::Mean, .want = {1, 0.25, 0}},
        {.what = "packets, minimum of the non-zero intervals", .rows = example, .bandi = 1, .amount = Amount::Rows,
         .red = SizeReduction::Min, .want = {1, 1, 0}},
        {.what = "packets, maximum", .rows = example, .bandi = 1, .amount = Amount::Rows, .red = SizeReduction::Max,
         .want = {2, 1, 0}},
        {.what = "bits, mean", .rows = example, .bandi = 1, .amount = Amount::Bits, .red = SizeReduction::Mean,
         .want = {800, 400, 0}},
        {.what = "bits, minimum", .rows = example, .bandi = 1, .amount = Amount::Bits, .red = SizeReduction::Min,
         .want = {800, 1600, 0}},
        {.what = "bits, maximum", .rows = example, .bandi = 1, .amount = Amount::Bits, .red = SizeReduction::Max,
         .want = {1600, 1600, 0}},
        {.what = "an interval longer than the span: the first time, then the rest; half the total",
         .rows = example, .bandi = 10, .amount = Amount::Rows, .red = SizeReduction::Mean, .want = {2, 0.5, 0}},
        {.what = "all rows at one time: one interval", .rows = {{3, 3, 3}, {100, 100, 1500}, {1, 2, 3}}, .bandi = 1,
         .amount = Amount::Bits, .red = SizeReduction::Mean, .want = {1600, 0, 12000}},
        {.what = "a row on a grid point belongs to the interval that ends there",
         .rows = {{0, 1, 1.5}, {100, 100, 100}, {1, 2, 3}}, .bandi = 1, .amount = Amount::Rows,
         .red = SizeReduction::Max, .want = {1, 0, 0}},
        {.what = "count-once: one id twice in one interval and size counts once, in two intervals once in each",
         .rows = {{0, 0.5, 0.6, 1.5, 0.7}, {100, 100, 100, 100, 200}, {1, 7, 7, 7, 7}}, .bandi = 1,
         .amount = Amount::DistinctIds, .red = SizeReduction::Max, .want = {1, 1, 0}},
        {.what = "the same rows counted per row", .rows = {{0, 0.5, 0.6, 1.5, 0.7}, {100, 100, 100, 100, 200}, {1, 7, 7, 7, 7}},
         .bandi = 1, .amount = Amount::Rows, .red = SizeReduction::Max, .want = {2, 1, 0}},
        {.what = "a size outside the list is left out", .rows = {{0, 1}, {100, 300}, {1, 2}}, .bandi = 1,
         .amount = Amount::Rows, .red = SizeReduction::Mean, .want = {0.5, 0, 0}},
        {.what = "no rows: every size 0", .rows = {}, .bandi = 1, .amount = Amount::Rows, .red = SizeReduction::Max,
         .want = {0, 0, 0}},
    };
    // Each whole result vector is compared exactly, one entry per entry of sizes and in the same
    // order.
    for (const Case& c : cases) EXPECT_EQ(throughputBySize(sizes, c.rows, c.bandi, c.amount, c.red), c.want) << c.what;
    // An interval of zero would give no grid, so it must raise Error rather than return values.
    EXPECT_THROW(throughputBySize(sizes, example, 0, Amount::Rows, SizeReduction::Mean), Error);
}

// Each value is grouped by the size at the same index of 'of'. Size 1040 gets 0.10 and 0.30,
// giving mean 0.2, min 0.10 and max 0.30. Size 40 gets only 0.05. The value of size 999 is dropped
// because 999 is not in the list, and 1500 gets no values, so it is 0.
TEST(BySizeValues, MeasureStatisticPerSize) {
    const std::vector<double> sizes = {40, 1040, 1500};
    const std::vector<double> values = {0.10, 0.30, 0.05, 0.2};
    const std::vector<double> of = {1040, 1040, 40, 999};
    EXPECT_EQ(sizeStatistic(sizes, values, of, SizeReduction::Mean), (std::vector<double>{0.05, 0.2, 0}));
    EXPECT_EQ(sizeStatistic(sizes, values, of, SizeReduction::Min), (std::vector<double>{0.05, 0.10, 0}));
    EXPECT_EQ(sizeStatistic(sizes, values, of, SizeReduction::Max), (std::vector<double>{0.05, 0.30, 0}));
    // With no values at all, every size comes out as 0 under any reduction.
    EXPECT_EQ(sizeStatistic(sizes, {}, {}, SizeReduction::Max), (std::vector<double>{0, 0, 0}));
}

// What the frame of each kind of command does around its values: the flags while it runs
// and after it, the description's axis, the labels, which measure it asks for.
TEST(BySizeCommands, FramesOfEachKind) {
    // One row per kind of command: the node pair to set, the switches, and what the fake graph and
    // fake core must have recorded afterwards.
    struct Case {
        const char* what;
        const char* tag;
        double node, start;
        bool startFilter = false, countOnce = false;
        const char* axis;
        const char* xl;
        const char* yl;
        const char* measure;    // the core call ("" none)
        double net, hist;       // after the command
        bool drawn;             // rysuj rather than the empty graph
        double rttAtImage;
    };
    const std::vector<Case> cases = {
        {.what = "node-pair delays", .tag = "size_del_max", .node = 1, .start = 2, .startFilter = true,
         .axis = "packet size", .xl = "packet size [bytes]", .yl = "maximal delay between node 1 and node 2 [sec]",
         .measure = "wezdel 2", .net = 0, .hist = 0, .drawn = true, .rttAtImage = 0},
        {.what = "node-pair delays, equal nodes: the measure is not asked", .tag = "size_del_avg", .node = 2, .start = 2,
         .startFilter = true, .axis = "packet size [bytes]", .xl = "packet size [bytes]",
         .yl = "average delay between node 2 and node 2 [sec]", .measure = "", .net = 0, .hist = 0, .drawn = false,
         .rttAtImage = 0},
        {.what = "network delays", .tag = "size_deln_min", .node = 1, .start = 1, .axis = "packet size",
         .xl = "packet size [bytes]", .yl = "minimal End2End delay [sec]", .measure = "netdel 2", .net = 1, .hist = 0,
         .drawn = true, .rttAtImage = 0},
        {.what = "processing at the node: x label without the unit", .tag = "size_proc_avg", .node = 3, .start = 3,
         .axis = "packet size", .xl = "packet size", .yl = "average processing time at node 3 [sec]",
         .measure = "procwsp 3", .net = 0, .hist = 0, .drawn = true, .rttAtImage = 0},
        {.what = "processing in the network", .tag = "size_procn_max", .node = 3, .start = 3, .axis = "packet size",
         .xl = "packet size [bytes]", .yl = "maximal simulation processing time [sec]", .measure = "procnetwsp 3",
         .net = 1, .hist = 0, .drawn = true, .rttAtImage = 0},
        {.what = "node-pair round-trip times: RTT cleared after the image", .tag = "size_rtt_min", .node = 0, .start = 2,
         .startFilter = true, .axis = "sent packet size", .xl = "sent packet size [bytes]",
         .yl = "minimal RTT between node 0 and node 2 [sec]", .measure = "wezrtt 2", .net = 0, .hist = 0,
         .drawn = true, .rttAtImage = 1},
        {.what = "node-pair round-trip times, equal nodes", .tag = "size_rtt_avg", .node = 2, .start = 2,
         .startFilter = true, .axis = "sent packet size [bytes]", .xl = "sent packet size [bytes]",
         .yl = "average RTT between node 2 and node 2 [sec]", .measure = "", .net = 0, .hist = 0, .drawn = false,
         .rttAtImage = 1},
        {.what = "network round-trip times", .tag = "size_rttn_max", .node = 2, .start = 2, .axis = "sent packet size",
         .xl = "sent packet size [bytes]", .yl = "maximal RTT [sec]", .measure = "netrtt 2", .net = 1, .hist = 0,
         .drawn = true, .rttAtImage = 1},
        {.what = "received packets of the network, count-once", .tag = "smax_bandrnpak", .node = 0, .start = 0,
         .countOnce = true, .axis = "packet size", .xl = "packet size [bytes]",
         .yl = "maximal throughput of receiving packets [max No. of Packets/TIL]", .measure = "", .net = 2, .hist = 0,
         .drawn = true, .rttAtImage = 0},
        {.what = "dropped bits at the node", .tag = "smin_banddbit", .node = 1, .start = 1, .axis = "packet size",
         .xl = "packet size [bytes]", .yl = "minimal throughput of dropping bits at node 1 [min No. of bits/TIL]",
         .measure = "", .net = 0, .hist = 0, .drawn = true, .rttAtImage = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh wired trace for each case, built with format 1 and 3 nodes, so no state carries
        // over from one case to the next.
        Trace t(zktest::wiredRows(), 1, 3);
        // AKTWEZ appears first and STARTWEZ second in the pair labels ("between node 1 and node
        // 2"); when the two are equal, the node-pair cases neither ask for the measure nor draw.
        t.st.AKTWEZ = c.node;
        t.st.STARTWEZ = c.start;
        t.st.CHECK.set(Switch::StartNodeFilter, c.startFilter ? 1 : 0);
        t.st.CHECK.set(Switch::CountOnce, c.countOnce ? 1 : 0);
        t.st.BANDI = 0.25;
        FakeCore core(t.st);
        // Fixed data from the fake core, so that the measure commands have something to draw; only
        // the frame around the values is checked here.
        core.delays = {.opoz = {0.5, 0.7}, .id = {1, 2}, .stime = {}, .rtime = {}, .roz = {40, 1000}};
        core.nodeProc = {.pt = {0.1}, .nid = {}, .rpak = {1000}};
        core.netProc = {.pt = {0.1, 0.3}, .wnr = {}, .nid = {}, .rpak = {1000, 1000}};
        core.rtts.rtt = {0.2};
        core.rtts.rozs = {1000};
        FakeGraph g(t.st);
        const SizeCommand& row = command(c.tag);
        runSizeCommand(t.st, g, core, row, CommandCall{});
        EXPECT_EQ(g.axis.x, c.axis);
        EXPECT_EQ(g.axis.interval.has_value(), row.source == SizeSource::Throughput);
        EXPECT_EQ(g.xl, c.xl);
        EXPECT_EQ(g.yl, c.yl);
        bool asked = false;
        // A non-empty measure text must appear exactly as written among the calls that the fake
        // core recorded.
        for (const std::string& call : core.calls) asked = asked || call == c.measure;
        EXPECT_EQ(asked, *c.measure != 0) << "the measure " << c.measure;
        // "rysuj" must be called once when the graph is drawn and never for the equal-node cases.
        EXPECT_EQ(std::count(g.calls.begin(), g.calls.end(), "rysuj"), c.drawn ? 1 : 0);
        if (c.drawn) {
            // The x data recorded at drawing must be what the command left in PAKROZ.
            EXPECT_EQ(g.saved.x, t.st.PAKROZ);
        }
        // NET must end as listed in the table: 0 for node commands, 1 for network delay,
        // processing and RTT commands, and 2 for the network throughput row.
        EXPECT_EQ(val(t.st.NET), c.net);
        EXPECT_EQ(val(t.st.HIST), c.hist);
        // DC, DCONLY, DELAY, RTT and IDCOUNT must all read 0 once the command has returned.
        for (const Opt* flag : {&t.st.DC, &t.st.DCONLY, &t.st.DELAY, &t.st.RTT, &t.st.IDCOUNT})
            EXPECT_EQ(val(*flag, 0), 0) << "flags back at 0";
        EXPECT_EQ(g.rttAtImage, c.rttAtImage);
        // The image step is always the last call on the graph, even when nothing was drawn.
        EXPECT_EQ(g.calls.back().substr(0, 3), "jpg");
    }
}

// The same graph already on show in several-graphs mode: nothing is asked or drawn, the
// flags the command set are back at 0 and the image step still runs.
TEST(BySizeCommands, SameGraphComputesNothing) {
    // Covers delay, processing and RTT rows plus two throughput rows.
    for (const char* tag : {"size_del_avg", "size_proc_min", "size_rtt_max", "smax_bandrpak", "size_banddpak"}) {
        SCOPED_TRACE(tag);
        Trace t(zktest::wiredRows(), 1, 3);
        t.st.AKTWEZ = 1;
        t.st.STARTWEZ = 2;
        t.st.CHECK.set(Switch::StartNodeFilter, 1);
        t.st.CHECK.set(Switch::CountOnce, 1);
        t.st.DC = 0;
        t.st.IDCOUNT = 0;
        FakeCore core(t.st);
        FakeGraph g(t.st);
        g.sameGraph = true;
        runSizeCommand(t.st, g, core, command(tag), CommandCall{});
        // No core call at all: a graph that is already on show asks for no measure.
        EXPECT_TRUE(core.calls.empty());
        // Only these three graph calls, in this order, with no "rysuj" among them.
        EXPECT_EQ(g.calls, (std::vector<std::string>{"czyscosie", "czyopis", "jpg DC=0 IDCOUNT=0"}));
        EXPECT_EQ(val(t.st.RTT, 0), 0);
        EXPECT_EQ(val(t.st.DELAY, 0), 0);
    }
}
