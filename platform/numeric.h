#pragma once
// The numeric helpers of the analysis: colon grid, stable sorts, simple statistics.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace zk {

// Points a, a+d, a+2d, ... not past b. The first point is a, however near b. A later point
// that differs from b only by rounding (0.1 + 3*0.7 is 2.1999999999999997 where b is 2.2) is
// taken as b exactly, so no near-duplicate end point follows; a point truly before b stays,
// however near. Empty when d == 0, d has the wrong sign or a value is not finite.
std::vector<double> colon(double a, double d, double b);

// Indices that sort v ascending (or descending), equal keys keeping their order.
std::vector<size_t> stableOrder(const std::vector<double>& v, bool descending = false);

// Sorts the aligned lists by key, ascending, equal keys keeping their order, in place: the
// order comes from (key, place) pairs, which are unique, and the lists are permuted cycle by
// cycle, so that the lists are not copied. Lists already in key order are left as they are.
template <class... Lists>
void sortAlong(std::vector<double>& key, Lists&... lists) {
    if (std::is_sorted(key.begin(), key.end())) return;
    const size_t n = key.size();
    std::vector<std::pair<double, uint32_t>> order(n);
    for (size_t k = 0; k < n; ++k) order[k] = {key[k], static_cast<uint32_t>(k)};
    std::sort(order.begin(), order.end());
    // entry k of the result is entry order[k].second of the lists
    std::vector<bool> placed(n, false);
    for (size_t k = 0; k < n; ++k) {
        if (placed[k]) continue;
        const double first = key[k];
        const auto rest = std::make_tuple(lists[k]...);
        size_t at = k;
        for (size_t from = order[at].second; from != k; from = order[at].second) {
            placed[at] = true;
            key[at] = key[from];
            ((lists[at] = lists[from]), ...);
            at = from;
        }
        placed[at] = true;
        key[at] = first;
        std::apply([&](const auto&... v) { ((lists[at] = v), ...); }, rest);
    }
}

// A sum of finite values that never overflows. Values are added as usual while their sum
// stays finite, so that it has the bits of an ordinary sum; the value that would carry it
// past the range of a double turns it into a sum of the values scaled down by 2^-64, which
// no count of values can overflow. Its mean is then scaled back up: a mean lies between
// the smallest and the largest value, so it is a number (a last rounding past the largest
// double is taken as the largest double). A value that is no number makes the sum none, as
// in an ordinary sum.
class FiniteSum {
public:
    explicit FiniteSum(double first = 0) : sum_(first) {}
    void add(double x) {
        if (!scaled_) {
            const double next = sum_ + x;
            if (std::isfinite(next) || !std::isfinite(x) || !std::isfinite(sum_)) {
                sum_ = next;
                return;
            }
            scaled_ = true;
            sum_ = std::ldexp(sum_, -kScaleBits);
        }
        sum_ += std::ldexp(x, -kScaleBits);
    }
    // The sum divided by count (count > 0).
    double mean(size_t count) const;
    // Whether the sum went on scaled; until then, plain() is the ordinary sum.
    bool scaled() const { return scaled_; }
    double plain() const { return sum_; }

private:
    static constexpr int kScaleBits = 64;
    double sum_ = 0;
    bool scaled_ = false;
};

// The statistics below take finite values to finite results: each is computed the ordinary
// way, and only where that overflows in a different way that cannot.
double mean(const std::vector<double>& v);     // NaN for an empty vector
double median(const std::vector<double>& v);   // mean of the middle two for an even count
double stddev(const std::vector<double>& v);   // over n-1; 0 for one value; NaN for none
double minOf(const std::vector<double>& v);    // NaN for an empty vector
double maxOf(const std::vector<double>& v);    // NaN for an empty vector

// Distinct values, ascending.
std::vector<double> distinct(std::vector<double> v);

} // namespace zk
