// The measures against a literal, slow transcription of their steps, on random traces with
// random options, for several chunk sizes.
#include "tests/support/oracle.h"
#include "random_trace.h"
#include "core/distinct.h"
#include "platform/numeric.h"
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zk;
using namespace zktest;

namespace {

const std::vector<double> splits = {100, 137.5, 2500, 100000};

struct Case {
    Layout layout;
    unsigned seed;
};

std::string name(const Case& r) {
    const char* l = r.layout == Layout::Wired ? "wired" : r.layout == Layout::WirelessMac ? "wireless+MAC" : "wireless";
    return std::string(l) + " seed " + std::to_string(r.seed);
}

// Runs a measure and its oracle on copies of one state and compares every result and the
// flags they leave.
template <class Real, class Slow, class Same>
void compare(const SharedState& base, const SelectOptions& o, Real real, Slow slow, Same same) {
    SharedState a = base, b = base;
    auto x = real(a, o);
    auto y = slow(b, o);
    same(x, y);
    EXPECT_EQ(a.DELAY, b.DELAY);
    EXPECT_EQ(a.RTT, b.RTT);
    EXPECT_EQ(a.DCONLY, b.DCONLY);
}

size_t filled = 0;   // samples seen, so a generator that yields nothing is noticed

// Two processing-time results alike in every list: the lists a mode leaves empty too.
void expectSameProc(const ProcResult& x, const ProcResult& y) {
    EXPECT_EQ(x.values, y.values);
    EXPECT_EQ(x.node, y.node);
    EXPECT_EQ(x.id, y.id);
    EXPECT_EQ(x.receiveTime, y.receiveTime);
    EXPECT_EQ(x.forwardTime, y.forwardTime);
    EXPECT_EQ(x.sizes, y.sizes);
}

void expectSameDelay(const DelayResult& x, const DelayResult& y) {
    EXPECT_EQ(x.values, y.values);
    EXPECT_EQ(x.id, y.id);
    EXPECT_EQ(x.sendTime, y.sendTime);
    EXPECT_EQ(x.receiveTime, y.receiveTime);
    EXPECT_EQ(x.sizes, y.sizes);
}

void expectSameHop(const HopResult& x, const HopResult& y) {
    EXPECT_EQ(x.hopsReceived, y.hopsReceived);
    EXPECT_EQ(x.hopsForwarded, y.hopsForwarded);
    EXPECT_EQ(x.id, y.id);
    EXPECT_EQ(x.sendTime, y.sendTime);
    EXPECT_EQ(x.receiveTime, y.receiveTime);
}

void expectSameRtt(const RttResult& x, const RttResult& y) {
    EXPECT_EQ(x.values, y.values);
    EXPECT_EQ(x.id, y.id);
    EXPECT_EQ(x.ackId, y.ackId);
    EXPECT_EQ(x.seq, y.seq);
    EXPECT_EQ(x.sendTime, y.sendTime);
    EXPECT_EQ(x.receiveTime, y.receiveTime);
    EXPECT_EQ(x.sizes, y.sizes);
}

// What checkDelaysHopsRtts saw, so that a generator that yields nothing is noticed.
struct MeasureCounts {
    size_t delays = 0, hops = 0, rtts = 0;
};

// The delays, hop counts and round-trip times (network and node; the round-trip times at both
// values of NET) of one trace in result mode par against the oracle.
void checkDelaysHopsRtts(const SharedState& s, const SelectOptions& o, int par, MeasureCounts& seen) {
    const auto delayOut = static_cast<DelayOut>(par);
    const auto hopOut = static_cast<HopOut>(par);
    const auto rttOut = static_cast<RttOut>(par);
    auto sameDelay = [&](const DelayResult& x, const DelayResult& y) {
        expectSameDelay(x, y);
        seen.delays += x.values.size();
    };
    compare(s, o, [&](SharedState& t, const SelectOptions& p) { return netdel(t, p, delayOut); },
            [&](SharedState& t, const SelectOptions& p) { return oracle::netdel(t, p, par); }, sameDelay);
    compare(s, o, [&](SharedState& t, const SelectOptions& p) { return wezdel(t, p, delayOut); },
            [&](SharedState& t, const SelectOptions& p) { return oracle::wezdel(t, p, par); }, sameDelay);
    auto sameHop = [&](const HopResult& x, const HopResult& y) {
        expectSameHop(x, y);
        seen.hops += x.id.size();
    };
    compare(s, o, [&](SharedState& t, const SelectOptions& p) { return nethop(t, p, hopOut); },
            [&](SharedState& t, const SelectOptions& p) { return oracle::nethop(t, p, par); }, sameHop);
    compare(s, o, [&](SharedState& t, const SelectOptions& p) { return wezhop(t, p, hopOut); },
            [&](SharedState& t, const SelectOptions& p) { return oracle::wezhop(t, p, par); }, sameHop);
    auto sameRtt = [&](const RttResult& x, const RttResult& y) {
        expectSameRtt(x, y);
        seen.rtts += x.values.size();
    };
    for (double net : {0.0, 1.0}) {
        SharedState t = s;
        t.NET = net;
        compare(t, o, [&](SharedState& u, const SelectOptions& p) { return netrtt(u, p, rttOut); },
                [&](SharedState& u, const SelectOptions& p) { return oracle::netrtt(u, p, par); }, sameRtt);
        compare(t, o, [&](SharedState& u, const SelectOptions& p) { return wezrtt(u, p, rttOut); },
                [&](SharedState& u, const SelectOptions& p) { return oracle::wezrtt(u, p, par); }, sameRtt);
    }
}

} // namespace

class Differential : public ::testing::TestWithParam<Layout> {};

TEST_P(Differential, MeasuresMatchTheirLiteralSteps) {
    filled = 0;
    MeasureCounts seen;
    size_t procs = 0, netprocs = 0;
    for (unsigned seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(seed * 7919 + static_cast<unsigned>(GetParam()));
        SelectOptions o;
        SharedState s = randomState(GetParam(), 60 + static_cast<int>(seed) * 4, rng, o);
        const Case run{GetParam(), seed};
        for (double split : splits) {
            s.PODZIAL = split;
            SCOPED_TRACE(name(run) + " PODZIAL " + std::to_string(split));
            for (int par = 0; par <= 2; ++par) {
                SCOPED_TRACE("par " + std::to_string(par));
                checkDelaysHopsRtts(s, o, par, seen);
            }
            for (int par = 0; par <= 3; ++par) {
                SCOPED_TRACE("par " + std::to_string(par));
                const auto procOut = static_cast<ProcOut>(par);
                compare(s, o, [&](SharedState& t, const SelectOptions& p) { return procwsp(t, p, procOut); },
                        [&](SharedState& t, const SelectOptions& p) { return oracle::procwsp(t, p, par); },
                        [&](const ProcResult& x, const ProcResult& y) {
                            expectSameProc(x, y);
                            procs += x.values.size();
                        });
                compare(s, o, [&](SharedState& t, const SelectOptions& p) { return procnetwsp(t, p, procOut); },
                        [&](SharedState& t, const SelectOptions& p) { return oracle::procnetwsp(t, p, par); },
                        [&](const ProcResult& x, const ProcResult& y) {
                            expectSameProc(x, y);
                            netprocs += x.values.size();
                        });
            }
        }
        if (HasFailure()) break;   // one failing trace is enough to read
    }
    // the random traces do exercise every measure
    EXPECT_GT(seen.delays, 100u);
    EXPECT_GT(seen.hops, 100u);
    EXPECT_GT(procs, 20u);
    EXPECT_GT(netprocs, 100u);
    EXPECT_GT(seen.rtts, 20u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Differential,
                         ::testing::Values(Layout::Wired, Layout::WirelessMac, Layout::WirelessNoMac),
                         [](const auto& info) {
                             return std::string(info.param == Layout::Wired         ? "Wired"
                                                : info.param == Layout::WirelessMac ? "WirelessWithMacRows"
                                                                                    : "WirelessWithoutMacRows");
                         });

namespace {

// What checkProcessingTimes saw, so that a generator that yields nothing is noticed.
struct ProcCounts {
    size_t procs = 0, netprocs = 0, summaries = 0;
};

// The processing times of one trace against the oracle in every result mode: the node and the
// network lists, the network samples one by one (also with byKey) and the panel's reduction.
void checkProcessingTimes(const SharedState& s, const SelectOptions& o, ProcCounts& seen) {
    for (int par = 0; par <= 3; ++par) {
        SCOPED_TRACE("par " + std::to_string(par));
        SharedState a = s, b = s;
        const auto out = static_cast<ProcOut>(par);
        const ProcResult x = procwsp(a, o, out), y = oracle::procwsp(b, o, par);
        expectSameProc(x, y);
        EXPECT_EQ(a.DCONLY, b.DCONLY);
        seen.procs += x.values.size();
        const ProcResult n = procnetwsp(a, o, out), m = oracle::procnetwsp(b, o, par);
        expectSameProc(n, m);
        seen.netprocs += n.values.size();
        // the samples one by one, without the lists: the same in the same order
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(byKey ? "by key" : "in order");
            std::vector<double> values, key, size;
            procnetVisit(a, o, out, {.reserve = [&](size_t most) { values.reserve(most); },
                                     .sample =
                                         [&](double v, double k, double z) {
                                             values.push_back(v);
                                             key.push_back(k);
                                             size.push_back(z);
                                         },
                                     .byKey = byKey});
            // placed side by side: the same samples at the same places
            std::vector<double> placed[3];
            procnetVisit(a, o, out,
                         {.byKey = byKey,
                          .resize = [&](size_t n) { for (auto& list : placed) list.assign(n, -7.0); },
                          .place =
                              [&](size_t k, double v, double kk, double z) {
                                  placed[0][k] = v;
                                  placed[1][k] = kk;
                                  placed[2][k] = z;
                              }});
            EXPECT_EQ(placed[0], values);
            EXPECT_EQ(placed[1], key);
            EXPECT_EQ(placed[2], size);
            std::vector<double> keys = sampleKeys(m, out), times = m.values;
            std::vector<double> sizes = out == ProcOut::Sizes ? m.sizes : std::vector<double>(m.values.size(), 0.0);
            if (byKey) {   // what the taker does
                sortAlong(key, values, size);
                sortAlong(keys, times, sizes);
            }
            EXPECT_EQ(values, times);
            EXPECT_EQ(key, keys);
            EXPECT_EQ(size, sizes);
        }
    }
    // the panel's reduction: the same count, sum in order, and first extremes
    SharedState a = s, b = s;
    const NetProcSummary sum = procnetSummary(a, o);
    const ProcResult m = oracle::procnetwsp(b, o, 0);
    ASSERT_EQ(sum.count, m.values.size());
    double total = 0;
    for (double v : m.values) total += v;
    EXPECT_EQ(sum.sum.plain(), total);
    if (m.values.empty()) return;
    ++seen.summaries;
    const size_t lo = static_cast<size_t>(std::min_element(m.values.begin(), m.values.end()) - m.values.begin());
    const size_t hi = static_cast<size_t>(std::max_element(m.values.begin(), m.values.end()) - m.values.begin());
    EXPECT_EQ(sum.min, m.values[lo]);
    EXPECT_EQ(sum.minNode, m.node[lo]);
    EXPECT_EQ(sum.minId, m.id[lo]);
    EXPECT_EQ(sum.max, m.values[hi]);
    EXPECT_EQ(sum.maxNode, m.node[hi]);
    EXPECT_EQ(sum.maxId, m.id[hi]);
}

// The rows of a trace put in time order, rows of equal time keeping their order.
void putInTimeOrder(TraceColumns& c) {
    std::vector<size_t> at(c.rows());
    for (size_t k = 0; k < at.size(); ++k) at[k] = k;
    std::stable_sort(at.begin(), at.end(), [&](size_t a, size_t b) { return c.C2[a] < c.C2[b]; });
    auto follow = [&](auto& column) {
        if (column.size() != at.size()) return;
        auto was = column;
        for (size_t k = 0; k < at.size(); ++k) column[k] = was[at[k]];
    };
    follow(c.C1), follow(c.C2), follow(c.C3), follow(c.C4), follow(c.C5), follow(c.C6), follow(c.C7);
    follow(c.C8), follow(c.C9), follow(c.C10), follow(c.C11), follow(c.C12), follow(c.C13);
}

// Every long list cut into a given number of parts while it lives.
class ForcedParts {
public:
    explicit ForcedParts(size_t parts) : was_(forcedParts) { forcedParts = parts; }
    ~ForcedParts() { forcedParts = was_; }

private:
    size_t was_;
};

} // namespace

// The rows taken in many parts side by side (as a long trace takes them), the bounds of the
// parts falling among the rows of one packet: the same results as the literal steps, with
// receptions at time 0 and without any.
TEST_P(Differential, RowsTakenInParts) {
    const ForcedParts cut(7);
    MeasureCounts seen;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(seed * 31337 + static_cast<unsigned>(GetParam()));
        SelectOptions o;
        SharedState s = randomState(GetParam(), 120, rng, o);
        ASSERT_GT(ClaimedParts(s.cols.rows()).parts, 1u);
        s.CHECK.set(Switch::Turbo, false);
        s.CHECK.set(Switch::StartNodeFilter, true);
        const bool atZero = seed % 2 == 1;
        for (size_t k = 0; k < s.cols.rows() && !atZero; ++k)
            if (s.cols.C1[k] == 'r' && s.cols.C2[k] == 0) s.cols.C2[k] = 0.001;
        SCOPED_TRACE(name({GetParam(), seed}) + (atZero ? " with receptions at time 0" : ""));
        for (int par = 0; par <= 2; ++par) {
            SCOPED_TRACE("par " + std::to_string(par));
            checkDelaysHopsRtts(s, o, par, seen);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(seen.delays, 300u);
    EXPECT_GT(seen.hops, 300u);
    EXPECT_GT(seen.rtts, 30u);
}

// Packet ids shared by many packets (in a new-format wireless trace every AODV packet has id
// 0): each id is handled once, and its forwards pair with the receptions at their own node.
TEST_P(Differential, ProcessingTimesWithHeavilySharedIds) {
    ProcCounts seen;
    for (unsigned seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(seed * 15401 + static_cast<unsigned>(GetParam()));
        SelectOptions o;
        SharedState s = randomState(GetParam(), 70, rng, o, {.sharedIds = 0.7, .idPool = 1 + static_cast<int>(seed % 3)});
        SCOPED_TRACE(name({GetParam(), seed}));
        checkProcessingTimes(s, o, seen);
        if (HasFailure()) break;
    }
    EXPECT_GT(seen.procs, 20u);
    EXPECT_GT(seen.netprocs, 100u);
    EXPECT_GT(seen.summaries, 15u);
}

// The rows and the packets cut into many parts, as on a long trace: ends of parts fall inside
// a packet's rows and a group of rows, some parts are empty, and the parts' samples still come
// out in the order and with the values of one pass. Ids far apart take the other grouping.
TEST_P(Differential, ProcessingTimesInManyParts) {
    struct Cut {
        const char* what;
        IdReuse reuse;
        bool spread;   // ids far apart
        bool timeOrder;   // rows in time order, many of equal time
        size_t parts;
    };
    const std::vector<Cut> cuts = {
        {.what = "ids of their own, parts of a few rows", .reuse = {}, .spread = false, .timeOrder = false, .parts = 64},
        {.what = "ids of their own, three parts", .reuse = {}, .spread = false, .timeOrder = false, .parts = 3},
        {.what = "shared ids, parts of a few rows", .reuse = {.sharedIds = 0.7, .idPool = 2}, .spread = false, .timeOrder = false, .parts = 64},
        {.what = "ids far apart, parts of a few rows", .reuse = {}, .spread = true, .timeOrder = false, .parts = 64},
        {.what = "rows in time order, parts of a few rows", .reuse = {}, .spread = false, .timeOrder = true, .parts = 64},
    };
    ProcCounts seen;
    unsigned seed = 0;
    for (const Cut& cut : cuts) {
        std::mt19937 rng(++seed * 7717 + static_cast<unsigned>(GetParam()));
        SelectOptions o;
        SharedState s = randomState(GetParam(), 80, rng, o, cut.reuse);
        if (cut.spread)
            for (int32_t& id : s.cols.C12) id = id * 100003 - 7;
        if (cut.timeOrder) putInTimeOrder(s.cols);
        SCOPED_TRACE(name({GetParam(), seed}) + ", " + cut.what);
        const ForcedParts parts(cut.parts);
        checkProcessingTimes(s, o, seen);
    }
    EXPECT_GT(seen.procs, 10u);
    EXPECT_GT(seen.netprocs, 100u);
    EXPECT_GE(seen.summaries, 3u);
}

TEST(Distinct, MatchesTheLiteralSteps) {
    std::mt19937 rng(5);
    for (int k = 0; k < 200; ++k) {
        std::vector<double> x(static_cast<size_t>(rng() % 40));
        const double step = k % 2 ? 4 : 1;   // fractions, or whole numbers in a narrow range
        for (double& v : x) v = static_cast<double>(rng() % 12) / step - (k % 3 ? 0 : 5);
        EXPECT_EQ(usunpowt(x), oracle::usunpowt(x));
        if (!x.empty()) {
            EXPECT_EQ(dystemp(x), oracle::dystemp(x));
        }
    }
}

TEST_P(Differential, RowSelectionMatchesItsLiteralSteps) {
    const std::vector<Mode> modes = {Mode::General, Mode::Matrix, Mode::SourceSends, Mode::PairSends, Mode::Forwards, Mode::Drops, Mode::MatrixForwards,
                                     Mode::NodeSends, Mode::NodeGenerated, Mode::NodeReceptions, Mode::NodeForwards, Mode::NodeDrops, Mode::RttData, Mode::RttAcks};
    size_t selected = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed * 104729 + static_cast<unsigned>(GetParam()));
        SelectOptions o;
        SharedState s = randomState(GetParam(), 30, rng, o);
        // the mode flags as the commands leave them, NET and CZY3D also without a value
        const unsigned flags = static_cast<unsigned>(rng());
        s.RTT = flags & 1 ? 1 : (flags & 2 ? 2 : 0);
        s.DCONLY = flags & 4 ? 1 : 0;
        s.CZY3D = flags & 8 ? 1 : 0;
        if (flags & 16) s.NET.reset();
        if (flags & 32) s.CZY3D.reset();
        for (Mode m : modes)
            for (Scope sc : {Scope::Node, Scope::Network})
                for (SendRows sends : {SendRows::OfPackets, SendRows::OfNodes}) {
                    SharedState a = s, b = s;
                    const Mask x = typstart(a, o, m, sc, sends);
                    const Mask y = oracle::typstart(b, o, m, sc, sends);
                    ASSERT_EQ(x, y) << "seed " << seed << " mode " << static_cast<int>(m) << " sends " << static_cast<int>(sends);
                    EXPECT_EQ(a.NET, b.NET);
                    EXPECT_EQ(a.CZY3D, b.CZY3D);
                    for (uint8_t v : x) selected += v;
                }
    }
    EXPECT_GT(selected, 1000u);
}
