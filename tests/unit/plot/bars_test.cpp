// Which rows of a histogram are drawn as one value's bar, judged on them as drawn.
#include "plot/bars.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zk;

// Rows whose bars together cover less than the last digit shown, judged on the values as drawn
// (a logarithmic axis's logarithms), are one value's bar of their total where their counts are.
TEST(BarsAsDrawn, RowsAreOneValueOnlyAsDrawn) {
    struct Case {
        const char* what;
        std::vector<double> left, count, right;
        Bars want;
    };
    const double d = 0.042;
    const std::vector<Case> cases = {
        {.what = "delays apart in the 17th digit: one bar of all at the first",
         .left = {d, d + 1e-17},
         .count = {3, 2},
         .right = {d + 1e-17, d + 2e-17},
         .want = {.left = {d}, .right = {d}, .height = {5}}},
        {.what = "the first rows without a count: the bar stands at the first that has one",
         .left = {0, 1e-17, 2e-17},
         .count = {0, 2, 1},
         .right = {1e-17, 2e-17, 2e-17},
         .want = {.left = {1e-17}, .right = {1e-17}, .height = {3}}},
        {.what = "the logarithms of jitter of about 1e-17 s lie apart: a bar each",
         .left = {-37.65, -36.96, -36.04},
         .count = {0, 2, 5},
         .right = {-36.96, -36.04, -35.46},
         .want = {.left = {-37.65, -36.96, -36.04}, .right = {-36.96, -36.04, -35.46}, .height = {0, 2, 5}}},
        {.what = "the logarithms of delays equal to ten digits are equal too: one bar",
         .left = {-3.1700856607, -3.1700856607},
         .count = {5, 15},
         .right = {-3.1700856607, -3.1700856607},
         .want = {.left = {-3.1700856607}, .right = {-3.1700856607}, .height = {20}}},
    };
    for (const Case& c : cases) {
        const Bars b = barsOf(c.left, c.count, BarSpans{c.right}, 10);
        EXPECT_EQ(b.left, c.want.left) << c.what;
        EXPECT_EQ(b.right, c.want.right) << c.what;
        EXPECT_EQ(b.height, c.want.height) << c.what;
    }
}
