// The graphs by packet size on real wired ns-2 traces, run through scripts: the multi-flow
// TCP trace (three TCP flows of 1000, 500 and 750-byte segments, one of them in the opposite
// direction, and a CBR flow of 200 and then 400-byte packets, with drops at the bottleneck)
// and the trace whose lossy access link drops packets after their dequeue. Each graph data
// file is checked against a reference computed here from the trace's lines.
#include "bysize_reference.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace bysize_ref;
using counts_e2e::labels;
using counts_e2e::scriptOf;

namespace {

// A throughput-by-size command: its reduction, event and scope, and bits or packets.
struct ThroughputTag {
    std::string tag;
    Red red;
    Kind kind;
    bool node;
    bool packets;
};

std::vector<ThroughputTag> throughputTags() {
    std::vector<ThroughputTag> out;
    const std::pair<const char*, Red> reds[] = {{"size_band", Red::Mean}, {"smin_band", Red::Min}, {"smax_band", Red::Max}};
    const std::pair<const char*, Kind> kinds[] = {{"g", Kind::Generated}, {"s", Kind::Sent}, {"r", Kind::Received},
                                                  {"d", Kind::Dropped}, {"f", Kind::Forwarded}};
    for (auto& [prefix, red] : reds)
        for (auto& [letter, kind] : kinds)
            for (bool node : {true, false})
                for (bool packets : {false, true})
                    out.push_back({std::string(prefix) + letter + (node ? "" : "n") + (packets ? "pak" : "bit"), red,
                                   kind, node, packets});
    return out;
}

bool countsOnce(Kind k) { return k == Kind::Received || k == Kind::Dropped || k == Kind::Forwarded; }

// The selected lines of a command at node n (n < 0: the network) of a wired trace, no
// filter; direct marks the main window's direct connection.
std::vector<Sized> wiredRows(const std::vector<Line>& lines, Kind k, int n, bool direct = false,
                             double from = -1e300, double to = 1e300) {
    // the generated packets of the network are those leaving their source
    if (k == Kind::Generated && n < 0) k = Kind::Sent;
    std::vector<Sized> out;
    for (const Line& l : lines) {
        if (l.t < from || l.t > to) continue;
        const bool keep = direct && k == Kind::Received && n < 0 ? l.ev == 'r' : counts_ref::selects(l, k, n);
        if (keep) out.push_back({l.t, l.size, l.id});
    }
    return out;
}

Unit unitOf(const ThroughputTag& c, bool countOnce) {
    if (!c.packets) return Unit::Bits;
    return countOnce && countsOnce(c.kind) ? Unit::DistinctIds : Unit::Packets;
}

zktest::RunResult runScript(const std::string& trace, const std::vector<std::string>& lines, const std::string& plik) {
    zktest::RunOptions o;
    o.copies = {trace};
    o.inputs = {{"bysize.txt", scriptOf(lines, false)}};
    o.timeout = std::chrono::seconds(120);
    auto r = zktest::runZelkorn({plik, "-script", "bysize.txt"}, o);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r;
}

const std::string kTcp = "tcp_flows.tr";

std::string tcpTrace() { return zktest::fixture("tcp/tcp_flows.tr"); }

} // namespace

// Every throughput-by-size command at the bottleneck router (forwards and drops), at a TCP
// and CBR source and at the sink, and over the network: 0.1 s intervals, bits and packets,
// mean, minimum of the non-zero intervals and maximum.
TEST(BySizeWired, EveryThroughputCommand) {
    const auto lines = counts_ref::readWired(tcpTrace());
    const auto sizes = sizesOf(lines);
    ASSERT_EQ(sizes, (std::vector<double>{40, 200, 400, 540, 790, 1040}));
    const auto label = labels();
    const std::vector<int> nodes = {1, 2, 4};
    std::vector<std::string> script;
    for (const ThroughputTag& c : throughputTags()) {
        if (!c.node) {
            script.push_back(label.at(c.tag) + ",TIL: 0.1");
            continue;
        }
        for (int n : nodes) script.push_back(label.at(c.tag) + ",CN: " + std::to_string(n) + ",TIL: 0.1");
    }
    const auto r = runScript(tcpTrace(), script, kTcp);
    for (const ThroughputTag& c : throughputTags()) {
        const std::string stem = label.at(c.tag) + " X_packet size TIL_0.1";
        if (!c.node) {
            expectBySize(r, kTcp, stem, sizes, throughputBySize(wiredRows(lines, c.kind, -1), 0.1, unitOf(c, false), c.red));
            continue;
        }
        for (int n : nodes)
            expectBySize(r, kTcp, stem + " CN_" + std::to_string(n), sizes,
                         throughputBySize(wiredRows(lines, c.kind, n), 0.1, unitOf(c, false), c.red));
    }
}
