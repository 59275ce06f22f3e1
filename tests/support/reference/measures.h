#pragma once
// The per-packet measures of the reference model, by plain loops over the rows of a trace:
// end-to-end delays, hop counts, processing times at a node and in the network, round-trip
// times. Each measure pairs given row lists (in trace order); which rows a measure takes is
// chosen either by the plain selections below (the options an end-to-end test sets) or, in
// the unit differential tests, by the program's own row selection (tests/support/oracle.h).
// The results keep every field a graph or a panel may draw, in the order the program forms
// them, so the program's results can be compared with them entry by entry.
#include "tests/support/reference/trace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace reference {

using RowList = std::vector<size_t>;   // row positions, ascending

// ---- the plain selections ------------------------------------------------------------

// The options a test sets: the trace levels of sends and receptions (wireless), a time
// interval, the round-trip packet types, and the node pair (current node, start node) with
// the start-node filter and the direct-connection mark.
struct Options {
    char stl = 'A', dtl = 'A';
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
    std::string data = "tcp", ack = "ack";
    int node = 0, start = 0;
    bool startFilter = false;   // the start-node filter ("ON:" or "DC" of a script)
    bool directcon = false;     // "DC": the link from the node to the start node
    bool keepLost = false;      // round trips: a data row lost after leaving its sender too
};

enum class Scope { Network, Pair };

inline bool inTime(const Row& r, const Options& o) { return r.t >= o.from && r.t <= o.to; }

// Whether a wireless send row sends its packet: a MAC-level send does so only at the packet's
// source; elsewhere it passes a forward on.
inline bool sendsItsPacket(const Row& r) { return r.level != 'M' || r.from == r.src; }

// Rows where a packet leaves its source; with ofPackets false, every node's send at the chosen
// level (the network processing times take those).
inline bool sourceSend(const Trace& tr, const Row& r, const Options& o, bool ofPackets = true) {
    if (!inTime(r, o)) return false;
    if (tr.wired) return r.ev == '-' && r.from == r.src && r.mark != -2;
    return r.ev == 's' && r.level == o.stl && r.mark != -1 && (!ofPackets || sendsItsPacket(r));
}

// Rows where a packet of the pair leaves the current node; with the direct connection the
// packets over the link to the start node.
inline bool pairSend(const Trace& tr, const Row& r, const Options& o) {
    if (!inTime(r, o)) return false;
    if (o.directcon) {
        if (tr.wired) return r.ev == '-' && r.from == o.node && r.to == o.start && r.mark != -2;
        return r.ev == 'f' && r.from == o.node && r.mark == o.start;
    }
    if (tr.wired) return r.ev == '-' && r.from == o.node && r.src == o.node && r.dst == o.start;
    return r.ev == 's' && r.from == o.node && r.mark != -1 && r.dst == o.start && r.level == o.stl && sendsItsPacket(r);
}

// Every row the filters pass, for delays (destination level) or for the other measures
// (MAC-level rows only in a trace that has them).
inline bool general(const Trace& tr, const Row& r, const Options& o, bool delay) {
    if (!inTime(r, o)) return false;
    if (tr.wired) return true;
    if (delay) return r.level == o.dtl;
    return !tr.mac || r.level == 'M';
}

// Receptions that end a delay: at the destination, or at the start node for the pair.
inline bool delayReception(const Trace& tr, const Row& r, Scope sc, const Options& o) {
    if (!general(tr, r, o, true) || r.ev != 'r') return false;
    if (sc == Scope::Network) return r.to == r.dst;
    if (o.directcon) return r.to == o.start && r.from == o.node;
    return r.to == o.start && r.src == o.node && r.dst == o.start;
}

// A forward anywhere in the network.
inline bool forward(const Trace& tr, const Row& r, const Options& o) {
    if (!inTime(r, o)) return false;
    if (tr.wired) return r.ev == '-' && r.from != r.src && r.mark != -2;
    return r.ev == 'f' && r.mark != -2 && (!tr.mac || r.level == 'R');
}

// A forward at node n (towards the start node with the start-node filter on).
inline bool forwardAt(const Trace& tr, const Row& r, int n, const Options& o) {
    if (!inTime(r, o) || r.from != n) return false;
    if (tr.wired) return r.ev == '-' && r.src != n && r.mark != -2 && (!o.startFilter || r.to == o.start);
    return r.ev == 'f' && r.mark != -2 && (!tr.mac || r.level == 'R') && (!o.startFilter || r.mark == o.start);
}

// A data packet leaving its sender (any sender for the network, the current node for the
// pair): wired its dequeue there, except a transmission lost on that hop; wireless its send
// at the chosen level, except a packet dropped at its source.
inline bool dataRow(const Trace& tr, const Row& r, Scope sc, const Options& o) {
    if (!inTime(r, o) || r.seq < 0 || r.type != o.data) return false;
    const double sender = sc == Scope::Network ? r.src : o.node;
    const bool pair = sc == Scope::Network || (r.src == o.node && r.dst == o.start);
    if (tr.wired) return r.ev == '-' && r.from == sender && (o.keepLost || r.mark != -2) && pair;
    return r.ev == 's' && r.from == sender && r.level == o.stl && r.mark != -1 && pair;
}

// An acknowledgement received at its destination (wireless: at the chosen level); for the
// pair one from the start node received at the current node.
inline bool ackRow(const Trace& tr, const Row& r, Scope sc, const Options& o) {
    if (!inTime(r, o) || r.seq < 0 || r.type != o.ack) return false;
    if (r.ev != 'r' || r.to != r.dst || !(tr.wired || r.level == o.dtl)) return false;
    return sc == Scope::Network || (r.to == o.node && r.src == o.start && r.dst == o.node);
}

template <class Keep>
RowList rowsWhere(const Trace& tr, Keep keep) {
    RowList out;
    for (size_t k = 0; k < tr.rows.size(); ++k)
        if (keep(tr.rows[k])) out.push_back(k);
    return out;
}

// ---- delays ----------------------------------------------------------------------------

// One entry per delay, in the order of the send rows.
struct Delays {
    std::vector<double> values, id, sendTime, receiveTime, size;   // size: of the send row
};

// The chunk bounds [lo, hi) in which the program goes through m rows at a time, about
// `chunk` rows each; 0 (or no chunk size): one chunk.
inline std::vector<std::pair<size_t, size_t>> chunksOf(size_t m, double chunk) {
    std::vector<std::pair<size_t, size_t>> out;
    if (m == 0) return out;
    if (!(chunk > 0) || std::isinf(chunk)) return {{0, m}};
    const size_t n = static_cast<size_t>(std::ceil(static_cast<double>(m) / chunk));
    const size_t d = m / n;
    for (size_t j = 1; j <= n; ++j) out.push_back({(j - 1) * d, j < n ? j * d : m});
    return out;
}

// Each send row with the first reception of its packet id, the receptions taken chunk by
// chunk; a reception at time 0 leaves the id open, so the rest of its chunk is passed over
// and the next chunk that holds the id fills it. Kept when the delay is above 0.
inline Delays firstReceptions(const Trace& tr, const RowList& sends, const RowList& recv, double chunk = 0) {
    std::map<double, double> first;   // packet id -> reception time; 0: open
    for (auto [lo, hi] : chunksOf(recv.size(), chunk)) {
        std::set<double> seen;
        for (size_t k = lo; k < hi; ++k) {
            const Row& r = tr.rows[recv[k]];
            if (!seen.insert(r.id).second || first[r.id] != 0) continue;
            first[r.id] = r.t;
        }
    }
    Delays out;
    for (size_t k : sends) {
        const Row& s = tr.rows[k];
        const auto it = first.find(s.id);
        const double t = it == first.end() ? 0 : it->second;
        if (!(t - s.t > 0)) continue;
        out.values.push_back(t - s.t);
        out.id.push_back(s.id);
        out.sendTime.push_back(s.t);
        out.receiveTime.push_back(t);
        out.size.push_back(s.size);
    }
    return out;
}

// The fast pairing: the receptions sorted by packet id (equal ids in trace order), each
// paired with the send row at its id's offset from the first send row's id (an id of 0 or
// less counts from 0), or, when the offsets run past the sends, with the send row at its
// own place. Every pair is kept. None: the pairing cannot be made (a reception below the
// first id, or more receptions than sends).
inline std::optional<Delays> pairedByOffset(const Trace& tr, const RowList& sends, const RowList& recv) {
    if (recv.empty() || sends.empty()) return std::nullopt;
    RowList order = recv;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return tr.rows[a].id < tr.rows[b].id; });
    const double base = tr.rows[sends[0]].id > 0 ? tr.rows[sends[0]].id : 0;
    double highest = -std::numeric_limits<double>::infinity();
    for (size_t k : order) highest = std::max(highest, tr.rows[k].id - base);
    const bool byOffset = highest + 1 <= static_cast<double>(sends.size());
    Delays out;
    for (size_t k = 0; k < order.size(); ++k) {
        const Row& r = tr.rows[order[k]];
        if (byOffset && r.id - base < 0) return std::nullopt;
        if (!byOffset && order.size() > sends.size()) return std::nullopt;
        const Row& s = tr.rows[sends[byOffset ? static_cast<size_t>(r.id - base) : k]];
        out.values.push_back(r.t - s.t);
        out.id.push_back(s.id);
        out.sendTime.push_back(s.t);
        out.receiveTime.push_back(r.t);
        out.size.push_back(s.size);
    }
    return out;
}

// The delays of the network or of the node pair under the plain selections.
inline Delays delays(const Trace& tr, Scope sc, const Options& o = {}) {
    const RowList sends = rowsWhere(tr, [&](const Row& r) {
        return sc == Scope::Network ? sourceSend(tr, r, o) : pairSend(tr, r, o);
    });
    return firstReceptions(tr, sends, rowsWhere(tr, [&](const Row& r) { return delayReception(tr, r, sc, o); }));
}

inline Delays networkDelays(const Trace& tr, const Options& o = {}) { return delays(tr, Scope::Network, o); }

inline Delays pairDelays(const Trace& tr, int a, int s, Options o = {}) {
    o.node = a;
    o.start = s;
    return delays(tr, Scope::Pair, o);
}

// Direct connection (wired): every packet over the link a -> s, from its dequeue at a to
// its reception at s.
inline Delays linkDelays(const Trace& tr, int a, int s, Options o = {}) {
    o.directcon = true;
    return pairDelays(tr, a, s, o);
}

// ---- hop counts ------------------------------------------------------------------------

// One entry per send row whose packet reaches the receiving end, in the order of the send
// rows.
struct Hops {
    std::vector<double> receptions, forwards, id, sendTime, receiveTime;
};

// Each arrived packet's receptions at other nodes than the receiving end and its forwards,
// counted over the given rows by packet id; the receive time is its first reception at the
// end.
inline Hops hopsOf(const Trace& tr, const RowList& sends, const RowList& atEnd, const RowList& between,
                   const RowList& fwd) {
    std::map<double, double> first, inner, forwards;
    for (size_t k : atEnd)
        if (!first.count(tr.rows[k].id)) first[tr.rows[k].id] = tr.rows[k].t;
    for (size_t k : between) inner[tr.rows[k].id] += 1;
    for (size_t k : fwd) forwards[tr.rows[k].id] += 1;
    Hops out;
    for (size_t k : sends) {
        const Row& r = tr.rows[k];
        if (!first.count(r.id)) continue;
        out.receptions.push_back(inner[r.id]);
        out.forwards.push_back(forwards[r.id]);
        out.id.push_back(r.id);
        out.sendTime.push_back(r.t);
        out.receiveTime.push_back(first[r.id]);
    }
    return out;
}

inline Hops networkHops(const Trace& tr, const Options& o = {}) {
    RowList sends, atEnd, between, fwd;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        if (sourceSend(tr, r, o)) sends.push_back(k);
        if (general(tr, r, o, false) && r.ev == 'r') (r.to == r.dst ? atEnd : between).push_back(k);
        if (forward(tr, r, o)) fwd.push_back(k);
    }
    if (fwd.empty()) return {};
    return hopsOf(tr, sends, atEnd, between, fwd);
}

inline Hops pairHops(const Trace& tr, int a, int s, Options o = {}) {
    o.node = a;
    o.start = s;
    RowList sends, atEnd, between, fwd;
    for (size_t k = 0; k < tr.rows.size(); ++k) {
        const Row& r = tr.rows[k];
        const bool pair = r.src == a && r.dst == s;
        if (pairSend(tr, r, o)) sends.push_back(k);
        if (general(tr, r, o, false) && r.ev == 'r' && pair) (r.to == s ? atEnd : between).push_back(k);
        const bool notAtSender = !tr.wired || r.from != a;
        if (forward(tr, r, o) && pair && notAtSender) fwd.push_back(k);
    }
    return hopsOf(tr, sends, atEnd, between, fwd);
}

// ---- processing times ------------------------------------------------------------------

// One entry per sample, in the order the measure forms them.
struct Samples {
    std::vector<double> values, id, receiveTime, forwardTime, node, size;   // node, size: of the forward row
    RowList row;                                                            // the forward row
};

inline void addSample(Samples& out, const Trace& tr, size_t f, double receiveTime) {
    const Row& r = tr.rows[f];
    out.values.push_back(r.t - receiveTime);
    out.id.push_back(r.id);
    out.receiveTime.push_back(receiveTime);
    out.forwardTime.push_back(r.t);
    out.node.push_back(r.from);
    out.size.push_back(r.size);
    out.row.push_back(f);
}

// At one node: each packet once, at its first forward row there, with a sample for each of
// its forward rows, measured from the packet's reception at the node that gives the smallest
// time (the latest, the first of equals); a sample below 0 (the latest reception comes after
// the forward) is left out.
inline Samples nodeProcessing(const Trace& tr, const RowList& forwards, const RowList& receptions) {
    std::vector<double> order;
    std::map<double, RowList> byId;
    for (size_t f : forwards) {
        const double id = tr.rows[f].id;
        if (byId[id].empty()) order.push_back(id);
        byId[id].push_back(f);
    }
    Samples out;
    for (double id : order)
        for (size_t f : byId[id]) {
            std::optional<double> from;
            for (size_t q : receptions) {
                const Row& r = tr.rows[q];
                if (r.id == id && (!from || tr.rows[f].t - r.t < tr.rows[f].t - *from)) from = r.t;
            }
            if (from && tr.rows[f].t - *from >= 0) addSample(out, tr, f, *from);
        }
    return out;
}

// At node n under the plain selections; with a start node (the start-node filter) the
// forwards towards it.
inline Samples nodeProcessing(const Trace& tr, int n, int startNode = -1, Options o = {}) {
    o.startFilter = startNode >= 0;
    o.start = startNode;
    return nodeProcessing(tr, rowsWhere(tr, [&](const Row& r) { return forwardAt(tr, r, n, o); }),
                          rowsWhere(tr, [&](const Row& r) { return general(tr, r, o, false) && r.ev == 'r' && r.to == n; }));
}

// At every intermediate node: each packet id once, at its first source row; each of its
// forwards measured from the latest reception of the packet at the forwarding node that is
// not later than the forward (the first of equal times; none: no sample).
inline Samples networkProcessing(const Trace& tr, const RowList& sources, const RowList& forwards,
                                 const RowList& receptions) {
    std::set<double> seen;
    Samples out;
    for (size_t s : sources) {
        const double id = tr.rows[s].id;
        if (!seen.insert(id).second) continue;
        for (size_t k : forwards) {
            const Row& f = tr.rows[k];
            if (f.id != id) continue;
            const Row* from = nullptr;
            for (size_t q : receptions) {
                const Row& r = tr.rows[q];
                if (r.id == id && r.to == f.from && r.t <= f.t && (!from || r.t > from->t)) from = &r;
            }
            if (from && f.t - from->t >= 0) addSample(out, tr, k, from->t);
        }
    }
    return out;
}

inline Samples networkProcessing(const Trace& tr, const Options& o = {}) {
    return networkProcessing(
        tr, rowsWhere(tr, [&](const Row& r) { return sourceSend(tr, r, o, false); }),
        rowsWhere(tr, [&](const Row& r) { return forward(tr, r, o); }),
        rowsWhere(tr, [&](const Row& r) { return general(tr, r, o, false) && r.ev == 'r' && r.to != r.dst; }));
}

// ---- round-trip times ------------------------------------------------------------------

// One entry per round trip, in the order of the data rows.
struct Rtts {
    std::vector<double> values, id, seq, sendTime, ackTime, size;   // size: of the data row
};

// Each data row's sequence number answered by the first acknowledgement with that number;
// the first data row of a number takes it (a time of 0 or less included), later ones get
// nothing. The network matches per flow (the acknowledgement runs from the data's
// destination to its source).
inline Rtts roundTrips(const Trace& tr, const RowList& data, const RowList& acks, bool perFlow) {
    using Key = std::tuple<double, double, double>;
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
        out.values.push_back(v);
        out.id.push_back(d.id);
        out.seq.push_back(d.seq);
        out.sendTime.push_back(d.t);
        out.ackTime.push_back(it->second);
        out.size.push_back(d.size);
    }
    return out;
}

inline Rtts roundTrips(const Trace& tr, Scope sc, const Options& o = {}) {
    return roundTrips(tr, rowsWhere(tr, [&](const Row& r) { return dataRow(tr, r, sc, o); }),
                      rowsWhere(tr, [&](const Row& r) { return ackRow(tr, r, sc, o); }), sc == Scope::Network);
}

inline Rtts networkRtts(const Trace& tr, const Options& o = {}) { return roundTrips(tr, Scope::Network, o); }

// The pair a -> s: data leaving a for s, acknowledgements from s received at a.
inline Rtts pairRtts(const Trace& tr, int a, int s, Options o = {}) {
    o.node = a;
    o.start = s;
    return roundTrips(tr, Scope::Pair, o);
}

} // namespace reference
