#pragma once
// A reference for the end-to-end tests of the graphs by packet size, computed by plain
// loops over the lines of a trace (read and selected by the event-count reference; the
// interval grid of the throughput reference):
// - throughput by size: the interval grid of all selected lines, each line's interval
//   found by walking the grid, the amount of every (size, interval) cell, and per size the
//   mean over every interval, the smallest non-zero interval or the largest;
// - the mean, minimum or maximum per size of the per-packet measures (end-to-end delays,
//   processing times, round-trip times) of the measure reference, each value with the size
//   of its packet.
// Also the check of a graph data file drawn against the packet sizes.
#include "counts_e2e.h"
#include "measures_reference.h"
#include "throughput_reference.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bysize_ref {

using counts_ref::Kind;
using counts_ref::Line;

// A selected line (time, size in bytes, packet id), the units and the interval grid of the
// throughput reference.
using Sized = throughput_ref::Timed;
using throughput_ref::grid;
using throughput_ref::Unit;

enum class Red { Mean, Min, Max };

// Size -> value; a size that is not in the map has the value 0.
using BySize = std::map<double, double>;

inline BySize throughputBySize(const std::vector<Sized>& rows, double bandi, Unit u, Red r) {
    BySize out;
    if (rows.empty()) return out;
    double a = rows[0].t, b = rows[0].t;
    for (const Sized& s : rows) {
        a = std::min(a, s.t);
        b = std::max(b, s.t);
    }
    const std::vector<double> g = grid(a, b, bandi);
    std::map<double, std::vector<double>> amount;                 // size -> per interval
    std::map<std::pair<double, size_t>, std::set<double>> ids;    // (size, interval) -> ids
    for (const Sized& s : rows) {
        size_t i = 0;
        while (s.t > g[i]) ++i;   // the first point at or after the line closes its interval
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
        out[size] = r == Red::Mean ? sum / static_cast<double>(g.size()) : r == Red::Min ? lo : hi;
    }
    return out;
}

// The 60 throughput-by-size commands: reduction, event, scope and unit, from the name.
struct ThroughputTag {
    std::string tag;
    Red red;
    Kind kind;
    bool node;
    bool packets;
};

inline std::vector<ThroughputTag> throughputTags() {
    std::vector<ThroughputTag> out;
    const std::pair<const char*, Red> reds[] = {{"size_band", Red::Mean}, {"smin_band", Red::Min}, {"smax_band", Red::Max}};
    const std::pair<const char*, Kind> kinds[] = {{"g", Kind::Generated}, {"s", Kind::Sent}, {"r", Kind::Received},
                                                  {"d", Kind::Dropped}, {"f", Kind::Forwarded}};
    for (auto& [prefix, red] : reds)
        for (auto& [letter, kind] : kinds)
            for (bool node : {true, false})
                for (bool packets : {false, true})
                    out.push_back({std::string(prefix) + letter + (node ? "" : "n") + (packets ? "pak" : "bit"), red,
                                   kind, node, packets});
    return out;
}

// The packet counts that may count each packet id once.
inline bool countsOnce(Kind k) { return k == Kind::Received || k == Kind::Dropped || k == Kind::Forwarded; }

// ---- per-packet measures (the measure reference), by the size of each value's packet ---

// Per size: the mean, minimum or maximum of the values of that size.
inline BySize statBySize(const std::vector<double>& values, const std::vector<double>& sizes, Red r) {
    std::map<double, std::vector<double>> groups;
    for (size_t k = 0; k < values.size(); ++k) groups[sizes[k]].push_back(values[k]);
    BySize out;
    for (auto& [size, v] : groups) {
        double sum = 0;
        for (double x : v) sum += x;
        out[size] = r == Red::Mean ? sum / static_cast<double>(v.size())
                    : r == Red::Min ? *std::min_element(v.begin(), v.end())
                                    : *std::max_element(v.begin(), v.end());
    }
    return out;
}

// ---- files ---------------------------------------------------------------------------

// The distinct sizes of the lines, ascending.
inline std::vector<double> sizesOf(const std::vector<Line>& lines) {
    std::set<double> s;
    for (const Line& l : lines) s.insert(l.size);
    return {s.begin(), s.end()};
}

// The graph data file `stem` of a graph by size: every size of `sizes` (or, when `sizes` is
// empty, the ascending sizes the file holds, which must include every size of `want`) with
// the value of `want`, 0 for the others; with logY only the sizes of positive value, as
// their natural logarithms. An empty `want` (nothing selected, no value) expects the empty
// graph: the single value 0.
inline void expectBySize(const zktest::RunResult& r, const std::string& plik, const std::string& stem,
                         const std::vector<double>& sizes, const BySize& want, bool logY = false) {
    SCOPED_TRACE(stem);
    const std::string name = plik + "-" + stem + ".zkn";
    ASSERT_TRUE(r.hasFile(name)) << r.out;
    const auto rows = counts_ref::numbers(r.file(name));
    if (want.empty()) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], std::vector<double>{0});
        return;
    }
    std::vector<double> x = sizes;
    if (x.empty()) {
        for (const auto& row : rows)
            if (!row.empty()) x.push_back(row[0]);
        EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
        for (auto& [size, v] : want) EXPECT_TRUE(std::count(x.begin(), x.end(), size)) << "size " << size;
    }
    std::vector<std::pair<double, double>> points;
    for (double s : x) {
        const auto it = want.find(s);
        const double v = it == want.end() ? 0 : it->second;
        if (logY && v <= 0) continue;
        points.push_back({s, logY ? std::log(v) : v});
    }
    ASSERT_EQ(rows.size(), points.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        ASSERT_EQ(rows[k].size(), 2u);
        EXPECT_NEAR(rows[k][0], points[k].first, 1e-9) << "point " << k;
        EXPECT_NEAR(rows[k][1], points[k].second, 1e-7 * std::max(1.0, std::fabs(points[k].second))) << "size "
                                                                                                   << points[k].first;
    }
}

} // namespace bysize_ref
