// Which bars are drawn whole, which by pixel columns, and which column shows which bar.
#include "plot/columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace zk;

namespace {

// Column x shows bar `bar` (runs of columns written out one column each).
struct Shown {
    // The pixel column, and the index of the bar it shows, counted by position in the vector given
    // to paintOf.
    int x;
    size_t bar;
    bool operator==(const Shown&) const = default;
};

// Expands each run of count columns from first into one entry per column, so a case can list its
// columns one by one and compare equal however the painter splits them into runs; a run {first 10,
// count 3, bar 0} becomes 10:0, 11:0, 12:0.
std::vector<Shown> columnsOf(const BarPaint& p) {
    std::vector<Shown> out;
    for (const BarPaint::Run& r : p.columns)
        for (int k = 0; k < r.count; ++k) out.push_back({r.first + k, r.bar});
    return out;
}

// The bars drawn whole, and where.
struct Whole {
    size_t bar;
    double from, to;
    bool operator==(const Whole&) const = default;
};

// Copies each whole-drawn bar's index and pixel span into Whole, whose defaulted equality lets
// EXPECT_EQ compare the two lists.
std::vector<Whole> wholeOf(const BarPaint& p) {
    std::vector<Whole> out;
    for (const BarPaint::Whole& w : p.whole) out.push_back({w.bar, w.from, w.to});
    return out;
}

// The painting of bars given all at once.
BarPaint paintOf(const std::vector<PixelBar>& bars, int first, int end) {
    // Hands zk::paintOf the bar count and an accessor that returns bar i by index, with the
    // frame's first column and the column past its last.
    return zk::paintOf(bars.size(), [&](size_t i) { return bars[i]; }, first, end);
}

// Renders columns as "x:bar " pairs for the failure message, so {10,0},{11,0} reads "10:0 11:0 ".
std::string text(const std::vector<Shown>& v) {
    std::string s;
    for (const Shown& c : v) s += std::to_string(c.x) + ":" + std::to_string(c.bar) + " ";
    return s;
}

} // namespace

// The frame's columns 5 to 49 (the axis lines stand outside them).
TEST(BarColumns, EachBarWithinItsBinTheTallestWhereBinsShareAColumn) {
    // A quiet NaN, for the case whose bars have an edge or a height that is no number and so must
    // paint nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<PixelBar> bars;
        std::vector<Shown> columns;
        std::vector<Whole> whole = {};
        // Indices of the bars painted as one value, as p.values reports them; these and whole
        // default to empty, so cases without them leave them out.
        std::vector<size_t> values = {};
    };
    // A column x is taken by its middle, x + 0.5. In the first case bin 10..13 holds 10.5, 11.5
    // and 12.5 and takes columns 10 to 12, and bin 16..19 takes 16 to 18, while bin 13..16 has
    // height 0 and takes none. In the second case bin 11.7..13.2 holds 12.5 but is empty, so
    // column 12 stays unpainted.
    const std::vector<Case> cases = {
        {.what = "bins of 3 pixels: each on the columns whose middle it holds, an empty one on none",
         .bars = {{.from = 10, .to = 13, .height = 2}, {.from = 13, .to = 16, .height = 0}, {.from = 16, .to = 19, .height = 1}},
         .columns = {{10, 0}, {11, 0}, {12, 0}, {16, 2}, {17, 2}, {18, 2}}},
        {.what = "bins of 1.5 pixels between the columns' edges",
         .bars = {{.from = 10.2, .to = 11.7, .height = 1}, {.from = 11.7, .to = 13.2, .height = 0}, {.from = 13.2, .to = 14.7, .height = 4}},
         .columns = {{10, 0}, {11, 0}, {13, 2}, {14, 2}}},
        {.what = "a bin narrower than a pixel holding no middle takes the column of its own middle, the taller one wins",
         .bars = {{.from = 10, .to = 10.5, .height = 1}, {.from = 10.5, .to = 11, .height = 3}, {.from = 11, .to = 11.5, .height = 0},
                  {.from = 11.5, .to = 12, .height = 2}, {.from = 12.6, .to = 12.9, .height = 5}},
         .columns = {{10, 1}, {11, 3}, {12, 4}}},
        {.what = "a bar of exactly one pixel",
         .bars = {{.from = 20, .to = 21, .height = 1}},
         .columns = {{20, 0}}},
        {.what = "the first bin, narrower than a pixel, shows on the frame's first column, its own",
         .bars = {{.from = 5, .to = 5.7, .height = 4}, {.from = 5.7, .to = 6.4, .height = 1}, {.from = 6.4, .to = 7.6, .height = 2}},
         .columns = {{5, 0}, {6, 2}, {7, 2}}},
        {.what = "a zoom whose left edge cuts 0.1 pixel into a counted bin: the empty bin past it keeps its columns empty",
         .bars = {{.from = 2.1, .to = 5.1, .height = 66}, {.from = 5.1, .to = 8.1, .height = 0}, {.from = 8.1, .to = 11.1, .height = 3}},
         .columns = {{8, 2}, {9, 2}, {10, 2}}},
        {.what = "a zoom whose right edge cuts 0.1 pixel into the last counted bin: the empty bin before it stays empty",
         .bars = {{.from = 43.9, .to = 46.9, .height = 5}, {.from = 46.9, .to = 49.9, .height = 0}, {.from = 49.9, .to = 52.9, .height = 66}},
         .columns = {{44, 0}, {45, 0}, {46, 0}}},
        {.what = "a bin narrower than a pixel whose middle lies outside the frame is not painted",
         .bars = {{.from = 4.6, .to = 5.3, .height = 9}, {.from = 49.8, .to = 50.4, .height = 9}},
         .columns = {}},
        {.what = "bars outside the frame, or with a value that is no number, are not painted",
         .bars = {{.from = 1, .to = 3, .height = 1}, {.from = 60, .to = 62, .height = 1}, {.from = -1e300, .to = -1e299, .height = 1},
                  {.from = 30, .to = 31, .height = nan}, {.from = nan, .to = 31, .height = 1}},
         .columns = {}},
        {.what = "a bar reaching far past the frame is drawn whole (and clipped), its narrow neighbour by columns",
         .bars = {{.from = 46.5, .to = 1e300, .height = 1}, {.from = 44.2, .to = 46.5, .height = 2}},
         .columns = {{44, 1}, {45, 1}},
         .whole = {{0, 46.5, 52}}},
        {.what = "bars of four pixels and more are drawn whole; bars of one value by their own width",
         .bars = {{.from = 10, .to = 14, .height = 1}, {.from = 14, .to = 15, .height = 2}, {.from = 15, .to = 15, .height = 3, .oneValue = true},
                  {.from = 30, .to = 22, .height = 1}},
         .columns = {{14, 1}},
         .whole = {{0, 10, 14}, {3, 22, 30}},
         .values = {2}},
        {.what = "a bar of one value is painted where its width meets the frame, not past it",
         .bars = {{.from = 60, .to = 60, .height = 2, .oneValue = true}, {.from = -2, .to = -2, .height = 2, .oneValue = true},
                  {.from = 1, .to = 1, .height = 2, .oneValue = true}, {.from = 50, .to = 50, .height = 2, .oneValue = true}},
         .columns = {},
         .values = {2, 3}},
        {.what = "bars of 0 paint nothing at any width: empty bins a zoom made wide, one reaching past the frame, one of one value",
         .bars = {{.from = 10, .to = 14, .height = 3}, {.from = 14, .to = 40, .height = 0}, {.from = 40, .to = 1e300, .height = 0},
                  {.from = 20, .to = 20, .height = 0, .oneValue = true}, {.from = 44, .to = 45, .height = 0}},
         .columns = {},
         .whole = {{0, 10, 14}}},
    };
    // Every case is painted on the same frame, first column 5 and end 50, and all three outputs
    // are checked.
    for (const Case& c : cases) {
        const BarPaint p = paintOf(c.bars, 5, 50);
        EXPECT_EQ(columnsOf(p), c.columns) << c.what << ": " << text(columnsOf(p));
        EXPECT_EQ(wholeOf(p), c.whole) << c.what;
        EXPECT_EQ(p.values, c.values) << c.what;
    }
}

TEST(BarColumns, RunsJoinTheColumnsOfOneBar) {
    // Two neighbouring bars of the same height still give two runs, because runs join the columns
    // of one bar only: run 0 covers columns 10 to 12, and run 1 starts at 13 for bar 1.
    const BarPaint p = paintOf({{.from = 10, .to = 13, .height = 2}, {.from = 13, .to = 16, .height = 2}}, 5, 50);
    ASSERT_EQ(p.columns.size(), 2u);
    EXPECT_EQ(p.columns[0].first, 10);
    EXPECT_EQ(p.columns[0].count, 3);
    EXPECT_EQ(p.columns[1].first, 13);
    EXPECT_EQ(p.columns[1].bar, 1u);
}

// A bar with a count is at least a pixel high, however tall the tallest; a bar of 0 has none.
TEST(BarColumns, ABarWithACountIsAtLeastAPixelHigh) {
    // top is the pixel the value maps to, height is the value, up is the sign of the pixel step
    // for a growing value, and drawn is topOf's result with the base at pixel 500.
    struct Case {
        const char* what;
        double top, height, up, drawn;
    };
    // Worked cases: a top at 499.4 is 0.6 pixel high and is raised to 499, one full pixel. A
    // height of -0.5 at 500.2 goes down to 501. With up = 1, the bar at 500.3 grows downwards to
    // 501. A height of 0 stays at the base.
    const Case cases[] = {
        {.what = "a count of 1 beside 658 on 400 pixels", .top = 499.4, .height = 1, .up = -1, .drawn = 499},
        {.what = "a count too small to move the top at all", .top = 500, .height = 1e-300, .up = -1, .drawn = 499},
        {.what = "a bar taller than a pixel keeps its top", .top = 480.5, .height = 20, .up = -1, .drawn = 480.5},
        {.what = "a bar of 0 (ln 1 on a logarithmic axis) stays flat", .top = 500, .height = 0, .up = -1, .drawn = 500},
        {.what = "a negative value reaches a pixel the other way", .top = 500.2, .height = -0.5, .up = -1, .drawn = 501},
        {.what = "an axis whose values grow downwards", .top = 500.3, .height = 2, .up = 1, .drawn = 501},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(topOf(500, c.top, c.height, c.up), c.drawn) << c.what;
}
