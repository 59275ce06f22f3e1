#include "platform/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace zk {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}

std::vector<double> colon(double a, double d, double b) {
    std::vector<double> out;
    if (!std::isfinite(a) || !std::isfinite(d) || !std::isfinite(b) || d == 0) return out;
    if ((d > 0 && a > b) || (d < 0 && a < b)) return out;
    double tol = 1e-9 * std::fabs(d);
    double span = (b - a) / d;
    long long n = static_cast<long long>(std::floor(span + 1e-9));
    out.reserve(static_cast<size_t>(n + 1));
    for (long long k = 0; k <= n; ++k) {
        double x = a + static_cast<double>(k) * d;
        if (std::fabs(x - b) <= tol) x = b;
        out.push_back(x);
    }
    return out;
}

std::vector<size_t> stableOrder(const std::vector<double>& v, bool descending) {
    std::vector<size_t> idx(v.size());
    std::iota(idx.begin(), idx.end(), size_t{0});
    if (descending)
        std::stable_sort(idx.begin(), idx.end(), [&](size_t x, size_t y) { return v[x] > v[y]; });
    else
        std::stable_sort(idx.begin(), idx.end(), [&](size_t x, size_t y) { return v[x] < v[y]; });
    return idx;
}

double mean(const std::vector<double>& v) {
    if (v.empty()) return kNaN;
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

double median(const std::vector<double>& v) {
    if (v.empty()) return kNaN;
    std::vector<double> sorted(v);
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double stddev(const std::vector<double>& v) {
    if (v.empty()) return kNaN;
    if (v.size() == 1) return 0;
    double m = mean(v), squares = 0;
    for (double x : v) squares += (x - m) * (x - m);
    return std::sqrt(squares / static_cast<double>(v.size() - 1));
}

double minOf(const std::vector<double>& v) {
    if (v.empty()) return kNaN;
    return *std::min_element(v.begin(), v.end());
}

double maxOf(const std::vector<double>& v) {
    if (v.empty()) return kNaN;
    return *std::max_element(v.begin(), v.end());
}

std::vector<double> distinct(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

} // namespace zk
