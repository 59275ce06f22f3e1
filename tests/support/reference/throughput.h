#pragma once
// The throughput graphs of the reference model, by plain loops over the selected rows: the
// interval grid, the amount of every interval (bits, packets, distinct packet ids), the
// throughput per packet size, a per-packet measure reduced per packet size, and the banded
// points (the intervals grouped by their throughput, each with a statistic of the measure
// values that fall in it).
#include "tests/support/reference/counts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace reference {

// One selected row: its time, size in bytes and packet id.
struct Timed {
    double t = 0, size = 0, id = 0;
};

enum class Unit { Bits, Packets, DistinctIds };
enum class Reduce { Mean, Min, Max };

// The rows of an event kind at node n (n < 0: the network), wired or wireless.
inline std::vector<Timed> timedRows(const std::vector<Line>& lines, Kind k, int n) {
    std::vector<Timed> out;
    for (const Line& l : lines)
        if (selects(l, k, n)) out.push_back({l.t, l.size, l.id});
    return out;
}

inline std::vector<Timed> timedRows(const std::vector<WRow>& rows, bool mac, Kind k, int n) {
    std::vector<Timed> out;
    for (size_t i : wirelessRows(rows, mac, k, n)) out.push_back({rows[i].t, rows[i].size, rows[i].id});
    return out;
}

// The grid: a, a + d, a + 2d, ... (each point a + k d) not past b. The first point is a,
// however near b; a later point that only rounding parts from b (by a few units in the last
// place of the larger end) is taken as b; then b itself when the last point is below it.
inline std::vector<double> grid(double a, double b, double d) {
    const double rounding = 4 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
    std::vector<double> g = {a};
    for (long k = 1;; ++k) {
        const double p = a + static_cast<double>(k) * d;
        if (p > b + rounding) break;
        g.push_back(std::fabs(p - b) <= rounding ? b : p);
    }
    if (g.back() < b) g.push_back(b);
    return g;
}

// The grid over the times of the rows.
inline std::vector<double> gridOf(const std::vector<Timed>& rows, double d) {
    double a = rows[0].t, b = rows[0].t;
    for (const Timed& r : rows) {
        a = std::min(a, r.t);
        b = std::max(b, r.t);
    }
    return grid(a, b, d);
}

// The interval of a time: the first grid point at or after it closes it.
inline size_t intervalOf(const std::vector<double>& g, double t) {
    size_t i = 0;
    while (t > g[i]) ++i;
    return i;
}

// The amounts per interval drawn at the interval's end; with logY as a logarithmic y axis
// draws them: the intervals of value 0 left out, the others as their natural logarithm.
inline Points perInterval(const std::vector<Timed>& rows, double d, Unit u, bool logY = false) {
    Points p;
    if (rows.empty()) return p;
    const std::vector<double> g = gridOf(rows, d);
    std::vector<double> value(g.size(), 0);
    std::vector<std::set<double>> ids(g.size());
    for (const Timed& r : rows) {
        const size_t i = intervalOf(g, r.t);
        value[i] += u == Unit::Bits ? 8 * r.size : 1;
        ids[i].insert(r.id);
    }
    for (size_t i = 0; i < g.size(); ++i) {
        const double v = u == Unit::DistinctIds ? static_cast<double>(ids[i].size()) : value[i];
        if (logY && v <= 0) continue;
        p.x.push_back(g[i]);
        p.y.push_back(logY ? std::log(v) : v);
    }
    return p;
}

inline double reduce(const std::vector<double>& v, Reduce r) {
    if (r == Reduce::Min) return *std::min_element(v.begin(), v.end());
    if (r == Reduce::Max) return *std::max_element(v.begin(), v.end());
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

// Size -> value; a size that is not in the map has the value 0.
using BySize = std::map<double, double>;

// Throughput by size: the amount of every (size, interval) cell of the grid of all the rows,
// and per size the mean over every interval, the smallest non-zero interval or the largest.
inline BySize throughputBySize(const std::vector<Timed>& rows, double d, Unit u, Reduce r) {
    BySize out;
    if (rows.empty()) return out;
    const std::vector<double> g = gridOf(rows, d);
    std::map<double, std::vector<double>> amount;                 // size -> per interval
    std::map<std::pair<double, size_t>, std::set<double>> ids;    // (size, interval) -> ids
    for (const Timed& s : rows) {
        const size_t i = intervalOf(g, s.t);
        std::vector<double>& v = amount[s.size];
        v.resize(g.size(), 0);
        if (u == Unit::Bits) v[i] += 8 * s.size;
        if (u == Unit::Packets) v[i] += 1;
        if (u == Unit::DistinctIds) v[i] = static_cast<double>((ids[{s.size, i}].insert(s.id), ids[{s.size, i}].size()));
    }
    for (auto& [size, v] : amount) {
        double sum = 0, lo = 0, hi = 0;
        for (double x : v) {
            sum += x;
            hi = std::max(hi, x);
            if (x != 0 && (lo == 0 || x < lo)) lo = x;
        }
        out[size] = r == Reduce::Mean ? sum / static_cast<double>(g.size()) : r == Reduce::Min ? lo : hi;
    }
    return out;
}

// Per size: the mean, minimum or maximum of the measure values of that size.
inline BySize statBySize(const std::vector<double>& values, const std::vector<double>& sizes, Reduce r) {
    std::map<double, std::vector<double>> groups;
    for (size_t k = 0; k < values.size(); ++k) groups[sizes[k]].push_back(values[k]);
    BySize out;
    for (auto& [size, v] : groups) out[size] = reduce(v, r);
    return out;
}

// ---- banded points ---------------------------------------------------------------------

// A measure value with the time that places it in an interval.
struct Sample {
    double v, t;
};

// The interval (0-based) whose span holds t for a measure value: the first from 0
// (excluded) to the first point, then from point to point; none after the last point or at
// times of 0 and less.
inline std::optional<size_t> valueInterval(const std::vector<double>& g, double t) {
    if (t <= 0) return std::nullopt;
    for (size_t k = 0; k < g.size(); ++k)
        if (t <= g[k] && (k == 0 || t > g[k - 1])) return k;
    return std::nullopt;
}

// The points of a banded graph: the bits of each interval of the throughput rows, each
// interval's statistic of the values in it, then one point per distinct throughput (with
// dropZeros only of the intervals whose statistic is above 0), from the highest down,
// with the statistic of its intervals' statistics. Empty when there is no throughput row
// or every interval statistic is 0.
inline Points banded(const std::vector<Timed>& rows, const std::vector<Sample>& values, double til, Reduce r,
                     bool dropZeros) {
    Points p;
    if (rows.empty()) return p;
    const std::vector<double> g = gridOf(rows, til);
    std::vector<double> band(g.size(), 0);
    for (const Timed& e : rows) band[intervalOf(g, e.t)] += 8 * e.size;
    std::vector<std::vector<double>> in(g.size());
    for (const Sample& s : values)
        if (auto k = valueInterval(g, s.t)) in[*k].push_back(s.v);
    std::vector<double> stat(g.size(), 0);
    bool any = false;
    for (size_t k = 0; k < g.size(); ++k) {
        if (!in[k].empty()) stat[k] = reduce(in[k], r);
        any = any || stat[k] != 0;
    }
    if (!any) return p;
    std::vector<double> levels;
    for (size_t k = 0; k < g.size(); ++k)
        if (!dropZeros || stat[k] > 0) levels.push_back(band[k]);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::reverse(levels.begin(), levels.end());
    for (double b : levels) {
        std::vector<double> group;
        for (size_t k = 0; k < g.size(); ++k)
            if (band[k] == b && (!dropZeros || stat[k] > 0)) group.push_back(stat[k]);
        p.x.push_back(b);
        p.y.push_back(reduce(group, r));
    }
    return p;
}

} // namespace reference
