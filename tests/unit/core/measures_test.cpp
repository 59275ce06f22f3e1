// The per-packet measures on small traces that show each rule.
#include "core/delay.h"
#include "core/distinct.h"
#include "core/hops.h"
#include "core/proc.h"
#include "core/rtt.h"
#include "platform/error.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zk;
using namespace zktest;
using D = std::vector<double>;

namespace {

// Wired rows of one packet: the dequeue at u towards v and the reception at v.
Ev deq(double t, int u, int v, int src, int dst, int id, int seq = -1, const char* type = "cbr") {
    return {'-', t, u, v, type, 100, 0, 0, static_cast<double>(src), static_cast<double>(dst), seq, id};
}
Ev rcv(double t, int u, int v, int src, int dst, int id, int seq = -1, const char* type = "cbr") {
    return {'r', t, u, v, type, 100, 0, 0, static_cast<double>(src), static_cast<double>(dst), seq, id};
}

SharedState wired(std::vector<Ev> rows) { return makeState(1, rows); }

std::string console(const std::function<void()>& fn) {
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

} // namespace

// ---- end-to-end delays

TEST(Delays, FirstReceptionInTraceOrderAndOnlyPositiveDelays) {
    SharedState s = wired({
        deq(1.0, 0, 1, 0, 1, 1), rcv(1.5, 0, 1, 0, 1, 1), rcv(1.7, 0, 1, 0, 1, 1),   // received twice
        rcv(1.9, 0, 1, 0, 1, 2), deq(2.0, 0, 1, 0, 1, 2), rcv(2.5, 0, 1, 0, 1, 2),   // received "before" it is sent
        deq(3.0, 0, 1, 0, 1, 3), deq(3.2, 0, 1, 0, 1, 3), rcv(3.6, 0, 1, 0, 1, 3),   // two sends, one reception
        deq(4.0, 0, 1, 0, 1, 4),                                                     // never received
    });
    const DelayResult d = netdel(s, {}, DelayOut::Times);
    EXPECT_EQ(d.id, (D{1, 3, 3}));
    ASSERT_EQ(d.values.size(), 3u);
    EXPECT_DOUBLE_EQ(d.values[0], 0.5);
    EXPECT_DOUBLE_EQ(d.values[1], 0.6);
    EXPECT_DOUBLE_EQ(d.values[2], 0.4);
    EXPECT_EQ(d.receiveTime, (D{1.5, 3.6, 3.6}));
    EXPECT_EQ(d.sendTime, (D{1.0, 3.0, 3.2}));
    for (size_t k = 0; k < d.values.size(); ++k) EXPECT_EQ(d.values[k], d.receiveTime[k] - d.sendTime[k]);
    EXPECT_TRUE(d.sizes.empty());
    EXPECT_EQ(s.DELAY, 1.0);
    const DelayResult d0 = netdel(s, {}, DelayOut::Ids);
    EXPECT_TRUE(d0.receiveTime.empty());
    EXPECT_TRUE(d0.sizes.empty());
    const DelayResult d2 = netdel(s, {}, DelayOut::Sizes);
    EXPECT_EQ(d2.sizes, (D{100, 100, 100}));
    EXPECT_TRUE(d2.receiveTime.empty());
}

TEST(Delays, ReceptionAtTimeZeroAndTheChunkLayout) {
    // packet 1 is received at time 0 (row 1) and again at 0.8 (row 4 of 5 receptions)
    std::vector<Ev> rows = {deq(0.0, 0, 1, 0, 1, 1), rcv(0.0, 0, 1, 0, 1, 1)};
    for (int id = 2; id <= 3; ++id) rows.push_back(rcv(0.5, 0, 1, 0, 1, id));
    rows.push_back(rcv(0.8, 0, 1, 0, 1, 1));
    rows.push_back(rcv(0.9, 0, 1, 0, 1, 9));
    SharedState s = wired(rows);
    s.PODZIAL = 2500;   // one chunk: the reception at 0 is taken and leaves the slot open
    EXPECT_TRUE(netdel(s, {}, DelayOut::Ids).values.empty());
    s.PODZIAL = 2;      // 5 receptions in chunks {1} {2} {3,4,5}: the last chunk fills the slot
    EXPECT_EQ(netdel(s, {}, DelayOut::Ids).values, (D{0.8}));
}

TEST(Delays, NoSendOrNoReception) {
    SharedState s = wired({rcv(1, 0, 1, 0, 1, 1)});
    for (double turbo : {0.0, 1.0}) {
        s.CHECK.set(Switch::Turbo, turbo);
        EXPECT_EQ(console([&] { EXPECT_TRUE(netdel(s, {}, DelayOut::Times).values.empty()); }), "");
    }
    SharedState t = wired({deq(1, 0, 1, 0, 1, 1), rcv(1, 0, 2, 0, 1, 1)});
    EXPECT_EQ(console([&] { EXPECT_TRUE(netdel(t, {}, DelayOut::Ids).values.empty()); }), "");
    t.CHECK.set(Switch::Turbo, 1);
    EXPECT_EQ(console([&] { EXPECT_TRUE(netdel(t, {}, DelayOut::Ids).values.empty()); }), "Cannot calculate in turbo mode!\n");
}

TEST(Delays, TurboPairsByIdOffsetOrPosition) {
    // sends of ids 10, 11, 12; receptions out of id order, one twice, one at the send time
    SharedState s = wired({
        deq(1.0, 0, 1, 0, 1, 10), deq(1.1, 0, 1, 0, 1, 11), deq(1.2, 0, 1, 0, 1, 12),
        rcv(1.5, 0, 1, 0, 1, 12), rcv(1.3, 0, 1, 0, 1, 10), rcv(1.6, 0, 1, 0, 1, 10), rcv(1.1, 0, 1, 0, 1, 11),
    });
    s.CHECK.set(Switch::Turbo, 1);
    const DelayResult d = netdel(s, {}, DelayOut::Times);
    EXPECT_EQ(d.id, (D{10, 10, 11, 12}));            // ascending id, equal ids in trace order
    EXPECT_EQ(d.receiveTime, (D{1.3, 1.6, 1.1, 1.5}));
    EXPECT_EQ(d.sendTime, (D{1.0, 1.0, 1.1, 1.2}));
    EXPECT_EQ(d.values[2], 0.0);                        // every pair is kept
    // the largest offset equals the number of sends: pairs by position
    SharedState p = wired({deq(1.0, 0, 1, 0, 1, 10), deq(1.1, 0, 1, 0, 1, 11), rcv(1.5, 0, 1, 0, 1, 12)});
    p.CHECK.set(Switch::Turbo, 1);
    EXPECT_EQ(netdel(p, {}, DelayOut::Ids).id, (D{10}));
    // more receptions than sends in the positional pairing, and an id below the first send
    SharedState q = wired({deq(1.0, 0, 1, 0, 1, 10), rcv(1.5, 0, 1, 0, 1, 12), rcv(1.6, 0, 1, 0, 1, 13)});
    q.CHECK.set(Switch::Turbo, 1);
    EXPECT_EQ(console([&] { EXPECT_TRUE(netdel(q, {}, DelayOut::Ids).values.empty()); }), "Cannot calculate in turbo mode!\n");
    SharedState b = wired({deq(1.0, 0, 1, 0, 1, 10), deq(1.1, 0, 1, 0, 1, 11), rcv(1.5, 0, 1, 0, 1, 9)});
    b.CHECK.set(Switch::Turbo, 1);
    EXPECT_EQ(console([&] { EXPECT_TRUE(netdel(b, {}, DelayOut::Ids).values.empty()); }), "Cannot calculate in turbo mode!\n");
}

TEST(Delays, NodePair) {
    // 0 -> 2 over 1, and a packet from 5 to 9 that 0 hands straight to 2
    SharedState s = wired({
        deq(1.0, 0, 1, 0, 2, 1), rcv(1.1, 0, 1, 0, 2, 1), deq(1.2, 1, 2, 0, 2, 1), rcv(1.3, 1, 2, 0, 2, 1),
        deq(2.0, 0, 2, 0, 2, 2), rcv(2.4, 0, 2, 5, 9, 2),
    });
    s.AKTWEZ = 0;
    s.STARTWEZ = 2;
    s.DELAY = 0;
    EXPECT_TRUE(wezdel(s, {}, DelayOut::Ids).values.empty());   // start-node filter off
    EXPECT_EQ(s.DELAY, 1.0);
    s.CHECK.set(Switch::StartNodeFilter, 1);
    const DelayResult e2e = wezdel(s, {}, DelayOut::Ids);
    EXPECT_EQ(e2e.id, (D{1}));
    SelectOptions direct;
    direct.directcon = true;
    const DelayResult d = wezdel(s, direct, DelayOut::Ids);
    EXPECT_EQ(d.id, (D{2}));                       // relayed packet 1 has no direct reception
    s.STARTWEZ = 0;
    EXPECT_TRUE(wezdel(s, {}, DelayOut::Ids).values.empty());
}

// ---- hop counts

TEST(Hops, CountsOverTheWholeTrace) {
    SharedState s = wired({
        deq(1.0, 0, 1, 0, 1, 1), rcv(1.1, 0, 1, 0, 1, 1),                             // one link
        deq(2.0, 0, 1, 0, 2, 2), rcv(2.1, 0, 1, 0, 2, 2), deq(2.2, 1, 2, 0, 2, 2),    // two links
        rcv(2.3, 1, 2, 0, 2, 2),
        deq(3.0, 0, 1, 0, 3, 3), rcv(3.1, 0, 1, 0, 3, 3),                             // never arrives
        deq(4.0, 0, 1, 0, 2, 4), rcv(4.1, 0, 1, 0, 2, 4), deq(4.2, 1, 3, 0, 2, 4),    // a loop 1 3 1 2
        rcv(4.3, 1, 3, 0, 2, 4), deq(4.4, 3, 1, 0, 2, 4), rcv(4.5, 3, 1, 0, 2, 4),
        deq(4.6, 1, 2, 0, 2, 4), rcv(4.7, 1, 2, 0, 2, 4),
    });
    s.cols.C8[4] = 0;
    const HopResult h = nethop(s, {}, HopOut::Both);
    EXPECT_EQ(h.hopsReceived, (D{0, 1, 3}));
    EXPECT_EQ(h.hopsForwarded, (D{0, 1, 3}));
    EXPECT_TRUE(h.sendTime.empty());
    EXPECT_TRUE(h.receiveTime.empty());
    const HopResult h1 = nethop(s, {}, HopOut::Received);
    EXPECT_TRUE(h1.hopsForwarded.empty());
    EXPECT_EQ(h1.id, (D{1, 2, 4}));
    EXPECT_EQ(h1.receiveTime, (D{1.1, 2.3, 4.7}));
    const HopResult h2 = nethop(s, {}, HopOut::Forwarded);
    EXPECT_TRUE(h2.hopsReceived.empty());
    EXPECT_EQ(h2.hopsForwarded, (D{0, 1, 3}));
    // a dequeue bearing the dropped-dequeue mark is no forward
    s.cols.C8[4] = -2;
    EXPECT_EQ(nethop(s, {}, HopOut::Both).hopsForwarded, (D{0, 0, 3}));
}

TEST(Hops, NoForwardRowAnywhere) {
    SharedState s = wired({deq(1.0, 0, 1, 0, 1, 1), rcv(1.1, 0, 1, 0, 1, 1)});
    EXPECT_TRUE(nethop(s, {}, HopOut::Both).hopsReceived.empty());
    s.AKTWEZ = 0;
    s.STARTWEZ = 1;
    const HopResult w = wezhop(s, {}, HopOut::Both);
    EXPECT_EQ(w.hopsReceived, (D{0}));
    EXPECT_EQ(w.hopsForwarded, (D{0}));
}

TEST(Hops, NetworkCountsIgnoreALeftOverNodePair) {
    // wireless: the forwards come from the row selection Mode::Forwards, which a node-pair setting
    // with equal nodes would empty
    std::vector<Ev> rows = {
        {'s', 1.0, 0, 1, "cbr", 100, 1, 0, 0, 2, -1, 1, "AGT"},
        {'r', 1.1, 0, 1, "cbr", 100, 1, 0, 0, 2, -1, 1, "RTR"},
        {'f', 1.2, 1, 2, "cbr", 100, 2, 0, 0, 2, -1, 1, "RTR"},
        {'r', 1.3, 1, 2, "cbr", 100, 2, 0, 0, 2, -1, 1, "AGT"},
    };
    SharedState s = makeState(2, rows);
    s.CHECK.set(Switch::StartNodeFilter, 1);
    s.AKTWEZ = 1;
    s.STARTWEZ = 1;
    s.NET = 0;
    const HopResult h = nethop(s, {}, HopOut::Both);
    EXPECT_EQ(h.hopsReceived, (D{1}));
    EXPECT_EQ(h.hopsForwarded, (D{1}));
    const ProcResult p = procnetwsp(s, {}, ProcOut::Ids);
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_NEAR(p.values[0], 0.1, 1e-12);
    EXPECT_EQ(p.node, (D{1}));
}

// ---- processing times

TEST(ProcessingTimes, AtTheCurrentNode) {
    SharedState s = wired({
        deq(0.5, 0, 1, 0, 2, 1), rcv(1.0, 0, 1, 0, 2, 1), deq(1.3, 1, 2, 0, 2, 1),   // 0.3
        deq(0.9, 1, 2, 1, 2, 2),                                                     // generated at 1
        rcv(2.0, 0, 1, 0, 2, 3), deq(2.0, 1, 2, 0, 2, 3),                            // same instant: 0
    });
    s.AKTWEZ = 1;
    const ProcResult p0 = procwsp(s, {}, ProcOut::Ids);
    EXPECT_EQ(p0.id, (D{1, 3}));
    EXPECT_NEAR(p0.values[0], 0.3, 1e-12);
    EXPECT_EQ(p0.values[1], 0.0);
    EXPECT_TRUE(p0.sizes.empty());
    EXPECT_EQ(procwsp(s, {}, ProcOut::ByReceiveTime).receiveTime, (D{1.0, 2.0}));
    EXPECT_EQ(procwsp(s, {}, ProcOut::ByForwardTime).forwardTime, (D{1.3, 2.0}));
    EXPECT_EQ(procwsp(s, {}, ProcOut::Sizes).sizes, (D{100, 100}));
    EXPECT_EQ(s.DCONLY, 0.0);
}

TEST(ProcessingTimes, RepeatedReceptionsAndLoops) {
    // received twice at 1 (1.0 and 1.2), forwarded at 1.5
    SharedState twice = wired({
        deq(0.9, 0, 1, 0, 2, 1), rcv(1.0, 0, 1, 0, 2, 1), rcv(1.2, 3, 1, 0, 2, 1), deq(1.5, 1, 2, 0, 2, 1),
    });
    twice.AKTWEZ = 1;
    const ProcResult p = procwsp(twice, {}, ProcOut::ByReceiveTime);
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_NEAR(p.values[0], 0.3, 1e-12);
    EXPECT_EQ(p.receiveTime, (D{1.2}));
    const ProcResult n = procnetwsp(twice, {}, ProcOut::ByReceiveTime);   // the network takes the later one too
    ASSERT_EQ(n.values.size(), 1u);
    EXPECT_NEAR(n.values[0], 0.3, 1e-12);
    EXPECT_EQ(n.receiveTime, (D{1.2}));
    // received 1.0, forwarded 1.1, received again 2.0, forwarded again 2.2
    SharedState loop = wired({
        deq(0.9, 0, 1, 0, 2, 1), rcv(1.0, 0, 1, 0, 2, 1), deq(1.1, 1, 3, 0, 2, 1), rcv(1.5, 1, 3, 0, 2, 1),
        deq(1.9, 3, 1, 0, 2, 1), rcv(2.0, 3, 1, 0, 2, 1), deq(2.2, 1, 2, 0, 2, 1),
    });
    loop.AKTWEZ = 1;
    const ProcResult l = procwsp(loop, {}, ProcOut::ByForwardTime);
    ASSERT_EQ(l.values.size(), 1u);                      // the second forward, once
    EXPECT_NEAR(l.values[0], 0.2, 1e-12);
    EXPECT_EQ(l.forwardTime, (D{2.2}));
    const ProcResult ln = procnetwsp(loop, {}, ProcOut::Ids);  // node sequences 1 3 1 / 1 3 1: one to one
    ASSERT_EQ(ln.values.size(), 3u);
    EXPECT_NEAR(ln.values[0], 0.1, 1e-12);
    EXPECT_NEAR(ln.values[1], 0.4, 1e-12);
    EXPECT_NEAR(ln.values[2], 0.2, 1e-12);
    EXPECT_EQ(ln.node, (D{1, 3, 1}));
    const ProcResult l3 = procnetwsp(loop, {}, ProcOut::Sizes);
    EXPECT_EQ(l3.node, (D{-1, -1, -1}));
    EXPECT_EQ(l3.id, (D{-1, -1, -1}));
    EXPECT_EQ(l3.sizes, (D{100, 100, 100}));
    const ProcResult l2 = procnetwsp(loop, {}, ProcOut::ByForwardTime);
    EXPECT_EQ(l2.forwardTime, (D{1.1, 1.9, 2.2}));
    EXPECT_TRUE(l2.node.empty());
}

TEST(ProcessingTimes, EachPacketOnce) {
    // packet id 1 stands for two packets (as an AODV reply and the first CBR packet share an
    // id): from 0 over 1 and 2 to 3, later from 4 over 1 to 3, logged twice at 1
    SharedState s = wired({
        deq(0.9, 0, 1, 0, 3, 1), rcv(1.0, 0, 1, 0, 3, 1), deq(1.3, 1, 2, 0, 3, 1),
        rcv(1.4, 1, 2, 0, 3, 1), deq(1.6, 2, 3, 0, 3, 1), rcv(1.7, 2, 3, 0, 3, 1),
        deq(4.9, 4, 1, 4, 3, 1), rcv(5.0, 4, 1, 4, 3, 1), rcv(5.05, 4, 1, 4, 3, 1),
        deq(5.1, 1, 3, 4, 3, 1), rcv(5.2, 1, 3, 4, 3, 1),
    });
    s.AKTWEZ = 1;
    // the forward at 1.3 has later receptions (no sample); the one at 5.1 yields one sample
    const ProcResult p = procwsp(s, {}, ProcOut::ByReceiveTime);
    EXPECT_EQ(p.receiveTime, (D{5.05}));
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_NEAR(p.values[0], 0.05, 1e-12);
    // two source rows of id 1: the id once, each forward from the latest reception at its node
    const ProcResult n = procnetwsp(s, {}, ProcOut::Ids);
    EXPECT_EQ(n.node, (D{1, 2, 1}));
    EXPECT_EQ(n.id, (D{1, 1, 1}));
    const D expected = {0.3, 0.2, 0.05};
    ASSERT_EQ(n.values.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(n.values[k], expected[k], 1e-12) << k;
    const NetProcSummary sum = procnetSummary(s, {});
    EXPECT_EQ(sum.count, 3u);
    EXPECT_NEAR(sum.sum.plain(), 0.55, 1e-12);
    EXPECT_EQ(sum.min, n.values[2]);
    EXPECT_EQ(sum.max, n.values[0]);
    EXPECT_EQ(sum.maxNode, 1.0);
}

// In the network each forward row yields at most one sample, measured from the latest
// reception of its packet at the forwarding node that is not later than the forward. Where a
// packet passes a node twice and its forwards and receptions do not line up one to one, a
// later forward must not be measured from the first pass's reception.
TEST(ProcessingTimes, NetworkForwardsFromTheirLatestReception) {
    struct Case {
        const char* what;
        std::vector<Ev> rows;
        D values, node, received, forwarded;   // in the order of the forward rows
    };
    const std::vector<Case> cases = {
        {.what = "a routing loop 1 -> 3 -> 1 -> 3 until the packet is dropped at 3",
         .rows = {deq(0.9, 0, 1, 0, 2, 1), rcv(1.0, 0, 1, 0, 2, 1), deq(1.1, 1, 3, 0, 2, 1), rcv(1.5, 1, 3, 0, 2, 1),
                  deq(1.9, 3, 1, 0, 2, 1), rcv(2.0, 3, 1, 0, 2, 1), deq(2.2, 1, 3, 0, 2, 1), rcv(2.5, 1, 3, 0, 2, 1),
                  {'d', 2.6, 3, 1, "cbr", 100, 0, 0, 0, 2, -1, 1}},
         .values = {0.1, 0.4, 0.2}, .node = {1, 3, 1}, .received = {1.0, 1.5, 2.0}, .forwarded = {1.1, 1.9, 2.2}},
        {.what = "one id for two packets at node 1: the first dropped there, the second forwarded",
         .rows = {deq(0.9, 0, 1, 0, 2, 7), rcv(1.0, 0, 1, 0, 2, 7), {'d', 1.0, 1, 2, "cbr", 100, 0, 0, 0, 2, -1, 7},
                  deq(4.9, 4, 1, 4, 2, 7), rcv(5.0, 4, 1, 4, 2, 7), deq(5.1, 1, 2, 4, 2, 7), rcv(5.2, 1, 2, 4, 2, 7)},
         .values = {0.1}, .node = {1}, .received = {5.0}, .forwarded = {5.1}},
        {.what = "a forward before any reception at its node gives nothing",
         .rows = {deq(0.9, 0, 1, 0, 2, 3), deq(1.0, 1, 2, 0, 2, 3), rcv(1.2, 0, 1, 0, 2, 3), rcv(1.4, 1, 2, 0, 2, 3)},
         .values = {}, .node = {}, .received = {}, .forwarded = {}},
    };
    auto near = [](const D& got, const D& want) {
        if (got.size() != want.size()) return false;
        for (size_t k = 0; k < got.size(); ++k)
            if (std::fabs(got[k] - want[k]) > 1e-12) return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedState s = wired(c.rows);
        const ProcResult ids = procnetwsp(s, {}, ProcOut::Ids);
        EXPECT_TRUE(near(ids.values, c.values)) << ::testing::PrintToString(ids.values);
        EXPECT_EQ(ids.node, c.node);
        EXPECT_EQ(procnetwsp(s, {}, ProcOut::ByReceiveTime).receiveTime, c.received);
        EXPECT_EQ(procnetwsp(s, {}, ProcOut::ByForwardTime).forwardTime, c.forwarded);
        EXPECT_EQ(procnetwsp(s, {}, ProcOut::Sizes).sizes, D(c.values.size(), 100));
        EXPECT_EQ(procnetSummary(s, {}).count, c.values.size());
    }
}

// By forward time the node's samples keep the order of their forward rows where times are
// equal, also when the samples are formed packet by packet.
TEST(ProcessingTimes, NodeByForwardTimeEqualTimesInForwardRowOrder) {
    // packet 1 received at 0.6, forwarded at 0.7 and again at 2.0; packet 2 received at 0.9,
    // forwarded at 2.0 in the row before packet 1's second forward
    SharedState s = wired({
        rcv(0.6, 0, 1, 0, 2, 1), deq(0.7, 1, 2, 0, 2, 1), rcv(0.9, 0, 1, 0, 2, 2),
        deq(2.0, 1, 2, 0, 2, 2), deq(2.0, 1, 3, 0, 2, 1),
    });
    s.AKTWEZ = 1;
    const ProcResult p = procwsp(s, {}, ProcOut::ByForwardTime);
    EXPECT_EQ(p.forwardTime, (D{0.7, 2.0, 2.0}));
    ASSERT_EQ(p.values.size(), 3u);
    EXPECT_NEAR(p.values[0], 0.1, 1e-12);
    EXPECT_NEAR(p.values[1], 1.1, 1e-12);
    EXPECT_NEAR(p.values[2], 1.4, 1e-12);
    // by packet id the samples stay grouped by packet
    EXPECT_EQ(procwsp(s, {}, ProcOut::Ids).id, (D{1, 1, 2}));
}

TEST(ProcessingTimes, StartNodeRuleAndTheDcOnlyFlag) {
    SharedState s = wired({deq(0.9, 0, 1, 0, 2, 1), rcv(1.0, 0, 1, 0, 2, 1), deq(1.3, 1, 2, 0, 2, 1)});
    s.AKTWEZ = 1;
    s.STARTWEZ = 1;
    s.CHECK.set(Switch::StartNodeFilter, 1);
    s.DCONLY = 7;
    for (ProcOut out : {ProcOut::Ids, ProcOut::ByReceiveTime, ProcOut::ByForwardTime, ProcOut::Sizes})
        EXPECT_TRUE(procwsp(s, {}, out).values.empty());
    EXPECT_EQ(s.DCONLY, 7.0);                        // left alone by the empty rule
    s.STARTWEZ = 3;                                  // forwards to 3 only
    EXPECT_TRUE(procwsp(s, {}, ProcOut::Ids).values.empty());
    s.STARTWEZ = 2;
    EXPECT_EQ(procwsp(s, {}, ProcOut::Ids).values.size(), 1u);
    EXPECT_EQ(s.DCONLY, 0.0);
    s.cols.C9.pop_back();                            // an error on the way still resets it
    s.DCONLY = 5;
    EXPECT_THROW(procwsp(s, {}, ProcOut::Ids), Error);
    EXPECT_EQ(s.DCONLY, 0.0);
}

TEST(ProcessingTimes, SourceRowOutsideTheInterval) {
    SharedState s = wired({deq(0.9, 0, 1, 0, 2, 1), rcv(1.0, 0, 1, 0, 2, 1), deq(1.3, 1, 2, 0, 2, 1)});
    SelectOptions o;
    o.timeint = true;
    s.TSTART = 1;
    s.TEND = 2;
    EXPECT_TRUE(procnetwsp(s, o, ProcOut::Ids).values.empty());
    s.TSTART = 0;
    EXPECT_EQ(procnetwsp(s, o, ProcOut::Ids).values.size(), 1u);
}

// ---- round-trip times

namespace {
SharedState rttTrace(std::vector<Ev> rows) {
    SharedState s = wired(rows);
    s.NET = 1;
    return s;
}
SelectOptions rttOptions() {
    SelectOptions o;
    o.sentpkt = 1;   // tcp: first type in the traces below
    o.ackpkt = 2;    // ack
    return o;
}
} // namespace

TEST(RoundTrips, FirstDataRowAndFirstAcknowledgement) {
    SharedState s = rttTrace({
        deq(1.00, 0, 1, 0, 1, 1, 5, "tcp"), rcv(1.08, 1, 0, 1, 0, 2, 5, "ack"),
        deq(2.00, 0, 1, 0, 1, 3, 5, "tcp"), rcv(2.08, 1, 0, 1, 0, 4, 5, "ack"),   // retransmission
        deq(3.00, 0, 1, 0, 1, 5, 6, "tcp"), rcv(3.00, 1, 0, 1, 0, 6, 6, "ack"),   // same instant
        deq(4.00, 0, 1, 0, 1, 7, -1, "tcp"), rcv(4.10, 1, 0, 1, 0, 8, -1, "ack"), // no number
        deq(5.00, 0, 1, 0, 1, 9, 7, "tcp"), rcv(5.05, 1, 0, 1, 0, 10, 7, "ack"),
        rcv(5.02, 1, 0, 1, 0, 11, 7, "ack"),                                       // duplicate ack
    });
    const RttResult r = netrtt(s, rttOptions(), RttOut::Times);
    EXPECT_EQ(s.RTT, 1.0);
    EXPECT_EQ(r.id, (D{1, 9}));
    EXPECT_EQ(r.seq, (D{5, 7}));
    ASSERT_EQ(r.values.size(), 2u);
    EXPECT_NEAR(r.values[0], 0.08, 1e-12);
    EXPECT_NEAR(r.values[1], 0.05, 1e-12);
    EXPECT_EQ(r.sendTime, (D{1.00, 5.00}));
    EXPECT_EQ(r.receiveTime, (D{1.08, 5.05}));
    EXPECT_EQ(r.ackId, (D{2, 4, 6, 10, 11}));
    const RttResult r0 = netrtt(s, rttOptions(), RttOut::Ids);
    EXPECT_EQ(r0.sendTime, (D{1, 2, 3, 5}));            // every data row that takes part
    EXPECT_TRUE(r0.receiveTime.empty());
    EXPECT_TRUE(r0.sizes.empty());
    EXPECT_EQ(netrtt(s, rttOptions(), RttOut::Sizes).sizes, (D{100, 100}));
}

TEST(RoundTrips, NoDataOrNoAcknowledgement) {
    SharedState acksOnly = rttTrace({deq(1, 6, 7, 5, 6, 1, 0, "tcp"), rcv(1.1, 1, 0, 1, 0, 2, 0, "ack")});
    const RttResult a = netrtt(acksOnly, rttOptions(), RttOut::Times);
    EXPECT_TRUE(a.values.empty());
    EXPECT_EQ(a.ackId, (D{2}));
    SharedState dataOnly = rttTrace({deq(1, 0, 1, 0, 1, 1, 0, "tcp"), rcv(1.1, 0, 1, 0, 1, 2, 0, "ack")});
    const RttResult d = netrtt(dataOnly, rttOptions(), RttOut::Times);
    EXPECT_TRUE(d.values.empty());
    EXPECT_TRUE(d.sendTime.empty());
    EXPECT_TRUE(d.receiveTime.empty());
}

TEST(RoundTrips, EachFlowKeepsItsOwnSequenceNumbers) {
    // two flows both start at sequence 0; an acknowledgement between other nodes never matches
    std::vector<Ev> rows = {
        deq(1.0, 0, 1, 0, 1, 1, 0, "tcp"), deq(1.0, 2, 3, 2, 3, 2, 0, "tcp"),
        rcv(1.2, 3, 2, 3, 2, 3, 0, "ack"), rcv(1.3, 1, 0, 1, 0, 4, 0, "ack"),
        rcv(1.1, 5, 4, 5, 4, 5, 0, "ack"),
    };
    for (double split : {100.0, 137.5, 2500.0, 100000.0}) {
        SharedState s = rttTrace(rows);
        s.PODZIAL = split;
        const RttResult r = netrtt(s, rttOptions(), RttOut::Times);
        EXPECT_EQ(r.id, (D{1, 2}));
        EXPECT_EQ(r.receiveTime, (D{1.3, 1.2}));
    }
}

TEST(RoundTrips, NodePair) {
    SharedState s = rttTrace({
        deq(1.0, 0, 1, 0, 1, 1, 3, "tcp"), rcv(1.2, 1, 0, 1, 0, 2, 3, "ack"),
        deq(1.0, 2, 1, 2, 1, 3, 4, "tcp"), rcv(1.2, 1, 2, 1, 2, 4, 4, "ack"),   // another pair
    });
    s.NET = 0;
    s.AKTWEZ = 0;
    s.STARTWEZ = 1;
    s.RTT = 0;
    EXPECT_TRUE(wezrtt(s, rttOptions(), RttOut::Ids).values.empty());   // start-node filter off
    EXPECT_EQ(s.RTT, 1.0);
    s.CHECK.set(Switch::StartNodeFilter, 1);
    const RttResult r = wezrtt(s, rttOptions(), RttOut::Ids);
    EXPECT_EQ(r.id, (D{1}));
    EXPECT_EQ(r.ackId, (D{2}));
    s.NET = 1;
    EXPECT_EQ(netrtt(s, rttOptions(), RttOut::Ids).id, (D{1, 3}));
}

TEST(RoundTrips, NodePairSkipsTransmissionsLostOnTheirFirstHop) {
    // sequence 3 is dequeued at 1.0 and dropped on the link (mark -2), then sent again at 2.0
    // and acknowledged at 2.2: both measures pair the acknowledgement with the retransmission
    Ev lost = deq(1.0, 0, 1, 0, 1, 1, 3, "tcp");
    lost.c8 = -2;
    SharedState s = rttTrace({lost, deq(2.0, 0, 1, 0, 1, 2, 3, "tcp"), rcv(2.2, 1, 0, 1, 0, 3, 3, "ack")});
    const RttResult net = netrtt(s, rttOptions(), RttOut::Times);
    s.NET = 0;
    s.AKTWEZ = 0;
    s.STARTWEZ = 1;
    s.CHECK.set(Switch::StartNodeFilter, 1);
    const RttResult pair = wezrtt(s, rttOptions(), RttOut::Times);
    for (const RttResult* r : {&net, &pair}) {
        EXPECT_EQ(r->id, (D{2}));
        EXPECT_EQ(r->sendTime, (D{2.0}));
        ASSERT_EQ(r->values.size(), 1u);
        EXPECT_NEAR(r->values[0], 0.2, 1e-12);
    }
}

// ---- distinct values and empirical distribution

TEST(Distinct, ReverseOrderOfFirstAppearance) {
    EXPECT_EQ(usunpowt({3, 1, 3, 2, 1}), (D{2, 1, 3}));
    EXPECT_EQ(usunpowt({}), D{});
    EXPECT_EQ(usunpowt({7}), D{7});
    EXPECT_EQ(usunpowt({5, 5, 5}), D{5});
    EXPECT_EQ(usunpowt({4, 9, 4, 9}), (D{9, 4}));
    const D nan = usunpowt({NAN, -0.0, 1, NAN, 0.0});   // one NaN, one zero
    ASSERT_EQ(nan.size(), 3u);
    EXPECT_EQ(nan[0], 1);
    EXPECT_EQ(nan[1], 0);
    EXPECT_TRUE(std::isnan(nan[2]));
}

TEST(Distinct, EmpiricalDistribution) {
    using T = std::vector<std::array<double, 2>>;
    EXPECT_EQ(dystemp({2, 1, 2, 4}), (T{{1, 0.25}, {2, 0.75}, {4, 1}}));
    EXPECT_EQ(dystemp({7, 7, 7}), (T{{7, 1}}));
    EXPECT_EQ(dystemp({0.5, 0.25}), (T{{0.25, 0.5}, {0.5, 1}}));
    EXPECT_TRUE(dystemp({}).empty());
}
