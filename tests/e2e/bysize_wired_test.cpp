// The graphs by packet size on real wired ns-2 traces, run through scripts: the multi-flow
// TCP trace (three TCP flows of 1000, 500 and 750-byte segments, one of them in the opposite
// direction, and a CBR flow of 200 and then 400-byte packets, with drops at the bottleneck)
// and the trace whose lossy access link drops packets after their dequeue. Each graph data
// file is checked against a reference computed here from the trace's lines.
#include "bysize_e2e.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace bysize_e2e;
using counts_e2e::labels;

namespace {

// The selected lines of a command at node n (n < 0: the network) of a wired trace, no
// filter: the generated packets of the network are those leaving their source.
std::vector<Sized> sizeRows(const std::vector<Line>& lines, Kind k, int n) {
    return timedRows(lines, k == Kind::Generated && n < 0 ? Kind::Sent : k, n);
}

// Every reception of the network, at every hop (the direct connections of the network).
std::vector<Sized> everyReception(const std::vector<Line>& lines) {
    std::vector<Sized> out;
    for (const Line& l : lines)
        if (l.ev == 'r') out.push_back({l.t, l.size, l.id});
    return out;
}

std::vector<Sized> only(const std::vector<Sized>& rows, const std::function<bool(const Sized&)>& keep) {
    std::vector<Sized> out;
    for (const Sized& s : rows)
        if (keep(s)) out.push_back(s);
    return out;
}

std::vector<Sized> between(const std::vector<Sized>& rows, double from, double to) {
    return only(rows, [&](const Sized& s) { return s.t >= from && s.t <= to; });
}

Unit unitOf(const ThroughputTag& c, bool countOnce) {
    if (!c.packets) return Unit::Bits;
    return countOnce && countsOnce(c.kind) ? Unit::DistinctIds : Unit::Packets;
}

zktest::RunResult runScript(const std::string& trace, const std::vector<std::string>& lines) {
    auto r = counts_e2e::runGraphScript(trace, lines);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r;
}

const std::string kTcp = "tcp_flows.tr";

std::string tcpTrace() { return zktest::fixture("tcp/tcp_flows.tr"); }

} // namespace

// Every throughput-by-size command at a few nodes and over the network, bits and packets,
// mean, minimum of the non-zero intervals and maximum: on the multi-flow TCP trace at the
// bottleneck router (forwards and drops), a TCP and CBR source and the sink; on the trace
// with drops after the dequeue at the source of the lossy access link (node 1), whose
// marked dequeue rows count neither as sent nor as forwarded.
TEST(BySizeWired, EveryThroughputCommand) {
    struct Case {
        std::string trace, plik;
        std::string til;
        double bandi;
        std::vector<int> nodes;
    };
    const std::vector<Case> cases = {
        {.trace = tcpTrace(), .plik = kTcp, .til = "0.1", .bandi = 0.1, .nodes = {1, 2, 4}},
        {.trace = zktest::fixture("wired_drops.tr"), .plik = "wired_drops.tr", .til = "0.5", .bandi = 0.5,
         .nodes = {0, 1, 2}},
    };
    const auto label = labels();
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.plik);
        const auto lines = reference::readWired(tc.trace);
        const auto sizes = sizesOf(lines);
        std::vector<std::string> script;
        for (const ThroughputTag& c : throughputTags()) {
            if (!c.node) {
                script.push_back(label.at(c.tag) + ",TIL: " + tc.til);
                continue;
            }
            for (int n : tc.nodes) script.push_back(label.at(c.tag) + ",CN: " + std::to_string(n) + ",TIL: " + tc.til);
        }
        const auto r = runScript(tc.trace, script);
        for (const ThroughputTag& c : throughputTags()) {
            const std::string stem = label.at(c.tag) + " X_packet size TIL_" + tc.til;
            const Unit u = unitOf(c, false);
            if (!c.node) {
                expectBySize(r, tc.plik, stem, sizes, throughputBySize(sizeRows(lines, c.kind, -1), tc.bandi, u, c.red));
                continue;
            }
            for (int n : tc.nodes)
                expectBySize(r, tc.plik, stem + " CN_" + std::to_string(n), sizes,
                             throughputBySize(sizeRows(lines, c.kind, n), tc.bandi, u, c.red));
        }
    }
}

// The count-once option: the packet commands of received, dropped and forwarded packets
// count each packet id once per interval and size (a packet forwarded by three nodes, or
// received at three nodes with direct connections, within one interval counts 1) and say so
// in their description; the commands of generated and sent packets and the bit commands
// count every row and their descriptions do not change.
TEST(BySizeWired, CountOnce) {
    const auto lines = reference::readWired(tcpTrace());
    const auto sizes = sizesOf(lines);
    const auto label = labels();
    struct Line {
        std::string tag, options, codes;
        Kind kind;
        int node;
        Unit unit;
        Reduce red;
        bool direct = false;
    };
    const std::vector<Line> cases = {
        {"size_bandfnpak", "IDx1", " IDx1", Kind::Forwarded, -1, Unit::DistinctIds, Reduce::Mean},
        {"smax_bandfnpak", "IDx1", " IDx1", Kind::Forwarded, -1, Unit::DistinctIds, Reduce::Max},
        {"smax_bandfnpak", "", "", Kind::Forwarded, -1, Unit::Packets, Reduce::Max},
        {"smax_bandfpak", "CN: 2,IDx1", " CN_2 IDx1", Kind::Forwarded, 2, Unit::DistinctIds, Reduce::Max},
        {"size_bandrnpak", "DC,IDx1", " DC IDx1", Kind::Received, -1, Unit::DistinctIds, Reduce::Mean, true},
        {"smax_bandrnpak", "DC,IDx1", " DC IDx1", Kind::Received, -1, Unit::DistinctIds, Reduce::Max, true},
        {"smax_bandrnpak", "DC", " DC", Kind::Received, -1, Unit::Packets, Reduce::Max, true},
        {"smax_bandrnbit", "DC,IDx1", " DC", Kind::Received, -1, Unit::Bits, Reduce::Max, true},
        {"smin_bandrpak", "CN: 4,IDx1", " CN_4 IDx1", Kind::Received, 4, Unit::DistinctIds, Reduce::Min},
        {"smax_banddnpak", "IDx1", " IDx1", Kind::Dropped, -1, Unit::DistinctIds, Reduce::Max},
        {"size_banddpak", "CN: 2,IDx1", " CN_2 IDx1", Kind::Dropped, 2, Unit::DistinctIds, Reduce::Mean},
        {"smax_bandgnpak", "IDx1", "", Kind::Generated, -1, Unit::Packets, Reduce::Max},
        {"smax_bandspak", "CN: 1,IDx1", " CN_1", Kind::Sent, 1, Unit::Packets, Reduce::Max},
        {"smax_bandfnbit", "IDx1", "", Kind::Forwarded, -1, Unit::Bits, Reduce::Max},
    };
    std::vector<std::string> script;
    for (const Line& c : cases) script.push_back(label.at(c.tag) + "," + c.options + ",TIL: 0.1");
    const auto r = runScript(tcpTrace(), script);
    for (const Line& c : cases)
        expectBySize(r, kTcp, label.at(c.tag) + " X_packet size TIL_0.1" + c.codes, sizes,
                     throughputBySize(c.direct ? everyReception(lines) : sizeRows(lines, c.kind, c.node), 0.1, c.unit, c.red));
    // the counts differ: forwarded and received packets of the network pass several nodes
    // within one interval
    EXPECT_NE(throughputBySize(sizeRows(lines, Kind::Forwarded, -1), 0.1, Unit::DistinctIds, Reduce::Max),
              throughputBySize(sizeRows(lines, Kind::Forwarded, -1), 0.1, Unit::Packets, Reduce::Max));
    EXPECT_NE(throughputBySize(everyReception(lines), 0.1, Unit::DistinctIds, Reduce::Max),
              throughputBySize(everyReception(lines), 0.1, Unit::Packets, Reduce::Max));
}

// The grid's edge cases and the options that shape the rows or the drawing: an interval
// longer than the span (two intervals: the rows at the first time, then all others), all
// rows at one time (one interval), the packet-size filter (the sizes left out stay on the x
// axis at 0), the start-node filter (the node commands keep the packets to the start node,
// none when it is the current node; the network commands do not change; receptions and
// drops of the pair's packets, or from the neighbour with direct connections), and a
// logarithmic y axis (the sizes of value 0 left out, the others as logarithms).
TEST(BySizeWired, GridEdgesAndOptions) {
    const auto lines = reference::readWired(tcpTrace());
    const auto sizes = sizesOf(lines);
    const auto label = labels();
    std::map<double, int> dstOf, srcOf, prevOf;
    for (const Line& l : lines) {
        dstOf[l.id] = l.dst;
        srcOf[l.id] = l.src;
        if (l.ev == 'd') prevOf[l.id] = static_cast<int>(l.c8);   // the hop the dropped packet came from
    }
    struct Case {
        std::string tag, options, codes;
        std::vector<Sized> rows;
        double bandi;
        Unit unit;
        Reduce red;
        bool logY = false;
    };
    const auto sentNet = sizeRows(lines, Kind::Sent, -1);
    const std::vector<Case> cases = {
        // longer than the span: each size's mean is half its total
        {"size_bandsnbit", "TIL: 100", " TIL_100", sentNet, 100, Unit::Bits, Reduce::Mean},
        {"smin_bandsnpak", "TIL: 100", " TIL_100", sentNet, 100, Unit::Packets, Reduce::Min},
        {"smax_bandsnpak", "TIL: 100", " TIL_100", sentNet, 100, Unit::Packets, Reduce::Max},
        // the rows of one time: the enqueue and dequeue of node 5's first segment at 0.02 s
        {"size_bandgbit", "CN: 5,ST: 0.02,ET: 0.02", " TIL_0.1 CN_5 ST_0.02 ET_0.02",
         between(sizeRows(lines, Kind::Generated, 5), 0.02, 0.02), 0.1, Unit::Bits, Reduce::Mean},
        {"smin_bandgpak", "CN: 5,ST: 0.02,ET: 0.02", " TIL_0.1 CN_5 ST_0.02 ET_0.02",
         between(sizeRows(lines, Kind::Generated, 5), 0.02, 0.02), 0.1, Unit::Packets, Reduce::Min},
        // a time interval in the middle
        {"size_bandrbit", "CN: 4,ST: 0.5,ET: 1", " TIL_0.1 CN_4 ST_0.5 ET_1",
         between(sizeRows(lines, Kind::Received, 4), 0.5, 1), 0.1, Unit::Bits, Reduce::Mean},
        // the packet-size filter
        {"size_bandfbit", "CN: 2,PS: 200 1040", " TIL_0.1 CN_2  PS_200 1040",
         only(sizeRows(lines, Kind::Forwarded, 2), [](const Sized& s) { return s.size == 200 || s.size == 1040; }),
         0.1, Unit::Bits, Reduce::Mean},
        // the start-node filter
        {"smax_bandsbit", "CN: 1,ON: 5", " TIL_0.1 CN_1 ON_5",
         only(sizeRows(lines, Kind::Sent, 1), [&](const Sized& s) { return dstOf[s.id] == 5; }), 0.1, Unit::Bits,
         Reduce::Max},
        {"smax_bandsbit", "CN: 1,ON: 1", " TIL_0.1 CN_1 ON_1", {}, 0.1, Unit::Bits, Reduce::Max},
        {"size_bandfpak", "CN: 2,ON: 2", " TIL_0.1 CN_2 ON_2", {}, 0.1, Unit::Packets, Reduce::Mean},
        {"smax_bandsnbit", "CN: 1,ON: 1", " TIL_0.1", sentNet, 0.1, Unit::Bits, Reduce::Max},
        // the start-node rules of receptions and drops: the pair's packets, or with direct
        // connections those from the neighbour
        {"size_bandrbit", "CN: 4,ON: 0", " TIL_0.1 CN_4 ON_0",
         only(sizeRows(lines, Kind::Received, 4), [&](const Sized& s) { return srcOf[s.id] == 0; }), 0.1, Unit::Bits,
         Reduce::Mean},
        {"size_bandrbit", "CN: 4,ON: 3,DC", " TIL_0.1 CN_4 ON_3 DC", sizeRows(lines, Kind::Received, 4), 0.1,
         Unit::Bits, Reduce::Mean},
        {"smax_banddpak", "CN: 2,ON: 0", " TIL_0.1 CN_2 ON_0",
         only(sizeRows(lines, Kind::Dropped, 2), [&](const Sized& s) { return srcOf[s.id] == 0; }), 0.1,
         Unit::Packets, Reduce::Max},
        {"smax_banddpak", "CN: 2,ON: 1,DC", " TIL_0.1 CN_2 ON_1 DC",
         only(sizeRows(lines, Kind::Dropped, 2), [&](const Sized& s) { return prevOf[s.id] == 1; }), 0.1,
         Unit::Packets, Reduce::Max},
        // the logarithmic y axis (it stays on for the lines after it)
        {"smin_bandrnbit", "LSY", " TIL_0.1 LSY", sizeRows(lines, Kind::Received, -1), 0.1, Unit::Bits, Reduce::Min, true},
        {"size_bandrpak", "CN: 4,LSY", " TIL_0.1 CN_4 LSY", sizeRows(lines, Kind::Received, 4), 0.1, Unit::Packets,
         Reduce::Mean, true},
    };
    std::vector<std::string> script;
    for (const Case& c : cases)
        script.push_back(label.at(c.tag) + "," + c.options + (c.options.find("TIL") == std::string::npos ? ",TIL: 0.1" : ""));
    const auto r = runScript(tcpTrace(), script);
    for (const Case& c : cases) {
        const BySize want = throughputBySize(c.rows, c.bandi, c.unit, c.red);
        expectBySize(r, kTcp, label.at(c.tag) + " X_packet size" + c.codes, sizes, want, c.logY);
    }
    // the cases show what they claim
    const BySize half = throughputBySize(sentNet, 100, Unit::Bits, Reduce::Mean);
    double total = 0;
    for (const Sized& s : sentNet) total += 8 * s.size;
    double sum = 0;
    for (auto& [size, v] : half) sum += v;
    EXPECT_DOUBLE_EQ(sum, total / 2);
    EXPECT_EQ(between(sizeRows(lines, Kind::Generated, 5), 0.02, 0.02).size(), 1u);
}

// The measures by packet size: end-to-end delays of the network and of node pairs, the
// processing times at a node and in the network, the round-trip times of the TCP flows (each
// flow with its own segment size; the acknowledgements' size 40 has no value), and the
// empty graphs of a node pair without the start-node filter or with equal nodes.
TEST(BySizeWired, Measures) {
    namespace mr = reference;
    const auto lines = reference::readWired(tcpTrace());
    const mr::Trace tr = mr::wiredTrace(tcpTrace());
    const auto sizes = sizesOf(lines);
    const auto label = labels();
    const std::string rttCodes = "  SPAK_tcp ACK_ack";
    // the values of a command with the size of each
    struct Values {
        std::vector<double> v, size;
    };
    auto delays = [](const mr::Delays& d) { return Values{d.values, d.size}; };
    auto times = [](const mr::Samples& p) { return Values{p.values, p.size}; };
    auto rtts = [](const mr::Rtts& r) { return Values{r.values, r.size}; };
    struct Case {
        std::string tags, options, axis;   // tags: the name without its reduction suffix
        Values values;
    };
    auto pair = [](int a, int s) { return "CN: " + std::to_string(a) + ",ON: " + std::to_string(s); };
    auto codes = [](int a, int s) { return " CN_" + std::to_string(a) + " ON_" + std::to_string(s); };
    std::vector<Case> cases = {{"size_deln", "", " X_packet size", delays(mr::networkDelays(tr))}};
    for (auto [a, s] : {std::pair{0, 4}, std::pair{5, 0}, std::pair{1, 5}})
        cases.push_back({"size_del", pair(a, s), " X_packet size" + codes(a, s), delays(mr::pairDelays(tr, a, s))});
    // no start-node filter (the start node 5 stays from the line before), equal nodes
    cases.push_back({"size_del", "CN: 2", " X_packet size CN_2 ON_5", {}});
    cases.push_back({"size_del", pair(3, 3), " X_packet size [bytes]" + codes(3, 3), {}});
    for (int n : {2, 3})
        cases.push_back({"size_proc", "CN: " + std::to_string(n), " X_packet size CN_" + std::to_string(n),
                         times(mr::nodeProcessing(tr, n))});
    cases.push_back({"size_procn", "", " X_packet size", times(mr::networkProcessing(tr))});
    cases.push_back({"size_rttn", "SPAK: tcp,ACK: ack", " X_sent packet size" + rttCodes, rtts(mr::networkRtts(tr))});
    for (auto [a, s] : {std::pair{0, 4}, std::pair{5, 0}, std::pair{1, 4}})
        cases.push_back({"size_rtt", pair(a, s) + ",SPAK: tcp,ACK: ack", " X_sent packet size" + codes(a, s) + rttCodes,
                         rtts(mr::pairRtts(tr, a, s))});
    cases.push_back({"size_rtt", pair(4, 4) + ",SPAK: tcp,ACK: ack", " X_sent packet size [bytes]" + codes(4, 4) + rttCodes,
                     {}});
    const std::pair<const char*, Reduce> reds[] = {{"_avg", Reduce::Mean}, {"_min", Reduce::Min}, {"_max", Reduce::Max}};
    std::vector<std::string> script;
    for (const Case& c : cases)
        for (auto& [suffix, red] : reds) script.push_back(label.at(c.tags + suffix) + "," + c.options);
    const auto r = runScript(tcpTrace(), script);
    for (const Case& c : cases)
        for (auto& [suffix, red] : reds)
            expectBySize(r, kTcp, label.at(c.tags + suffix) + c.axis, sizes, statBySize(c.values.v, c.values.size, red));
    // every TCP flow has round-trip times of its own segment size; the CBR pair's delays
    // only the CBR sizes
    const Values net = rtts(mr::networkRtts(tr));
    const BySize mean = statBySize(net.v, net.size, Reduce::Mean);
    for (double s : {540.0, 790.0, 1040.0}) EXPECT_GT(mean.count(s) ? mean.at(s) : 0, 0) << s;
    const Values cbr = delays(mr::pairDelays(tr, 1, 5));
    for (double s : cbr.size) EXPECT_TRUE(s == 200 || s == 400) << s;
}
