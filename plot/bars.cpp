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

BarSpans barSpans(const std::vector<double>& left, std::vector<double> right, int digits) {
    BarSpans s{std::move(right), false};
    if (left.empty() || s.right.size() != left.size()) return s;
    const auto [lo, hi] = std::minmax_element(left.begin(), left.end());
    s.oneValue = oneValueAt(*lo, std::max(*hi, *std::max_element(s.right.begin(), s.right.end())), digits);
    return s;
}

BarSpans rowSpans(const std::vector<double>& left, int digits) {
    const size_t n = left.size();
    std::vector<double> right(n);
    for (size_t k = 0; k + 1 < n; ++k) right[k] = left[k + 1];
    if (n == 1) right[0] = left[0];
    if (n >= 2) right[n - 1] = left[n - 1] + (left[n - 1] - left[n - 2]);
    return barSpans(left, std::move(right), digits);
}

Bars barsOf(const std::vector<double>& left, const std::vector<double>& count, const BarSpans& spans) {
    const size_t n = std::min({left.size(), count.size(), spans.right.size()});
    if (spans.oneValue && n > 0) return Bars{{left[0]}, {left[0]}, {std::accumulate(count.begin(), count.begin() + static_cast<long>(n), 0.0)}};
    auto first = [n](const std::vector<double>& v) { return std::vector<double>(v.begin(), v.begin() + static_cast<long>(n)); };
    return Bars{first(left), first(spans.right), first(count)};
}

} // namespace zk
