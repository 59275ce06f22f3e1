#include "core/proc.h"

#include "core/rows.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "state/flags.h"

#include <algorithm>

namespace zk {

namespace {

void checkMode(int par) {
    if (par < 0 || par > 3) throw Error("Bad result mode of the processing times.");
}

// The forward rows and the receptions grouped by the packet ids of the forward rows.
struct ByPacket {
    IdSlots ids;
    std::vector<size_t> fwdRows, recvRows;
    Groups fwd, recv;
    ByPacket(const TraceColumns& c, std::vector<size_t> forwards, std::vector<size_t> receptions)
        : ids(pick(c.C12, forwards)), fwdRows(std::move(forwards)), recvRows(std::move(receptions)) {
        std::vector<size_t> f(fwdRows.size()), r(recvRows.size());
        for (size_t e = 0; e < fwdRows.size(); ++e) f[e] = ids.slot(c.C12[fwdRows[e]]);
        for (size_t e = 0; e < recvRows.size(); ++e) r[e] = ids.find(c.C12[recvRows[e]]);
        fwd = Groups(f, ids.size());
        recv = Groups(r, ids.size());
    }
    size_t groups() const { return ids.size(); }
};

// Puts the samples in ascending key order, equal keys keeping their order.
template <class... Lists>
void sortByKey(std::vector<double>& key, std::vector<double>& pt, Lists&... more) {
    const std::vector<size_t> order = stableOrder(key);
    key = pick(key, order);
    pt = pick(pt, order);
    ((more = pick(more, order)), ...);
}

// The receptions of one packet at a node, latest time first; equal times keep trace order.
// For a forward at time tf the smallest tf - tr comes from the latest reception, and among
// the receptions giving that same difference the first in trace order is wanted.
class LatestReceptions {
public:
    LatestReceptions(const TraceColumns& c, const ByPacket& p, size_t g) : c_(c) {
        for (const size_t* q = p.recv.begin(g); q != p.recv.end(g); ++q) rows_.push_back(p.recvRows[*q]);
        std::stable_sort(rows_.begin(), rows_.end(), [&](size_t a, size_t b) { return c.C2[a] > c.C2[b]; });
        // of equal times only the first in trace order can be chosen
        rows_.erase(std::unique(rows_.begin(), rows_.end(), [&](size_t a, size_t b) { return c.C2[a] == c.C2[b]; }),
                    rows_.end());
    }
    // The smallest forward time minus reception time, and the reception row giving it first.
    std::pair<double, size_t> closest(double tf) const {
        const double best = tf - c_.C2[rows_[0]];
        size_t row = rows_[0];
        // an earlier time gives the same difference only by rounding
        for (size_t k = 1; k < rows_.size() && tf - c_.C2[rows_[k]] == best; ++k) row = std::min(row, rows_[k]);
        return {best, row};
    }

private:
    const TraceColumns& c_;
    std::vector<size_t> rows_;
};

// The pairs of forward and reception rows of procnetwsp, packet by packet in the order of
// the source rows, each packet id once (at its first source row). sink(forwardRow,
// receptionRow, sourceRow) gets every pair in the order of computation, negative times
// included.
template <class Sink>
void networkPairs(SharedState& s, const SelectOptions& o, Sink sink) {
    const TraceColumns& c = s.cols;
    const Scope net = Scope::Network;
    const std::vector<size_t> sources = positions(typstart(s, o, Mode::M3, net));
    const Mask G = typstart(s, o, Mode::M0, net);
    std::vector<size_t> forwards = positions(networkForwards(s, o, G));
    if (forwards.empty()) return;
    std::vector<size_t> receptions =
        rowsWhere(G, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] != c.C10[k]; });
    const ByPacket p(c, std::move(forwards), std::move(receptions));

    std::vector<uint8_t> done(p.groups(), 0);
    std::vector<size_t> atNode;   // the packet's reception rows by node, trace order within a node
    for (size_t row : sources) {
        const size_t g = p.ids.find(c.C12[row]);
        if (g == IdSlots::npos || done[g]) continue;
        done[g] = 1;
        if (p.recv.size(g) == 0) continue;
        const size_t* F = p.fwd.begin(g);
        const size_t* R = p.recv.begin(g);
        const size_t lf = p.fwd.size(g), lr = p.recv.size(g);
        // one to one when the forwarding and receiving node sequences agree position by position
        bool oneToOne = lf == lr;
        for (size_t k = 0; oneToOne && k < lf; ++k) oneToOne = c.C3[p.fwdRows[F[k]]] == c.C4[p.recvRows[R[k]]];
        if (oneToOne) {
            for (size_t k = 0; k < lf; ++k) sink(p.fwdRows[F[k]], p.recvRows[R[k]], row);
            continue;
        }
        // else every forward with every reception at its own node, node by node
        atNode.clear();
        for (size_t m = 0; m < lr; ++m) atNode.push_back(p.recvRows[R[m]]);
        std::stable_sort(atNode.begin(), atNode.end(), [&](size_t a, size_t b) { return c.C4[a] < c.C4[b]; });
        for (size_t k = 0; k < lf; ++k) {
            const size_t fr = p.fwdRows[F[k]];
            const int32_t node = c.C3[fr];
            auto first = std::lower_bound(atNode.begin(), atNode.end(), node,
                                          [&](size_t r, int32_t n) { return c.C4[r] < n; });
            for (auto q = first; q != atNode.end() && c.C4[*q] == node; ++q) sink(fr, *q, row);
        }
    }
}

} // namespace

void NetProcSummary::add(double value, double node, double id) {
    if (count == 0 || value < min) {
        min = value;
        minNode = node;
        minId = id;
    }
    if (count == 0 || value > max) {
        max = value;
        maxNode = node;
        maxId = id;
    }
    sum += value;
    ++count;
}

ProcResult procwsp(SharedState& s, const SelectOptions& o, int par) {
    checkMode(par);
    if (s.CHECK.on(Switch::StartNodeFilter) && s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ == *s.STARTWEZ) return {};
    ScopedFlag dconly(s.DCONLY, 1, 0);
    const TraceView r(s);
    const TraceColumns& c = s.cols;
    const double node = r.akt;
    std::vector<size_t> forwards;
    if (r.wired)
        forwards = rowsWhere(typstart(s, o, Mode::Pakf), [&](size_t k) {
            return c.C1[k] == '-' && c.C3[k] == node && c.C9[k] != node && c.C8[k] != -2;
        });
    else if (r.wireless)
        forwards = rowsWhere(typstart(s, o, Mode::Pakf),
                             [&](size_t k) { return c.C1[k] == 'f' && c.C3[k] == node; });
    std::vector<size_t> receptions =
        rowsWhere(typstart(s, o, Mode::M0), [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == node; });
    const ByPacket p(c, std::move(forwards), std::move(receptions));

    // Each packet once, at its first forward row: one sample per forward g of it, the
    // smallest of g's time minus each reception's time.
    ProcResult out;
    out.pt.reserve(p.fwdRows.size());
    out.nid.reserve(p.fwdRows.size());
    std::vector<uint8_t> done(p.groups(), 0);
    for (size_t e = 0; e < p.fwdRows.size(); ++e) {
        const size_t g = p.ids.find(c.C12[p.fwdRows[e]]);
        if (done[g]) continue;
        done[g] = 1;
        if (p.recv.size(g) == 0) continue;
        const LatestReceptions latest(c, p, g);
        for (const size_t* f = p.fwd.begin(g); f != p.fwd.end(g); ++f) {
            const size_t fr = p.fwdRows[*f];
            const auto [pt, rr] = latest.closest(c.C2[fr]);
            if (pt < 0) continue;
            out.pt.push_back(pt);
            out.nid.push_back(par == 1 ? c.C2[rr] : par == 2 ? c.C2[fr] : static_cast<double>(c.C12[fr]));
            if (par == 3) out.rpak.push_back(c.C6[fr]);
        }
    }
    if (par == 2) sortByKey(out.nid, out.pt);
    return out;
}

NetProcResult procnetwsp(SharedState& s, const SelectOptions& o, int par) {
    checkMode(par);
    const TraceColumns& c = s.cols;
    NetProcResult out;
    networkPairs(s, o, [&](size_t f, size_t r, size_t source) {
        const double v = c.C2[f] - c.C2[r];
        if (v < 0) return;
        out.pt.push_back(v);
        switch (par) {
        case 0:
            out.wnr.push_back(c.C3[f]);
            out.nid.push_back(c.C12[source]);
            break;
        case 1: out.nid.push_back(c.C2[r]); break;
        case 2: out.nid.push_back(c.C2[f]); break;
        default:
            out.wnr.push_back(-1);
            out.nid.push_back(-1);
            out.rpak.push_back(c.C6[f]);
        }
    });
    if (par == 1 || par == 2) sortByKey(out.nid, out.pt);
    return out;
}

NetProcSummary procnetSummary(SharedState& s, const SelectOptions& o) {
    const TraceColumns& c = s.cols;
    NetProcSummary sum;
    networkPairs(s, o, [&](size_t f, size_t r, size_t source) {
        const double v = c.C2[f] - c.C2[r];
        if (!(v < 0)) sum.add(v, c.C3[f], c.C12[source]);
    });
    return sum;
}

ProcResult procwsp(SharedState& s, int par) {
    checkMode(par);
    if (s.CHECK.on(Switch::StartNodeFilter) && s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ == *s.STARTWEZ) return {};
    return procwsp(s, selectOptions(s), par);
}

NetProcResult procnetwsp(SharedState& s, int par) { return procnetwsp(s, selectOptions(s), par); }

NetProcSummary procnetSummary(SharedState& s) { return procnetSummary(s, selectOptions(s)); }

} // namespace zk
