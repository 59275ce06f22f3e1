// The 42 throughput-banded commands on real ns-2 traces, run through scripts: a wired trace
// with queue drops and drops after the dequeue, a wired trace of several TCP flows with
// retransmissions (round-trip times), and wireless AODV traces with and without MAC-level
// rows. Every graph data and statistics file is checked against the reference model
// (tests/support/reference), with interval lengths whose grid points do not fall on the traces'
// sending raster.
#include "banded_e2e.h"
#include "counts_e2e.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace banded_e2e;
using counts_e2e::expectPoints;
using counts_e2e::labels;
using counts_e2e::runGraphScript;

namespace {

enum class M { DelaySend, DelayRecv, JitSend, JitRecv, ProcFwd, ProcRecv, Rtt };

// What the test knows of each command: its measure, its scope, its aggregate and whether it
// drops the intervals whose statistic is not positive.
struct Member {
    const char* tag;
    M measure;
    bool network;
    Reduce agg;
    bool drop;
};

const std::vector<Member> kMembers = {
    {.tag = "bands_delay", .measure = M::DelaySend, .network = false, .agg = Reduce::Mean, .drop = true},
    {.tag = "bandsmin_delay", .measure = M::DelaySend, .network = false, .agg = Reduce::Min, .drop = true},
    {.tag = "bandsmax_delay", .measure = M::DelaySend, .network = false, .agg = Reduce::Max, .drop = true},
    {.tag = "bands_delay_net", .measure = M::DelaySend, .network = true, .agg = Reduce::Mean, .drop = true},
    {.tag = "bandsmin_delay_net", .measure = M::DelaySend, .network = true, .agg = Reduce::Min, .drop = true},
    {.tag = "bandsmax_delay_net", .measure = M::DelaySend, .network = true, .agg = Reduce::Max, .drop = true},
    {.tag = "bandr_delay", .measure = M::DelayRecv, .network = false, .agg = Reduce::Mean, .drop = true},
    {.tag = "bandrmin_delay", .measure = M::DelayRecv, .network = false, .agg = Reduce::Min, .drop = true},
    {.tag = "bandrmax_delay", .measure = M::DelayRecv, .network = false, .agg = Reduce::Max, .drop = true},
    {.tag = "bandr_delay_net", .measure = M::DelayRecv, .network = true, .agg = Reduce::Mean, .drop = true},
    {.tag = "bandrmin_delay_net", .measure = M::DelayRecv, .network = true, .agg = Reduce::Min, .drop = true},
    {.tag = "bandrmax_delay_net", .measure = M::DelayRecv, .network = true, .agg = Reduce::Max, .drop = true},
    {.tag = "bandr_jit", .measure = M::JitRecv, .network = false, .agg = Reduce::Mean, .drop = false},
    {.tag = "bandrmax_jit", .measure = M::JitRecv, .network = false, .agg = Reduce::Max, .drop = false},
    {.tag = "bandrmin_jit", .measure = M::JitRecv, .network = false, .agg = Reduce::Min, .drop = false},
    {.tag = "bandr_jitn", .measure = M::JitRecv, .network = true, .agg = Reduce::Mean, .drop = false},
    {.tag = "bandrmax_jitn", .measure = M::JitRecv, .network = true, .agg = Reduce::Max, .drop = false},
    {.tag = "bandrmin_jitn", .measure = M::JitRecv, .network = true, .agg = Reduce::Min, .drop = false},
    {.tag = "bands_jit", .measure = M::JitSend, .network = false, .agg = Reduce::Mean, .drop = false},
    {.tag = "bandsmax_jit", .measure = M::JitSend, .network = false, .agg = Reduce::Max, .drop = false},
    {.tag = "bandsmin_jit", .measure = M::JitSend, .network = false, .agg = Reduce::Min, .drop = false},
    {.tag = "bands_jitn", .measure = M::JitSend, .network = true, .agg = Reduce::Mean, .drop = false},
    {.tag = "bandsmax_jitn", .measure = M::JitSend, .network = true, .agg = Reduce::Max, .drop = false},
    {.tag = "bandsmin_jitn", .measure = M::JitSend, .network = true, .agg = Reduce::Min, .drop = true},
    {.tag = "bandf_pt", .measure = M::ProcFwd, .network = false, .agg = Reduce::Mean, .drop = false},
    {.tag = "bandfmax_pt", .measure = M::ProcFwd, .network = false, .agg = Reduce::Max, .drop = false},
    {.tag = "bandfmin_pt", .measure = M::ProcFwd, .network = false, .agg = Reduce::Min, .drop = false},
    {.tag = "bandf_ptn", .measure = M::ProcFwd, .network = true, .agg = Reduce::Mean, .drop = false},
    {.tag = "bandfmax_ptn", .measure = M::ProcFwd, .network = true, .agg = Reduce::Max, .drop = false},
    {.tag = "bandfmin_ptn", .measure = M::ProcFwd, .network = true, .agg = Reduce::Min, .drop = false},
    {.tag = "bandr_pt", .measure = M::ProcRecv, .network = false, .agg = Reduce::Mean, .drop = false},
    {.tag = "bandrmax_pt", .measure = M::ProcRecv, .network = false, .agg = Reduce::Max, .drop = false},
    {.tag = "bandrmin_pt", .measure = M::ProcRecv, .network = false, .agg = Reduce::Min, .drop = false},
    {.tag = "bandr_ptn", .measure = M::ProcRecv, .network = true, .agg = Reduce::Mean, .drop = false},
    {.tag = "bandrmax_ptn", .measure = M::ProcRecv, .network = true, .agg = Reduce::Max, .drop = false},
    {.tag = "bandrmin_ptn", .measure = M::ProcRecv, .network = true, .agg = Reduce::Min, .drop = false},
    {.tag = "bandsavg_rtt", .measure = M::Rtt, .network = false, .agg = Reduce::Mean, .drop = true},
    {.tag = "bandsmax_rtt", .measure = M::Rtt, .network = false, .agg = Reduce::Max, .drop = true},
    {.tag = "bandsmin_rtt", .measure = M::Rtt, .network = false, .agg = Reduce::Min, .drop = true},
    {.tag = "bandsavg_rttn", .measure = M::Rtt, .network = true, .agg = Reduce::Mean, .drop = true},
    {.tag = "bandsmax_rttn", .measure = M::Rtt, .network = true, .agg = Reduce::Max, .drop = true},
    {.tag = "bandsmin_rttn", .measure = M::Rtt, .network = true, .agg = Reduce::Min, .drop = true},
};

bool isDelay(M m) { return m == M::DelaySend || m == M::DelayRecv || m == M::JitSend || m == M::JitRecv; }
bool isProc(M m) { return m == M::ProcFwd || m == M::ProcRecv; }
// Commands about a node pair (the others are about the current node or the network).
bool isPair(const Member& m) { return !m.network && !isProc(m.measure); }

// The throughput rows of a member.
std::vector<Timed> throughputRows(const Trace& tr, const Member& m, const Options& o) {
    const bool net = m.network;
    switch (m.measure) {
    case M::DelaySend:
    case M::JitSend:
        if (!net && o.node == o.start && o.startFilter) return {};
        return rowsOf(tr, [&](const Row& e) { return net ? sourceSend(tr, e, o) : pairSend(tr, e, o); });
    case M::DelayRecv:
    case M::JitRecv:
        return rowsOf(tr, [&](const Row& e) { return delayReception(tr, e, net ? Scope::Network : Scope::Pair, o); });
    case M::ProcFwd:
        if (!net && o.startFilter && o.node == o.start) return {};
        return rowsOf(tr, [&](const Row& e) { return net ? forwardsInNetwork(tr, e) : forwardsAtNode(tr, o, e); });
    case M::ProcRecv:
        return rowsOf(tr, [&](const Row& e) {
            if (e.ev != 'r' || !macLevel(tr, e, 'M')) return false;
            if (net) return e.to != e.dst;
            return e.to == o.node && (!o.startFilter || e.from == o.start);
        });
    case M::Rtt: {
        if (!net && o.node == o.start && o.startFilter) return {};
        Options sending = o;   // the pair's sending throughput counts transmissions lost after the sender too
        sending.keepLost = !net;
        return rowsOf(tr, [&](const Row& e) { return dataRow(tr, e, net ? Scope::Network : Scope::Pair, sending); });
    }
    }
    return {};
}

std::vector<Sample> values(const Trace& tr, const Member& m, const Options& o) {
    const bool pair = !m.network;
    switch (m.measure) {
    case M::DelaySend: return delays(tr, o, pair, Ref::Send);
    case M::DelayRecv: return delays(tr, o, pair, Ref::Receive);
    case M::JitSend: return jitter(delays(tr, o, pair, Ref::Send));
    case M::JitRecv: return jitter(delays(tr, o, pair, Ref::Receive));
    case M::ProcFwd: return m.network ? procInNetwork(tr, o, Ref::Forward) : procAtNode(tr, o, Ref::Forward);
    case M::ProcRecv: return m.network ? procInNetwork(tr, o, Ref::Receive) : procAtNode(tr, o, Ref::Receive);
    case M::Rtt: return rtts(tr, o, pair);
    }
    return {};
}

Points expected(const Trace& tr, const Member& m, const Options& o, double til) {
    return banded(throughputRows(tr, m, o), values(tr, m, o), til, m.agg, m.drop);
}

// One script line of a member: the options it is drawn with, and what they are.
struct Case {
    Options o;
    double til;
    std::string words;   // option words after the label (without TIL:)
    bool logs = false;   // logarithmic x and y axes (the words hold LSX and LSY)
};

std::string tilText(double til) {
    std::ostringstream s;
    s << til;
    return s.str();
}

// The stem of the graph's files: label, axis, interval, then the option codes in the order
// the description writes them.
std::string stem(const std::string& label, const Member& m, const Case& c, bool wired) {
    std::string s = label + " X_throughput TIL_" + tilText(c.til);
    if (!m.network) s += " CN_" + std::to_string(c.o.node);
    if (isPair(m) || (!m.network && c.o.startFilter)) s += " ON_" + std::to_string(c.o.start);
    if (!wired && (isDelay(m.measure) || m.measure == M::Rtt)) {
        auto level = [](char l) { return l == 'A' ? "AGT" : l == 'R' ? "RTR" : "MAC"; };
        s += std::string("  STL_") + level(c.o.stl) + " DTL_" + level(c.o.dtl);
    }
    const bool dcFlag = isPair(m) && isDelay(m.measure);
    const bool dcOnly = !m.network && m.measure == M::ProcRecv;
    if ((c.o.directcon && (dcFlag || dcOnly)) || (dcOnly && c.o.startFilter)) s += " DC";
    if (c.logs) s += " LSX LSY";
    if (m.measure == M::Rtt) s += "  SPAK_" + c.o.data + " ACK_" + c.o.ack;
    return s;
}

// The points as drawn on logarithmic axes: those with both values above 0, as natural
// logarithms.
Points logarithms(const Points& p) {
    Points out;
    for (size_t k = 0; k < p.x.size(); ++k)
        if (p.x[k] > 0 && p.y[k] > 0) {
            out.x.push_back(std::log(p.x[k]));
            out.y.push_back(std::log(p.y[k]));
        }
    return out;
}

std::string base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Runs every (member, case) pair of the list through one script and checks each graph.
// Returns the number of graphs with points.
size_t runAndCheck(const std::string& path, const Trace& tr, const std::vector<std::pair<Member, Case>>& lines) {
    const auto label = labels();
    std::vector<std::string> script;
    auto level = [](char l) { return std::string(l == 'A' ? "AGT" : l == 'R' ? "RTR" : "MAC"); };
    for (const auto& [m, c] : lines) {
        std::string words = c.words + (c.words.empty() ? "" : ",") + "TIL: " + tilText(c.til);
        // the levels stay from line to line: every line sets its own
        if (!tr.wired) words += ",STL: " + level(c.o.stl) + ",DTL: " + level(c.o.dtl);
        script.push_back(label.at(m.tag) + "," + words);
    }
    const std::string plik = base(path);
    const auto r = runGraphScript(path, script);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    size_t drawn = 0;
    for (const auto& [m, c] : lines) {
        SCOPED_TRACE(std::string(m.tag) + " " + c.words + " TIL " + tilText(c.til));
        const std::string s = stem(label.at(m.tag), m, c, tr.wired);
        if (!r.hasFile(plik + "-" + s + ".zkn")) {
            std::string names;
            for (const std::string& f : r.files()) names += "\n" + f;
            ADD_FAILURE() << "no file for " << s << "; files:" << names;
            continue;
        }
        Points want = expected(tr, m, c.o, c.til);
        if (c.logs) want = logarithms(want);
        drawn += want.x.empty() ? 0 : 1;
        expectPoints(r, plik, s, want);
    }
    std::printf("%zu of %zu graphs with points\n", drawn, lines.size());
    return drawn;
}

Case pairCase(int node, int start, double til, bool direct = false) {
    Case c;
    c.o.node = node;
    c.o.start = start;
    c.o.startFilter = true;
    c.o.directcon = direct;
    c.til = til;
    c.words = "CN: " + std::to_string(node) + ",ON: " + std::to_string(start) + (direct ? ",DC" : "");
    return c;
}

Case nodeCase(int node, double til) {
    Case c;
    c.o.node = node;
    c.til = til;
    c.words = "CN: " + std::to_string(node);
    return c;
}

} // namespace

// Delay and jitter against sending and receiving throughput on the wired trace: node 1's CBR
// flow to node 3 crosses a lossy link (drops after the dequeue) and the bottleneck queue;
// node 0's TCP flow shares the bottleneck. Pairs end to end and over the direct link, the
// network, and the intervals 0.037 s, 0.0213 s and 0.1 s (the CBR flow sends every 0.01 s
// from 0.1 s).
TEST(Banded, DelayAndJitterOnAWiredTraceWithDrops) {
    const std::string path = zktest::fixture("wired_drops.tr");
    const Trace tr = wiredTrace(path);
    std::vector<std::pair<Member, Case>> lines;
    for (const Member& m : kMembers) {
        if (!isDelay(m.measure)) continue;
        if (m.network) {
            for (double til : {0.037, 0.0213, 0.1}) lines.push_back({m, Case{.o = {}, .til = til, .words = ""}});
            continue;
        }
        lines.push_back({m, pairCase(1, 3, 0.037)});
        lines.push_back({m, pairCase(0, 3, 0.0213)});
        lines.push_back({m, pairCase(2, 3, 0.1, true)});
    }
    runAndCheck(path, tr, lines);
}

// Processing times against forwarding and receiving throughput: at the router (node 2),
// with the start-node filter towards node 3 and from node 0, at a source that only sends its
// own packets (throughput without processing times), and in the network.
TEST(Banded, ProcessingTimesOnAWiredTraceWithDrops) {
    const std::string path = zktest::fixture("wired_drops.tr");
    const Trace tr = wiredTrace(path);
    std::vector<std::pair<Member, Case>> lines;
    for (const Member& m : kMembers) {
        if (!isProc(m.measure)) continue;
        if (m.network) {
            for (double til : {0.037, 0.0213}) lines.push_back({m, Case{.o = {}, .til = til, .words = ""}});
            continue;
        }
        lines.push_back({m, nodeCase(2, 0.037)});
        lines.push_back({m, nodeCase(2, 0.0213)});
        lines.push_back({m, nodeCase(0, 0.037)});
        lines.push_back({m, pairCase(2, 3, 0.037)});
        lines.push_back({m, pairCase(2, 0, 0.0213)});
    }
    runAndCheck(path, tr, lines);
}

// Round-trip times on three TCP flows with different segment sizes (one in the opposite
// direction) and retransmissions: each pair's data against its own acknowledgements, and the
// network, where every flow keeps its own sequence numbers.
TEST(Banded, RoundTripTimesOfSeveralTcpFlows) {
    const std::string path = zktest::fixture("tcp/tcp_flows.tr");
    const Trace tr = wiredTrace(path);
    std::vector<std::pair<Member, Case>> lines;
    auto withTypes = [](Case c) {
        c.words += ",SPAK: tcp,ACK: ack";
        return c;
    };
    for (const Member& m : kMembers) {
        if (m.measure != M::Rtt) continue;
        if (m.network) {
            for (double til : {0.037, 0.0213, 0.15})
                lines.push_back({m, withTypes(Case{.o = {}, .til = til, .words = "CN: 0"})});
            continue;
        }
        lines.push_back({m, withTypes(pairCase(0, 4, 0.037))});
        lines.push_back({m, withTypes(pairCase(1, 4, 0.0213))});
        lines.push_back({m, withTypes(pairCase(5, 0, 0.15))});
    }
    runAndCheck(path, tr, lines);
}

// Round-trip times of two TCP flows whose segments are lost after their dequeue at the
// sender: a lost transmission gets no round-trip time, its retransmission does, while both
// count in the sending throughput.
TEST(Banded, RoundTripTimesWithTransmissionsLostAfterTheSender) {
    const std::string path = zktest::fixture("tcp/tcp_lossy.tr");
    const Trace tr = wiredTrace(path);
    std::vector<std::pair<Member, Case>> lines;
    for (const Member& m : kMembers) {
        if (m.measure != M::Rtt) continue;
        if (m.network) {
            lines.push_back({m, Case{.o = {}, .til = 0.037, .words = "SPAK: tcp,ACK: ack"}});
            continue;
        }
        for (Case c : {pairCase(0, 2, 0.037), pairCase(0, 3, 0.0213)}) {
            c.words += ",SPAK: tcp,ACK: ack";
            lines.push_back({m, c});
        }
    }
    runAndCheck(path, tr, lines);

    // the fixture tells the rules apart: matching the lost transmissions too changes the pair
    const Options pair = pairCase(0, 2, 0.037).o;
    std::vector<double> kept, lost;
    for (const Sample& s : rtts(tr, pair, true, false)) kept.push_back(s.v);
    for (const Sample& s : rtts(tr, pair, true, true)) lost.push_back(s.v);
    EXPECT_NE(kept, lost);
}

// The paths that draw the empty graph, and the zero policies told apart by the data.
TEST(Banded, EmptyGraphsAndZeroPolicies) {
    const std::string path = zktest::fixture("wired_drops.tr");
    const Trace tr = wiredTrace(path);
    std::vector<std::pair<Member, Case>> lines;
    for (const Member& m : kMembers) {
        if (m.measure == M::Rtt || !isPair(m)) continue;
        // the same node twice: the same-node graph, nothing selected
        lines.push_back({m, pairCase(3, 3, 0.037)});
        // the start-node filter off: throughput rows but no node-pair measure
        Case off = nodeCase(1, 0.037);
        off.o.start = 3;   // the start node stays from the lines before
        lines.push_back({m, off});
    }
    runAndCheck(path, tr, lines);
    for (const auto& [m, c] : lines) EXPECT_TRUE(expected(tr, m, c.o, c.til).x.empty()) << m.tag;

    // The CBR flow's delays over the bottleneck: the keeping members count intervals without
    // a jitter value as 0, the dropping ones leave them out, so the two policies differ here.
    const Member keep{.tag = "", .measure = M::JitSend, .network = true, .agg = Reduce::Min, .drop = false};
    const Member drop{.tag = "", .measure = M::JitSend, .network = true, .agg = Reduce::Min, .drop = true};
    const Options net;
    EXPECT_NE(expected(tr, keep, net, 0.0213).y, expected(tr, drop, net, 0.0213).y);
}

// Logarithmic axes: the data file holds the logarithms that were drawn, without the points
// at throughput 0 or with a statistic of 0 (the logarithmic axes stay on from line to line,
// so this script sets them on every line).
TEST(Banded, LogarithmicAxesWriteTheDrawnLogarithms) {
    const std::string path = zktest::fixture("wired_drops.tr");
    const Trace tr = wiredTrace(path);
    std::vector<std::pair<Member, Case>> lines;
    for (const Member& m : kMembers) {
        if (m.measure == M::Rtt || isPair(m)) continue;
        Case c = m.network ? Case{.o = {}, .til = 0.0213, .words = "LSX,LSY"} : nodeCase(2, 0.0213);
        if (!m.network) c.words += ",LSX,LSY";
        c.logs = true;
        lines.push_back({m, c});
    }
    EXPECT_GT(runAndCheck(path, tr, lines), lines.size() / 2);
    // some of these graphs have points left out on the logarithmic axes
    size_t cut = 0;
    for (const auto& [m, c] : lines) {
        const Points all = expected(tr, m, c.o, c.til);
        cut += logarithms(all).x.size() < all.x.size();
    }
    EXPECT_GT(cut, 0u);
}

// Wireless AODV traces: without MAC-level rows (receptions of every level count) and with
// them (receptions at MAC level, forwards at router level); delays at agent level.
TEST(Banded, WirelessTracesWithAndWithoutMacRows) {
    struct Fixture {
        const char* file;
        bool newFormat;
        int source, sink, relay;
    };
    for (const Fixture f : {Fixture{"wireless/aodv_old.tr", false, 0, 4, 2}, Fixture{"wireless/aodv_new_mac.tr", true, 0, 11, 5}}) {
        SCOPED_TRACE(f.file);
        const std::string path = zktest::fixture(f.file);
        const Trace tr = wirelessTrace(path, f.newFormat);
        std::vector<std::pair<Member, Case>> lines;
        for (const Member& m : kMembers) {
            if (m.measure == M::Rtt) continue;
            if (m.network) {
                for (double til : {0.3, 0.137}) lines.push_back({m, Case{.o = {}, .til = til, .words = ""}});
                // sends and receptions at router level: AODV and CBR packets share ids
                Case router{.o = {}, .til = 0.2, .words = ""};
                router.o.stl = router.o.dtl = 'R';
                lines.push_back({m, router});
                continue;
            }
            if (isPair(m)) {
                lines.push_back({m, pairCase(f.source, f.sink, 0.137)});
                lines.push_back({m, pairCase(f.source, f.source + 1, 0.3, true)});
                continue;
            }
            lines.push_back({m, nodeCase(f.relay, 0.137)});
            lines.push_back({m, pairCase(f.relay, f.relay + 1, 0.3)});
        }
        runAndCheck(path, tr, lines);
    }
}
