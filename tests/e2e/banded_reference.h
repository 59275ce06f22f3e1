#pragma once
// A slow, literal reference for the throughput-banded end-to-end tests. It reads a wired or
// wireless ns-2 trace into plain rows (with the loader's drop marks), picks the rows of each
// selection by plain loops, pairs sends with receptions, forwards with receptions and data
// packets with acknowledgements by searching the rows, and builds the banded points: the
// intervals of the throughput rows, each interval's bits and statistic, the zero policy and
// one point per distinct throughput, from the highest throughput down.
#include "counts_reference.h"
#include "measures_reference.h"
#include "trace_rows.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace banded_ref {

using counts_ref::Points;

// One trace event (the wired drop marks and the wireless next hop or marks in one field).
using Ev = trace_rows::Row;
using trace_rows::Trace;
using trace_rows::wiredTrace;
using trace_rows::wirelessTrace;

// The options a test sets; no general filter is used.
struct Options {
    int akt = 0, start = 0;
    bool startFilter = false;   // ON: or DC
    bool directcon = false;     // DC
    char slevel = 'A', dlevel = 'A';
    std::string spak = "tcp", ack = "ack";
};

using Pick = std::function<bool(const Ev&)>;

inline std::vector<const Ev*> rowsOf(const Trace& tr, const Pick& keep) {
    std::vector<const Ev*> out;
    for (const Ev& e : tr.rows)
        if (keep(e)) out.push_back(&e);
    return out;
}

// ---- selections -----------------------------------------------------------------------

// Rows where packets leave their source.
inline bool leavesSource(const Trace& tr, const Options& o, const Ev& e) {
    if (tr.wired) return e.ev == '-' && e.c3 == e.src && e.mark != -2;
    return e.ev == 's' && e.level == o.slevel && e.mark != -1;
}

// Rows where packets of the pair leave the current node.
inline bool leavesPair(const Trace& tr, const Options& o, const Ev& e) {
    if (o.directcon) {
        if (tr.wired) return e.ev == '-' && e.c3 == o.akt && e.c4 == o.start && e.mark != -2;
        return e.ev == 'f' && e.c3 == o.akt && e.mark == o.start;
    }
    if (tr.wired) return e.ev == '-' && e.c3 == o.akt && e.src == o.akt && e.dst == o.start;
    return e.ev == 's' && e.c3 == o.akt && e.level == o.slevel && e.dst == o.start && e.mark != -1;
}

// Receptions of delays: at the destination, or at the start node for the pair.
inline bool delayReception(const Trace& tr, const Options& o, const Ev& e, bool pair) {
    if (e.ev != 'r') return false;
    if (!tr.wired && e.level != o.dlevel) return false;
    if (!pair) return e.c4 == e.dst;
    if (o.directcon) return e.c4 == o.start && e.c3 == o.akt;
    return e.c4 == o.start && e.src == o.akt && e.dst == o.start;
}

// The level rule of the selections that are not about delays, in a trace with MAC rows:
// receptions at MAC level, forwards at router level.
inline bool macLevel(const Trace& tr, const Ev& e, char letter) {
    return tr.wired || !tr.mac || e.level == letter;
}

// Forwards of packets at the current node (towards the start node with the filter on).
inline bool forwardsAtNode(const Trace& tr, const Options& o, const Ev& e) {
    if (!macLevel(tr, e, 'R')) return false;
    if (tr.wired) return e.ev == '-' && e.c3 == o.akt && e.mark != -2 && (!o.startFilter || e.c4 == o.start);
    return e.ev == 'f' && e.c3 == o.akt && e.mark != -2 && (!o.startFilter || e.mark == o.start);
}

// Forwards in the network.
inline bool forwardsInNetwork(const Trace& tr, const Ev& e) {
    if (!macLevel(tr, e, 'R')) return false;
    if (tr.wired) return e.ev == '-' && e.mark != -2;
    return e.ev == 'f' && e.mark != -2;
}

// ---- measures: values with their reference times -------------------------------------

struct Sample {
    double v, t;
};

enum class Ref { Send, Receive, Forward };

// Delays of the network (pair false) or of the node pair, in send-row order; each send row
// takes the first reception of its packet id in trace order. Unlike the measure reference's
// delays, a first reception at time 0 gives no delay.
inline std::vector<Sample> delays(const Trace& tr, const Options& o, bool pair, Ref ref) {
    std::vector<Sample> out;
    if (pair && (!o.startFilter || o.akt == o.start)) return out;
    const auto sends = rowsOf(tr, [&](const Ev& e) { return pair ? leavesPair(tr, o, e) : leavesSource(tr, o, e); });
    const auto recs = rowsOf(tr, [&](const Ev& e) { return delayReception(tr, o, e, pair); });
    for (const Ev* s : sends) {
        const Ev* first = nullptr;
        for (const Ev* r : recs)
            if (r->id == s->id) {
                first = r;
                break;
            }
        if (!first || first->t == 0 || first->t - s->t <= 0) continue;
        out.push_back({first->t - s->t, ref == Ref::Send ? s->t : first->t});
    }
    return out;
}

// Jitter of consecutive delays, placed at the later packet's time.
inline std::vector<Sample> jitter(const std::vector<Sample>& d) {
    std::vector<Sample> out;
    for (size_t k = 1; k < d.size(); ++k) out.push_back({std::fabs(d[k].v - d[k - 1].v), d[k].t});
    return out;
}

// Processing times at the current node: each forward row of a packet received there gives
// the smallest of its time minus the packet's reception times, when that is not negative.
// The values are those of the measure reference's node processing times, in another order:
// here in the order of the forward rows, there grouped by packet.
inline std::vector<Sample> procAtNode(const Trace& tr, const Options& o, Ref ref) {
    std::vector<Sample> out;
    if (o.startFilter && o.akt == o.start) return out;
    const auto fwds = rowsOf(tr, [&](const Ev& e) {
        return forwardsAtNode(tr, o, e) && (!tr.wired || e.src != o.akt);
    });
    const auto recs = rowsOf(tr, [&](const Ev& e) { return e.ev == 'r' && e.c4 == o.akt && macLevel(tr, e, 'M'); });
    for (const Ev* f : fwds) {
        std::optional<Sample> best;
        for (const Ev* r : recs)
            if (r->id == f->id && (!best || f->t - r->t < best->v)) best = Sample{f->t - r->t, r->t};
        if (!best || best->v < 0) continue;
        out.push_back({best->v, ref == Ref::Receive ? best->t : f->t});
    }
    return out;
}

// Processing times at every intermediate node, as the measure reference pairs them.
inline std::vector<Sample> procInNetwork(const Trace& tr, const Options& o, Ref ref) {
    const measures_ref::Samples p = measures_ref::networkProcessing(tr, {.stl = o.slevel, .dtl = o.dlevel});
    std::vector<Sample> out;
    for (size_t k = 0; k < p.pt.size(); ++k) out.push_back({p.pt[k], ref == Ref::Receive ? p.rt[k] : p.ft[k]});
    return out;
}

// Data rows of round-trip times (wired): of the data type, with a sequence number.
inline bool dataRow(const Options& o, const Ev& e, bool pair) {
    if (e.type != o.spak || e.seq < 0 || e.ev != '-') return false;
    if (pair) return e.c3 == o.akt && e.src == o.akt && e.dst == o.start;
    return e.c3 == e.src && e.mark != -2;
}

inline bool ackRow(const Options& o, const Ev& e, bool pair) {
    if (e.type != o.ack || e.seq < 0 || e.ev != 'r') return false;
    if (pair) return e.c4 == o.akt && e.src == o.start && e.dst == o.akt;
    return e.c4 == e.dst;
}

// Round-trip times, placed at the send time: the first data row of a sequence number (of a
// flow, in the network) takes the first acknowledgement of it; a transmission lost after
// leaving the sender takes none (lostToo lets it take one, to show a fixture tells the two
// apart). The measure reference's round-trip times have no lostToo and read wireless traces.
inline std::vector<Sample> rtts(const Trace& tr, const Options& o, bool pair, bool lostToo = false) {
    std::vector<Sample> out;
    if (pair && (!o.startFilter || o.akt == o.start)) return out;
    const auto data = rowsOf(tr, [&](const Ev& e) { return dataRow(o, e, pair) && (lostToo || e.mark != -2); });
    const auto acks = rowsOf(tr, [&](const Ev& e) { return ackRow(o, e, pair); });
    std::set<std::tuple<double, int, int>> matched;
    for (const Ev* d : data) {
        const auto key = pair ? std::tuple{d->seq, 0, 0} : std::tuple{d->seq, d->src, d->dst};
        if (matched.count(key)) continue;
        for (const Ev* a : acks) {
            if (a->seq != d->seq || (!pair && (a->src != d->dst || a->dst != d->src))) continue;
            matched.insert(key);
            if (a->t - d->t > 0) out.push_back({a->t - d->t, d->t});
            break;
        }
    }
    return out;
}

// ---- the banded points -----------------------------------------------------------------

enum class Agg { Mean, Min, Max };

inline double aggregate(const std::vector<double>& v, Agg a) {
    if (a == Agg::Min) return *std::min_element(v.begin(), v.end());
    if (a == Agg::Max) return *std::max_element(v.begin(), v.end());
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}

// Grid points from the first to the last time in steps of the interval, the last time
// appended when the steps miss it.
inline std::vector<double> grid(const std::vector<double>& times, double til) {
    const double lo = *std::min_element(times.begin(), times.end());
    const double hi = *std::max_element(times.begin(), times.end());
    std::vector<double> g;
    for (long k = 0;; ++k) {
        double p = lo + static_cast<double>(k) * til;
        if (std::fabs(p - hi) <= 1e-9 * til) p = hi;
        if (p > hi) break;
        g.push_back(p);
    }
    if (g.back() != hi) g.push_back(hi);
    return g;
}

// Interval (0-based) whose span holds t: the first from 0 (excluded) to the first point,
// then from point to point; none after the last point or at times of 0 and less.
inline std::optional<size_t> intervalOf(const std::vector<double>& g, double t) {
    if (t <= 0) return std::nullopt;
    for (size_t k = 0; k < g.size(); ++k)
        if (t <= g[k] && (k == 0 || t > g[k - 1])) return k;
    return std::nullopt;
}

// The points of a banded graph: empty when there is no throughput row or every interval
// statistic is 0.
inline Points banded(const std::vector<const Ev*>& rows, const std::vector<Sample>& values, double til, Agg agg,
                     bool dropZeros) {
    Points p;
    if (rows.empty()) return p;
    std::vector<double> times;
    for (const Ev* e : rows) times.push_back(e->t);
    const std::vector<double> g = grid(times, til);
    std::vector<double> band(g.size(), 0);
    for (const Ev* e : rows) {
        for (size_t k = 0; k < g.size(); ++k)
            if (e->t <= g[k] && (k == 0 || e->t > g[k - 1])) {
                band[k] += 8 * e->size;
                break;
            }
    }
    std::vector<std::vector<double>> in(g.size());
    for (const Sample& s : values)
        if (auto k = intervalOf(g, s.t)) in[*k].push_back(s.v);
    std::vector<double> stat(g.size(), 0);
    bool any = false;
    for (size_t k = 0; k < g.size(); ++k) {
        if (!in[k].empty()) stat[k] = aggregate(in[k], agg);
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
        p.y.push_back(aggregate(group, agg));
    }
    return p;
}

} // namespace banded_ref
