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
    // what the rounding of a, d, b and of a + k*d can put between a point and b
    const double rounding = 4 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
    const double span = (b - a) / d;
    const long long n = static_cast<long long>(std::floor(span + 1e-9));
    out.reserve(static_cast<size_t>(n + 1));
    out.push_back(a);
    for (long long k = 1; k <= n; ++k) {
        double x = a + static_cast<double>(k) * d;
        if (std::fabs(x - b) <= rounding) x = b;
        else if (d > 0 ? x > b : x < b) break;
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

namespace {

constexpr double kLargest = std::numeric_limits<double>::max();

// A result that rounding alone carried past the largest double, taken back to it.
double withinRange(double x) { return std::isinf(x) ? std::copysign(kLargest, x) : x; }

// The standard deviation of finite values whose squared deviations overflow: the deviations
// are taken of the quarters of the values (exact, and no difference of two of them
// overflows) and divided by the largest of them before they are squared.
double scaledStddev(const std::vector<double>& v, double m) {
    const double q = m / 4;
    double largest = 0;
    for (double x : v) largest = std::max(largest, std::fabs(x / 4 - q));
    if (largest == 0) return 0;
    double squares = 0;
    for (double x : v) {
        const double d = (x / 4 - q) / largest;
        squares += d * d;
    }
    return withinRange(4 * (largest * std::sqrt(squares / static_cast<double>(v.size() - 1))));
}

} // namespace

double FiniteSum::mean(size_t count) const {
    const double m = sum_ / static_cast<double>(count);
    return scaled_ ? withinRange(std::ldexp(m, kScaleBits)) : m;
}

double mean(const std::vector<double>& v) {
    if (v.empty()) return kNaN;
    FiniteSum sum;
    for (double x : v) sum.add(x);
    return sum.mean(v.size());
}

double median(const std::vector<double>& v) {
    if (v.empty()) return kNaN;
    std::vector<double> sorted(v);
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    if (n % 2) return sorted[n / 2];
    const double a = sorted[n / 2 - 1], b = sorted[n / 2], m = (a + b) / 2;
    return std::isinf(m) && std::isfinite(a) && std::isfinite(b) ? a / 2 + b / 2 : m;
}

double stddev(const std::vector<double>& v) {
    if (v.empty()) return kNaN;
    if (v.size() == 1) return 0;
    double m = mean(v), squares = 0;
    for (double x : v) squares += (x - m) * (x - m);
    const double s = std::sqrt(squares / static_cast<double>(v.size() - 1));
    if (std::isfinite(s) || !std::isfinite(m)) return s;
    for (double x : v)
        if (!std::isfinite(x)) return s;
    return scaledStddev(v, m);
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
