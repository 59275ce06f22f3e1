// A wireless trace is counted by its send rows at the counted level, not by its packets: a
// packet that node 0 sends twice at router level (1.0 s and 1.5 s) and node 1 receives once
// (2.0 s) counts twice as generated and sent, once as lost though it arrived, and each send
// row gives its own delay and hop count. The agent writes one send row per packet: the
// per-packet measures at agent level, or every count of a trace of agent rows alone, count
// the application's packets. The figures are those docs/measures.md quotes.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zktest;

namespace {

// The lines of a fixture trace whose level is `level`.
std::string linesAtLevel(const std::string& name, const std::string& level) {
    std::istringstream in(readFile(fixture(name)));
    std::string out;
    for (std::string l; std::getline(in, l);)
        if (l.find(" -Nl " + level + " ") != std::string::npos) out += l + "\n";
    return out;
}

struct Case {
    const char* what;
    std::string trace;    // the trace's text
    const char* level;    // the send and receive level of the measures (STL:, DTL:)
    const char* counts;   // the simulation panel's generated, sent and lost packets
    const char* delays;   // End to end delay by send time in network
    const char* hops;     // Intermediate receiving nodes by send time between nodes 0 and 1
};

const char* const kTwoDelays = "1.0000000000 1.0000000000\n1.5000000000 0.5000000000\n";
const char* const kTwoHops = "1.0000000000 0.0000000000\n1.5000000000 0.0000000000\n";
const char* const kTwoSendsCounted = "Generated packets: 2\nSent packets: 2\nForwarded packets: 0\n"
                                     "Dropped packets: 0\nLost packets: 1\n";

} // namespace

TEST(SendRows, APacketSentTwiceCountsTwiceAndTheAgentLevelCountsItOnce) {
    const Case cases[] = {
        {.what = "two router-level sends of one packet: two generated, two sent, one lost, two delays",
         .trace = readFile(fixture("handwritten/two_sends.tr")), .level = "RTR", .counts = kTwoSendsCounted,
         .delays = kTwoDelays, .hops = kTwoHops},
        {.what = "the same with its agent rows, measured at router level: nothing changes",
         .trace = readFile(fixture("handwritten/two_sends_with_agent.tr")), .level = "RTR",
         .counts = kTwoSendsCounted, .delays = kTwoDelays, .hops = kTwoHops},
        {.what = "measured at agent level: one delay and one hop count, the counts as before",
         .trace = readFile(fixture("handwritten/two_sends_with_agent.tr")), .level = "AGT",
         .counts = kTwoSendsCounted, .delays = "0.9000000000 1.1000000000\n", .hops = "0.9000000000 0.0000000000\n"},
        {.what = "a trace of the agent rows alone: one packet generated and sent, none lost",
         .trace = linesAtLevel("handwritten/two_sends_with_agent.tr", "AGT"), .level = "AGT",
         .counts = "Generated packets: 1\nSent packets: 1\nForwarded packets: 0\nDropped packets: 0\nLost packets: 0\n",
         .delays = "0.9000000000 1.1000000000\n", .hops = "0.9000000000 0.0000000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string levels = std::string("STL: ") + c.level + ",DTL: " + c.level + ",";
        RunOptions o;
        o.config = "PRECISION=10\n";
        o.inputs = {{"t.tr", c.trace},
                    {"run.zks", "send rows\nCLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\nGRAPHS\n"
                                "End to end delay by send time in network," + levels + "\n"
                                "Intermediate receiving nodes by send time between nodes,CN: 0,ON: 1," + levels + "\n"
                                "NETWORK INFORMATION\n"
                                "Simulation information,\n"}};
        const RunResult r = runZelkorn({"t.tr", "-script", "run.zks"}, o);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const std::string stems = std::string(" STL_") + c.level + " DTL_" + c.level;
        EXPECT_NE(r.file("t.tr-Simulation info.zkn").find(c.counts), std::string::npos) << r.file("t.tr-Simulation info.zkn");
        EXPECT_EQ(r.file("t.tr-End to end delay by send time in network X_send event time " + stems + ".zkn"), c.delays);
        EXPECT_EQ(r.file("t.tr-Intermediate receiving nodes by send time between nodes X_send event time CN_0 ON_1.zkn"),
                  c.hops);
    }
}
