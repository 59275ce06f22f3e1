#pragma once
// Distinct values in reverse order of first appearance, and the empirical distribution.
#include <array>
#include <vector>

namespace zk {

// The distinct values of x, each once: the value whose first appearance comes last first,
// the first entry of x last. Values are compared by exact equality (all NaNs count as one
// value). An empty input gives an empty result.
std::vector<double> usunpowt(const std::vector<double>& x);

// The empirical cumulative distribution of x: one row per distinct value, ascending; the
// second entry of a row is the share of the samples less than or equal to the value (the
// relative frequencies summed in ascending order, so the last row is 1 up to rounding).
// An empty input gives an empty table.
std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x);

} // namespace zk
