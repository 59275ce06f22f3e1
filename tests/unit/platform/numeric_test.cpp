/*
 * Checks the numeric helpers: the stepped grids of colon and how they treat their end point, mean,
 * median and stddev, also where sums or squares pass the range of a double, FiniteSum against an
 * ordinary running sum, and the sorting helpers stableOrder, sortAlong and distinct. Each test
 * calls the helpers directly and compares with exact values or with a reference the test builds
 * itself.
 */
#include "platform/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace zk;

TEST(Colon, GridEndsExactlyAtB) {
    // Three steps of 0.1 give 0.30000000000000004 in doubles, yet the last point must be exactly
    // 0.3.
    auto g = colon(0, 0.1, 0.3);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g.back(), 0.3);
    EXPECT_EQ(colon(0, 1, 3), (std::vector<double>{0, 1, 2, 3}));
    // The next point, 4, would pass b, so the grid stops at 2 and b itself is not added.
    EXPECT_EQ(colon(0, 2, 3), (std::vector<double>{0, 2}));
    EXPECT_EQ(colon(5, 1, 5), (std::vector<double>{5}));
    // A start past b with a rising step gives no points, and so does a zero step.
    EXPECT_TRUE(colon(3, 1, 2).empty());
    EXPECT_TRUE(colon(0, 0, 2).empty());
    EXPECT_EQ(colon(3, -1, 1), (std::vector<double>{3, 2, 1}));
    // no near-duplicate end point after many steps
    auto h = colon(0, 0.01, 1);
    // From 0 to 1 by 0.01 gives 101 points: rounding adds no second point just beside 1.
    ASSERT_EQ(h.size(), 101u);
    EXPECT_EQ(h.back(), 1.0);
}

// Only a point after the first is moved onto b; the start a stays as it is, however close it lies
// to b.
TEST(Colon, OnlyALaterPointThatRoundingPutsBesideBIsTakenAsB) {
    struct Case {
        const char* what;
        double a, d, b;
        std::vector<double> points;
    };
    const Case cases[] = {
        {.what = "the first point stays a billionth of a second before b", .a = 1.0, .d = 1.5, .b = 1.000000001,
         .points = {1.0}},
        {.what = "the first point stays with a step far past b", .a = 0.152, .d = 1e10, .b = 4.56296,
         .points = {0.152}},
        {.what = "the first point stays when only rounding parts it from b", .a = 2.2, .d = 1, .b = std::nextafter(2.2, 3.0),
         .points = {2.2}},
        {.what = "0.1 + 3 * 0.7 is 2.1999999999999997: b", .a = 0.1, .d = 0.7, .b = 2.2,
         .points = {0.1, 0.1 + 0.7, 0.1 + 2 * 0.7, 2.2}},
        {.what = "a later point a billionth of a second before b stays", .a = 0, .d = 1.5, .b = 3.000000001,
         .points = {0, 1.5, 3.0}},
        {.what = "a later point a billionth of a second past b is not taken", .a = 0, .d = 1.5, .b = 2.999999999,
         .points = {0, 1.5}},
        {.what = "going down, the point rounding puts beside b is b", .a = 2.2, .d = -0.7, .b = 0.1,
         .points = {2.2, 2.2 - 0.7, 2.2 - 2 * 0.7, 0.1}},
    };
    for (const Case& c : cases) EXPECT_EQ(colon(c.a, c.d, c.b), c.points) << c.what;
}

// For the stddev case the mean is 5 and the squared deviations add up to 32; dividing by n - 1 = 7
// gives sqrt(32/7).
TEST(Statistics, MeanMedianStd) {
    EXPECT_DOUBLE_EQ(mean({1, 2, 3, 4}), 2.5);
    EXPECT_DOUBLE_EQ(median({4, 1, 3, 2}), 2.5);
    EXPECT_DOUBLE_EQ(median({3, 1, 2}), 2);
    EXPECT_DOUBLE_EQ(stddev({2, 4, 4, 4, 5, 5, 7, 9}), std::sqrt(32.0 / 7));
    // A single value gives 0, with no division by n - 1 = 0.
    EXPECT_EQ(stddev({5}), 0);
    // An empty input has no mean: NaN.
    EXPECT_TRUE(std::isnan(mean({})));
}

TEST(Statistics, ValuesWhoseSumsOrSquaresOverflowHaveTheirTrueStatistics) {
    const double top = std::numeric_limits<double>::max();
    struct Case {
        const char* what;
        std::vector<double> v;
        double mean, median, stddev;
    };
    // For {0.2, 1e200} the mean is 5e199, and each squared deviation of about 2.5e399 overflows on
    // its own, yet the expected stddev is 1e200 / sqrt(2).
    const Case cases[] = {
        {.what = "squared deviations past the range", .v = {0.2, 1e200}, .mean = 5e199, .median = 5e199,
         .stddev = 1e200 / std::sqrt(2.0)},
        {.what = "a sum past the range", .v = {top / 2, top / 2, top / 2}, .mean = top / 2, .median = top / 2,
         .stddev = 0},
        {.what = "the largest value twice: the middle two's sum past the range", .v = {top, top}, .mean = top,
         .median = top, .stddev = 0},
        {.what = "deviations past the range", .v = {-top / 2, top / 2}, .mean = 0, .median = 0,
         .stddev = top / std::sqrt(2.0)},
        {.what = "a sum that overflows on the way and comes back", .v = {top, top, -top, -top}, .mean = 0,
         .median = 0, .stddev = top * std::sqrt(4.0 / 3)},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(mean(c.v), c.mean) << c.what;
        EXPECT_DOUBLE_EQ(median(c.v), c.median) << c.what;
        // For {top, top, -top, -top} the true stddev is top * sqrt(4/3), which is past the range,
        // so stddev must give the largest double.
        if (std::isfinite(c.stddev)) EXPECT_DOUBLE_EQ(stddev(c.v), c.stddev) << c.what;
        else EXPECT_EQ(stddev(c.v), top) << c.what;   // past the range: the largest double
    }
}

// The fixed seed gives the same 10000 values on each run.
TEST(Statistics, AFiniteSumHasTheBitsOfAnOrdinarySumWhileThatIsANumber) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    std::vector<double> v(10000);
    for (double& x : v) x = value(random);
    FiniteSum sum;
    double plain = 0;
    for (double x : v) {
        sum.add(x);
        plain += x;
    }
    // Values of at most 1e6 in size, 10000 of them, stay far inside the range, so the sum never
    // needs scaling and must match the plain sum bit for bit.
    EXPECT_FALSE(sum.scaled());
    EXPECT_EQ(sum.plain(), plain);
    EXPECT_EQ(sum.mean(v.size()), plain / static_cast<double>(v.size()));
    EXPECT_EQ(mean(v), plain / static_cast<double>(v.size()));
}

// Sorting aligned lists in place gives what picking them in the stable order gives, on long
// lists with many equal keys (cycles of every length), and leaves lists in order alone.
TEST(Sorting, AlongAKeyInPlaceAsTheStableOrder) {
    std::mt19937 rng(11);
    // Sizes 0, 1 and 2 cover the edges; keys take only 40 values (quarters from 0 to 9.75), so the
    // longer lists hold many equal keys.
    for (size_t n : {size_t{0}, size_t{1}, size_t{2}, size_t{17}, size_t{5000}}) {
        std::vector<double> key(n), a(n), b(n);
        for (size_t k = 0; k < n; ++k) {
            key[k] = static_cast<double>(rng() % 40) / 4;
            a[k] = static_cast<double>(k);
            b[k] = -static_cast<double>(rng() % 1000);
        }
        // The reference picks every list through the permutation from stableOrder.
        const std::vector<size_t> order = stableOrder(key);
        std::vector<double> wantKey, wantA, wantB;
        for (size_t k : order) {
            wantKey.push_back(key[k]);
            wantA.push_back(a[k]);
            wantB.push_back(b[k]);
        }
        sortAlong(key, a, b);
        EXPECT_EQ(key, wantKey) << n;
        EXPECT_EQ(a, wantA) << n;
        EXPECT_EQ(b, wantB) << n;
        // A second sort on keys already in order must leave the aligned list unchanged.
        sortAlong(key, a);   // already in order
        EXPECT_EQ(a, wantA) << n;
    }
}

TEST(Sorting, StableOrderKeepsEqualKeys) {
    // The two keys equal to 1 (at 1 and 3) come first in their given order, then those equal to 2;
    // with true the order falls and ties still keep their given order.
    EXPECT_EQ(stableOrder({2, 1, 2, 1}), (std::vector<size_t>{1, 3, 0, 2}));
    EXPECT_EQ(stableOrder({2, 1, 2, 1}, true), (std::vector<size_t>{0, 2, 1, 3}));
    // distinct sorts and drops repeats.
    EXPECT_EQ(distinct({3, 1, 3, 2}), (std::vector<double>{1, 2, 3}));
}
