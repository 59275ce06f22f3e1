#include "core/rtt.h"

#include "core/rows.h"

#include <atomic>
#include <cstring>

namespace zk {

namespace {

// A flow's sequence number: the sequence number with the data packet's source and
// destination (for wezrtt the nodes are left at 0).
struct FlowSeq {
    int32_t seq;
    double src, dst;
    bool operator==(const FlowSeq& o) const { return seq == o.seq && src == o.src && dst == o.dst; }
};
struct FlowSeqHash {
    size_t operator()(const FlowSeq& k) const {
        auto bits = [](double v) {
            v = v == 0 ? 0.0 : v;   // -0 and 0 alike
            uint64_t b;
            std::memcpy(&b, &v, sizeof b);
            return b;
        };
        uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(k.seq)) * 0x9e3779b97f4a7c15ull;
        h ^= bits(k.src) + 0x7f4a7c159e3779b9ull + (h << 6) + (h >> 2);
        h ^= bits(k.dst) + 0x94d049bb133111ebull + (h << 6) + (h >> 2);
        h ^= h >> 30;   // final mix, so the low bits depend on every field
        h *= 0xbf58476d1ce4e5b9ull;
        h ^= h >> 27;
        h *= 0x94d049bb133111ebull;
        h ^= h >> 31;
        return static_cast<size_t>(h);
    }
};

// Open-addressing table of flow sequence numbers, filled from several threads at once. A
// slot names rows of the trace, its key being that of its rows: the first acknowledgement
// of the key (trace order) and the first data row that asks for it. Rows are of type Row
// (32 bits when the trace has fewer rows than that).
template <class Row>
class FlowTable {
public:
    static constexpr Row none = static_cast<Row>(-1);
    struct Slot {
        Row ack, data;
    };
    explicit FlowTable(size_t n) {
        size_t cap = 16;
        while (cap < 2 * n + 16) cap *= 2;
        fillInParts(slots_, cap, Slot{none, none});
        mask_ = cap - 1;
    }
    // Takes an acknowledgement row with its key: the slot of the key keeps its earliest row.
    // keyOf(row) gives the key of a row the table holds.
    template <class KeyOf>
    void addAck(const FlowSeq& key, Row row, KeyOf keyOf) {
        for (size_t i = FlowSeqHash{}(key) & mask_;; i = (i + 1) & mask_) {
            std::atomic_ref<Row> ack(slots_[i].ack);
            Row seen = ack.load(std::memory_order_acquire);
            while (seen == none)
                if (ack.compare_exchange_weak(seen, row, std::memory_order_acq_rel)) return;
            if (!(keyOf(seen) == key)) continue;
            // a row that replaces another has its key too
            while (row < seen && !ack.compare_exchange_weak(seen, row, std::memory_order_acq_rel)) {
            }
            return;
        }
    }
    // The slot of a key, or nullptr (once every acknowledgement is in).
    template <class KeyOf>
    Slot* find(const FlowSeq& key, KeyOf keyOf) {
        for (size_t i = FlowSeqHash{}(key) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.ack == none) return nullptr;
            if (keyOf(s.ack) == key) return &s;
        }
    }
    // A data row asks for a slot: the earliest one keeps it.
    static void ask(Slot& s, Row row) {
        std::atomic_ref<Row> data(s.data);
        Row seen = data.load(std::memory_order_relaxed);
        while (row < seen && !data.compare_exchange_weak(seen, row, std::memory_order_relaxed)) {
        }
    }
private:
    RawList<Slot> slots_;
    size_t mask_ = 0;
};

// The rows are taken on the cores: the acknowledgements into the table, then the data rows
// asking for their keys, then the results in parts.
template <class Row>
RttResult matchOnCores(const TraceColumns& c, const Mask& dataMask, const Mask& ackMask, RttOut mode, bool byFlow,
                       bool pairLost) {
    const size_t n = c.rows();
    auto numbered = [&](size_t k) { return c.C11[k] >= 0; };
    auto isData = [&](size_t k) { return dataMask[k] && numbered(k) && !(pairLost && c.C8[k] == -2); };
    auto isAck = [&](size_t k) { return ackMask[k] && numbered(k); };
    // an acknowledgement answers the flow running from its destination to its source
    auto ackKey = [&](size_t k) { return byFlow ? FlowSeq{c.C11[k], c.C10[k], c.C9[k]} : FlowSeq{c.C11[k], 0, 0}; };
    auto dataKey = [&](size_t k) { return byFlow ? FlowSeq{c.C11[k], c.C9[k], c.C10[k]} : FlowSeq{c.C11[k], 0, 0}; };
    RttResult out;
    out.ackId = collect<double>(n, isAck, [&](size_t k) { return static_cast<double>(c.C12[k]); });
    const bool times = mode == RttOut::Times;
    if (!times) out.sendTime = collect<double>(n, isData, [&](size_t k) { return c.C2[k]; });
    if (times ? countWhere(n, isData) == 0 : out.sendTime.empty()) return out;

    FlowTable<Row> table(out.ackId.size());
    eachInParts(n, [&](size_t k) {
        if (isAck(k)) table.addAck(ackKey(k), static_cast<Row>(k), ackKey);
    });
    eachInParts(n, [&](size_t k) {
        if (isData(k))
            if (auto* slot = table.find(dataKey(k), ackKey)) FlowTable<Row>::ask(*slot, static_cast<Row>(k));
    });
    // the first data row of each key takes its acknowledgement; later ones stay unmatched
    auto ackTime = [&](size_t k) {
        const auto* slot = table.find(dataKey(k), ackKey);
        return slot && slot->data == k ? c.C2[slot->ack] : 0.0;
    };
    keepInParts(
        n, [&](size_t k) { return isData(k) && ackTime(k) - c.C2[k] > 0; },
        [&](size_t count) {
            for (auto* v : {&out.values, &out.id, &out.seq}) resizeLarge(*v, count);
            if (times) {
                resizeLarge(out.sendTime, count);
                resizeLarge(out.receiveTime, count);
            }
            if (mode == RttOut::Sizes) resizeLarge(out.sizes, count);
        },
        [&](size_t k, size_t at) {
            const double t = ackTime(k);
            out.values[at] = t - c.C2[k];
            out.id[at] = c.C12[k];
            out.seq[at] = c.C11[k];
            if (times) {
                out.sendTime[at] = c.C2[k];
                out.receiveTime[at] = t;
            }
            if (mode == RttOut::Sizes) out.sizes[at] = c.C6[k];
        });
    return out;
}

RttResult roundTrips(SharedState& s, const SelectOptions& o, RttOut mode, Scope scope, bool byFlow) {
    const TraceColumns& c = s.cols;
    // the node pair's data rows leave out, as the network's do, a wired transmission lost
    // after leaving the sender (the dequeue row of a dropped packet)
    const bool pairLost = !byFlow && val(s.TRACEFORMAT) == 1 && c.C8.size() == c.rows();
    const Mask data = typstart(s, o, Mode::RttData, scope);
    const Mask acks = typstart(s, o, Mode::RttAcks, scope);
    if (c.rows() < FlowTable<uint32_t>::none) return matchOnCores<uint32_t>(c, data, acks, mode, byFlow, pairLost);
    return matchOnCores<uint64_t>(c, data, acks, mode, byFlow, pairLost);
}

} // namespace

RttResult netrtt(SharedState& s, const SelectOptions& o, RttOut out) {
    s.RTT = 1;
    return roundTrips(s, o, out, Scope::Network, true);
}

RttResult wezrtt(SharedState& s, const SelectOptions& o, RttOut out) {
    s.RTT = 1;
    if (!pairOn(s)) return {};
    return roundTrips(s, o, out, Scope::Node, false);
}

RttResult netrtt(SharedState& s, RttOut out) {
    s.RTT = 1;
    return netrtt(s, selectOptions(s), out);
}

RttResult wezrtt(SharedState& s, RttOut out) {
    s.RTT = 1;
    if (!pairOn(s)) return {};
    return wezrtt(s, selectOptions(s), out);
}

} // namespace zk
