/*
 * Works out where histogram bars end, and merges rows too close together to tell apart into one
 * bar. lastDigit gives the size of one unit in the last digit shown, and oneValueAt tests a range
 * against it. rowSpans derives each bar's right end from the left edges alone. barsOf cuts its
 * inputs to the shortest one; when oneValueRows holds, it returns a single zero-width bar holding
 * the summed counts.
 */
#include "plot/bars.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zk {

double lastDigit(double largest, int digits) {
    const int whole = largest >= 1 ? static_cast<int>(std::floor(std::log10(largest))) + 1 : 0;
    return std::pow(10.0, whole - digits);
}

bool oneValueAt(double lo, double hi, int digits) {
    return hi - lo < lastDigit(std::max(std::fabs(lo), std::fabs(hi)), digits);
}

BarSpans rowSpans(const std::vector<double>& left) {
    const size_t n = left.size();
    std::vector<double> right(n);
    for (size_t k = 0; k + 1 < n; ++k) right[k] = left[k + 1];
    if (n == 1) right[0] = left[0];
    // The last bar copies the gap before it: left edges {0, 2, 5} give right ends {2, 5, 8}.
    if (n >= 2) right[n - 1] = left[n - 1] + (left[n - 1] - left[n - 2]);
    return BarSpans{std::move(right)};
}

bool oneValueRows(const std::vector<double>& left, const std::vector<double>& right, int digits) {
    if (left.empty() || right.size() != left.size()) return false;
    const auto [lo, hi] = std::minmax_element(left.begin(), left.end());
    return oneValueAt(*lo, std::max(*hi, *std::max_element(right.begin(), right.end())), digits);
}

Bars barsOf(const std::vector<double>& left, const std::vector<double>& count, const BarSpans& spans, int digits) {
    const size_t n = std::min({left.size(), count.size(), spans.right.size()});
    auto first = [n](const std::vector<double>& v) {
        return std::vector<double>(v.begin(), v.begin() + static_cast<long>(n));
    };
    Bars bars{first(left), first(spans.right), first(count)};
    if (n == 0 || !oneValueRows(bars.left, bars.right, digits)) return bars;
    // where the rows are: the first that holds a count
    const std::vector<double>& h = bars.height;
    const size_t counted = static_cast<size_t>(std::find_if(h.begin(), h.end(), [](double c) { return c != 0; }) - h.begin());
    // When every count is 0, find_if reaches the end and the first left edge is used.
    const double at = bars.left[counted < n ? counted : 0];
    return Bars{{at}, {at}, {std::accumulate(h.begin(), h.end(), 0.0)}};
}

} // namespace zk
