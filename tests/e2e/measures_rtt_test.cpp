// Every round-trip-time graph on a real wired ns-2 trace with three TCP flows of different
// segment sizes (one in the opposite direction) and drops with retransmissions, in the whole
// network and for each flow's node pair; data and statistics files against a reference
// computed here from the trace's lines.
#include "measures_e2e.h"

#include <gtest/gtest.h>

using namespace measures_e2e;
using namespace reference;

namespace {

const std::string kFlows = zktest::fixture("tcp/tcp_flows.tr");
const std::string kTypes = "SPAK: tcp,ACK: ack";

void addRttCases(std::vector<Case>& cases, const Rtts& r, bool pair, int a, int s) {
    const std::string opt = (pair ? "CN: " + std::to_string(a) + ",ON: " + std::to_string(s) + "," : "") + kTypes;
    const std::string codes = (pair ? nodes(a, s) : "") + "  SPAK_tcp ACK_ack";
    const std::string sfx = pair ? "" : "net";
    struct Row {
        std::string tag, input;
        Points want;
    };
    const std::vector<Row> rows = {
        {"eventr_rtt" + sfx, "ACK receive time", sortedBy(r.ackTime, r.values)},
        {"events_rtt" + sfx, "send event time", asGiven(r.sendTime, r.values)},
        {"id_rtt" + sfx, "sent packet id", sortedBy(r.id, r.values)},
        {pair ? "rtt_hist" : "netrtt_hist", "RTT", histogram(r.values, 10)},
        {pair ? "rtt_cdf" : "netrtt_cdf", "RTT", distribution(r.values)},
    };
    for (const Row& w : rows) cases.push_back(graphCase(w.tag, line(w.tag, opt), stem(w.tag, w.input, codes), w.want));
}

} // namespace

TEST(MeasuresRtt, NetworkAndEachFlowsPair) {
    const Trace tr = wiredTrace(kFlows);
    std::vector<Case> cases;
    const Rtts net = networkRtts(tr);
    ASSERT_GT(net.values.size(), 50u);
    addRttCases(cases, net, false, 0, 0);
    size_t flows = 0;
    for (auto [a, s] : {std::pair{0, 4}, std::pair{1, 4}, std::pair{5, 0}}) {
        const Rtts p = pairRtts(tr, a, s);
        ASSERT_GT(p.values.size(), 10u);
        // a pair's round-trip times are those of its flow in the network, lost
        // transmissions left out in both
        std::vector<double> ofFlow;
        for (size_t k = 0; k < net.values.size(); ++k)
            for (const Row& r : tr.rows)
                if (r.id == net.id[k] && r.ev == '-' && r.src == a && r.dst == s) {
                    ofFlow.push_back(net.values[k]);
                    break;
                }
        EXPECT_EQ(ofFlow, p.values);
        flows += p.values.size();
        addRttCases(cases, p, true, a, s);
    }
    EXPECT_EQ(flows, net.values.size());
    runCases(kFlows, cases);
}

TEST(MeasuresRtt, WithoutAcknowledgementsEveryGraphIsEmpty) {
    // the CBR flow is never acknowledged
    std::vector<Case> cases;
    for (const char* tag : {"eventr_rttnet", "id_rttnet", "netrtt_hist", "netrtt_cdf"}) {
        const std::string t = tag;
        const std::string input = t == "eventr_rttnet" ? "ACK receive time" : t == "id_rttnet" ? "sent packet id" : "RTT";
        cases.push_back({t, line(t, "SPAK: cbr,ACK: ack"), stem(t, input, "  SPAK_cbr ACK_ack"), Expect::EmptyGraph, {}});
    }
    runCases(kFlows, cases);
}

TEST(MeasuresRtt, ATransmissionLostAfterLeavingTheSenderHasNoRoundTrip) {
    // segments lost on the sender's own link after their dequeue: their sequence numbers are
    // answered for the retransmissions, for each pair as in the network
    const std::string path = zktest::fixture("tcp/tcp_lossy.tr");
    const Trace tr = wiredTrace(path);
    const Rtts net = networkRtts(tr);
    std::vector<Case> cases;
    addRttCases(cases, net, false, 0, 0);
    size_t lost = 0;
    for (const int sink : {2, 3}) {
        const Rtts pair = pairRtts(tr, 0, sink);
        for (const Row& r : tr.rows)
            if (r.ev == '-' && r.mark == -2 && r.from == 0 && r.dst == sink) {
                ++lost;
                EXPECT_EQ(std::count(pair.id.begin(), pair.id.end(), r.id), 0) << "the lost transmission " << r.id;
            }
        std::vector<double> ofFlow;
        for (size_t k = 0; k < net.values.size(); ++k)
            for (const Row& r : tr.rows)
                if (r.id == net.id[k] && r.ev == '-' && r.src == 0 && r.dst == sink) {
                    ofFlow.push_back(net.values[k]);
                    break;
                }
        EXPECT_EQ(ofFlow, pair.values);
        addRttCases(cases, pair, true, 0, sink);
    }
    ASSERT_GT(lost, 0u);
    runCases(path, cases);
}
