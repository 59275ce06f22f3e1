#include "core/proc.h"

#include "core/rows.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "state/flags.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

namespace zk {

namespace {

// A row of the trace; a trace has fewer than 2^32 rows (it would need hundreds of gigabytes).
using Row = uint32_t;
constexpr Row kNoRow = std::numeric_limits<Row>::max();

// Rows grouped by packet: group g holds rows[start[g] .. start[g+1]), in trace order.
struct Grouped {
    RawList<Row> start{0}, rows;
    size_t size(size_t g) const { return start[g + 1] - start[g]; }
    Row* begin(size_t g) { return rows.data() + start[g]; }
    Row* end(size_t g) { return rows.data() + start[g + 1]; }
    const Row* begin(size_t g) const { return rows.data() + start[g]; }
    const Row* end(size_t g) const { return rows.data() + start[g + 1]; }

    // start[g + 1] from the group sizes to the end of group g, and room for the rows (written
    // first in parts side by side when the rows are to be placed by one thread).
    // Gives the size of the largest group.
    size_t sumSizes(bool placedInParts) {
        size_t largest = 0;
        for (size_t k = 1; k < start.size(); ++k) {
            largest = std::max<size_t>(largest, start[k]);
            start[k] += start[k - 1];
        }
        if (!placedInParts) {
            fillInParts(rows, start.back(), Row{0});
            return largest;
        }
        reserveLarge(rows, start.back());
        rows.resize(start.back());
        return largest;
    }
    // Row r at the end of group g, which moves that end one place towards the group's start;
    // other threads may place rows at the same time.
    void placeShared(size_t g, size_t r) {
        rows[std::atomic_ref<Row>(start[g + 1]).fetch_sub(1, std::memory_order_relaxed) - 1] = static_cast<Row>(r);
    }
    // Once every row is placed, start[g + 1] holds the start of group g: one place to the left.
    void endPlacing() {
        start.erase(start.begin());
        start.push_back(static_cast<Row>(rows.size()));
    }
};

// The forward and the reception rows of a measure grouped by packet id. Where the ids of the
// forward rows lie in a narrow range, group g is the id lo + g (a group may be empty), the
// rows are counted and placed on every core, and receptions of ids in the range that are
// never forwarded are kept; else the packets are numbered in the order of their first forward
// row and receptions of packets that are never forwarded are left out. The rows are read in
// passes (the id range, the group sizes, the placing), so that no list of all the rows is
// kept beside the groups.
class ByPacket {
    bool dense_ = false;
    int64_t lo_ = 0;
    IdSlots ids_ = IdSlots(0, -1, 0);   // the packets of ids far apart

    struct IdRange {
        int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
        size_t rows = 0;
    };

public:
    Grouped fwd, recv;

    template <class IsForward, class IsReception>
    ByPacket(const TraceColumns& c, IsForward isForward, IsReception isReception) {
        IdRange ids;
        for (const IdRange& part : perPart<IdRange>(c.rows(), [&](IdRange& r, size_t b, size_t e) {
                 for (size_t k = b; k < e; ++k)
                     if (isForward(k)) {
                         r.lo = std::min(r.lo, c.C12[k]);
                         r.hi = std::max(r.hi, c.C12[k]);
                         ++r.rows;
                     }
             })) {
            ids.lo = std::min(ids.lo, part.lo);
            ids.hi = std::max(ids.hi, part.hi);
            ids.rows += part.rows;
        }
        if (ids.rows == 0) return;
        const int64_t range = int64_t{ids.hi} - ids.lo + 1;
        if (range <= 4 * static_cast<int64_t>(ids.rows) + 4096)
            byIdSpread(c, isForward, isReception, ids.lo, static_cast<size_t>(range));
        else
            byFirstForward(c, isForward, isReception, ids);
    }
    size_t groups() const { return fwd.start.size() - 1; }
    // Whether the groups are in ascending packet id.
    bool inIdOrder() const { return dense_; }
    // The group of a packet id, or IdSlots::npos when it has none.
    size_t find(int32_t id) const {
        if (!dense_) return ids_.find(id);
        const int64_t g = int64_t{id} - lo_;
        return g >= 0 && g < static_cast<int64_t>(groups()) ? static_cast<size_t>(g) : IdSlots::npos;
    }

private:
    template <class IsForward, class IsReception>
    void byIdSpread(const TraceColumns& c, IsForward isForward, IsReception isReception, int32_t lo, size_t groups) {
        dense_ = true;
        lo_ = lo;
        for (Grouped* gr : {&fwd, &recv}) fillInParts(gr->start, groups + 1, Row{0});
        const ClaimedParts parts(c.rows());
        runClaimed(parts.parts, [&](size_t p) {   // rows per packet at start[g + 1]
            for (size_t r = parts.begin(p); r < parts.end(p); ++r) {
                if (isForward(r)) std::atomic_ref<Row>(fwd.start[find(c.C12[r]) + 1]).fetch_add(1, std::memory_order_relaxed);
                if (isReception(r))
                    if (const size_t g = find(c.C12[r]); g != IdSlots::npos)
                        std::atomic_ref<Row>(recv.start[g + 1]).fetch_add(1, std::memory_order_relaxed);
            }
        });
        // a packet id that a large share of the rows carry (every AODV packet of a new-format
        // wireless trace has id 0) is placed by one thread: threads placing into one group
        // would wait on each other, and the group would have to be sorted
        const size_t largestForward = fwd.sumSizes(true), largestReception = recv.sumSizes(true);
        const bool shared = largestForward * 64 > fwd.rows.size() + 64 * 1024 || largestReception * 64 > recv.rows.size() + 64 * 1024;
        // each part from its last row back: a group that lies within one part comes out in
        // trace order
        auto place = [&](size_t from, size_t to) {
            for (size_t r = to; r-- > from;) {
                if (isForward(r)) fwd.placeShared(find(c.C12[r]), r);
                if (isReception(r))
                    if (const size_t g = find(c.C12[r]); g != IdSlots::npos) recv.placeShared(g, r);
            }
        };
        if (shared)
            place(0, c.rows());
        else
            runClaimed(parts.parts, [&](size_t p) { place(parts.begin(p), parts.end(p)); });
        // a group that several parts placed into at once: back into trace order
        const ClaimedParts byGroup(groups);
        for (Grouped* gr : {&fwd, &recv}) {
            gr->endPlacing();
            runClaimed(byGroup.parts, [&](size_t p) {
                for (size_t g = byGroup.begin(p); g < byGroup.end(p); ++g)
                    if (!std::is_sorted(gr->begin(g), gr->end(g))) std::sort(gr->begin(g), gr->end(g));
            });
        }
    }

    template <class IsForward, class IsReception>
    void byFirstForward(const TraceColumns& c, IsForward isForward, IsReception isReception, const IdRange& ids) {
        ids_ = IdSlots(ids.lo, ids.hi, ids.rows);
        const size_t n = c.rows();
        // rows per packet at start[g + 1]; no more packets than forward rows
        fillInParts(fwd.start, ids.rows + 1, Row{0});
        for (size_t r = 0; r < n; ++r)
            if (isForward(r)) ++fwd.start[ids_.slot(c.C12[r]) + 1];
        fwd.start.resize(ids_.size() + 1);
        fillInParts(recv.start, fwd.start.size(), Row{0});
        for (size_t r = 0; r < n; ++r)
            if (isReception(r))
                if (const size_t g = ids_.find(c.C12[r]); g != IdSlots::npos) ++recv.start[g + 1];
        // the rows are placed from the last one back, each at the end of its group
        fwd.sumSizes(false);
        recv.sumSizes(false);
        for (size_t r = n; r-- > 0;) {
            if (isForward(r)) fwd.rows[--fwd.start[ids_.find(c.C12[r]) + 1]] = static_cast<Row>(r);
            if (isReception(r))
                if (const size_t g = ids_.find(c.C12[r]); g != IdSlots::npos) recv.rows[--recv.start[g + 1]] = static_cast<Row>(r);
        }
        fwd.endPlacing();
        recv.endPlacing();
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

// The receptions of every packet that is forwarded ordered by node, then by time (trace order
// for equal times), in place, the packets side by side: for a forward at node n and time tf,
// the latest reception at n that is not later than tf is found by a binary search in its
// packet's group.
class ReceptionsByNode {
public:
    ReceptionsByNode(const TraceColumns& c, Grouped& recv, const Grouped& fwd) : c_(c), recv_(recv) {
        const ClaimedParts parts(recv.start.size() - 1);
        runClaimed(parts.parts, [&](size_t p) {
            Scratch room;
            for (size_t g = parts.begin(p); g < parts.end(p); ++g)
                if (fwd.size(g) > 0) order(g, room);
        });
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
    // the room one thread orders its groups in
    struct Scratch {
        std::vector<size_t> start, next;
        std::vector<Row> spare;
    };

    void order(size_t g, Scratch& room) const {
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
        std::vector<size_t>& start = room.start;
        start.assign(static_cast<size_t>(range) + 1, 0);
        for (const Row* q = b; q != e; ++q) ++start[static_cast<size_t>(c_.C4[*q] - lo) + 1];
        for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        room.spare.resize(n);
        room.next.assign(start.begin(), start.end() - 1);
        for (const Row* q = b; q != e; ++q) room.spare[room.next[static_cast<size_t>(c_.C4[*q] - lo)]++] = *q;
        std::copy(room.spare.begin(), room.spare.end(), b);
        for (size_t k = 0; k + 1 < start.size(); ++k)
            if (!std::is_sorted(b + start[k], b + start[k + 1], inTime)) std::sort(b + start[k], b + start[k + 1], inTime);
    }

    const TraceColumns& c_;
    Grouped& recv_;
};

// The rows of procnetwsp: the source rows (every node's sends at the chosen level: a processing
// time is a node's own time, whoever's packet it is), the general selection, the forwards and
// the receptions at a node other than the destination the reception row itself names, grouped
// by packet. The forwards are kept when asked for (keepForwards).
struct NetworkRows {
    Mask sources, general, forwards;
    ByPacket packets;
    NetworkRows(SharedState& s, const SelectOptions& o, bool keepForwards)
        : sources(typstart(s, o, Mode::SourceSends, Scope::Network, SendRows::OfNodes)),
          general(typstart(s, o, Mode::General, Scope::Network)),
          forwards(networkForwards(s, o, general)),
          packets(s.cols, [this](size_t r) { return forwards[r] != 0; },
                  [this, &c = s.cols](size_t r) { return general[r] && c.C1[r] == 'r' && c.C4[r] != c.C10[r]; }) {
        Mask().swap(general);   // its room serves the samples
        if (!keepForwards) Mask().swap(forwards);
    }
};

// A sample of procnetwsp: the forward row and the reception row its time runs from.
struct NetSample {
    Row forward, reception;
};

// Samples made in parts side by side; the parts in order.
using SampleParts = std::vector<std::vector<NetSample>>;

// Each packet's first source row (none: the packet has no source row), found side by side.
RawList<Row> firstSources(const TraceColumns& c, const Mask& sources, const ByPacket& p) {
    RawList<Row> first;
    fillInParts(first, p.groups(), kNoRow);
    if (p.groups() == 0) return first;
    const ClaimedParts parts(c.rows());
    runClaimed(parts.parts, [&](size_t k) {
        for (size_t row = parts.begin(k); row < parts.end(k); ++row) {
            if (!sources[row]) continue;
            const size_t g = p.find(c.C12[row]);
            if (g == IdSlots::npos) continue;
            std::atomic_ref<Row> at(first[g]);
            for (Row seen = at.load(std::memory_order_relaxed);
                 row < seen && !at.compare_exchange_weak(seen, static_cast<Row>(row), std::memory_order_relaxed);) {
            }
        }
    });
    return first;
}

// Samples made in parts side by side over items 0 .. n-1 (rows or packets): make(b, e, add)
// hands the samples of items b .. e-1 in their order to add(forwardRow, receptionRow); room(b,
// e) is about how many there are.
template <class Room, class Make>
SampleParts inParts(size_t n, Room room, Make make) {
    const ClaimedParts parts(n);
    SampleParts out(parts.parts);
    runClaimed(parts.parts, [&](size_t k) {
        const size_t b = parts.begin(k), e = parts.end(k);
        std::vector<NetSample> part;   // grows apart from the other parts' lists, then moves in
        part.reserve(room(b, e));
        make(b, e, [&part](size_t forward, size_t reception) {
            part.push_back({static_cast<Row>(forward), static_cast<Row>(reception)});
        });
        out[k] = std::move(part);
    });
    return out;
}

// The sample of forward row f of the packet of group g, from the latest reception of the
// packet at the forwarding node that is not later than the forward; none without one.
template <class Add>
void sampleOf(const TraceColumns& c, const ReceptionsByNode& atNode, size_t g, size_t f, Add& add) {
    if (const size_t rr = atNode.latest(g, c.C3[f], c.C2[f]); rr != IdSlots::npos) add(f, rr);
}

// About how many forwards rows b .. e-1 hold, for rows evenly spread.
size_t forwardsAmong(const TraceColumns& c, const ByPacket& p, size_t b, size_t e) {
    return c.rows() == 0 ? 0 : p.fwd.rows.size() * (e - b) / c.rows() + 64;
}

// The samples in the order of computation: packet by packet in the order of their first
// source rows, each packet's forwards in trace order. Each forward yields at most one sample
// (sampleOf). The source rows are taken in parts side by side.
SampleParts inSourceOrder(const TraceColumns& c, const Mask& sources, const ByPacket& p, const RawList<Row>& first,
                          const ReceptionsByNode& atNode) {
    return inParts(
        c.rows(), [&](size_t b, size_t e) { return forwardsAmong(c, p, b, e); },
        [&](size_t b, size_t e, auto add) {
            for (size_t row = b; row < e; ++row) {
                if (!sources[row]) continue;
                const size_t g = p.find(c.C12[row]);
                if (g == IdSlots::npos || first[g] != row) continue;
                for (const Row* f = p.fwd.begin(g); f != p.fwd.end(g); ++f) sampleOf(c, atNode, g, *f, add);
            }
        });
}

// The samples in the order of computation sorted stably by packet id, when the groups are in
// id order: packet by packet in ascending id, each packet's forwards in trace order. The
// packets are taken in parts side by side.
SampleParts inIdOrder(const TraceColumns& c, const ByPacket& p, const RawList<Row>& first, const ReceptionsByNode& atNode) {
    return inParts(
        p.groups(), [&](size_t b, size_t e) { return p.fwd.start[e] - p.fwd.start[b]; },
        [&](size_t b, size_t e, auto add) {
            for (size_t g = b; g < e; ++g)
                if (first[g] != kNoRow)
                    for (const Row* f = p.fwd.begin(g); f != p.fwd.end(g); ++f) sampleOf(c, atNode, g, *f, add);
        });
}

// The samples of inSourceOrder in the order of their forward rows, the rows taken in parts
// side by side.
SampleParts inForwardOrder(const TraceColumns& c, const Mask& forwards, const ByPacket& p, const RawList<Row>& first,
                           const ReceptionsByNode& atNode) {
    return inParts(
        c.rows(), [&](size_t b, size_t e) { return forwardsAmong(c, p, b, e); },
        [&](size_t b, size_t e, auto add) {
            for (size_t row = b; row < e; ++row)
                if (forwards[row])
                    if (const size_t g = p.find(c.C12[row]); first[g] != kNoRow) sampleOf(c, atNode, g, row, add);
        });
}

size_t sampleCount(const SampleParts& parts) {
    size_t n = 0;
    for (const auto& part : parts) n += part.size();
    return n;
}

// Where each part's samples begin when the parts are taken one after the other, and at the
// end the number of samples.
std::vector<size_t> partStarts(const SampleParts& parts) {
    std::vector<size_t> at(parts.size() + 1, 0);
    for (size_t k = 0; k < parts.size(); ++k) at[k + 1] = at[k] + parts[k].size();
    return at;
}

// The samples ordered by a row of theirs (the reception or the forward), equal rows by forward
// row, in buckets of rows side by side.
std::vector<NetSample> inRowOrder(const TraceColumns& c, SampleParts parts, Row NetSample::*row) {
    const size_t n = sampleCount(parts);
    std::vector<NetSample> out;
    resizeLarge(out, n);
    if (n == 0) return out;
    // buckets of 2^shift rows, about 256 samples each, at most 2^14 of them
    unsigned shift = 0;
    while ((c.rows() >> shift) > std::clamp<size_t>(n / 256, 1, size_t{1} << 14)) ++shift;
    const size_t buckets = (c.rows() >> shift) + 1;
    // place of each part's first sample in each bucket: bucket by bucket, part by part
    std::vector<size_t> at(parts.size() * buckets, 0);
    runClaimed(parts.size(), [&](size_t k) {
        for (const NetSample& x : parts[k]) ++at[k * buckets + (x.*row >> shift)];
    });
    size_t sum = 0;
    for (size_t b = 0; b < buckets; ++b)
        for (size_t k = 0; k < parts.size(); ++k) sum += std::exchange(at[k * buckets + b], sum);
    runClaimed(parts.size(), [&](size_t k) {
        for (const NetSample& x : parts[k]) out[at[k * buckets + (x.*row >> shift)]++] = x;
    });
    // at[(last part) * buckets + b] is now the end of bucket b
    const size_t* ends = at.data() + (parts.size() - 1) * buckets;
    SampleParts().swap(parts);   // their room serves the lists made next
    auto byRow = [row](const NetSample& a, const NetSample& b) {
        return std::pair{a.*row, a.forward} < std::pair{b.*row, b.forward};
    };
    runClaimed(buckets, [&](size_t b) {
        const size_t from = b == 0 ? 0 : ends[b - 1];
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(ends[b]), byRow);
    });
    return out;
}

// The parts one after the other in one list, copied side by side.
std::vector<NetSample> joined(SampleParts parts) {
    const std::vector<size_t> at = partStarts(parts);
    std::vector<NetSample> out;
    resizeLarge(out, at.back());
    runClaimed(parts.size(),
               [&](size_t k) { std::copy(parts[k].begin(), parts[k].end(), out.begin() + static_cast<std::ptrdiff_t>(at[k])); });
    return out;
}

// Samples in the order of a row of theirs (the reception's or the forward's; equal rows by
// forward row) put in the order of that row's time, ascending, equal times in the order of
// computation (by the packet's first source row, then by forward row). On a trace in time
// order only runs of equal time move.
std::vector<NetSample> inTimeOrder(const TraceColumns& c, std::vector<NetSample> out, Row NetSample::*row,
                                   const ByPacket& p, const RawList<Row>& first) {
    const size_t n = out.size();
    if (n == 0) return out;
    // the order of computation among equal times
    auto computed = [&](const NetSample& a, const NetSample& b) {
        return std::pair{first[p.find(c.C12[a.forward])], a.forward} < std::pair{first[p.find(c.C12[b.forward])], b.forward};
    };
    auto timeOf = [&](size_t k) { return c.C2[out[k].*row]; };
    // in parts side by side: whether the samples are out of time order, and the first sample
    // of each part that begins a run of equal time
    const ClaimedParts cut(n);
    std::vector<uint8_t> disorder(cut.parts, 0);
    std::vector<size_t> runStart(cut.parts + 1, n);
    runClaimed(cut.parts, [&](size_t q) {
        const size_t from = cut.begin(q), to = cut.end(q);
        for (size_t k = std::max<size_t>(from, 1); k < to; ++k)
            if (timeOf(k) < timeOf(k - 1)) disorder[q] = 1;
        size_t k = from;
        while (k < to && k > 0 && timeOf(k) == timeOf(k - 1)) ++k;
        runStart[q] = k;
    });
    if (std::find(disorder.begin(), disorder.end(), 1) == disorder.end()) {
        // a part where no run begins hands its runs on to the part before
        for (size_t q = cut.parts; q-- > 0;)
            if (runStart[q] == cut.end(q)) runStart[q] = runStart[q + 1];
        // each part the runs that begin in it, however far they reach
        runClaimed(cut.parts, [&](size_t q) {
            for (size_t run = runStart[q], end = run; run < runStart[q + 1]; run = end) {
                while (end < runStart[q + 1] && timeOf(end) == timeOf(run)) ++end;
                const auto b = out.begin() + static_cast<std::ptrdiff_t>(run), e = out.begin() + static_cast<std::ptrdiff_t>(end);
                if (end - run > 1 && !std::is_sorted(b, e, computed)) std::sort(b, e, computed);
            }
        });
        return out;
    }
    // rows out of time order: by time at once
    std::sort(out.begin(), out.end(), [&](const NetSample& a, const NetSample& b) {
        if (c.C2[a.*row] != c.C2[b.*row]) return c.C2[a.*row] < c.C2[b.*row];
        return computed(a, b);
    });
    return out;
}

// The samples of procnetwsp in the order of the result mode, in parts: packet by packet (Ids,
// Sizes), by reception time or by forward time; with byKey in mode Ids, sorted stably by
// packet id where the groups give that order. No part at all when nothing is forwarded.
SampleParts orderedSamples(SharedState& s, const SelectOptions& o, ProcOut mode, bool byKey) {
    const TraceColumns& c = s.cols;
    NetworkRows rows(s, o, mode == ProcOut::ByForwardTime);
    ByPacket& p = rows.packets;
    if (p.fwd.rows.empty()) return {};
    const RawList<Row> first = firstSources(c, rows.sources, p);
    const ReceptionsByNode atNode(c, p.recv, p.fwd);
    SampleParts timed;
    switch (mode) {
    case ProcOut::Ids:
    case ProcOut::Sizes:
        return byKey && mode == ProcOut::Ids && p.inIdOrder() ? inIdOrder(c, p, first, atNode)
                                                              : inSourceOrder(c, rows.sources, p, first, atNode);
    case ProcOut::ByReceiveTime:
        timed.push_back(inTimeOrder(c, inRowOrder(c, inSourceOrder(c, rows.sources, p, first, atNode), &NetSample::reception),
                                    &NetSample::reception, p, first));
        break;
    case ProcOut::ByForwardTime:
        timed.push_back(inTimeOrder(c, joined(inForwardOrder(c, rows.forwards, p, first, atNode)), &NetSample::forward, p, first));
        break;
    }
    return timed;
}

// The samples of orderedSamples one by one, once the rows and groups they came from are given
// back (their room serves the taker's lists): reserve(n) hears first how many samples there
// are, then sink(forwardRow, receptionRow) gets each sample. The packet id of a sample is that
// of its forward row (and of the packet's source row).
template <class Reserve, class Sink>
void networkSamples(SharedState& s, const SelectOptions& o, ProcOut mode, bool byKey, Reserve reserve, Sink sink) {
    const SampleParts parts = orderedSamples(s, o, mode, byKey);
    if (parts.empty()) return;
    reserve(sampleCount(parts));
    for (const auto& part : parts)
        for (const NetSample& x : part) sink(x.forward, x.reception);
}

// The samples of orderedSamples placed side by side, once the rows and groups they came from
// are given back: resize(n) hears first how many samples there are, then place(k,
// forwardRow, receptionRow) gets sample k of the order, several threads at once.
template <class Resize, class Place>
void placeNetworkSamples(SharedState& s, const SelectOptions& o, ProcOut mode, bool byKey, Resize resize, Place place) {
    const SampleParts parts = orderedSamples(s, o, mode, byKey);
    if (parts.empty()) return;
    const std::vector<size_t> at = partStarts(parts);
    resize(at.back());
    const ClaimedParts cut(at.back());
    runClaimed(cut.parts, [&](size_t q) {
        size_t k = cut.begin(q);
        const size_t end = cut.end(q);
        for (size_t part = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), k) - at.begin()) - 1; k < end; ++part)
            for (; k < end && k < at[part + 1]; ++k) {
                const NetSample& x = parts[part][k - at[part]];
                place(k, x.forward, x.reception);
            }
    });
}

// The list a result mode keys the samples by, of a result to fill or to read.
template <class Result>
auto& keyList(Result& r, ProcOut mode) {
    switch (mode) {
    case ProcOut::ByReceiveTime: return r.receiveTime;
    case ProcOut::ByForwardTime: return r.forwardTime;
    case ProcOut::Ids:
    case ProcOut::Sizes: break;
    }
    return r.id;
}

} // namespace

const std::vector<double>& sampleKeys(const ProcResult& r, ProcOut mode) { return keyList(r, mode); }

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
    sum.add(value);
    ++count;
}

ProcResult procwsp(SharedState& s, const SelectOptions& o, ProcOut mode) {
    if (s.CHECK.on(Switch::StartNodeFilter) && s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ == *s.STARTWEZ) return {};
    ScopedFlag dconly(s.DCONLY, 1, 0);
    const TraceView view(s);
    const TraceColumns& c = s.cols;
    const double node = view.node;
    const Mask nodeForwards = typstart(s, o, Mode::NodeForwards);
    const Mask general = typstart(s, o, Mode::General);
    auto isForward = [&](size_t k) {
        if (!nodeForwards[k] || c.C3[k] != node) return false;
        if (view.wired) return c.C1[k] == '-' && c.C9[k] != node && c.C8[k] != -2;
        return view.wireless && c.C1[k] == 'f';
    };
    const ByPacket p(c, isForward, [&](size_t k) { return general[k] && c.C1[k] == 'r' && c.C4[k] == node; });

    // One sample per forward row at most: its time minus the latest of the packet's
    // receptions at the node, when none of them is later than the forward.
    const size_t nf = p.fwd.rows.size();
    std::vector<double> value(nf);
    std::vector<Row> from(nf, std::numeric_limits<Row>::max());   // the reception row of a sample
    for (size_t g = 0; g < p.groups(); ++g) {
        if (p.recv.size(g) == 0 || p.fwd.size(g) == 0) continue;
        const LatestReceptions latest(c, p.recv, g);
        for (size_t e = p.fwd.start[g]; e < p.fwd.start[g + 1]; ++e) {
            const auto [time, reception] = latest.closest(c.C2[p.fwd.rows[e]]);
            if (time < 0) continue;
            value[e] = time;
            from[e] = reception;
        }
    }
    ProcResult out;
    std::vector<double>& key = keyList(out, mode);
    reserveLarge(out.values, nf);
    reserveLarge(key, nf);
    if (mode == ProcOut::Sizes) reserveLarge(out.sizes, nf);
    auto add = [&](size_t e) {
        if (from[e] == std::numeric_limits<Row>::max()) return;
        const Row forward = p.fwd.rows[e];
        out.values.push_back(value[e]);
        switch (mode) {
        case ProcOut::ByReceiveTime: key.push_back(c.C2[from[e]]); break;
        case ProcOut::ByForwardTime: key.push_back(c.C2[forward]); break;
        case ProcOut::Ids:
        case ProcOut::Sizes: key.push_back(c.C12[forward]); break;
        }
        if (mode == ProcOut::Sizes) out.sizes.push_back(c.C6[forward]);
    };
    if (mode != ProcOut::ByForwardTime) {
        // packet by packet, each at its first forward row
        for (size_t k = 0; k < c.rows(); ++k) {
            if (!isForward(k)) continue;
            const size_t g = p.find(c.C12[k]);
            if (*p.fwd.begin(g) != k) continue;
            for (size_t e = p.fwd.start[g]; e < p.fwd.start[g + 1]; ++e) add(e);
        }
        return out;
    }
    // by forward time; equal times in the order of the forward rows
    std::vector<Row> next(p.fwd.start.begin(), p.fwd.start.end() - 1);
    for (size_t k = 0; k < c.rows(); ++k)
        if (isForward(k)) add(next[p.find(c.C12[k])]++);
    sortAlong(out.forwardTime, out.values);
    return out;
}

ProcResult procnetwsp(SharedState& s, const SelectOptions& o, ProcOut mode) {
    const TraceColumns& c = s.cols;
    ProcResult out;
    std::vector<double>& key = keyList(out, mode);
    const bool nodes = mode == ProcOut::Ids || mode == ProcOut::Sizes;
    auto reserve = [&](size_t n) {
        reserveLarge(out.values, n);
        if (nodes) reserveLarge(out.node, n);
        reserveLarge(key, n);
        if (mode == ProcOut::Sizes) reserveLarge(out.sizes, n);
    };
    networkSamples(s, o, mode, false, reserve, [&](size_t forward, size_t reception) {
        out.values.push_back(c.C2[forward] - c.C2[reception]);
        switch (mode) {
        case ProcOut::Ids:
            out.node.push_back(c.C3[forward]);
            key.push_back(c.C12[forward]);
            break;
        case ProcOut::ByReceiveTime: key.push_back(c.C2[reception]); break;
        case ProcOut::ByForwardTime: key.push_back(c.C2[forward]); break;
        case ProcOut::Sizes:
            out.node.push_back(-1);
            key.push_back(-1);
            out.sizes.push_back(c.C6[forward]);
        }
    });
    return out;
}

void procnetVisit(SharedState& s, const SelectOptions& o, ProcOut mode, const SampleVisitor& visit) {
    const TraceColumns& c = s.cols;
    auto keyOf = [&](size_t forward, size_t reception) {
        switch (mode) {
        case ProcOut::Ids: return static_cast<double>(c.C12[forward]);
        case ProcOut::ByReceiveTime: return c.C2[reception];
        case ProcOut::ByForwardTime: return c.C2[forward];
        case ProcOut::Sizes: break;
        }
        return -1.0;
    };
    auto sizeOf = [&](size_t forward) { return mode == ProcOut::Sizes ? static_cast<double>(c.C6[forward]) : 0.0; };
    if (visit.place) {
        placeNetworkSamples(s, o, mode, visit.byKey, visit.resize, [&](size_t k, size_t forward, size_t reception) {
            visit.place(k, c.C2[forward] - c.C2[reception], keyOf(forward, reception), sizeOf(forward));
        });
        return;
    }
    networkSamples(s, o, mode, visit.byKey, visit.reserve, [&](size_t forward, size_t reception) {
        visit.sample(c.C2[forward] - c.C2[reception], keyOf(forward, reception), sizeOf(forward));
    });
}

NetProcSummary procnetSummary(SharedState& s, const SelectOptions& o) {
    const TraceColumns& c = s.cols;
    NetProcSummary sum;
    networkSamples(s, o, ProcOut::Ids, false, [](size_t) {}, [&](size_t f, size_t r) { sum.add(c.C2[f] - c.C2[r], c.C3[f], c.C12[f]); });
    return sum;
}

ProcResult procwsp(SharedState& s, ProcOut out) {
    if (s.CHECK.on(Switch::StartNodeFilter) && s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ == *s.STARTWEZ) return {};
    return procwsp(s, selectOptions(s), out);
}

ProcResult procnetwsp(SharedState& s, ProcOut out) { return procnetwsp(s, selectOptions(s), out); }

NetProcSummary procnetSummary(SharedState& s) { return procnetSummary(s, selectOptions(s)); }

void procnetVisit(SharedState& s, ProcOut out, const SampleVisitor& visit) { procnetVisit(s, selectOptions(s), out, visit); }

} // namespace zk
