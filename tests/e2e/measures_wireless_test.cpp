// Delays, hop counts and processing times on real wireless ns-2 traces (AODV in the old
// format without MAC-level rows, AODV in the new format with them, DSDV in the new format
// whose nodes all hear each other), through a script; data files against a reference
// computed here from the trace's lines.
#include "measures_e2e.h"

#include <gtest/gtest.h>

using namespace measures_e2e;
using namespace reference;

namespace {

struct Fixture {
    const char* file;
    bool newFormat;
    int last;   // the CBR flow runs from node 0 to this node
};

class MeasuresWireless : public ::testing::TestWithParam<Fixture> {};

} // namespace

TEST_P(MeasuresWireless, DelaysHopsAndProcessingTimes) {
    const Fixture f = GetParam();
    const std::string path = zktest::fixture(f.file);
    const Trace tr = wirelessTrace(path, f.newFormat);
    ASSERT_FALSE(tr.rows.empty());
    std::vector<Case> cases;

    // delays from agent to agent, and from router to router
    for (const char* level : {"AGT", "RTR"}) {
        Options o;
        o.stl = o.dtl = level[0];
        const std::string lv = std::string("STL: ") + level + ",DTL: " + level;
        const std::string codes = std::string("  STL_") + level + " DTL_" + level;
        const Delays net = networkDelays(tr, o);
        cases.push_back(graphCase("network delays", line("id_delay_net", lv), stem("id_delay_net", "packet id", codes),
                                  sortedBy(net.id, net.values)));
        cases.push_back(graphCase("network jitter", line("jitter_r_net", lv), stem("jitter_r_net", "receive event time", codes),
                                  jitterBy(net.receiveTime, net.values)));
        cases.push_back(graphCase("network delays", line("sym_delay_cdf", lv), stem("sym_delay_cdf", "delay", codes),
                                  distribution(net.values)));
        const Delays pair = pairDelays(tr, 0, f.last, o);
        const std::string pn = "CN: 0,ON: " + std::to_string(f.last) + ",";
        cases.push_back(graphCase("pair delays", line("eventr_delay", pn + lv),
                                  stem("eventr_delay", "receive event time", nodes(0, f.last) + codes), sortedBy(pair.receiveTime, pair.values)));
        cases.push_back(graphCase("pair jitter", line("jitter_s", pn + lv),
                                  stem("jitter_s", "send event time", nodes(0, f.last) + codes), jitterReturned(pair.sendTime, pair.values, false)));
        cases.push_back(graphCase("pair delays", line("wez_delay_hist", pn + lv),
                                  stem("wez_delay_hist", "delay", nodes(0, f.last) + codes), histogram(pair.values, 10)));
    }

    // hop counts of agent sends
    const Hops net = networkHops(tr);
    cases.push_back(graphCase("network hops", line("eventr_hop_net", "STL: AGT"), stem("eventr_hop_net", "receive event time"),
                              sortedBy(net.receiveTime, net.receptions)));
    cases.push_back(graphCase("network hops", line("fid_hop_net", ""), stem("fid_hop_net", "packet id"), sortedBy(net.id, net.forwards)));
    const Hops pair = pairHops(tr, 0, f.last);
    const std::string pn = "CN: 0,ON: " + std::to_string(f.last);
    cases.push_back(graphCase("pair hops", line("events_hop", pn), stem("events_hop", "send event time", nodes(0, f.last)),
                              asGiven(pair.sendTime, pair.receptions)));
    cases.push_back(graphCase("pair hops", line("feventr_hop", pn), stem("feventr_hop", "receive event time", nodes(0, f.last)),
                              sortedBy(pair.receiveTime, pair.forwards)));

    // processing times at every node and in the network
    for (int n = 0; n <= f.last; ++n) {
        const Samples p = nodeProcessing(tr, n);
        const std::string cn = "CN: " + std::to_string(n);
        cases.push_back(graphCase("node processing", line("eventr_proc", cn),
                                  stem("eventr_proc", "receive event time", " CN_" + std::to_string(n)), sortedBy(p.receiveTime, p.values)));
    }
    const Samples inNet = networkProcessing(tr);
    cases.push_back(graphCase("network processing", line("id_procnet", "STL: AGT"), stem("id_procnet", "packet id"),
                              sortedBy(inNet.id, inNet.values)));
    cases.push_back(graphCase("network processing", line("eventf_procnet", ""), stem("eventf_procnet", "forward event time"),
                              sortedBy(inNet.forwardTime, inNet.values)));
    cases.push_back(graphCase("network processing", line("procnet_hist", ""), stem("procnet_hist", "processing time"),
                              histogram(inNet.values, 10)));
    // packets leaving their sources at router level: a routing packet and the first data
    // packet share an id, which counts once
    Options rtr;
    rtr.stl = 'R';
    const Samples fromRouters = networkProcessing(tr, rtr);
    cases.push_back(graphCase("network processing from router sends", line("eventr_procnet", "STL: RTR"),
                              stem("eventr_procnet", "receive event time"), sortedBy(fromRouters.receiveTime, fromRouters.values)));
    runCases(path, cases);
}

TEST_P(MeasuresWireless, RoundTripTimesOfTheTcpFlow) {
    // ten TCP segments from node 1 to node 0, agent to agent, in a trace whose packet types
    // include names that begin alike (AODV, ack)
    const Fixture f = GetParam();
    const std::string path = zktest::fixture(f.file);
    const Trace tr = wirelessTrace(path, f.newFormat);
    const Rtts net = networkRtts(tr), pair = pairRtts(tr, 1, 0);
    ASSERT_GT(net.values.size(), 5u);
    EXPECT_EQ(net.values, pair.values);
    const std::string opt = "STL: AGT,DTL: AGT,SPAK: tcp,ACK: ack";
    const std::string codes = "  STL_AGT DTL_AGT SPAK_tcp ACK_ack";
    const std::vector<Case> cases = {
        graphCase("network", line("eventr_rttnet", opt), stem("eventr_rttnet", "ACK receive time", codes),
                  sortedBy(net.ackTime, net.values)),
        graphCase("network", line("netrtt_cdf", opt), stem("netrtt_cdf", "RTT", codes), distribution(net.values)),
        graphCase("pair", line("id_rtt", "CN: 1,ON: 0," + opt), stem("id_rtt", "sent packet id", nodes(1, 0) + codes),
                  sortedBy(pair.id, pair.values)),
        graphCase("pair", line("rtt_hist", "CN: 1,ON: 0," + opt), stem("rtt_hist", "RTT", nodes(1, 0) + codes),
                  histogram(pair.values, 10)),
    };
    runCases(path, cases, false, std::chrono::seconds(30));
}

INSTANTIATE_TEST_SUITE_P(Traces, MeasuresWireless,
                         ::testing::Values(Fixture{"wireless/aodv_old.tr", false, 4}, Fixture{"wireless/aodv_new_mac.tr", true, 11},
                                           Fixture{"wireless/dsdv_new.tr", true, 3}),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             n = n.substr(n.find('/') + 1);
                             n = n.substr(0, n.find('.'));
                             return n;
                         });
