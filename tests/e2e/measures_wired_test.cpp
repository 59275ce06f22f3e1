// Every delay, jitter, hop-count and processing-time graph on a real wired ns-2 trace (the
// bundled sample: TCP 0 -> 4 and CBR 1 -> 5 over the bottleneck 2 -> 3, with drops),
// through a script; each graph data and statistics file is checked against a reference
// computed here from the trace's lines: delays paired by packet id, jitter in each order,
// hop counts and processing times at the routers and in the network.
#include "measures_e2e.h"

#include <gtest/gtest.h>

using namespace measures_e2e;
using namespace reference;

namespace {

const std::string kSample = zktest::sourcePath("examples/sample.tr");

// The five shapes of a delay set: by packet id, by send time, by receive time, and the
// three jitter orders.
struct DelayShapes {
    Points byId, bySend, byReceive, jitterR, jitterS, jitterId;
};

DelayShapes shapes(const Delays& d) {
    return {sortedBy(d.id, d.values), asGiven(d.sendTime, d.values), sortedBy(d.receiveTime, d.values),
            jitterBy(d.receiveTime, d.values), jitterReturned(d.sendTime, d.values, false), jitterReturned(d.id, d.values, true)};
}

void addDelayCases(std::vector<Case>& cases, const Delays& d, bool pair, int a, int s) {
    const DelayShapes p = shapes(d);
    const std::string opt = pair ? "CN: " + std::to_string(a) + ",ON: " + std::to_string(s) : "";
    const std::string codes = pair ? nodes(a, s) : "";
    const std::string sfx = pair ? "" : "_net";
    const std::vector<double> jit = jitterOf(d.values);
    struct Row {
        std::string tag, input;
        Points want;
    };
    const std::vector<Row> rows = {
        {"id_delay" + sfx, "packet id", p.byId},
        {"events_delay" + sfx, "send event time", p.bySend},
        {"eventr_delay" + sfx, "receive event time", p.byReceive},
        {"jitter_r" + sfx, "receive event time", p.jitterR},
        {"jitter_s" + sfx, "send event time", p.jitterS},
        {"jitter_id" + sfx, "packet id", p.jitterId},
        {pair ? "wez_delay_hist" : "sym_delay_hist", "delay", histogram(d.values, 10)},
        {pair ? "jit_hist" : "netjit_hist", "jitter", histogram(jit, 10)},
        {pair ? "wez_delay_cdf" : "sym_delay_cdf", "delay", distribution(d.values)},
        {pair ? "jit_cdf" : "netjit_cdf", "jitter", distribution(jit)},
    };
    for (const Row& r : rows) cases.push_back(graphCase(r.tag, line(r.tag, opt), stem(r.tag, r.input, codes), r.want));
}

void addHopCases(std::vector<Case>& cases, const Hops& h, bool pair, int a, int s) {
    const std::string opt = pair ? "CN: " + std::to_string(a) + ",ON: " + std::to_string(s) : "";
    const std::string codes = pair ? nodes(a, s) : "";
    const std::string sfx = pair ? "" : "_net";
    struct Row {
        std::string tag, input;
        Points want;
    };
    const std::vector<Row> rows = {
        {"eventr_hop" + sfx, "receive event time", sortedBy(h.receiveTime, h.receptions)},
        {"events_hop" + sfx, "send event time", asGiven(h.sendTime, h.receptions)},
        {"id_hop" + sfx, "packet id", sortedBy(h.id, h.receptions)},
        {"feventr_hop" + sfx, "receive event time", sortedBy(h.receiveTime, h.forwards)},
        {"fevents_hop" + sfx, "send event time", asGiven(h.sendTime, h.forwards)},
        {"fid_hop" + sfx, "packet id", sortedBy(h.id, h.forwards)},
    };
    for (const Row& r : rows) cases.push_back(graphCase(r.tag, line(r.tag, opt), stem(r.tag, r.input, codes), r.want));
}

void addProcessingCases(std::vector<Case>& cases, const Samples& p, bool node, const std::string& opt,
                        const std::string& codes) {
    const std::string sfx = node ? "" : "net";
    const std::string idTag = node ? "id_proc" : "id_procnet";
    struct Row {
        std::string tag, input;
        Points want;
    };
    const std::vector<Row> rows = {
        {idTag, "packet id", sortedBy(p.id, p.values)},
        {"eventf_proc" + sfx, "forward event time", node ? byForwardTime(p) : sortedBy(p.forwardTime, p.values)},
        {"eventr_proc" + sfx, "receive event time", sortedBy(p.receiveTime, p.values)},
        {node ? "proc_hist" : "procnet_hist", "processing time", histogram(p.values, 10)},
        {node ? "proc_cdf" : "procnet_cdf", "processing time", distribution(p.values)},
    };
    for (const Row& r : rows) cases.push_back(graphCase(r.tag, line(r.tag, opt), stem(r.tag, r.input, codes), r.want));
}

} // namespace

TEST(MeasuresWired, DelayAndJitterInTheNetworkAndBetweenNodes) {
    const Trace tr = wiredTrace(kSample);
    std::vector<Case> cases;
    const Delays net = networkDelays(tr);
    ASSERT_GT(net.values.size(), 100u);
    addDelayCases(cases, net, false, 0, 0);
    // TCP data from 0 to its sink 4, and CBR from 1 to 5
    for (auto [a, s] : {std::pair{0, 4}, std::pair{1, 5}}) {
        const Delays d = pairDelays(tr, a, s);
        ASSERT_GT(d.values.size(), 20u);
        ASSERT_LT(d.values.size(), net.values.size());
        addDelayCases(cases, d, true, a, s);
    }
    // direct connection: every packet over the bottleneck link, its queueing at 2 left out
    const Delays link = linkDelays(tr, 2, 3);
    ASSERT_GT(link.values.size(), 100u);
    cases.push_back(graphCase("direct connection", line("id_delay", "CN: 2,ON: 3,DC"),
                              stem("id_delay", "packet id", nodes(2, 3) + " DC"), sortedBy(link.id, link.values)));
    cases.push_back(graphCase("direct connection", line("jit_cdf", "CN: 2,ON: 3,DC"),
                              stem("jit_cdf", "jitter", nodes(2, 3) + " DC"), distribution(jitterOf(link.values))));
    // a logarithmic x axis (last: it stays for the lines after it): packet id 0 has no
    // point, the others are drawn and saved at ln id
    Points logIds;
    const Points byId = sortedBy(net.id, net.values);
    for (size_t k = 0; k < byId.x.size(); ++k)
        if (byId.x[k] > 0) {
            logIds.x.push_back(std::log(byId.x[k]));
            logIds.y.push_back(byId.y[k]);
        }
    ASSERT_EQ(logIds.x.size() + 1, byId.x.size());
    cases.push_back(graphCase("logarithmic x", line("id_delay_net", "LSX"), stem("id_delay_net", "packet id", " LSX"), logIds));
    runCases(kSample, cases);
}

TEST(MeasuresWired, HopCountsInTheNetworkAndBetweenNodes) {
    const Trace tr = wiredTrace(kSample);
    std::vector<Case> cases;
    const Hops net = networkHops(tr);
    ASSERT_FALSE(net.receptions.empty());
    addHopCases(cases, net, false, 0, 0);
    // end to end over both routers (two hops of each kind), and TCP's acknowledgements back
    for (auto [a, s] : {std::pair{0, 4}, std::pair{4, 0}}) {
        const Hops h = pairHops(tr, a, s);
        ASSERT_FALSE(h.receptions.empty());
        EXPECT_EQ(*std::max_element(h.receptions.begin(), h.receptions.end()), 2);
        addHopCases(cases, h, true, a, s);
    }
    runCases(kSample, cases);
}

TEST(MeasuresWired, ProcessingTimesAtTheRoutersAndInTheNetwork) {
    const Trace tr = wiredTrace(kSample);
    std::vector<Case> cases;
    for (int n : {2, 3}) {
        const Samples p = nodeProcessing(tr, n);
        ASSERT_GT(p.values.size(), 100u);
        addProcessingCases(cases, p, true, "CN: " + std::to_string(n), " CN_" + std::to_string(n));
    }
    // with the start-node filter: only what node 2 forwards to node 3 (all of its forwards
    // but the acknowledgements going back to 0 and 1)
    const Samples towards3 = nodeProcessing(tr, 2, 3);
    ASSERT_LT(towards3.values.size(), nodeProcessing(tr, 2).values.size());
    addProcessingCases(cases, towards3, true, "CN: 2,ON: 3", " CN_2 ON_3 DC");
    // a source node forwards nothing
    addProcessingCases(cases, nodeProcessing(tr, 0), true, "CN: 0", " CN_0");
    const Samples net = networkProcessing(tr);
    ASSERT_GT(net.values.size(), 200u);
    addProcessingCases(cases, net, false, "", "");
    runCases(kSample, cases);
}

TEST(MeasuresWired, NodePairOfOneNodeAndTheStartNodeFilter) {
    std::vector<Case> cases;
    // the same node twice: the empty graph, its description naming both
    for (const char* tag : {"id_delay", "jitter_r", "wez_delay_hist", "jit_cdf", "eventr_hop", "fid_hop",
                            "eventr_rtt", "rtt_hist", "rtt_cdf"}) {
        const std::string t = tag;
        const bool rtt = t.find("rtt") != std::string::npos;
        const std::string input = t == "id_delay" || t == "fid_hop" ? "packet id"
                                  : t == "jitter_r" || t == "eventr_hop" ? "receive event time"
                                  : t == "wez_delay_hist" ? "delay"
                                  : t == "jit_cdf" ? "jitter"
                                  : t == "eventr_rtt" ? "ACK receive time"
                                                      : "RTT";
        const std::string opt = std::string("CN: 3,ON: 3") + (rtt ? ",SPAK: tcp,ACK: ack" : "");
        const std::string codes = nodes(3, 3) + (rtt ? "  SPAK_tcp ACK_ack" : "");
        cases.push_back({std::string("equal nodes ") + tag, line(tag, opt), stem(tag, input, codes), Expect::EmptyGraph, {}});
    }
    // the pair 0 -> 4 with the start-node filter on, then off (the reset after each line
    // keeps the nodes): delays and round-trip times need the filter, hop counts do not
    const Trace tr = wiredTrace(kSample);
    const Delays d = pairDelays(tr, 0, 4);
    cases.push_back(graphCase("filter on", line("eventr_delay", "CN: 0,ON: 4"),
                              stem("eventr_delay", "receive event time", nodes(0, 4)), sortedBy(d.receiveTime, d.values)));
    cases.push_back({"filter off", line("id_delay", "CN: 0"), stem("id_delay", "packet id", nodes(0, 4)),
                     Expect::EmptyGraph, {}});
    cases.push_back({"filter off", line("events_rtt", "CN: 0"),
                     stem("events_rtt", "send event time", nodes(0, 4) + "  SPAK_tcp ACK_ack"), Expect::EmptyGraph, {}});
    const Hops h = pairHops(tr, 0, 4);
    cases.push_back(graphCase("hops without the filter", line("id_hop", "CN: 0"), stem("id_hop", "packet id", nodes(0, 4)),
                              sortedBy(h.id, h.receptions)));
    runCases(kSample, cases);
}
