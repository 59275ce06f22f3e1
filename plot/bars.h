#pragma once
// What the bars of a histogram cover, and when values are one value to the digits shown.
//
// A histogram's rows (a bin's left edge and its count) are what its graph data file holds.
// What the bar of each row covers is decided where the rows are made and goes with them to
// the view: the histogram construction knows its bins (an equal-width bin reaches the next
// one, the last the greatest value; a user's edge reaches the next edge, the last edge counts
// only the values equal to it), a graph data file has its rows alone (rowSpans). Whether
// rows are one value is judged on them as drawn (after a logarithmic axis has taken their
// logarithms): rows whose bars together cover less than the last digit shown are drawn as
// one value's bar holding their total, where their counts are (delays that differ in the
// 17th digit, binned into bins of 1e-17 s, are the one delay they show as; their
// logarithms, which differ in the second digit, are not). A bar that covers one value is
// drawn narrow, a few pixels wide at any zoom (plot/columns.h).
#include <vector>

namespace zk {

// One unit in the last digit of a number up to `largest` (in size) written with `digits`
// digits, whole part first: 630000 with 10 digits shows as 630000.0000, so 0.0001; a number
// below 1 gets every digit after the point (0.0000250000), so 1e-10.
double lastDigit(double largest, int digits);

// Values from lo to hi are one value to `digits` digits: they span less than the last digit.
bool oneValueAt(double lo, double hi, int digits);

// What the bar of each row of a histogram covers.
struct BarSpans {
    std::vector<double> right;   // the right end of each row's bar; its left edge: one value
};

// The spans of rows alone (left edges ascending): each bar reaches the next row's left edge,
// the last is as wide as the one before (as the last of equal-width bins is); a single row
// is one value.
BarSpans rowSpans(const std::vector<double>& left);

// Rows (left edges ascending, as drawn) whose bars, ending at `right`, together cover less
// than the last of `digits` digits: they show as one value.
bool oneValueRows(const std::vector<double>& left, const std::vector<double>& right, int digits);

// The bars as drawn: bar k from left[k] to right[k] (right == left: one value's bar), height[k] high.
struct Bars {
    std::vector<double> left, right, height;
};

// The bars of rows as drawn (left edges and counts) and their spans: a bar per row, or,
// for rows that are one value to `digits` digits, one value's bar holding their total at the
// first row that holds a count.
Bars barsOf(const std::vector<double>& left, const std::vector<double>& count, const BarSpans& spans, int digits);

} // namespace zk
