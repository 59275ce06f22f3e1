// Values of the event-count graphs: running counts and byte sums, sequence numbers, packet
// ids and jitter over selected rows, and the node-pair matrices.
#include "graphs/counts/values.h"

#include "trace.h"

#include <gtest/gtest.h>

using namespace zk;
using zktest::Ev;
using zktest::Trace;

namespace {

// A trace of "r" rows at node 1 with the given times, sequence numbers, ids and sizes.
std::vector<Ev> receptions(const std::vector<double>& t, const std::vector<int>& seq,
                           const std::vector<int>& id, const std::vector<int>& size) {
    // Each row is an "r" row at node 1, taking its time, size, sequence number and id from the
    // same index of the inputs; the vectors must all be the same length.
    std::vector<Ev> rows;
    for (size_t k = 0; k < t.size(); ++k)
        rows.push_back({'r', t[k], 0, 1, "tcp", size[k], 0, 1, 0, 1, seq[k], id[k], ""});
    return rows;
}

// A mask of n ones, which selects every row.
Mask all(size_t n) { return Mask(n, 1); }

} // namespace

TEST(CountSeries, RunningCountAndBytes) {
    Trace t(receptions({0.5, 1.0, 2.0}, {0, 1, 2}, {7, 8, 9}, {40, 1000, 500}), 1, 2);
    Mask m = {1, 0, 1};
    Series n = eventSeries(t.st.cols, m, Value2D::Count);
    EXPECT_EQ(n.x, (std::vector<double>{0.5, 2.0}));
    EXPECT_EQ(n.y, (std::vector<double>{1, 2}));
    Series b = eventSeries(t.st.cols, all(3), Value2D::Bytes);
    EXPECT_EQ(b.y, (std::vector<double>{40, 1040, 1540}));
    // A mask with nothing selected gives an empty series, not a point at zero.
    EXPECT_TRUE(eventSeries(t.st.cols, Mask(3, 0), Value2D::Bytes).empty());
}

// Seq and Id take the raw column value of each selected row with no sum, so repeated values (3, 3
// and 17, 17) stay as separate points.
TEST(CountSeries, SequenceNumbersAndIdsInTraceOrder) {
    Trace t(receptions({1.0, 1.2, 1.5}, {3, 3, 4}, {17, 17, 18}, {1, 1, 1}), 1, 2);
    Series s = eventSeries(t.st.cols, all(3), Value2D::Seq);
    EXPECT_EQ(s.x, (std::vector<double>{1.0, 1.2, 1.5}));
    EXPECT_EQ(s.y, (std::vector<double>{3, 3, 4}));
    Series p = eventSeries(t.st.cols, all(3), Value2D::Id);
    EXPECT_EQ(p.y, (std::vector<double>{17, 17, 18}));
}

// Long masks are read in parts side by side; the points must be those of one pass in trace
// order.
TEST(CountSeries, LongMasksGiveThePointsOfOnePassInOrder) {
    // A fixed-seed linear congruential generator makes the 700,000 rows the same on every run. The
    // top four bits, 0 to 15, select a row when they are below 5, so about 5 rows in 16 are
    // selected.
    const size_t rows = 700'000;
    TraceColumns c;
    Mask m(rows);
    uint64_t r = 12345;
    auto next = [&] { return r = r * 6364136223846793005ULL + 1442695040888963407ULL; };
    for (size_t k = 0; k < rows; ++k) {
        c.C2.push_back(static_cast<double>(k) * 0.001 + static_cast<double>(next() >> 44) * 1e-9);
        c.C6.push_back(static_cast<int32_t>(next() >> 50));
        c.C11.push_back(static_cast<int32_t>(next() >> 40));
        c.C12.push_back(static_cast<int32_t>(next() >> 36));
        m[k] = (next() >> 60) < 5;
    }
    // The reference is one plain pass in trace order. Byte sums are whole numbers far below 2^53
    // (at most 700,000 × 16,383), so the exact comparison holds however the parts are added.
    for (Value2D v : {Value2D::Count, Value2D::Bytes, Value2D::Seq, Value2D::Id}) {
        std::vector<double> x, y;
        double sum = 0;
        for (size_t k = 0; k < rows; ++k) {
            if (!m[k]) continue;
            x.push_back(c.C2[k]);
            switch (v) {
            case Value2D::Count: sum += 1; y.push_back(sum); break;
            case Value2D::Bytes: sum += c.C6[k]; y.push_back(sum); break;
            case Value2D::Seq: y.push_back(c.C11[k]); break;
            default: y.push_back(c.C12[k]); break;
            }
        }
        const Series s = eventSeries(c, m, v);
        // Comparing with == inside EXPECT_TRUE avoids printing two vectors of hundreds of
        // thousands of entries when the check fails.
        EXPECT_TRUE(s.x == x) << "value " << static_cast<int>(v);
        EXPECT_TRUE(s.y == y) << "value " << static_cast<int>(v);
    }
}

// Jitter takes each pair of neighbouring rows, uses the later sequence number as x and uses (time
// step) / (sequence step) as y. For times 1.0, 1.5, 2.5 and sequence numbers 5, 6, 8 this gives
// 0.5 / 1 at x = 6 and 1.0 / 2 at x = 8.
TEST(CountSeries, Jitter) {
    struct Case {
        std::vector<double> t;
        std::vector<int> seq;
        std::vector<double> x, y;
    };
    const std::vector<Case> cases = {
        {{1.0, 1.5, 2.5}, {5, 6, 8}, {6, 8}, {0.5, 0.5}},
        {{1.0, 1.2}, {5, 5}, {5}, {0.2}},          // a zero step counts as 1
        {{2.0, 3.0}, {9, 4}, {4}, {-0.2}},         // a step back: negative
        {{2.0}, {9}, {}, {}},                      // one row: no pair, the empty graph
    };
    for (const Case& c : cases) {
        // Jitter uses only times and sequence numbers, so ids and sizes are all set to 1.
        std::vector<int> ids(c.t.size(), 1), sizes(c.t.size(), 1);
        Trace t(receptions(c.t, c.seq, ids, sizes), 1, 2);
        Series j = eventSeries(t.st.cols, all(c.t.size()), Value2D::Jitter);
        EXPECT_EQ(j.x, c.x);
        ASSERT_EQ(j.y.size(), c.y.size());
        // The results come from floating-point subtraction and division (1.2 − 1.0 is not exactly
        // 0.2), so they are compared to within 1e-12.
        for (size_t k = 0; k < c.y.size(); ++k) EXPECT_NEAR(j.y[k], c.y[k], 1e-12);
    }
}

namespace {

// The nonzero cells of a matrix as (row node, column node) -> value.
std::map<std::pair<size_t, size_t>, double> cells(const Matrix& m) {
    // Keeps only the non-zero cells, so an expected map lists just those and an all-zero matrix
    // gives an empty map.
    std::map<std::pair<size_t, size_t>, double> out;
    for (size_t r = 0; r < m.n; ++r)
        for (size_t c = 0; c < m.n; ++c)
            if (m(r, c) != 0) out[{r, c}] = m(r, c);
    return out;
}

using Cells = std::map<std::pair<size_t, size_t>, double>;

// Sets CZY3D to 1 on the state before the core and the options are built from it, and uses LNOD as
// the matrix side.
Matrix matrixOf(Trace& t, PairKind k, bool bytes, bool countOnce = false) {
    t.st.CZY3D = 1;
    CoreOnState core(t.st);
    EventOptions o = EventOptions::from(t.st);
    return pairMatrix(t.st.cols, o, core, nullptr, k, bytes, countOnce, static_cast<size_t>(*t.st.LNOD));
}

struct PairCase {
    const char* what;
    PairKind kind;
    bool bytes;
    bool directcon;
    Cells expected;
};

// A fresh trace for each case; the matrix side must always equal the node count that was passed
// in.
void check(const std::vector<Ev>& trace, int format, int lnod, const std::vector<PairCase>& cases) {
    for (const PairCase& c : cases) {
        Trace t(trace, format, lnod);
        t.directcon(c.directcon);
        Matrix m = matrixOf(t, c.kind, c.bytes);
        EXPECT_EQ(m.n, static_cast<size_t>(lnod)) << c.what;
        EXPECT_EQ(cells(m), c.expected) << c.what;
    }
}

} // namespace

// Sent (0,2) is 2 and one packet reaches 2 from 0, so Lost (0,2) is 2 − 1 = 1. Per hop every
// reception matches a forward, so Lost is empty there.
TEST(CountPairs, Wired) {
    const std::vector<PairCase> cases = {
        {"sent at the source only", PairKind::Sent, false, false, {{{0, 2}, 2}, {{2, 0}, 1}}},
        {"sent bytes", PairKind::Sent, true, false, {{{0, 2}, 2000}, {{2, 0}, 40}}},
        {"generated", PairKind::Generated, false, false, {{{0, 2}, 3}, {{2, 0}, 1}}},
        {"forwarded per hop", PairKind::Forwarded, false, false, {{{0, 1}, 2}, {{1, 2}, 1}, {{2, 1}, 1}, {{1, 0}, 1}}},
        {"received at destinations", PairKind::Received, false, false, {{{2, 0}, 1}, {{0, 2}, 1}}},
        {"received per hop", PairKind::Received, false, true, {{{1, 0}, 2}, {{2, 1}, 1}, {{1, 2}, 1}, {{0, 1}, 1}}},
        {"dropped by source, diagonal counted", PairKind::Dropped, false, false, {{{1, 0}, 1}, {{0, 0}, 1}}},
        {"dropped by previous hop", PairKind::Dropped, false, true, {{{1, 0}, 1}}},
        {"dropped bytes", PairKind::Dropped, true, false, {{{1, 0}, 1000}, {{0, 0}, 1000}}},
        {"lost end to end", PairKind::Lost, false, false, {{{0, 2}, 1}}},
        {"lost bytes end to end", PairKind::Lost, true, false, {{{0, 2}, 1000}}},
        {"lost per hop", PairKind::Lost, false, true, {}},
    };
    check(zktest::wiredRows(), 1, 4, cases);
}

// The received bytes add up two 532-byte receptions and one 512-byte reception, which is 1576.
TEST(CountPairs, WirelessWithoutMacRows) {
    const std::vector<PairCase> cases = {
        {"sent", PairKind::Sent, false, false, {{{0, 2}, 3}}},
        {"generated", PairKind::Generated, false, false, {{{0, 2}, 4}}},
        {"forwarded, not the marked forward", PairKind::Forwarded, false, false, {{{1, 2}, 2}}},
        {"received without the agent duplicate", PairKind::Received, false, false, {{{2, 0}, 3}}},
        {"received bytes", PairKind::Received, true, false, {{{2, 0}, 532 + 532 + 512}}},
        {"dropped", PairKind::Dropped, false, false, {{{1, 0}, 1}, {{0, 0}, 1}}},
        {"dropped at the node itself", PairKind::Dropped, false, true, {{{1, 1}, 1}, {{0, 0}, 1}}},
        {"lost", PairKind::Lost, false, false, {}},
    };
    check(zktest::wirelessRows(), 2, 3, cases);
}

// A long trace is counted in parts side by side: the trace repeated many times gives each
// cell that many times its count.
TEST(CountPairs, LongTracesCountedInPartsAddUp) {
    // Enough copies of the fixture to pass 300,000 rows. The counts are whole numbers, so each
    // scaled cell must match exactly.
    const std::vector<Ev> base = zktest::wiredRows();
    const size_t times = 300'000 / base.size() + 1;
    std::vector<Ev> rows;
    for (size_t i = 0; i < times; ++i) rows.insert(rows.end(), base.begin(), base.end());
    for (auto [kind, bytes] : {std::pair{PairKind::Forwarded, false}, std::pair{PairKind::Dropped, true}}) {
        Trace small(base, 1, 4), large(rows, 1, 4);
        Cells expected = cells(matrixOf(small, kind, bytes));
        for (auto& [where, v] : expected) v *= static_cast<double>(times);
        EXPECT_EQ(cells(matrixOf(large, kind, bytes)), expected) << static_cast<int>(kind);
    }
}

// Counting once applies only to packet counts of receptions; byte sums and generated counts come
// out the same as without it.
TEST(CountPairs, CountOnceCountsPacketIds) {
    Trace t(zktest::wirelessRows(), 2, 3);
    EXPECT_EQ(cells(matrixOf(t, PairKind::Received, false, true)), (Cells{{{2, 0}, 2}}));   // ids 5 and 8
    // bytes never count once
    EXPECT_EQ(cells(matrixOf(t, PairKind::Received, true, true)), (Cells{{{2, 0}, 1576}}));
    // sent and generated never count once
    EXPECT_EQ(cells(matrixOf(t, PairKind::Generated, false, true)), (Cells{{{0, 2}, 4}}));
}

// One send against two receptions would give −1; the cell must stay at 0 and so be absent from the
// map.
TEST(CountPairs, LostNeverNegativeAndEmptyWithoutSends) {
    // Two receptions at 1 from 0, one send: the cell is 0, not -1.
    const std::vector<Ev> rows = {
        {'-', 1.0, 0, 1, "cbr", 100, 0, 1, 0, 1, 0, 0, ""},
        {'r', 1.1, 0, 1, "cbr", 100, 0, 1, 0, 1, 0, 0, ""},
        {'r', 1.2, 0, 1, "cbr", 100, 0, 1, 0, 1, 1, 1, ""},
    };
    Trace t(rows, 1, 2);
    EXPECT_TRUE(cells(matrixOf(t, PairKind::Lost, false)).empty());
    // No send row at all: all zero whatever the receptions.
    Trace r(std::vector<Ev>(rows.begin() + 1, rows.end()), 1, 2);
    Matrix m = matrixOf(r, PairKind::Lost, true);
    EXPECT_EQ(m.n, 2u);
    EXPECT_TRUE(cells(m).empty());
}

// Destination 7 lies outside the 3 × 3 matrix and source 2.5 is not a whole node number, so only
// the third row, 2 → 1, is counted.
TEST(CountPairs, NodesOutsideTheMatrixFallIntoNoCell) {
    // A source 2.5 and a destination 7 of a 3-node trace match no cell.
    const std::vector<Ev> rows = {
        {'+', 1.0, 0, 1, "cbr", 100, 0, 1, 0, 7, 0, 0, ""},
        {'+', 1.0, 2, 1, "cbr", 100, 0, 1, 2.5, 1, 0, 1, ""},
        {'+', 1.0, 2, 1, "cbr", 100, 0, 1, 2, 1, 0, 2, ""},
    };
    Trace t(rows, 1, 3);
    EXPECT_EQ(cells(matrixOf(t, PairKind::Generated, false)), (Cells{{{2, 1}, 1}}));
}
