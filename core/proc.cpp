#include "core/proc.h"

#include "core/rows.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "state/flags.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <tuple>

namespace zk {

namespace {

void checkMode(int par) {
    if (par < 0 || par > 3) throw Error("Bad result mode of the processing times.");
}

// A row of the trace; a trace has fewer than 2^32 rows (it would need hundreds of gigabytes).
using Row = uint32_t;

// Rows grouped by packet: group g holds rows[start[g] .. start[g+1]), in trace order.
struct Grouped {
    RawList<Row> start{0}, rows;
    size_t size(size_t g) const { return start[g + 1] - start[g]; }
    Row* begin(size_t g) { return rows.data() + start[g]; }
    Row* end(size_t g) { return rows.data() + start[g + 1]; }
    const Row* begin(size_t g) const { return rows.data() + start[g]; }
    const Row* end(size_t g) const { return rows.data() + start[g + 1]; }
};

// The forward and the reception rows of a measure grouped by packet id, the packets numbered
// in the order of their first forward row; receptions of packets that are never forwarded
// are left out. The rows are read in passes (the id range, the group sizes, the placing), so
// that no list of all the rows is kept beside the groups.
class ByPacket {
    size_t mostPackets_ = 0;   // found with the id range, before the groups

public:
    IdSlots ids;
    Grouped fwd, recv;

    template <class IsForward, class IsReception>
    ByPacket(const TraceColumns& c, IsForward isForward, IsReception isReception) : ids(idRange(c, isForward)) {
        const size_t n = c.rows();
        // rows per packet at start[g + 1]
        fillInParts(fwd.start, mostPackets_ + 1, Row{0});
        for (size_t r = 0; r < n; ++r)
            if (isForward(r)) ++fwd.start[ids.slot(c.C12[r]) + 1];
        fwd.start.resize(ids.size() + 1);
        fillInParts(recv.start, fwd.start.size(), Row{0});
        for (size_t r = 0; r < n; ++r)
            if (isReception(r))
                if (const size_t g = ids.find(c.C12[r]); g != IdSlots::npos) ++recv.start[g + 1];
        // start[g + 1] becomes the end of group g; the rows are placed from the last one back,
        // each at the end of its group, which moves that end to the group's start
        for (Grouped* gr : {&fwd, &recv}) {
            for (size_t k = 1; k < gr->start.size(); ++k) gr->start[k] += gr->start[k - 1];
            fillInParts(gr->rows, gr->start.back(), Row{0});
        }
        for (size_t r = n; r-- > 0;) {
            if (isForward(r)) fwd.rows[--fwd.start[ids.find(c.C12[r]) + 1]] = static_cast<Row>(r);
            if (isReception(r))
                if (const size_t g = ids.find(c.C12[r]); g != IdSlots::npos) recv.rows[--recv.start[g + 1]] = static_cast<Row>(r);
        }
        // start[g + 1] now holds the start of group g: one place to the left
        for (Grouped* gr : {&fwd, &recv}) {
            gr->start.erase(gr->start.begin());
            gr->start.push_back(static_cast<Row>(gr->rows.size()));
        }
    }
    size_t groups() const { return fwd.start.size() - 1; }

private:
    template <class IsForward>
    IdSlots idRange(const TraceColumns& c, IsForward isForward) {
        int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
        size_t rows = 0;
        for (size_t r = 0; r < c.rows(); ++r)
            if (isForward(r)) {
                lo = std::min(lo, c.C12[r]);
                hi = std::max(hi, c.C12[r]);
                ++rows;
            }
        // no more packets than forward rows, nor than ids in the range
        mostPackets_ = rows == 0 ? 0 : std::min<size_t>(rows, static_cast<size_t>(int64_t{hi} - lo + 1));
        return IdSlots(lo, hi, rows);
    }
};

// The receptions of one packet at a node, latest time first; equal times keep trace order.
// For a forward at time tf the smallest tf - tr comes from the latest reception, and among
// the receptions giving that same difference the first in trace order is wanted.
class LatestReceptions {
public:
    LatestReceptions(const TraceColumns& c, const Grouped& recv, size_t g) : c_(c), rows_(recv.begin(g), recv.end(g)) {
        std::stable_sort(rows_.begin(), rows_.end(), [&](Row a, Row b) { return c.C2[a] > c.C2[b]; });
        // of equal times only the first in trace order can be chosen
        rows_.erase(std::unique(rows_.begin(), rows_.end(), [&](Row a, Row b) { return c.C2[a] == c.C2[b]; }),
                    rows_.end());
    }
    // The smallest forward time minus reception time, and the reception row giving it first.
    std::pair<double, Row> closest(double tf) const {
        const double best = tf - c_.C2[rows_[0]];
        Row row = rows_[0];
        // an earlier time gives the same difference only by rounding
        for (size_t k = 1; k < rows_.size() && tf - c_.C2[rows_[k]] == best; ++k) row = std::min(row, rows_[k]);
        return {best, row};
    }

private:
    const TraceColumns& c_;
    std::vector<Row> rows_;
};

// The receptions of every packet ordered by node, then by time (trace order for equal
// times), in place: for a forward at node n and time tf, the latest reception at n that is
// not later than tf is found by a binary search in its packet's group.
class ReceptionsByNode {
public:
    ReceptionsByNode(const TraceColumns& c, Grouped& recv) : c_(c), recv_(recv) {
        for (size_t g = 0; g + 1 < recv.start.size(); ++g) order(g);
    }
    // The reception row, or npos when the packet was not received at the node by then.
    size_t latest(size_t g, int32_t node, double tf) const {
        // the first reception after (node, tf); the one before it is the latest up to it
        const Grouped& recv = recv_;
        const Row* b = recv.begin(g);
        const Row* after = std::upper_bound(b, recv.end(g), std::pair{node, tf}, [&](const auto& key, Row r) {
            return key.first < c_.C4[r] || (key.first == c_.C4[r] && key.second < c_.C2[r]);
        });
        if (after == b || c_.C4[after[-1]] != node) return IdSlots::npos;
        return after[-1];
    }

private:
    void order(size_t g) {
        Row* b = recv_.begin(g);
        Row* e = recv_.end(g);
        const size_t n = static_cast<size_t>(e - b);
        if (n < 2) return;
        auto inTime = [&](Row a, Row r) { return std::pair{c_.C2[a], a} < std::pair{c_.C2[r], r}; };
        int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
        for (const Row* q = b; q != e; ++q) {
            lo = std::min(lo, c_.C4[*q]);
            hi = std::max(hi, c_.C4[*q]);
        }
        const int64_t range = int64_t{hi} - lo + 1;
        if (n < 256 || range > 4 * static_cast<int64_t>(n)) {
            std::sort(b, e, [&](Row a, Row r) { return std::tuple{c_.C4[a], c_.C2[a], a} < std::tuple{c_.C4[r], c_.C2[r], r}; });
            return;
        }
        // many receptions at nodes of a narrow range (an id that many packets share): by node
        // in one counting pass, trace order within a node; then only a node whose receptions
        // are out of time order is sorted
        start_.assign(static_cast<size_t>(range) + 1, 0);
        for (const Row* q = b; q != e; ++q) ++start_[static_cast<size_t>(c_.C4[*q] - lo) + 1];
        for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
        spare_.resize(n);
        next_.assign(start_.begin(), start_.end() - 1);
        for (const Row* q = b; q != e; ++q) spare_[next_[static_cast<size_t>(c_.C4[*q] - lo)]++] = *q;
        std::copy(spare_.begin(), spare_.end(), b);
        for (size_t k = 0; k + 1 < start_.size(); ++k)
            if (!std::is_sorted(b + start_[k], b + start_[k + 1], inTime)) std::sort(b + start_[k], b + start_[k + 1], inTime);
    }

    const TraceColumns& c_;
    Grouped& recv_;
    std::vector<size_t> start_, next_;
    std::vector<Row> spare_;
};

// The rows of procnetwsp: the source rows, the general selection, the forwards and the
// receptions at nodes other than the packet's destination, grouped by packet.
struct NetworkRows {
    Mask sources, general, forwards;
    ByPacket packets;
    NetworkRows(SharedState& s, const SelectOptions& o)
        : sources(typstart(s, o, Mode::M3, Scope::Network)),
          general(typstart(s, o, Mode::M0, Scope::Network)),
          forwards(networkForwards(s, o, general)),
          packets(s.cols, [this](size_t r) { return forwards[r] != 0; },
                  [this, &c = s.cols](size_t r) { return general[r] && c.C1[r] == 'r' && c.C4[r] != c.C10[r]; }) {
        Mask().swap(general);   // its room serves the samples
    }
};

// The samples of procnetwsp, packet by packet in the order of the source rows, each packet
// id once (at its first source row), its forwards in trace order. Each forward yields at most
// one sample: from the latest reception of the packet at the forwarding node that is not
// later than the forward. reserve(n) hears first how many forward rows there are (the most
// samples there can be); then sink(forwardRow, receptionRow, sourceRow) gets each sample.
template <class Reserve, class Sink>
void networkSamples(SharedState& s, const SelectOptions& o, Reserve reserve, Sink sink) {
    const TraceColumns& c = s.cols;
    NetworkRows rows(s, o);
    ByPacket& p = rows.packets;
    if (p.fwd.rows.empty()) return;
    reserve(p.fwd.rows.size());
    const ReceptionsByNode atNode(c, p.recv);
    std::vector<uint8_t> done(p.groups(), 0);
    for (size_t row = 0; row < c.rows(); ++row) {
        if (!rows.sources[row]) continue;
        const size_t g = p.ids.find(c.C12[row]);
        if (g == IdSlots::npos || done[g]) continue;
        done[g] = 1;
        for (const Row* f = p.fwd.begin(g); f != p.fwd.end(g); ++f) {
            const size_t rr = atNode.latest(g, c.C3[*f], c.C2[*f]);
            if (rr != IdSlots::npos) sink(*f, rr, row);
        }
    }
}

// procnetwsp by forward time, when the forward rows are in time order: the samples of the
// forward rows in trace order, equal forward times in the order networkSamples gives them
// (by the packet's first source row, then trace order), which is what sorting that order by
// forward time gives. reserve and sink as for networkSamples. False, with nothing handed on,
// when the forward rows are out of time order.
template <class Reserve, class Sink>
bool networkByForwardTime(SharedState& s, const SelectOptions& o, Reserve reserve, Sink sink) {
    const TraceColumns& c = s.cols;
    NetworkRows rows(s, o);
    ByPacket& p = rows.packets;
    double last = -std::numeric_limits<double>::infinity();
    for (size_t r = 0; r < c.rows(); ++r) {
        if (!rows.forwards[r]) continue;
        if (c.C2[r] < last) return false;
        last = c.C2[r];
    }
    // each packet's place among the packets of the source rows (none: no source row, no
    // sample), and its first source row
    constexpr Row none = std::numeric_limits<Row>::max();
    RawList<Row> rank, source;
    fillInParts(rank, p.groups(), none);
    fillInParts(source, p.groups(), none);
    Row ranked = 0;
    for (size_t row = 0; row < c.rows(); ++row) {
        if (!rows.sources[row]) continue;
        const size_t g = p.ids.find(c.C12[row]);
        if (g == IdSlots::npos || rank[g] != none) continue;
        rank[g] = ranked++;
        source[g] = static_cast<Row>(row);
    }
    if (p.fwd.rows.empty()) return true;
    reserve(p.fwd.rows.size());
    const ReceptionsByNode atNode(c, p.recv);
    std::vector<std::pair<Row, Row>> tie;   // (rank, row) of the forwards of one instant
    auto flush = [&] {
        std::sort(tie.begin(), tie.end());
        for (auto [rk, f] : tie) {
            const size_t g = p.ids.find(c.C12[f]);
            const size_t rr = atNode.latest(g, c.C3[f], c.C2[f]);
            if (rr != IdSlots::npos) sink(f, rr, source[g]);
        }
        tie.clear();
    };
    for (size_t r = 0; r < c.rows(); ++r) {
        if (!rows.forwards[r]) continue;
        const Row rk = rank[p.ids.find(c.C12[r])];
        if (rk == none) continue;
        if (!tie.empty() && c.C2[tie.back().second] != c.C2[r]) flush();
        tie.push_back({rk, static_cast<Row>(r)});
    }
    flush();
    return true;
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
    const Mask pakf = typstart(s, o, Mode::Pakf);
    const Mask general = typstart(s, o, Mode::M0);
    auto isForward = [&](size_t k) {
        if (!pakf[k] || c.C3[k] != node) return false;
        if (r.wired) return c.C1[k] == '-' && c.C9[k] != node && c.C8[k] != -2;
        return r.wireless && c.C1[k] == 'f';
    };
    const ByPacket p(c, isForward, [&](size_t k) { return general[k] && c.C1[k] == 'r' && c.C4[k] == node; });

    // One sample per forward row at most: its time minus the latest of the packet's
    // receptions at the node, when none of them is later than the forward. Kept in the
    // order of the groups (packet by packet, each at its first forward row).
    const size_t nf = p.fwd.rows.size();
    std::vector<double> value(nf);
    std::vector<Row> from(nf, std::numeric_limits<Row>::max());   // the reception row of a sample
    for (size_t g = 0; g < p.groups(); ++g) {
        if (p.recv.size(g) == 0) continue;
        const LatestReceptions latest(c, p.recv, g);
        for (size_t e = p.fwd.start[g]; e < p.fwd.start[g + 1]; ++e) {
            const auto [pt, rr] = latest.closest(c.C2[p.fwd.rows[e]]);
            if (pt < 0) continue;
            value[e] = pt;
            from[e] = rr;
        }
    }
    ProcResult out;
    reserveLarge(out.pt, nf);
    reserveLarge(out.nid, nf);
    if (par == 3) reserveLarge(out.rpak, nf);
    auto add = [&](size_t e) {
        if (from[e] == std::numeric_limits<Row>::max()) return;
        const Row fr = p.fwd.rows[e];
        out.pt.push_back(value[e]);
        out.nid.push_back(par == 1 ? c.C2[from[e]] : par == 2 ? c.C2[fr] : static_cast<double>(c.C12[fr]));
        if (par == 3) out.rpak.push_back(c.C6[fr]);
    };
    if (par != 2) {
        for (size_t e = 0; e < nf; ++e) add(e);
        return out;
    }
    // by forward time; equal times in the order of the forward rows
    std::vector<Row> next(p.fwd.start.begin(), p.fwd.start.end() - 1);
    for (size_t k = 0; k < c.rows(); ++k)
        if (isForward(k)) add(next[p.ids.find(c.C12[k])]++);
    sortAlong(out.nid, out.pt);
    return out;
}

NetProcResult procnetwsp(SharedState& s, const SelectOptions& o, int par) {
    checkMode(par);
    const TraceColumns& c = s.cols;
    NetProcResult out;
    auto reserve = [&](size_t n) {
        reserveLarge(out.pt, n);
        if (par == 0 || par == 3) reserveLarge(out.wnr, n);
        reserveLarge(out.nid, n);
        if (par == 3) reserveLarge(out.rpak, n);
    };
    auto add = [&](size_t f, size_t r, size_t source) {
        out.pt.push_back(c.C2[f] - c.C2[r]);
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
    };
    if (par == 2 && networkByForwardTime(s, o, reserve, add)) return out;
    networkSamples(s, o, reserve, add);
    if (par == 1 || par == 2) sortAlong(out.nid, out.pt);
    return out;
}

void procnetVisit(SharedState& s, const SelectOptions& o, int par, const NetProcVisitor& visit) {
    checkMode(par);
    const TraceColumns& c = s.cols;
    auto each = [&](size_t f, size_t r, size_t source) {
        const double key = par == 0 ? c.C12[source] : par == 2 ? c.C2[f] : -1.0;
        visit.sample(c.C2[f] - c.C2[r], key, par == 3 ? c.C6[f] : 0.0);
    };
    if (par == 0 || par == 3) return networkSamples(s, o, visit.reserve, each);
    if (par == 2 && networkByForwardTime(s, o, visit.reserve, each)) return;
    // by a time that the samples have to be sorted by first
    const NetProcResult r = procnetwsp(s, o, par);
    visit.reserve(r.pt.size());
    for (size_t k = 0; k < r.pt.size(); ++k) visit.sample(r.pt[k], r.nid[k], 0.0);
}

NetProcSummary procnetSummary(SharedState& s, const SelectOptions& o) {
    const TraceColumns& c = s.cols;
    NetProcSummary sum;
    networkSamples(s, o, [](size_t) {}, [&](size_t f, size_t r, size_t source) {
        sum.add(c.C2[f] - c.C2[r], c.C3[f], c.C12[source]);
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

void procnetVisit(SharedState& s, int par, const NetProcVisitor& visit) { procnetVisit(s, selectOptions(s), par, visit); }

} // namespace zk
