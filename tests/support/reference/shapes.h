#pragma once
// The shapes the graphs of the reference model give a list of values: points sorted by a
// key, jitter of neighbours, histograms, the cumulative distribution and the distinct values.
#include "tests/support/reference/measures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

namespace reference {


// (x, y) ordered by x, equal x keeping their order.
inline Points sortedBy(const std::vector<double>& x, const std::vector<double>& y) {
    std::vector<size_t> p(x.size());
    std::iota(p.begin(), p.end(), 0);
    std::stable_sort(p.begin(), p.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
    Points out;
    for (size_t k : p) {
        out.x.push_back(x[k]);
        out.y.push_back(y[k]);
    }
    return out;
}

inline Points asGiven(const std::vector<double>& x, const std::vector<double>& y) { return Points{x, y}; }

// Node processing times by forward time: ascending, equal times in the order of the forward
// rows (the samples are formed packet by packet).
inline Points byForwardTime(const Samples& p) {
    std::vector<size_t> k(p.values.size());
    std::iota(k.begin(), k.end(), 0);
    std::sort(k.begin(), k.end(), [&](size_t a, size_t b) { return std::pair{p.forwardTime[a], p.row[a]} < std::pair{p.forwardTime[b], p.row[b]}; });
    Points out;
    for (size_t i : k) {
        out.x.push_back(p.forwardTime[i]);
        out.y.push_back(p.values[i]);
    }
    return out;
}

// |d(k+1) - d(k)| for neighbours in the given order.
inline std::vector<double> jitterOf(const std::vector<double>& d) {
    std::vector<double> j;
    for (size_t k = 1; k < d.size(); ++k) j.push_back(std::fabs(d[k] - d[k - 1]));
    return j;
}

// Jitter of neighbours in the order of key (stable), drawn at the earlier one's key.
inline Points jitterBy(const std::vector<double>& key, const std::vector<double>& d) {
    const Points sorted = sortedBy(key, d);
    Points out;
    for (size_t k = 0; k + 1 < sorted.x.size(); ++k) {
        out.x.push_back(sorted.x[k]);
        out.y.push_back(std::fabs(sorted.y[k + 1] - sorted.y[k]));
    }
    return out;
}

// Jitter of neighbours in the returned order, drawn at the earlier one's x, then sorted by
// that x (stable) when asked.
inline Points jitterReturned(const std::vector<double>& x, const std::vector<double>& d, bool sortByX) {
    std::vector<double> xs, js;
    for (size_t k = 0; k + 1 < d.size(); ++k) {
        xs.push_back(x[k]);
        js.push_back(std::fabs(d[k + 1] - d[k]));
    }
    return sortByX ? sortedBy(xs, js) : asGiven(xs, js);
}

// Equal-width bins from the smallest to the largest value, edges by a running sum; the
// last bin is closed above. All values equal: one bar at the value counting them all.
inline Points histogram(const std::vector<double>& v, int bins) {
    Points out;
    if (v.empty()) return out;
    const double lo = *std::min_element(v.begin(), v.end()), hi = *std::max_element(v.begin(), v.end());
    if (lo == hi) return Points{{lo}, {static_cast<double>(v.size())}};
    const double step = (hi - lo) / bins;
    double edge = lo;
    for (int b = 0; b < bins; ++b) {
        double n = 0;
        for (double x : v)
            if (b == bins - 1 ? x >= edge : (x >= edge && x < edge + step)) ++n;
        out.x.push_back(edge);
        out.y.push_back(n);
        edge += step;
    }
    return out;
}

// The user's bin edges: [e(k), e(k+1)), the last edge counting the values equal to it.
inline Points histogram(const std::vector<double>& v, const std::vector<double>& edges) {
    Points out;
    if (v.empty()) return out;
    const double lo = *std::min_element(v.begin(), v.end()), hi = *std::max_element(v.begin(), v.end());
    if (lo == hi) return Points{{lo}, {static_cast<double>(v.size())}};
    for (size_t k = 0; k < edges.size(); ++k) {
        double n = 0;
        for (double x : v)
            if (k + 1 == edges.size() ? x == edges[k] : (x >= edges[k] && x < edges[k + 1])) ++n;
        out.x.push_back(edges[k]);
        out.y.push_back(n);
    }
    return out;
}

// Distinct values ascending with the share of values at or below each.
inline Points distribution(const std::vector<double>& v) {
    std::map<double, double> count;
    for (double x : v) count[x] += 1;
    Points out;
    double sum = 0;
    for (auto& [x, n] : count) {
        sum += n / static_cast<double>(v.size());
        out.x.push_back(x);
        out.y.push_back(sum);
    }
    return out;
}

// The distinct values in the order the program lists them: each value in turn, from the
// first place on, moved to the front with every other value after it, until a pass leaves
// as many values as places visited.
inline std::vector<double> distinct(std::vector<double> x) {
    const size_t l = x.size();
    for (size_t k = 1; k <= l; ++k) {
        const double v = x[k - 1];
        std::vector<double> next{v};
        for (double e : x)
            if (e != v) next.push_back(e);
        x = next;
        if (k == x.size()) break;
    }
    return x;
}

} // namespace reference
