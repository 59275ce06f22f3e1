// The constructions of the per-packet measure graphs on small value sets: the series shapes
// (stable orders, the three jitter orders), the histogram bins (equal widths, user edges,
// one bar) and the distribution points.
#include "graphs/measures/values.h"

#include "core/distinct.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

using V = std::vector<double>;

void expectSeries(const Series& got, const V& x, const V& y, const char* what) {
    ASSERT_EQ(got.x.size(), x.size()) << what;
    ASSERT_EQ(got.y.size(), y.size()) << what;
    for (size_t k = 0; k < x.size(); ++k) {
        EXPECT_NEAR(got.x[k], x[k], 1e-12) << what << ", point " << k;
        EXPECT_NEAR(got.y[k], y[k], 1e-12) << what << ", point " << k;
    }
}

} // namespace

TEST(MeasureShapes, SeriesOrders) {
    // three packets in send order: send times, packet ids, delays, receive times
    const V send = {1.0, 1.1, 1.2}, id = {7, 5, 6}, delay = {0.5, 0.1, 0.2}, recv = {1.5, 1.2, 1.4};
    struct Case {
        const char* what;
        Shape shape;
        V x, y;
        V wantX, wantY;
    };
    const std::vector<Case> cases = {
        {.what = "by id", .shape = Shape::Sorted, .x = id, .y = delay, .wantX = {5, 6, 7}, .wantY = {0.1, 0.2, 0.5}},
        {.what = "by send time as returned", .shape = Shape::AsReturned, .x = send, .y = delay, .wantX = send, .wantY = delay},
        {.what = "jitter by receive time: neighbours in reception order", .shape = Shape::JitterSorted, .x = recv, .y = delay,
         .wantX = {1.2, 1.4}, .wantY = {0.1, 0.3}},
        {.what = "jitter by send time: neighbours as returned", .shape = Shape::JitterAsReturned, .x = send, .y = delay,
         .wantX = {1.0, 1.1}, .wantY = {0.4, 0.1}},
        {.what = "jitter by id: neighbours as returned, then sorted by the earlier id", .shape = Shape::JitterThenSorted,
         .x = id, .y = delay, .wantX = {5, 7}, .wantY = {0.1, 0.4}},
        {.what = "equal keys keep their order", .shape = Shape::Sorted, .x = {2, 1, 2, 1}, .y = {10, 20, 30, 40},
         .wantX = {1, 1, 2, 2}, .wantY = {20, 40, 10, 30}},
        {.what = "equal receive times decide the neighbours by the returned order", .shape = Shape::JitterSorted,
         .x = {3, 1, 1}, .y = {0.9, 0.2, 0.5}, .wantX = {1, 1}, .wantY = {0.3, 0.4}},
        {.what = "one delay: a jitter series without points", .shape = Shape::JitterSorted, .x = {1}, .y = {0.3},
         .wantX = {}, .wantY = {}},
        {.what = "equal neighbours: jitter 0", .shape = Shape::JitterAsReturned, .x = {1, 2}, .y = {0.25, 0.25},
         .wantX = {1}, .wantY = {0}},
    };
    for (const Case& c : cases) expectSeries(shapeSeries(c.shape, c.x, c.y), c.wantX, c.wantY, c.what);
}

// The rows of a histogram and what the bar of each row covers: an equal-width bin reaches
// the next edge, the last the largest value; a user's edge the next edge, the last edge only
// itself (one value); equal values are one value, and so are values that the digits shown
// cannot tell apart, however many bins they fill.
TEST(MeasureShapes, HistogramBins) {
    struct Case {
        const char* what;
        V values;
        Binning b;
        V wantX, wantY;
        V wantRight;           // the right end of each row's bar
        bool oneValue = false;   // the rows are drawn as one value's bar (without logarithmic axes)
        int digits = 10;
    };
    const Binning ten{.bins = 10};
    const std::vector<Case> cases = {
        {.what = "two values in ten bins: the largest in the closed last bin", .values = {0.1, 0.3}, .b = ten,
         .wantX = {0.1, 0.12, 0.14, 0.16, 0.18, 0.2, 0.22, 0.24, 0.26, 0.28}, .wantY = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         .wantRight = {0.12, 0.14, 0.16, 0.18, 0.2, 0.22, 0.24, 0.26, 0.28, 0.3}},
        {.what = "one bin counts every value, from the smallest to the largest", .values = {3, 1, 2}, .b = {.bins = 1},
         .wantX = {1}, .wantY = {3}, .wantRight = {3}},
        {.what = "two bins", .values = {0, 1, 2, 3, 4}, .b = {.bins = 2}, .wantX = {0, 2}, .wantY = {2, 3},
         .wantRight = {2, 4}},
        {.what = "user edges: inner edges start their bins, the last edge counts its value, above it nothing",
         .values = {0.05, 0.1, 0.15, 0.2, 0.25}, .b = {.userEdges = true, .edges = {0, 0.1, 0.2}},
         .wantX = {0, 0.1, 0.2}, .wantY = {1, 2, 1}, .wantRight = {0.1, 0.2, 0.2}},
        {.what = "unequal user edges, values below the first", .values = {0.5, 1, 2, 5, 9},
         .b = {.userEdges = true, .edges = {1, 4, 10}}, .wantX = {1, 4, 10}, .wantY = {2, 2, 0}, .wantRight = {4, 10, 10}},
        {.what = "every value outside the user edges", .values = {5, 6}, .b = {.userEdges = true, .edges = {0, 1}},
         .wantX = {0, 1}, .wantY = {0, 0}, .wantRight = {1, 1}},
        {.what = "a repeated edge makes an empty bin", .values = {1, 2, 3}, .b = {.userEdges = true, .edges = {0, 2, 2, 3}},
         .wantX = {0, 2, 2, 3}, .wantY = {1, 0, 1, 1}, .wantRight = {2, 2, 3, 3}},
        {.what = "one value: one bar of height 1", .values = {0.7}, .b = ten, .wantX = {0.7}, .wantY = {1},
         .wantRight = {0.7}, .oneValue = true},
        {.what = "equal values: one bar counting them, also with user edges", .values = {2, 2, 2},
         .b = {.userEdges = true, .edges = {0, 1}}, .wantX = {2}, .wantY = {3}, .wantRight = {2}, .oneValue = true},
        {.what = "values apart in the 17th digit: ten bins of one value", .values = {0.042, 0.042 + 1e-17, 0.042 + 2e-17},
         .b = {.bins = 2}, .wantX = {0.042, 0.042 + 1e-17}, .wantY = {1, 2}, .wantRight = {0.042 + 1e-17, 0.042 + 2e-17},
         .oneValue = true},
        {.what = "three digits: bins apart below the third", .values = {1.0, 1.004}, .b = {.bins = 2},
         .wantX = {1.0, 1.002}, .wantY = {1, 1}, .wantRight = {1.002, 1.004}, .oneValue = true, .digits = 3},
        {.what = "three digits: bins apart in the third", .values = {1.0, 1.04}, .b = {.bins = 2},
         .wantX = {1.0, 1.02}, .wantY = {1, 1}, .wantRight = {1.02, 1.04}, .digits = 3},
        {.what = "no values: no bars", .values = {}, .b = ten, .wantX = {}, .wantY = {}, .wantRight = {}},
    };
    for (const Case& c : cases) {
        const Series h = histogram(c.values, c.b);
        expectSeries(h, c.wantX, c.wantY, c.what);
        if (c.values.empty()) continue;
        ASSERT_TRUE(h.meaning.bars) << c.what;
        expectSeries(Series{h.x, h.meaning.bars->right}, c.wantX, c.wantRight, c.what);
        EXPECT_EQ(oneValueRows(h.x, h.meaning.bars->right, c.digits), c.oneValue) << c.what;
    }
}

TEST(MeasureShapes, EqualBinEdgesAreARunningSum) {
    // the edges add the step one at a time, so each bin ends exactly where the next begins
    const V values = {0.1, 0.2, 0.3, 0.7, 1.0};
    const Series h = histogram(values, Binning{.bins = 9});
    double edge = 0.1;
    const double step = (1.0 - 0.1) / 9;
    for (size_t k = 0; k < h.x.size(); ++k, edge += step) EXPECT_EQ(h.x[k], edge) << k;
    double total = 0;
    for (double n : h.y) total += n;
    EXPECT_EQ(total, 5);
}

TEST(MeasureShapes, DistributionAndJitterValues) {
    expectSeries(distributionSeries(dystemp({0.1, 0.2, 0.2, 0.4})), {0.1, 0.2, 0.4}, {0.25, 0.75, 1}, "distribution");
    expectSeries(distributionSeries(dystemp({0.3, 0.3})), {0.3}, {1}, "equal values");
    EXPECT_TRUE(distributionSeries(dystemp({0.3})).meaning.probabilities);
    EXPECT_EQ(jitterOf({0.5}), V{});
    EXPECT_EQ(jitterOf({}), V{});
    const V j = jitterOf({0.5, 0.1, 0.2});
    ASSERT_EQ(j.size(), 2u);
    EXPECT_NEAR(j[0], 0.4, 1e-12);
    EXPECT_NEAR(j[1], 0.1, 1e-12);
}
