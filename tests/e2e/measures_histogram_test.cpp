// The binning of the frequency distributions and the few-values cases of every shape, on
// real wired ns-2 traces: the gate of the user's edges, unequal user edges, a chosen number
// of equal bins, one bar when all values are equal, one value, and a jitter series of a
// single delay.
#include "measures_e2e.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace measures_e2e;
using namespace reference;

namespace {

const std::string kSample = zktest::sourcePath("examples/sample.tr");
const std::string kFlows = zktest::fixture("tcp/tcp_flows.tr");

std::string text(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

} // namespace

TEST(MeasuresHistogram, UserEdgesSwitchedOnWithNoneGivenStopEveryHistogram) {
    // nothing drawn, listed or written, no image; the next graph is drawn as usual
    std::vector<Case> cases;
    for (const char* tag : {"sym_delay_hist", "wez_delay_hist", "netjit_hist", "jit_hist", "proc_hist", "procnet_hist",
                            "netrtt_hist", "rtt_hist"}) {
        const std::string t = tag;
        const bool pair = t == "wez_delay_hist" || t == "jit_hist" || t == "rtt_hist";
        cases.push_back({"gate", line(t, std::string(pair ? "CN: 0,ON: 4," : "CN: 2,") + "HISTEDGES:"), label(t), Expect::NoFile, {}});
    }
    const Trace tr = wiredTrace(kSample);
    cases.push_back(graphCase("drawn after", line("sym_delay_cdf", ""), stem("sym_delay_cdf", "delay"),
                              distribution(networkDelays(tr).values)));
    runCases(kSample, cases, true);
}

TEST(MeasuresHistogram, EdgesAndBins) {
    const Trace tr = wiredTrace(kSample);
    const Delays net = networkDelays(tr);
    const std::vector<double> jitter = jitterOf(net.values);
    const Samples router = nodeProcessing(tr, 2);
    const Samples inNet = networkProcessing(tr);
    std::vector<Case> cases;
    // unequal user edges: values below the first edge and above the last are not counted
    const std::vector<double> edges = {0.05, 0.06, 0.08, 0.12, 0.14};
    cases.push_back(graphCase("user edges", line("sym_delay_hist", "HISTEDGES: 0.05 0.06 0.08 0.12 0.14"),
                              stem("sym_delay_hist", "delay"), histogram(net.values, edges)));
    // the edges stay for the next histograms (switched back on by an empty edge option)
    cases.push_back(graphCase("kept edges", line("procnet_hist", "HISTEDGES:"), stem("procnet_hist", "processing time"),
                              histogram(inNet.values, edges)));
    // a chosen number of equal bins; the bin count stays for later lines
    cases.push_back(graphCase("7 bins", line("netjit_hist", "HISTINT: 7"), stem("netjit_hist", "jitter"), histogram(jitter, 7)));
    cases.push_back(graphCase("7 bins kept", line("proc_hist", "CN: 2"), stem("proc_hist", "processing time", " CN_2"),
                              histogram(router.values, 7)));
    // a single equal-width bin holds every value
    cases.push_back(graphCase("1 bin", line("wez_delay_hist", "CN: 1,ON: 5,HISTINT: 1"),
                              stem("wez_delay_hist", "delay", nodes(1, 5)), histogram(pairDelays(tr, 1, 5).values, 1)));
    ASSERT_EQ(histogram(pairDelays(tr, 1, 5).values, 1).y.size(), 1u);
    // node 3 forwards every packet at once: all processing times 0, one bar counting them,
    // with user edges as without
    const Samples zero = nodeProcessing(tr, 3);
    ASSERT_EQ(distribution(zero.values).x.size(), 1u);
    cases.push_back(graphCase("one bar", line("proc_hist", "CN: 3,HISTINT: 10"), stem("proc_hist", "processing time", " CN_3"),
                              Points{{0}, {static_cast<double>(zero.values.size())}}));
    cases.push_back(graphCase("one bar, cdf", line("proc_cdf", "CN: 3"), stem("proc_cdf", "processing time", " CN_3"),
                              Points{{0}, {1}}));
    runCases(kSample, cases);
}

TEST(MeasuresHistogram, OneValue) {
    // the first round trip of the trace (flow 5 -> 0, sequence number 0) alone in a time
    // interval from its send to its acknowledgement, and likewise the first delay
    const Trace tr = wiredTrace(kFlows);
    auto around = [](double from, double to) {
        Options o;
        o.from = std::floor(from * 1000) / 1000;
        o.to = std::ceil(to * 1000) / 1000;
        return o;
    };
    const Rtts all = networkRtts(tr);
    const Options ro = around(all.sendTime[0], all.ackTime[0]);
    const Rtts one = networkRtts(tr, ro);
    ASSERT_EQ(one.values.size(), 1u);
    const Delays first = networkDelays(tr);
    const Options dop = around(first.sendTime[0], first.receiveTime[0]);
    const Delays d = networkDelays(tr, dop);
    ASSERT_EQ(d.values.size(), 1u);

    auto window = [](const Options& o) { return "ST: " + text(o.from) + ",ET: " + text(o.to); };
    auto codes = [](const Options& o) { return " ST_" + text(o.from) + " ET_" + text(o.to); };
    const std::string rtt = window(ro) + ",SPAK: tcp,ACK: ack";
    const std::string rttCodes = codes(ro) + "  SPAK_tcp ACK_ack";
    const std::string dw = window(dop), dc = codes(dop);
    const Points single{{one.values[0]}, {1}};
    std::vector<Case> cases = {
        graphCase("one round trip, bars", line("netrtt_hist", rtt), stem("netrtt_hist", "RTT", rttCodes), single),
        graphCase("one round trip, distribution", line("netrtt_cdf", rtt), stem("netrtt_cdf", "RTT", rttCodes), single),
        graphCase("one round trip, series", line("id_rttnet", rtt), stem("id_rttnet", "sent packet id", rttCodes),
                  Points{{one.id[0]}, {one.values[0]}}),
        graphCase("one delay", line("sym_delay_hist", dw), stem("sym_delay_hist", "delay", dc), Points{{d.values[0]}, {1}}),
        graphCase("one delay", line("sym_delay_cdf", dw), stem("sym_delay_cdf", "delay", dc), Points{{d.values[0]}, {1}}),
        // one delay has no neighbour: no jitter point (a file without rows), and the
        // distributions of jitter draw the empty graph
        {"one delay, jitter", line("jitter_r_net", dw), stem("jitter_r_net", "receive event time", dc), Expect::NoRows, {}},
        {"one delay, jitter", line("jitter_id_net", dw), stem("jitter_id_net", "packet id", dc), Expect::NoRows, {}},
        {"one delay, jitter bars", line("netjit_hist", dw), stem("netjit_hist", "jitter", dc), Expect::EmptyGraph, {}},
        {"one delay, jitter distribution", line("netjit_cdf", dw), stem("netjit_cdf", "jitter", dc), Expect::EmptyGraph, {}},
    };
    runCases(kFlows, cases);
}
