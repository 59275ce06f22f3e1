#pragma once
// A reference for the throughput end-to-end tests: the interval grid and the per-interval
// amounts computed by plain loops over the selected trace lines (each line's interval found
// by walking the grid), the rows of each command taken from the event-count reference.
#include "counts_e2e.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace throughput_ref {

using counts_ref::Kind;
using counts_ref::Points;

// One selected line: its time, size in bytes and packet id.
struct Timed {
    double t = 0, size = 0, id = 0;
};

enum class Unit { Bits, Packets, DistinctIds };

// The grid: a, a + d, a + 2d, ... (each point a + k d) not past b, a point within a
// billionth of d of b taken as b, then b itself when the last point is below it.
inline std::vector<double> grid(double a, double b, double d) {
    std::vector<double> g;
    for (long k = 0;; ++k) {
        const double p = a + static_cast<double>(k) * d;
        if (p > b + 1e-9 * d) break;
        g.push_back(std::fabs(p - b) <= 1e-9 * d ? b : p);
    }
    if (g.back() < b) g.push_back(b);
    return g;
}

// The amounts per interval drawn at the interval's end; with logY as a logarithmic y axis
// draws them: the intervals of value 0 left out, the others as their natural logarithm.
inline Points perInterval(const std::vector<Timed>& rows, double bandi, Unit u, bool logY = false) {
    Points p;
    if (rows.empty()) return p;
    double a = rows[0].t, b = rows[0].t;
    for (const Timed& r : rows) {
        a = std::min(a, r.t);
        b = std::max(b, r.t);
    }
    const std::vector<double> g = grid(a, b, bandi);
    std::vector<double> value(g.size(), 0);
    std::vector<std::set<double>> ids(g.size());
    for (const Timed& r : rows) {
        size_t i = 0;
        while (r.t > g[i]) ++i;   // the first point at or after the row closes its interval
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

// The twenty commands: event kind, at the current node or in the network, bits or packets,
// and whether the packets can be counted once per id.
struct Command {
    const char* tag;
    Kind kind;
    bool node;
    bool packets;
    bool countOnce;
};

inline const std::vector<Command> kCommands = {
    {"bandwidth", Kind::Received, true, false, false},
    {"bandwidthr_pak", Kind::Received, true, true, true},
    {"bandwidthr_net", Kind::Received, false, false, false},
    {"bandwidthr_pak_net", Kind::Received, false, true, true},
    {"bandwidths", Kind::Sent, true, false, false},
    {"bandwidths_pak", Kind::Sent, true, true, false},
    {"bandwidths_net", Kind::Sent, false, false, false},
    {"bandwidths_pak_net", Kind::Sent, false, true, false},
    {"bandwidthd", Kind::Dropped, true, false, false},
    {"bandwidthd_pak", Kind::Dropped, true, true, true},
    {"bandwidthd_net", Kind::Dropped, false, false, false},
    {"bandwidthd_pak_net", Kind::Dropped, false, true, true},
    {"bandwidthf", Kind::Forwarded, true, false, false},
    {"bandwidthf_pak", Kind::Forwarded, true, true, true},
    {"bandwidthf_net", Kind::Forwarded, false, false, false},
    {"bandwidthf_pak_net", Kind::Forwarded, false, true, true},
    {"bandwidthg", Kind::Generated, true, false, false},
    {"bandwidthg_pak", Kind::Generated, true, true, false},
    {"bandwidthg_net", Kind::Generated, false, false, false},
    {"bandwidthg_pak_net", Kind::Generated, false, true, false},
};

inline Unit unitOf(const Command& c, bool countOnceOn) {
    if (!c.packets) return Unit::Bits;
    return c.countOnce && countOnceOn ? Unit::DistinctIds : Unit::Packets;
}

// The interval as the description writes it (six significant digits).
inline std::string tilText(double bandi) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", bandi);
    return buf;
}

// The stem of a command's files: label, the interval code, the node, then the further codes
// (each with its leading blank and ":" written as "_").
inline std::string stem(const std::string& label, const Command& c, double bandi, int node,
                        const std::string& codes = "") {
    std::string s = label + " X_time TIL_" + tilText(bandi);
    if (c.node) s += " CN_" + std::to_string(node);
    return s + codes;
}

// The selected lines of a wired trace for an event kind at node n (n < 0: the network).
inline std::vector<Timed> wiredRows(const std::vector<counts_ref::Line>& lines, Kind k, int n) {
    std::vector<Timed> out;
    for (const counts_ref::Line& l : lines)
        if (counts_ref::selects(l, k, n)) out.push_back({l.t, l.size, l.id});
    return out;
}

inline std::vector<Timed> wirelessRows(const std::vector<counts_ref::WRow>& rows, bool mac, Kind k, int n) {
    std::vector<Timed> out;
    for (size_t i : counts_ref::wirelessRows(rows, mac, k, n)) out.push_back({rows[i].t, rows[i].size, rows[i].id});
    return out;
}

// A script line of a command: its label, the node, the interval and further options.
inline std::string line(const std::string& label, const Command& c, double bandi, int node,
                        const std::string& options = "") {
    std::string s = label + ",";
    if (c.node) s += "CN: " + std::to_string(node) + ",";
    s += "TIL: " + tilText(bandi);
    if (!options.empty()) s += "," + options;
    return s;
}

} // namespace throughput_ref
