// The interval grid: its points, where rows and values fall, the amounts per interval and
// the reductions over the intervals, on small cases whose answers are worked out by hand.
#include "graphs/intervals.h"

#include "platform/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

using namespace zk;

namespace {

// The index intervalsOf and at return for a time that falls in no interval.
constexpr size_t none = IntervalGrid::npos;

} // namespace

// The grid starts at the earliest time and steps by bandi, and it appends the latest time when the
// span is not a whole number of steps. For example, 0.5 to 3.2 by 1 gives 0.5, 1.5, 2.5 and then
// 3.2. Equal times give one point, and the row order does not matter.
TEST(IntervalGrid, Points) {
    struct Case {
        const char* what;
        std::vector<double> times;
        double bandi;
        std::vector<double> points;
    };
    const std::vector<Case> cases = {
        {.what = "the latest time appended after the last step",
         .times = {0.5, 3.2, 1.0}, .bandi = 1, .points = {0.5, 1.5, 2.5, 3.2}},
        {.what = "a span that is a multiple of the step appends nothing",
         .times = {1, 2, 3}, .bandi = 1, .points = {1, 2, 3}},
        {.what = "one time: one point", .times = {2.5, 2.5}, .bandi = 1, .points = {2.5}},
        {.what = "a single row", .times = {7}, .bandi = 0.1, .points = {7}},
        {.what = "a span shorter than one interval: the earliest and the latest time",
         .times = {1.0, 1.3, 1.2}, .bandi = 5, .points = {1.0, 1.3}},
        {.what = "rows out of time order", .times = {3, 0, 2}, .bandi = 2, .points = {0, 2, 3}},
        {.what = "a step that rounds: 0.1 steps land on 0.3 exactly",
         .times = {0, 0.3}, .bandi = 0.1, .points = {0, 0.1, 0.2, 0.3}},
    };
    for (const Case& c : cases) {
        const IntervalGrid g = IntervalGrid::over(c.times, c.bandi);
        ASSERT_EQ(g.size(), c.points.size()) << c.what;
        // Inner points are compared within 1e-12 because adding steps accumulates rounding. The
        // next check requires the last point to equal the latest time exactly.
        for (size_t k = 0; k < c.points.size(); ++k) EXPECT_NEAR(g.points()[k], c.points[k], 1e-12) << c.what;
        EXPECT_EQ(g.points().back(), c.points.back()) << c.what << ": the last point is the latest time exactly";
    }
}

// Zero, negative and NaN steps are refused, and so is an empty time list. 0 to 100 by 1e-6 would
// be 10^8 intervals, and the message names the limit.
TEST(IntervalGrid, RefusesIntervalLengthsThatMakeNoGridOrTooLongAGrid) {
    EXPECT_THROW(IntervalGrid::over({0, 1}, 0), Error);
    EXPECT_THROW(IntervalGrid::over({0, 1}, -1), Error);
    EXPECT_THROW(IntervalGrid::over({0, 1}, std::nan("")), Error);
    EXPECT_THROW(IntervalGrid::over({}, 1), Error);
    try {
        IntervalGrid::over({0, 100}, 1e-6);
        FAIL() << "a grid of 100 million intervals was made";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("10000000"), std::string::npos) << e.what();
    }
    // just at the limit: 10,000,000 points
    EXPECT_EQ(IntervalGrid::over({0, 9'999'999}, 1).size(), IntervalGrid::kMaxIntervals);
    EXPECT_THROW(IntervalGrid::over({0, 10'000'000}, 1), Error);
}

// Interval k covers (p[k-1], p[k]]. Times at or below the first point go to interval 0 only if
// they are above firstAbove. Times past the last point, and NaN, fall in no interval.
TEST(IntervalGrid, WhereTimesFall) {
    // points 0.5, 1.5, 2.5, 3.2
    const IntervalGrid g = IntervalGrid::over({0.5, 3.2}, 1);
    struct Case {
        const char* what;
        double t;
        double firstAbove;
        size_t interval;
    };
    // A firstAbove of minus infinity lets every time below the first point into interval 0.
    const double all = -INFINITY;
    const std::vector<Case> cases = {
        {.what = "the first point opens interval 1", .t = 0.5, .firstAbove = all, .interval = 0},
        {.what = "just after the first point", .t = 0.5000001, .firstAbove = all, .interval = 1},
        {.what = "on a grid point: the interval that ends there", .t = 1.5, .firstAbove = all, .interval = 1},
        {.what = "just after a grid point: the next one", .t = 1.5000001, .firstAbove = all, .interval = 2},
        {.what = "inside the shorter last interval", .t = 3.0, .firstAbove = all, .interval = 3},
        {.what = "on the appended end point", .t = 3.2, .firstAbove = all, .interval = 3},
        {.what = "after the last point", .t = 3.21, .firstAbove = all, .interval = none},
        {.what = "before the first point, open below", .t = 0.1, .firstAbove = all, .interval = 0},
        {.what = "before the first point, above 0 only", .t = 0.1, .firstAbove = 0, .interval = 0},
        {.what = "at 0, above 0 only", .t = 0, .firstAbove = 0, .interval = none},
        {.what = "not a number", .t = std::nan(""), .firstAbove = all, .interval = none},
    };
    for (const Case& c : cases) EXPECT_EQ(g.at(c.t, c.firstAbove), c.interval) << c.what;
}

// 0.05 has no exact binary form, and 0 to 99.95 gives about two thousand points. For each k, the
// point p[k] and the next double above p[k-1] must both fall in interval k.
TEST(IntervalGrid, DivisionAgreesWithTheGridPointsOnALongGrid) {
    // a step that is not exact in binary: every time on a point belongs to the interval
    // ending there, every time just after it to the next one
    std::vector<double> times = {0.0, 99.95};
    const IntervalGrid g = IntervalGrid::over(times, 0.05);
    const auto& p = g.points();
    for (size_t k = 1; k < p.size(); ++k) {
        ASSERT_EQ(g.at(p[k]), k) << "point " << k;
        ASSERT_EQ(g.at(std::nextafter(p[k - 1], INFINITY)), k) << "after point " << k - 1;
    }
}

// The times place into intervals as follows: 0 into 0, then 0.5 and 1.0 into 1, 2.5 into 3;
// nothing lies in (1, 2]. Interval 1 holds 100 + 200 + 50 = 350 bytes, which is 2800 bits, and
// intervals 0 and 3 hold 100 bytes, which is 800 bits.
TEST(IntervalAmounts, PerInterval) {
    // points 0, 1, 2, 2.5 (the worked example of the by-size graphs)
    const std::vector<double> t = {0.0, 0.5, 1.0, 2.5, 1.0};
    const std::vector<double> bytes = {100, 100, 200, 100, 50};
    const std::vector<int32_t> ids = {1, 2, 3, 4, 3};
    const IntervalGrid g = IntervalGrid::over(t, 1);
    ASSERT_EQ(g.size(), 4u);
    const std::vector<size_t> in = intervalsOf(g, t);
    EXPECT_EQ(in, (std::vector<size_t>{0, 1, 1, 3, 1}));
    EXPECT_EQ(bitsPerInterval(g.size(), in, bytes), (std::vector<double>{800, 2800, 0, 800}));
    EXPECT_EQ(bitsPerInterval(g, t, bytes), (std::vector<double>{800, 2800, 0, 800})) << "placed by their times";
    EXPECT_EQ(rowsPerInterval(g.size(), in), (std::vector<double>{1, 3, 0, 1}));
    EXPECT_EQ(idsPerInterval(g.size(), in, ids), (std::vector<double>{1, 2, 0, 1})) << "id 3 twice in interval 2";
}

// Lists long enough to be taken in many parts side by side, an interval's rows falling into
// two parts and rows out of time order: the same amounts as row by row.
TEST(IntervalAmounts, LongListsTakenInParts) {
    // n = 3 × 2^18 + 17 = 786,449 rows, so the last part is short. Shifting every 97th row 3
    // seconds late puts rows out of time order.
    const size_t n = (size_t{1} << 18) * 3 + 17;
    std::vector<double> t(n), bytes(n);
    for (size_t k = 0; k < n; ++k) {
        t[k] = static_cast<double>(k) * 1e-4 + (k % 97 == 0 ? 3.0 : 0.0);   // every 97th row late
        bytes[k] = static_cast<double>(40 + k % 1460);
    }
    const IntervalGrid g = IntervalGrid::over(t, 0.37);
    std::vector<size_t> want(n);
    std::vector<double> bits(g.size(), 0.0), rows(g.size(), 0.0);
    for (size_t k = 0; k < n; ++k) {
        // The reference is built row by row with at() and the same firstAbove of 1.0.
        want[k] = g.at(t[k], 1.0);
        if (want[k] == none) continue;
        bits[want[k]] += bytes[k];
        rows[want[k]] += 1;
    }
    // Bytes are summed first and turned into bits once, at 8 bits a byte.
    for (double& b : bits) b *= 8;
    const std::vector<size_t> in = intervalsOf(g, t, 1.0);
    ASSERT_EQ(in, want);
    EXPECT_EQ(bitsPerInterval(g.size(), in, bytes), bits);
    EXPECT_EQ(rowsPerInterval(g.size(), in), rows);
    // Only row 1, at 1e-4, lies at the first point; row 0 is shifted to 3.0. Row 1 is not above
    // 1.0, so it is the only row left out.
    EXPECT_EQ(std::count(in.begin(), in.end(), none), 1) << "the row at the first point is not above 1";
}

// In the first case the span of 0.7 is shorter than the step, so the points are 0 and 0.7. Id 9
// falls in interval 0, and the two 8s in interval 1 count once. In the third case the two rows at
// 0 share interval 0, and 0.2 falls in interval 1.
TEST(IntervalAmounts, CountOnceIsPerInterval) {
    struct Case {
        const char* what;
        std::vector<double> t;
        std::vector<int32_t> ids;
        std::vector<double> want;
    };
    const std::vector<Case> cases = {
        {.what = "one id twice in one interval counts once", .t = {0, 0.5, 0.7}, .ids = {9, 8, 8}, .want = {1, 1}},
        {.what = "one id in two intervals counts in each", .t = {0, 0.5, 1.5}, .ids = {8, 8, 8}, .want = {1, 1, 1}},
        {.what = "one id on the first point and after it", .t = {0, 0, 0.2}, .ids = {8, 8, 8}, .want = {1, 1}},
    };
    for (const Case& c : cases) {
        const IntervalGrid g = IntervalGrid::over(c.t, 1);
        EXPECT_EQ(idsPerInterval(g.size(), intervalsOf(g, c.t), c.ids), c.want) << c.what;
    }
}

// With firstAbove 0, the 0.0 at the first point is not above 0 and -1 lies below it. 3.0 is past
// the end point 2, so only 0.5 lands, in interval 1.
TEST(IntervalAmounts, ValuesOutsideTheGridAreLeftOut) {
    const IntervalGrid g = IntervalGrid::over({0.0, 2.0}, 1);   // points 0, 1, 2
    const std::vector<size_t> in = intervalsOf(g, {0.0, 0.5, 3.0, -1.0}, 0);
    EXPECT_EQ(in, (std::vector<size_t>{none, 1, none, none})) << "values at 0 or below, and after the end";
    EXPECT_EQ(rowsPerInterval(g.size(), in), (std::vector<double>{0, 1, 0}));
}

// 0.5 lies below the first point 1 but above 0, so it goes to interval 0. 1.5, 1.7 and 2.0 fall in
// interval 1, and interval 2 stays empty, giving 0 for every statistic.
TEST(IntervalAmounts, StatisticOfTheValuesOfEachInterval) {
    // points 1, 2, 3; values placed by reference times above 0
    const IntervalGrid g = IntervalGrid::over({1.0, 3.0}, 1);
    const std::vector<double> when = {0.0, 0.5, 1.5, 1.7, 2.0, 3.5};
    const std::vector<double> values = {9, 0.2, 0.1, 0.4, 0.3, 9};
    const std::vector<size_t> in = intervalsOf(g, when, 0);
    EXPECT_EQ(in, (std::vector<size_t>{none, 0, 1, 1, 1, none})) << "reference time 0 and after the end: no interval";
    struct Case {
        const char* what;
        Stat stat;
        std::vector<double> want;
    };
    const std::vector<Case> cases = {
        {.what = "mean; an empty interval gives 0", .stat = Stat::Mean, .want = {0.2, (0.1 + 0.4 + 0.3) / 3, 0}},
        {.what = "minimum", .stat = Stat::Min, .want = {0.2, 0.1, 0}},
        {.what = "maximum", .stat = Stat::Max, .want = {0.2, 0.4, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statPerInterval(g.size(), in, values, c.stat), c.want) << c.what;
        EXPECT_EQ(statPerInterval(g, when, values, c.stat, 0), c.want) << c.what << ", placed by their times";
    }
}

// The mean runs over every interval, e.g. (800 + 800 + 0 + 800) / 4 = 600, and min includes empty
// intervals. minNonZero skips zeros and is 0 only when all values are 0. No intervals gives a
// value-initialised OverIntervals.
TEST(OverIntervals, Reductions) {
    struct Case {
        const char* what;
        std::vector<double> v;
        OverIntervals want;
    };
    const std::vector<Case> cases = {
        {.what = "empty intervals count in the mean and the minimum",
         .v = {800, 800, 0, 800}, .want = {.mean = 600, .min = 0, .minNonZero = 800, .max = 800}},
        {.what = "every interval filled", .v = {1, 3, 2}, .want = {.mean = 2, .min = 1, .minNonZero = 1, .max = 3}},
        {.what = "every value 0", .v = {0, 0}, .want = {.mean = 0, .min = 0, .minNonZero = 0, .max = 0}},
        {.what = "one interval", .v = {5}, .want = {.mean = 5, .min = 5, .minNonZero = 5, .max = 5}},
        {.what = "no interval", .v = {}, .want = {}},
    };
    for (const Case& c : cases) {
        const OverIntervals r = overIntervals(c.v);
        EXPECT_EQ(r.mean, c.want.mean) << c.what;
        EXPECT_EQ(r.min, c.want.min) << c.what;
        EXPECT_EQ(r.minNonZero, c.want.minNonZero) << c.what;
        EXPECT_EQ(r.max, c.want.max) << c.what;
    }
}

TEST(OverIntervals, ByGroupMatchesOneGroupAtATime) {
    // the worked example: sizes 100, 200, 1500 as groups 0, 1, 2; points 0, 1, 2, 2.5
    const std::vector<double> t = {0.0, 0.5, 1.0, 2.5, 0.7, 0.8};
    const std::vector<double> bytes = {100, 100, 200, 100, 100, 100};
    const std::vector<int32_t> ids = {1, 2, 3, 4, 2, 5};
    const std::vector<size_t> group = {0, 0, 1, 0, 0, none};
    // a fine grid too: more (group, interval) cells than make a table for six rows
    for (double step : {1.0, 1e-3}) {
        const IntervalGrid g = IntervalGrid::over(t, step);
        const std::vector<size_t> in = intervalsOf(g, t);
        for (Amount a : {Amount::Bits, Amount::Rows, Amount::DistinctIds}) {
            const std::vector<OverIntervals> by = overIntervalsByGroup(g.size(), 3, group, in, a, bytes, ids);
            ASSERT_EQ(by.size(), 3u);
            for (size_t gi = 0; gi < 3; ++gi) {
                // The per-group reference masks every other group's rows, including the one whose
                // group is none, and then runs the single-group function.
                std::vector<size_t> only = in;
                for (size_t k = 0; k < only.size(); ++k)
                    if (group[k] != gi) only[k] = none;
                const std::vector<double> per = a == Amount::Bits   ? bitsPerInterval(g.size(), only, bytes)
                                                : a == Amount::Rows ? rowsPerInterval(g.size(), only)
                                                                    : idsPerInterval(g.size(), only, ids);
                const OverIntervals want = overIntervals(per);
                const std::string what = "step " + std::to_string(step) + " amount " + std::to_string(static_cast<int>(a)) +
                                         " group " + std::to_string(gi);
                // The mean is compared with a tolerance because the grouped path may sum in
                // another order. Min, minNonZero and max must match exactly.
                EXPECT_DOUBLE_EQ(by[gi].mean, want.mean) << what;
                EXPECT_EQ(by[gi].min, want.min) << what;
                EXPECT_EQ(by[gi].minNonZero, want.minNonZero) << what;
                EXPECT_EQ(by[gi].max, want.max) << what;
            }
        }
    }
    const IntervalGrid g = IntervalGrid::over(t, 1);
    const std::vector<size_t> in = intervalsOf(g, t);
    const auto rows = overIntervalsByGroup(g.size(), 3, group, in, Amount::Rows, bytes, ids);
    EXPECT_EQ(rows[0].mean, 1.0);    // intervals hold 1, 2, 0, 1 rows of size 100
    EXPECT_EQ(rows[0].minNonZero, 1);
    EXPECT_EQ(rows[0].max, 2);
    EXPECT_EQ(rows[2].max, 0);       // a size no row has
    const auto once = overIntervalsByGroup(g.size(), 3, group, in, Amount::DistinctIds, bytes, ids);
    EXPECT_EQ(once[0].mean, 0.75);   // id 2 twice in interval 2 counts once
}

namespace {

// The distinct (group, interval, id) triples per group and interval, counted with a set.
std::map<std::pair<size_t, size_t>, double> distinctByCell(const std::vector<size_t>& group, const std::vector<size_t>& in,
                                                           const std::vector<int32_t>& ids) {
    std::set<std::tuple<size_t, size_t, int32_t>> seen;
    std::map<std::pair<size_t, size_t>, double> count;
    // A triple counts only on its first insertion. Rows whose interval or group is none are
    // skipped.
    for (size_t k = 0; k < in.size(); ++k)
        if (in[k] != none && group[k] != none && seen.insert({group[k], in[k], ids[k]}).second) count[{group[k], in[k]}] += 1;
    return count;
}

} // namespace

TEST(OverIntervals, DistinctIdsAsASetCountsThem) {
    // rows in the order of their intervals are counted without a set of the pairs; the
    // other cases must give the same counts
    struct Case {
        const char* what;
        std::vector<size_t> in, group;
        std::vector<int32_t> ids;
    };
    // The cases cover intervals out of order, and an id in two groups of one interval. They also
    // cover ids about 4 × 10^9 apart and negative ids, and the set-based count must agree in each.
    const std::vector<Case> cases = {
        {.what = "in order, ids repeated within and across intervals",
         .in = {0, 0, 0, 1, 1, 2, 2, 2}, .group = {0, 0, 0, 0, 0, 0, 0, 0}, .ids = {7, 8, 7, 7, 8, 8, 8, 9}},
        {.what = "in order, rows left out between repeats",
         .in = {0, none, 0, 1, none, 1}, .group = {0, 0, none, 0, 0, 0}, .ids = {5, 5, 5, 5, 6, 5}},
        {.what = "an interval out of order: id 4 returns to interval 0",
         .in = {0, 1, 0, 1}, .group = {0, 0, 0, 0}, .ids = {4, 4, 4, 4}},
        {.what = "an id in two groups of one interval, back to the first",
         .in = {0, 0, 0, 1}, .group = {0, 1, 0, 0}, .ids = {3, 3, 3, 3}},
        {.what = "ids spread too widely for a table",
         .in = {0, 0, 1, 1}, .group = {0, 0, 0, 0}, .ids = {-2000000000, 2000000000, -2000000000, -2000000000}},
        {.what = "negative ids in order", .in = {0, 0, 1}, .group = {1, 1, 1}, .ids = {-3, -3, -3}},
    };
    for (const Case& c : cases) {
        const size_t intervals = 3, groups = 2;
        const auto want = distinctByCell(c.group, c.in, c.ids);
        const std::vector<double> bytes(c.in.size(), 1.0);
        const auto by = overIntervalsByGroup(intervals, groups, c.group, c.in, Amount::DistinctIds, bytes, c.ids);
        for (size_t gi = 0; gi < groups; ++gi) {
            std::vector<double> per(intervals, 0.0);
            for (size_t i = 0; i < intervals; ++i)
                if (auto it = want.find({gi, i}); it != want.end()) per[i] = it->second;
            const OverIntervals w = overIntervals(per);
            EXPECT_EQ(by[gi].mean, w.mean) << c.what << ", group " << gi;
            EXPECT_EQ(by[gi].min, w.min) << c.what << ", group " << gi;
            EXPECT_EQ(by[gi].max, w.max) << c.what << ", group " << gi;
            EXPECT_EQ(by[gi].minNonZero, w.minNonZero) << c.what << ", group " << gi;
        }
        // one group: the ids per interval of the rows of every group
        std::vector<size_t> one(c.in.size(), 0);
        std::vector<size_t> in = c.in;
        for (size_t k = 0; k < in.size(); ++k)
            if (c.group[k] == none) in[k] = none;
        const auto all = distinctByCell(one, in, c.ids);
        std::vector<double> per(intervals, 0.0);
        for (const auto& [cell, n] : all) per[cell.second] = n;
        EXPECT_EQ(idsPerInterval(intervals, in, c.ids), per) << c.what;
    }
}
