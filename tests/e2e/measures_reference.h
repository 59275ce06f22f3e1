#pragma once
// A reference for the per-packet measure end-to-end tests: the rows of a wired or wireless
// ns-2 trace (read by the event-count reference), the delays, hop counts, processing times
// and round-trip times of each packet computed by plain loops over the rows, and the three
// shapes the graphs give them (series, histogram, cumulative distribution).
#include "counts_reference.h"
#include "trace_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace measures_ref {

using counts_ref::Points;

using trace_rows::Row;
using trace_rows::Trace;
using trace_rows::wiredTrace;
using trace_rows::wirelessTrace;

// The options a test sets: trace levels of sends and receptions (wireless), a time
// interval, the round-trip packet types.
struct Options {
    char stl = 'A', dtl = 'A';
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
    std::string data = "tcp", ack = "ack";
};

// ---- rows ------------------------------------------------------------------------------

inline bool inTime(const Row& r, const Options& o) { return r.t >= o.from && r.t <= o.to; }

// Rows where a packet leaves its source.
inline bool sourceSend(const Trace& tr, const Row& r, const Options& o) {
    if (!inTime(r, o)) return false;
    if (tr.wired) return r.ev == '-' && r.c3 == r.src && r.mark != -2;
    return r.ev == 's' && r.level == o.stl && r.mark != -1;
}

// Rows where a packet of the pair a -> s leaves a.
inline bool pairSend(const Trace& tr, const Row& r, int a, int s, const Options& o) {
    if (!inTime(r, o)) return false;
    if (tr.wired) return r.ev == '-' && r.c3 == a && r.src == a && r.dst == s;
    return r.ev == 's' && r.c3 == a && r.mark != -1 && r.dst == s && r.level == o.stl;
}

// Every row the filters pass, for delays (destination level) or for the other measures
// (MAC-level rows only in a trace that has them).
inline bool general(const Trace& tr, const Row& r, const Options& o, bool delay) {
    if (!inTime(r, o)) return false;
    if (tr.wired) return true;
    if (delay) return r.level == o.dtl;
    return !tr.mac || r.level == 'M';
}

// A forward anywhere in the network.
inline bool forward(const Trace& tr, const Row& r, const Options& o) {
    if (!inTime(r, o)) return false;
    if (tr.wired) return r.ev == '-' && r.c3 != r.src && r.mark != -2;
    return r.ev == 'f' && r.mark != -2 && (!tr.mac || r.level == 'R');
}

// ---- delays ----------------------------------------------------------------------------

struct Delays {
    std::vector<double> d, id, st, rt;   // in the order of the send rows
    std::vector<double> size;            // the send rows' sizes in bytes
};

// Each send row with the first reception of its packet id; kept when the delay is > 0.
inline Delays delaysOf(const Trace& tr, const std::vector<size_t>& sends, const std::vector<size_t>& recv) {
    std::map<double, double> first;
    for (size_t k : recv)
        if (!first.count(tr.rows[k].id)) first[tr.rows[k].id] = tr.rows[k].t;
    Delays out;
    for (size_t k : sends) {
        const Row& r = tr.rows[k];
        auto it = first.find(r.id);
        if (it == first.end() || !(it->second - r.t > 0)) continue;
        out.d.push_back(it->second - r.t);
        out.id.push_back(r.id);
        out.st.push_back(r.t);
        out.rt.push_back(it->second);
        out.size.push_back(r.size);
    }
    return out;
}

inline Delays networkDelays(const Trace& tr, const Options& o = {}) {
    std::vector<size_t> sends, recv;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        if (sourceSend(tr, r, o)) sends.push_back(k);
        if (general(tr, r, o, true) && r.ev == 'r' && r.c4 == r.dst) recv.push_back(k);
    }
    return delaysOf(tr, sends, recv);
}

inline Delays pairDelays(const Trace& tr, int a, int s, const Options& o = {}) {
    std::vector<size_t> sends, recv;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        if (pairSend(tr, r, a, s, o)) sends.push_back(k);
        if (general(tr, r, o, true) && r.ev == 'r' && r.c4 == s && r.src == a && r.dst == s) recv.push_back(k);
    }
    return delaysOf(tr, sends, recv);
}

// Direct connection (wired): every packet over the link a -> s, from its dequeue at a to its
// reception at s.
inline Delays linkDelays(const Trace& tr, int a, int s, const Options& o = {}) {
    std::vector<size_t> sends, recv;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        if (!inTime(r, o)) continue;
        if (r.ev == '-' && r.c3 == a && r.c4 == s && r.mark != -2) sends.push_back(k);
        if (r.ev == 'r' && r.c4 == s && r.c3 == a) recv.push_back(k);
    }
    return delaysOf(tr, sends, recv);
}

// ---- hop counts ------------------------------------------------------------------------

struct Hops {
    std::vector<double> hopr, hopf, id, st, rt;   // in the order of the send rows
};

// Each arrived packet's receptions at other nodes than the receiving end and its forwards,
// counted over the whole trace by packet id.
inline Hops hopsOf(const Trace& tr, const std::vector<size_t>& sends, const std::vector<size_t>& atEnd,
                   const std::vector<size_t>& between, const std::vector<size_t>& fwd) {
    std::map<double, double> first, inner, forwards;
    for (size_t k : atEnd)
        if (!first.count(tr.rows[k].id)) first[tr.rows[k].id] = tr.rows[k].t;
    for (size_t k : between) inner[tr.rows[k].id] += 1;
    for (size_t k : fwd) forwards[tr.rows[k].id] += 1;
    Hops out;
    for (size_t k : sends) {
        const Row& r = tr.rows[k];
        if (!first.count(r.id)) continue;
        out.hopr.push_back(inner[r.id]);
        out.hopf.push_back(forwards[r.id]);
        out.id.push_back(r.id);
        out.st.push_back(r.t);
        out.rt.push_back(first[r.id]);
    }
    return out;
}

inline Hops networkHops(const Trace& tr, const Options& o = {}) {
    std::vector<size_t> sends, atEnd, between, fwd;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        if (sourceSend(tr, r, o)) sends.push_back(k);
        if (general(tr, r, o, false) && r.ev == 'r') (r.c4 == r.dst ? atEnd : between).push_back(k);
        if (forward(tr, r, o)) fwd.push_back(k);
    }
    if (fwd.empty()) return {};
    return hopsOf(tr, sends, atEnd, between, fwd);
}

inline Hops pairHops(const Trace& tr, int a, int s, const Options& o = {}) {
    std::vector<size_t> sends, atEnd, between, fwd;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        const bool pair = r.src == a && r.dst == s;
        if (pairSend(tr, r, a, s, o)) sends.push_back(k);
        if (general(tr, r, o, false) && r.ev == 'r' && pair) (r.c4 == s ? atEnd : between).push_back(k);
        const bool notAtSender = !tr.wired || r.c3 != a;
        if (forward(tr, r, o) && pair && notAtSender) fwd.push_back(k);
    }
    return hopsOf(tr, sends, atEnd, between, fwd);
}

// ---- processing times ------------------------------------------------------------------

struct Samples {
    std::vector<double> pt, id, rt, ft;   // in the order the measure forms them
    std::vector<double> size;             // the forward rows' sizes in bytes
    std::vector<size_t> row;              // the forward rows' places in the trace
};

// At node n: each packet once, at its first forward row at the node, with a sample for each
// of its forward rows there, measured from the latest reception of the packet at the node;
// a later reception gives no sample. With a start node the forwards are those whose next
// hop is the start node.
inline Samples nodeProcessing(const Trace& tr, int n, int startNode = -1, const Options& o = {}) {
    std::map<double, double> latest;
    for (const Row& r : tr.rows)
        if (general(tr, r, o, false) && r.ev == 'r' && r.c4 == n)
            latest[r.id] = latest.count(r.id) ? std::max(latest[r.id], r.t) : r.t;
    std::vector<double> order;
    std::map<double, std::vector<const Row*>> forwards;
    for (const Row& r : tr.rows) {
        if (!inTime(r, o) || r.c3 != n) continue;
        bool fwd = tr.wired ? r.ev == '-' && r.src != n && r.mark != -2
                            : r.ev == 'f' && r.mark != -2 && (!tr.mac || r.level == 'R');
        if (fwd && startNode >= 0) fwd = tr.wired ? r.c4 == startNode : r.mark == startNode;
        if (!fwd) continue;
        if (forwards[r.id].empty()) order.push_back(r.id);
        forwards[r.id].push_back(&r);
    }
    Samples out;
    for (double id : order) {
        if (!latest.count(id)) continue;
        for (const Row* f : forwards[id]) {
            const double v = f->t - latest[id];
            if (v < 0) continue;
            out.pt.push_back(v);
            out.id.push_back(id);
            out.rt.push_back(latest[id]);
            out.ft.push_back(f->t);
            out.size.push_back(f->size);
            out.row.push_back(static_cast<size_t>(f - tr.rows.data()));
        }
    }
    return out;
}

// At every intermediate node: each packet id once, at its first source row; each of its
// forwards measured from the latest reception of the packet at the forwarding node that is
// not later than the forward (none: no sample).
inline Samples networkProcessing(const Trace& tr, const Options& o = {}) {
    std::vector<size_t> fwd, recv;
    std::vector<double> order;
    std::set<double> seen;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        if (sourceSend(tr, r, o) && seen.insert(r.id).second) order.push_back(r.id);
        if (forward(tr, r, o)) fwd.push_back(k);
        if (general(tr, r, o, false) && r.ev == 'r' && r.c4 != r.dst) recv.push_back(k);
    }
    Samples out;
    for (double id : order)
        for (size_t k : fwd) {
            const Row& f = tr.rows[k];
            if (f.id != id) continue;
            const Row* from = nullptr;
            for (size_t q : recv) {
                const Row& r = tr.rows[q];
                if (r.id == id && r.c4 == f.c3 && r.t <= f.t && (!from || r.t > from->t)) from = &r;
            }
            if (!from) continue;
            out.pt.push_back(f.t - from->t);
            out.id.push_back(id);
            out.rt.push_back(from->t);
            out.ft.push_back(f.t);
            out.size.push_back(f.size);
            out.row.push_back(k);
        }
    return out;
}

// ---- round-trip times ------------------------------------------------------------------

struct Rtts {
    std::vector<double> rtt, id, st, at;   // in the order of the data rows
    std::vector<double> size;              // the data rows' sizes in bytes
};

// Each data row's sequence number answered by the first acknowledgement with that number;
// the first data row of a number takes it, retransmissions get nothing. The network
// matches per flow (the acknowledgement runs from the data's destination to its source).
inline Rtts rttsOf(const Trace& tr, const std::vector<size_t>& data, const std::vector<size_t>& acks, bool perFlow) {
    using Key = std::tuple<double, int, int>;
    std::map<Key, double> firstAck;
    for (size_t k : acks) {
        const Row& a = tr.rows[k];
        const Key key = perFlow ? Key{a.seq, a.dst, a.src} : Key{a.seq, 0, 0};
        if (!firstAck.count(key)) firstAck[key] = a.t;
    }
    std::set<Key> taken;
    Rtts out;
    for (size_t k : data) {
        const Row& d = tr.rows[k];
        const Key key = perFlow ? Key{d.seq, d.src, d.dst} : Key{d.seq, 0, 0};
        auto it = firstAck.find(key);
        if (it == firstAck.end() || !taken.insert(key).second) continue;
        const double v = it->second - d.t;
        if (!(v > 0)) continue;
        out.rtt.push_back(v);
        out.id.push_back(d.id);
        out.st.push_back(d.t);
        out.at.push_back(it->second);
        out.size.push_back(d.size);
    }
    return out;
}

// A data packet leaving its sender a (any sender when a < 0): wired its dequeue there,
// except a transmission lost on that hop; wireless its send at the chosen level, except a
// packet dropped at its source.
inline bool dataRow(const Trace& tr, const Row& r, int a, const Options& o) {
    if (r.type != o.data) return false;
    if (tr.wired) return r.ev == '-' && r.c3 == (a < 0 ? r.src : a) && r.mark != -2;
    return r.ev == 's' && r.c3 == (a < 0 ? r.src : a) && r.level == o.stl && r.mark != -1;
}

// An acknowledgement received at its destination (wireless: at the chosen level).
inline bool ackRow(const Trace& tr, const Row& r, const Options& o) {
    return r.type == o.ack && r.ev == 'r' && r.c4 == r.dst && (tr.wired || r.level == o.dtl);
}

inline Rtts networkRtts(const Trace& tr, const Options& o = {}) {
    std::vector<size_t> data, acks;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        if (!inTime(r, o) || r.seq < 0) continue;
        if (dataRow(tr, r, -1, o)) data.push_back(k);
        if (ackRow(tr, r, o)) acks.push_back(k);
    }
    return rttsOf(tr, data, acks, true);
}

// The pair a -> s: data leaving a for s, acknowledgements from s received at a.
inline Rtts pairRtts(const Trace& tr, int a, int s, const Options& o = {}) {
    std::vector<size_t> data, acks;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        if (!inTime(r, o) || r.seq < 0) continue;
        if (dataRow(tr, r, a, o) && r.src == a && r.dst == s) data.push_back(k);
        if (ackRow(tr, r, o) && r.c4 == a && r.src == s && r.dst == a) acks.push_back(k);
    }
    return rttsOf(tr, data, acks, false);
}

// ---- shapes ----------------------------------------------------------------------------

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
    std::vector<size_t> k(p.pt.size());
    std::iota(k.begin(), k.end(), 0);
    std::sort(k.begin(), k.end(), [&](size_t a, size_t b) { return std::pair{p.ft[a], p.row[a]} < std::pair{p.ft[b], p.row[b]}; });
    Points out;
    for (size_t i : k) {
        out.x.push_back(p.ft[i]);
        out.y.push_back(p.pt[i]);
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

} // namespace measures_ref
