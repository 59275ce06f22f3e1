#pragma once
// The numeric helpers of the analysis: colon grid, stable sorts, simple statistics.
#include <cstddef>
#include <vector>

namespace zk {

// Points a, a+d, a+2d, ... not past b. A computed point within 1e-9*|d| of b is taken as b
// exactly, so no near-duplicate end point follows. Empty when d == 0, d has the wrong sign
// or a value is not finite.
std::vector<double> colon(double a, double d, double b);

// Indices that sort v ascending (or descending), equal keys keeping their order.
std::vector<size_t> stableOrder(const std::vector<double>& v, bool descending = false);

double mean(const std::vector<double>& v);     // NaN for an empty vector
double median(const std::vector<double>& v);   // mean of the middle two for an even count
double stddev(const std::vector<double>& v);   // over n-1; 0 for one value; NaN for none
double minOf(const std::vector<double>& v);    // NaN for an empty vector
double maxOf(const std::vector<double>& v);    // NaN for an empty vector

// Distinct values, ascending.
std::vector<double> distinct(std::vector<double> v);

} // namespace zk
