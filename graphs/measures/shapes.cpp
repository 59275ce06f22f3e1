#include "graphs/measures/shapes.h"

#include "platform/numeric.h"
#include "platform/parallel.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

// (x, y) ordered by x, ascending and stable; a series already in order is taken as it is.
Series sortedByX(std::vector<double> x, std::vector<double> y) {
    sortAlong(x, y);
    return Series{std::move(x), std::move(y)};
}

// The jitter of neighbours in the order given, drawn at the earlier one's x.
Series jitterSeries(std::vector<double> x, const std::vector<double>& d) {
    Series s;
    s.y = jitterOf(d);
    x.resize(s.y.size());
    s.x = std::move(x);
    return s;
}

} // namespace

bool isSeries(Shape s) { return s != Shape::Histogram && s != Shape::Distribution; }

std::vector<double> jitterOf(const std::vector<double>& d) {
    std::vector<double> j;
    if (d.size() < 2) return j;
    j.reserve(d.size() - 1);
    for (size_t k = 1; k < d.size(); ++k) j.push_back(std::fabs(d[k] - d[k - 1]));
    return j;
}

Series shapeSeries(Shape shape, std::vector<double> x, std::vector<double> y) {
    switch (shape) {
    case Shape::Sorted: return sortedByX(std::move(x), std::move(y));
    case Shape::AsReturned: return Series{std::move(x), std::move(y)};
    case Shape::JitterSorted: {
        Series sorted = sortedByX(std::move(x), std::move(y));
        return jitterSeries(std::move(sorted.x), sorted.y);
    }
    case Shape::JitterAsReturned: return jitterSeries(std::move(x), y);
    case Shape::JitterThenSorted: {
        Series j = jitterSeries(std::move(x), y);
        return sortedByX(std::move(j.x), std::move(j.y));
    }
    case Shape::Histogram:
    case Shape::Distribution: break;
    }
    return Series{std::move(x), std::move(y)};
}

Series histogram(const std::vector<double>& v, const Binning& b) {
    Series s;
    if (v.empty()) return s;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    if (*lo == *hi) return Series{{*lo}, {static_cast<double>(v.size())}};

    if (b.userEdges) {
        s.x = b.edges;
    } else {
        const int n = std::max(1, b.bins);
        const double step = (*hi - *lo) / n;
        reserveLarge(s.x, static_cast<size_t>(n));
        double edge = *lo;
        for (int k = 0; k < n; ++k, edge += step) s.x.push_back(edge);
    }
    s.y.assign(s.x.size(), 0);
    if (s.x.empty()) return s;
    // the bin of a value: the last edge at or below it (the running-sum edges make the upper
    // end of bin k the lower edge of bin k+1)
    const size_t last = s.x.size() - 1;
    for (double value : v) {
        const auto above = std::upper_bound(s.x.begin(), s.x.end(), value);
        if (above == s.x.begin()) continue;   // below the first edge
        const size_t k = static_cast<size_t>(above - s.x.begin()) - 1;
        if (k == last && b.userEdges && value != s.x[last]) continue;   // above the last edge
        s.y[k] += 1;
    }
    return s;
}

Series distributionSeries(const std::vector<std::array<double, 2>>& table) {
    Series s;
    reserveLarge(s.x, table.size());
    reserveLarge(s.y, table.size());
    for (const auto& row : table) {
        s.x.push_back(row[0]);
        s.y.push_back(row[1]);
    }
    return s;
}

} // namespace zk
