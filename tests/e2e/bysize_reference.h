#pragma once
// A reference for the end-to-end tests of the graphs by packet size, computed by plain
// loops over the lines of a trace (read and selected by the event-count reference; the
// interval grid of the throughput reference):
// - throughput by size: the interval grid of all selected lines, each line's interval
//   found by walking the grid, the amount of every (size, interval) cell, and per size the
//   mean over every interval, the smallest non-zero interval or the largest;
// - the per-packet measures of a wired trace (end-to-end delays, processing times,
//   round-trip times), each value with the size of its packet, and their mean, minimum or
//   maximum per size.
// Also the check of a graph data file drawn against the packet sizes.
#include "counts_e2e.h"
#include "throughput_reference.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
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

// ---- per-packet measures of a wired trace, each value with its packet's size -------------

struct Valued {
    double v = 0, size = 0;
};

inline BySize statBySize(const std::vector<Valued>& values, Red r) {
    std::map<double, std::vector<double>> groups;
    for (const Valued& x : values) groups[x.size].push_back(x.v);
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

// Each send line with the first reception of its packet id among the reception lines;
// kept when the delay is above 0; the size of the send line.
inline std::vector<Valued> delays(const std::vector<Line>& lines, const std::function<bool(const Line&)>& send,
                                  const std::function<bool(const Line&)>& reception) {
    std::map<double, double> first;
    for (const Line& l : lines)
        if (reception(l) && !first.count(l.id)) first[l.id] = l.t;
    std::vector<Valued> out;
    for (const Line& l : lines) {
        if (!send(l) || !first.count(l.id)) continue;
        const double d = first[l.id] - l.t;
        if (d > 0) out.push_back({d, l.size});
    }
    return out;
}

// Every packet: leaving its source, received at its destination.
inline std::vector<Valued> networkDelays(const std::vector<Line>& lines) {
    return delays(lines, [](const Line& l) { return l.ev == '-' && l.from == l.src && l.c8 != -2; },
                  [](const Line& l) { return l.ev == 'r' && l.to == l.dst; });
}

// The packets from a to s: leaving a, received at s.
inline std::vector<Valued> pairDelays(const std::vector<Line>& lines, int a, int s) {
    return delays(lines, [&](const Line& l) { return l.ev == '-' && l.from == a && l.src == a && l.dst == s; },
                  [&](const Line& l) { return l.ev == 'r' && l.to == s && l.src == a && l.dst == s; });
}

// At node n: each forward line of the node (a dequeue of a packet it did not generate, not
// the dequeue of a dropped packet) once, measured from the packet's latest reception at the
// node; a reception after the forward gives no value.
inline std::vector<Valued> nodeProcessing(const std::vector<Line>& lines, int n) {
    std::map<double, double> latest;
    for (const Line& l : lines)
        if (l.ev == 'r' && l.to == n) latest[l.id] = latest.count(l.id) ? std::max(latest[l.id], l.t) : l.t;
    std::vector<Valued> out;
    for (const Line& l : lines) {
        if (!(l.ev == '-' && l.from == n && l.src != n && l.c8 != -2) || !latest.count(l.id)) continue;
        if (l.t - latest[l.id] >= 0) out.push_back({l.t - latest[l.id], l.size});
    }
    return out;
}

// At the intermediate nodes: each packet once; its forwards paired with its receptions at
// nodes other than its destination, one to one when the two node sequences agree position
// by position, else every forward with every reception at its node.
inline std::vector<Valued> networkProcessing(const std::vector<Line>& lines) {
    std::vector<double> order;
    std::set<double> seen;
    std::map<double, std::vector<const Line*>> fwd, rec;
    for (const Line& l : lines) {
        if (l.ev == '-' && l.from == l.src && l.c8 != -2 && seen.insert(l.id).second) order.push_back(l.id);
        if (l.ev == '-' && l.from != l.src && l.c8 != -2) fwd[l.id].push_back(&l);
        if (l.ev == 'r' && l.to != l.dst) rec[l.id].push_back(&l);
    }
    std::vector<Valued> out;
    for (double id : order) {
        const auto& F = fwd[id];
        const auto& R = rec[id];
        bool same = F.size() == R.size();
        for (size_t k = 0; same && k < F.size(); ++k) same = F[k]->from == R[k]->to;
        for (size_t k = 0; k < F.size(); ++k)
            for (size_t m = 0; m < R.size(); ++m)
                if (same ? k == m : F[k]->from == R[m]->to)
                    if (F[k]->t - R[m]->t >= 0) out.push_back({F[k]->t - R[m]->t, F[k]->size});
    }
    return out;
}

// Data lines answered by the first acknowledgement of their sequence number (from the
// data's destination back to its source); the first data line of a flow's sequence number
// takes it, a data line without an acknowledgement gives nothing.
inline std::vector<Valued> rtts(const std::vector<Line>& lines, const std::function<bool(const Line&)>& data,
                                const std::function<bool(const Line&)>& ack) {
    using Key = std::tuple<double, int, int>;
    std::map<Key, double> firstAck;
    for (const Line& l : lines)
        if (l.seq >= 0 && ack(l) && !firstAck.count({l.seq, l.dst, l.src})) firstAck[{l.seq, l.dst, l.src}] = l.t;
    std::set<Key> taken;
    std::vector<Valued> out;
    for (const Line& l : lines) {
        if (l.seq < 0 || !data(l)) continue;
        const Key key{l.seq, l.src, l.dst};
        if (!firstAck.count(key) || !taken.insert(key).second) continue;
        if (firstAck[key] - l.t > 0) out.push_back({firstAck[key] - l.t, l.size});
    }
    return out;
}

inline std::vector<Valued> networkRtts(const std::vector<Line>& lines, const std::string& type, const std::string& ackType) {
    return rtts(lines, [&](const Line& l) { return l.type == type && l.ev == '-' && l.from == l.src && l.c8 != -2; },
                [&](const Line& l) { return l.type == ackType && l.ev == 'r' && l.to == l.dst; });
}

// Data from a to s leaving a (not a transmission dropped on its hop), acknowledgements from
// s received at a.
inline std::vector<Valued> pairRtts(const std::vector<Line>& lines, int a, int s, const std::string& type,
                                    const std::string& ackType) {
    return rtts(lines,
                [&](const Line& l) {
                    return l.type == type && l.ev == '-' && l.from == a && l.src == a && l.dst == s && l.c8 != -2;
                },
                [&](const Line& l) { return l.type == ackType && l.ev == 'r' && l.to == a && l.src == s && l.dst == a; });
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
