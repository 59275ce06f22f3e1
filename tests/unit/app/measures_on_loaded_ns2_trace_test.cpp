// The measures on a trace made by the ns-2 simulator (tests/fixtures/wired_drops.tcl: a TCP
// flow 0 -> 3 and a CBR flow 1 -> 3 over node 2, with queue drops and drops after dequeue),
// read and derived by the loader, against the literal oracle for every chunk size.
#include "load/convert.h"
#include "load/derive.h"
#include "load/ownformat.h"
#include "load/trace.h"
#include "load/wired.h"
#include "tests/support/oracle.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zk;

namespace {

SharedState ns2Trace() {
    LoadedTrace t;
    t.cols = readWiredFile(std::string(ZK_FIXTURES) + "/wired_drops.tr");
    t.FID = deriveWired(t.cols);
    t.TRACEFORMAT = 1;
    licz_stale(t);
    SharedState s;
    setInitialState(s);
    commitTrace(s, std::move(t));
    s.NET = 1;
    s.AKTWEZ = 2;
    s.STARTWEZ = 3;
    return s;
}

size_t typeIndex(const SharedState& s, const std::string& name) {
    for (size_t k = 0; k < s.PAKIETY.size(); ++k)
        if (trimRight(s.PAKIETY[k]) == name) return k + 1;
    return 0;
}

} // namespace

TEST(Ns2Trace, MeasuresMatchTheOracleForEveryChunkSize) {
    const SharedState base = ns2Trace();
    ASSERT_GT(base.cols.rows(), 500u);
    SelectOptions o;
    o.sentpkt = static_cast<double>(typeIndex(base, "tcp"));
    o.ackpkt = static_cast<double>(typeIndex(base, "ack"));
    ASSERT_GT(o.sentpkt, 0);
    ASSERT_GT(o.ackpkt, 0);
    for (double split : {100.0, 137.5, 2500.0, 100000.0})
        for (int par = 0; par <= 2; ++par) {
            SCOPED_TRACE("PODZIAL " + std::to_string(split) + " par " + std::to_string(par));
            SharedState a = base, b = base;
            a.PODZIAL = b.PODZIAL = split;
            const DelayResult d = netdel(a, o, par), e = oracle::netdel(b, o, par);
            EXPECT_FALSE(d.opoz.empty());
            EXPECT_EQ(d.opoz, e.opoz);
            EXPECT_EQ(d.id, e.id);
            EXPECT_EQ(d.rtime, e.rtime);
            const HopResult h = nethop(a, o, par), i = oracle::nethop(b, o, par);
            EXPECT_EQ(h.hopr, i.hopr);
            EXPECT_EQ(h.hopf, i.hopf);
            EXPECT_EQ(h.rtime, i.rtime);
            const NetProcResult p = procnetwsp(a, o, par), q = oracle::procnetwsp(b, o, par);
            EXPECT_FALSE(p.pt.empty());
            EXPECT_EQ(p.pt, q.pt);
            EXPECT_EQ(p.nid, q.nid);
            const ProcResult w = procwsp(a, o, par), x = oracle::procwsp(b, o, par);
            EXPECT_FALSE(w.pt.empty());
            EXPECT_EQ(w.pt, x.pt);
            EXPECT_EQ(w.nid, x.nid);
            const RttResult r = netrtt(a, o, par), t = oracle::netrtt(b, o, par);
            EXPECT_FALSE(r.rtt.empty());
            EXPECT_EQ(r.rtt, t.rtt);
            EXPECT_EQ(r.ids, t.ids);
            EXPECT_EQ(r.stime, t.stime);
        }
}

TEST(Ns2Trace, EveryPacketCrossesOneIntermediateNode) {
    SharedState s = ns2Trace();
    const HopResult h = nethop(s, {}, 0);
    ASSERT_FALSE(h.hopr.empty());
    // packets of the two flows go 0 -> 2 -> 3 or 1 -> 2 -> 3, acknowledgements 3 -> 2 -> 0
    for (size_t k = 0; k < h.hopr.size(); ++k) {
        EXPECT_EQ(h.hopr[k], 1) << "packet " << h.id[k];
        EXPECT_EQ(h.hopf[k], 1) << "packet " << h.id[k];
    }
    // every delay is at least the propagation of the two links (5 ms + 10 ms)
    for (double d : netdel(s, {}, 0).opoz) EXPECT_GT(d, 0.015);
}

// Processing times on an AODV trace in the new format made by ns-2 (fixtures/wireless/
// aodv_new_mac.tr: 12 nodes, agent, router and MAC rows), where every AODV packet has packet
// id 0 and CBR packets share their ids with AODV ones: each id once, its forwards paired with
// the receptions at their own node, as the literal oracle does it; the network panel's
// reduction gives the same count, sum and extremes.
TEST(Ns2Trace, ProcessingTimesOfSharedIdsMatchTheOracle) {
    const std::string records = convertFile(std::string(ZK_FIXTURES) + "/wireless/aodv_new_mac.tr", TraceFormat::newWireless, {});
    LoadedTrace t;
    t.cols = parseOwnRecords(records.data(), records.data() + records.size());
    t.MAC = deriveWireless(t.cols);
    t.TRACEFORMAT = 2;
    licz_stale(t);
    SharedState base;
    setInitialState(base);
    commitTrace(base, std::move(t));
    base.TRACELEVEL = {"AGT", "RTR", "MAC"};
    base.NET = 1;
    size_t netSamples = 0, nodeSamples = 0;
    for (double level : {1.0, 2.0, 3.0})
        for (int node : {0, 1, 5, 11}) {
            SCOPED_TRACE("level " + std::to_string(level) + " node " + std::to_string(node));
            SelectOptions o;
            o.stracelevel = o.dtracelevel = level;
            base.AKTWEZ = node;
            base.STARTWEZ = (node + 1) % 12;
            for (int par = 0; par <= 3; ++par) {
                SharedState a = base, b = base;
                const NetProcResult p = procnetwsp(a, o, par), q = oracle::procnetwsp(b, o, par);
                EXPECT_EQ(p.pt, q.pt);
                EXPECT_EQ(p.wnr, q.wnr);
                EXPECT_EQ(p.nid, q.nid);
                EXPECT_EQ(p.rpak, q.rpak);
                netSamples += p.pt.size();
                const ProcResult w = procwsp(a, o, par), x = oracle::procwsp(b, o, par);
                EXPECT_EQ(w.pt, x.pt);
                EXPECT_EQ(w.nid, x.nid);
                EXPECT_EQ(w.rpak, x.rpak);
                nodeSamples += w.pt.size();
            }
            SharedState a = base, b = base;
            const NetProcSummary sum = procnetSummary(a, o);
            const NetProcResult q = oracle::procnetwsp(b, o, 0);
            ASSERT_EQ(sum.count, q.pt.size());
            if (q.pt.empty()) continue;
            const size_t lo = static_cast<size_t>(std::min_element(q.pt.begin(), q.pt.end()) - q.pt.begin());
            const size_t hi = static_cast<size_t>(std::max_element(q.pt.begin(), q.pt.end()) - q.pt.begin());
            EXPECT_EQ(sum.min, q.pt[lo]);
            EXPECT_EQ(sum.minNode, q.wnr[lo]);
            EXPECT_EQ(sum.max, q.pt[hi]);
            EXPECT_EQ(sum.maxId, q.nid[hi]);
        }
    EXPECT_GT(netSamples, 1000u);
    EXPECT_GT(nodeSamples, 20u);
}
