// The throughput commands on small hand-made traces: the mode flags each command leaves and
// shows its description, the refusal of an interval that is not above 0 or would make too
// many intervals, the same-graph path, and the drops of the wireless source-drop case.
#include "graphs/throughput/commands.h"

#include "fake_graph.h"
#include "platform/error.h"
#include "trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace zk;
using zktest::FakeGraph;
using zktest::Trace;

namespace {

// The graph framework fake that also notes DC and IDCOUNT as the description sees them.
class DescribingGraph : public FakeGraph {
public:
    using FakeGraph::FakeGraph;
    explicit DescribingGraph(SharedState& st) : FakeGraph(st), st_(st) {}
    std::string flagsAtDescribe;
    Description describe(const Axis& x, const CommandCall& call) override {
        flagsAtDescribe = "DC=" + flag(st_.DC) + " IDCOUNT=" + flag(st_.IDCOUNT);
        return FakeGraph::describe(x, call);
    }
private:
    SharedState& st_;
};

const ThroughputCommand& command(const std::string& tag) {
    for (const ThroughputCommand& row : throughputCommands())
        if (tag == row.tag) return row;
    throw std::runtime_error("no throughput command " + tag);
}

} // namespace

TEST(ThroughputCommands, FlagsAndAxisOfEachCommand) {
    // a script's "DC" option left DC at 1; the count-once switch is on
    struct Case {
        const char* tag;
        double net;
        const char* atDescribe;   // DC and IDCOUNT while the description is built
        const char* after;       // DC and IDCOUNT after the command
    };
    const std::vector<Case> cases = {
        {"bandwidth", 0, "DC=1 IDCOUNT=-", "DC=0 IDCOUNT=-"},
        {"bandwidthr_pak", 0, "DC=1 IDCOUNT=1", "DC=0 IDCOUNT=0"},
        {"bandwidthr_net", 2, "DC=1 IDCOUNT=-", "DC=0 IDCOUNT=-"},
        {"bandwidthr_pak_net", 2, "DC=1 IDCOUNT=1", "DC=0 IDCOUNT=0"},
        {"bandwidths", 0, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidths_pak", 0, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidths_net", 1, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidths_pak_net", 1, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidthd", 0, "DC=1 IDCOUNT=-", "DC=0 IDCOUNT=-"},
        {"bandwidthd_pak", 0, "DC=1 IDCOUNT=1", "DC=0 IDCOUNT=0"},
        {"bandwidthd_net", 1, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidthd_pak_net", 1, "DC=0 IDCOUNT=1", "DC=1 IDCOUNT=0"},
        {"bandwidthf", 0, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidthf_pak", 0, "DC=0 IDCOUNT=1", "DC=1 IDCOUNT=0"},
        {"bandwidthf_net", 1, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidthf_pak_net", 1, "DC=0 IDCOUNT=1", "DC=1 IDCOUNT=0"},
        {"bandwidthg", 0, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidthg_pak", 0, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidthg_net", 1, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
        {"bandwidthg_pak_net", 1, "DC=0 IDCOUNT=-", "DC=1 IDCOUNT=-"},
    };
    ASSERT_EQ(throughputCommands().size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Trace t(zktest::wiredRows(), 1, 3);
        t.st.AKTWEZ = 1;
        t.st.BANDI = 0.25;
        t.st.DC = 1;
        t.st.CHECK.set(Switch::CountOnce, 1);
        DescribingGraph g(t.st);
        CoreOnState core(t.st);
        runThroughputCommand(t.st, g, core, command(c.tag), CommandCall{});
        EXPECT_EQ(g.flagsAtDescribe, c.atDescribe);
        EXPECT_EQ("DC=" + FakeGraph::flag(t.st.DC) + " IDCOUNT=" + FakeGraph::flag(t.st.IDCOUNT), c.after);
        EXPECT_EQ(val(t.st.HIST, -1), 0);
        EXPECT_EQ(val(t.st.NET, -1), c.net);
        ASSERT_TRUE(g.axis.interval);
        EXPECT_EQ(*g.axis.interval, 0.25);
        EXPECT_EQ(g.axis.x, "time");
        EXPECT_EQ(g.xl, "simulation time [sec]");
    }
}

TEST(ThroughputCommands, RefusesAnIntervalThatIsNotAboveZeroOrMakesTooManyIntervals) {
    // the forwarded rows of the wired trace span 1.0 .. 1.5 s
    struct Case {
        const char* what;
        Opt bandi;
        std::string error;   // a part of the error text; empty: drawn
    };
    const std::vector<Case> cases = {
        {.what = "zero", .bandi = 0, .error = "above 0"},
        {.what = "below zero", .bandi = -0.5, .error = "above 0"},
        {.what = "not a number", .bandi = std::nan(""), .error = "above 0"},
        {.what = "no value", .bandi = std::nullopt, .error = "above 0"},
        {.what = "ten million and one intervals", .bandi = 0.5 / 10'000'000, .error = "10000000"},
        {.what = "a small interval under the limit", .bandi = 0.5 / 1000, .error = ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trace t(zktest::wiredRows(), 1, 3);
        t.st.BANDI = c.bandi;
        t.st.CHECK.set(Switch::CountOnce, 1);
        FakeGraph g(t.st);
        CoreOnState core(t.st);
        if (c.error.empty()) {
            runThroughputCommand(t.st, g, core, command("bandwidthf_pak_net"), CommandCall{});
            EXPECT_EQ(g.saved.x.size(), 1001u);
            continue;
        }
        try {
            runThroughputCommand(t.st, g, core, command("bandwidthf_pak_net"), CommandCall{});
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_EQ(std::count(g.calls.begin(), g.calls.end(), "rysuj"), 0);
        EXPECT_EQ(val(t.st.IDCOUNT, -1), 0);   // reset on the error path too
    }
}

TEST(ThroughputCommands, NothingSelectedDrawsTheEmptyGraphWhateverTheInterval) {
    Trace t(zktest::wiredRows(), 1, 3);
    t.st.AKTWEZ = 2;   // node 2 drops nothing
    t.st.BANDI = 0;
    FakeGraph g(t.st);
    CoreOnState core(t.st);
    runThroughputCommand(t.st, g, core, command("bandwidthd"), CommandCall{});
    EXPECT_EQ(std::count(g.calls.begin(), g.calls.end(), "wykrespusty"), 1);
    EXPECT_EQ(g.saved.shape, GraphData::Shape::Empty);
}

TEST(ThroughputCommands, SameGraphOnShowComputesNothingAndStillResetsTheFlags) {
    Trace t(zktest::wiredRows(), 1, 3);
    t.st.BANDI = 1;
    t.st.CHECK.set(Switch::CountOnce, 1);
    FakeGraph g(t.st);
    g.sameGraph = true;
    CoreOnState core(t.st);
    runThroughputCommand(t.st, g, core, command("bandwidthr_pak"), CommandCall{});
    EXPECT_EQ(g.calls, (std::vector<std::string>{"czyscosie", "czyopis", "jpg DC=0 IDCOUNT=0"}));
}

TEST(ThroughputCommands, WirelessDropsAtTheirSourceWhenTheStartNodeIsTheCurrentNode) {
    // packet 7 is dropped at its source, node 0 (source-drop mark), at 3.0 s with 532 bytes
    Trace t(zktest::wirelessRows(), 2, 3);
    t.st.AKTWEZ = 0;
    t.st.STARTWEZ = 0;
    t.st.CHECK.set(Switch::StartNodeFilter, 1);
    t.st.BANDI = 1;
    FakeGraph g(t.st);
    CoreOnState core(t.st);
    runThroughputCommand(t.st, g, core, command("bandwidthd"), CommandCall{});
    EXPECT_EQ(g.saved.x, (std::vector<double>{3.0}));
    EXPECT_EQ(g.saved.y, (std::vector<double>{8 * 532}));
}
