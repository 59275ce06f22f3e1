#pragma once
// The computation of the per-packet measure graphs: a row's measure asked with its result
// mode, then the series shaper (sorted, as returned, and the three jitter orders), the
// histogram or the cumulative distribution.
#include "graphs/measures/table.h"

#include <array>
#include <vector>

namespace zk {

// The values of a row: its measure asked with the row's result mode, then the series shape,
// the histogram or the distribution. An empty measure (for the jitter histograms and
// distributions: fewer than two delays) gives no value: the empty graph.
Series measureValues(SharedState& st, CoreOps& core, const MeasureCommand& row, const CommandCall& call);

// Whether a shape is a series (not a histogram nor a distribution).
bool isSeries(Shape s);

// |d(k+1) - d(k)| for k = 1 .. n-1; none for fewer than two values.
std::vector<double> jitterOf(const std::vector<double>& d);

// A series shape of the aligned lists x and y (taken over: the points are made of them).
// Every order is ascending and stable: equal keys keep the measure's order. A jitter shape of
// n values has n-1 points.
Series shapeSeries(Shape s, std::vector<double> x, std::vector<double> y);

// The bins of a histogram: the user's edges, or a number of equal-width bins.
struct Binning {
    bool userEdges = false;
    std::vector<double> edges{};   // ascending, not negative
    int bins = 10;               // at least 1
};

// The bars of a non-empty set of values: x the left edges, y the counts. All values equal:
// one bar at the value counting them all. User edges: bar k counts e(k) <= v < e(k+1), the
// last bar the values equal to its edge; values outside the edges are not counted. Equal
// bins: from the smallest value in steps of (largest - smallest) / bins, each edge the one
// before plus the step; the last bin also counts the largest value.
// What each bar covers goes with them (meaning.bars): an equal-width bin to the next edge,
// the last to the largest value; a user's edge to the next one, the last edge one value;
// all values equal one value. Whether bars that cover little are one value is judged on
// them as drawn (plot/bars.h).
Series histogram(const std::vector<double>& v, const Binning& b);

// The distribution table as points: distinct values, cumulative relative frequency (y is a
// probability).
Series distributionSeries(const std::vector<std::array<double, 2>>& table);

} // namespace zk
