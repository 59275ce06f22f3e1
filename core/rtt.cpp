#include "core/rtt.h"

#include "core/rows.h"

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

// Open-addressing table of flow sequence numbers: the first acknowledgement time of each,
// and whether a data row has taken it.
class FlowTable {
public:
    struct Slot {
        FlowSeq key{};
        double ackTime = 0;
        bool used = false, hasAck = false, taken = false;
    };
    explicit FlowTable(size_t n) {
        size_t cap = 16;
        while (cap < 2 * n + 16) cap *= 2;
        slots_.resize(cap);
        mask_ = cap - 1;
    }
    // The slot of a key, made when asked to.
    Slot* at(const FlowSeq& key, bool make) {
        for (size_t i = FlowSeqHash{}(key) & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used) {
                if (!make) return nullptr;
                s.used = true;
                s.key = key;
                return &s;
            }
            if (s.key == key) return &s;
        }
    }
private:
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

RttResult roundTrips(SharedState& s, const SelectOptions& o, RttOut mode, Scope scope, bool byFlow) {
    const TraceColumns& c = s.cols;
    auto numbered = [&](size_t k) { return c.C11[k] >= 0; };
    // the node pair's data rows leave out, as the network's do, a wired transmission lost
    // after leaving the sender (the dequeue row of a dropped packet)
    const bool pairLost = !byFlow && val(s.TRACEFORMAT) == 1 && c.C8.size() == c.rows();
    const std::vector<size_t> data = rowsWhere(typstart(s, o, Mode::RttData, scope), [&](size_t k) {
        return numbered(k) && !(pairLost && c.C8[k] == -2);
    });
    const std::vector<size_t> acks = rowsWhere(typstart(s, o, Mode::RttAcks, scope), numbered);
    RttResult out;
    out.ackId = pickd(c.C12, acks);
    if (data.empty()) return out;

    // The first acknowledgement of each flow's sequence number, in trace order: an
    // acknowledgement answers the flow running from its destination to its source.
    FlowTable table(acks.size());
    for (size_t k : acks) {
        FlowSeq key{c.C11[k], 0, 0};
        if (byFlow) key = {c.C11[k], c.C10[k], c.C9[k]};
        FlowTable::Slot* slot = table.at(key, true);
        if (!slot->hasAck) {
            slot->hasAck = true;
            slot->ackTime = c.C2[k];
        }
    }
    // The first data row of each flow's sequence number takes it; later ones stay unmatched.
    for (auto* v : {&out.values, &out.id, &out.seq, &out.sendTime}) v->reserve(data.size());
    const bool times = mode == RttOut::Times;
    for (size_t k : data) {
        FlowSeq key{c.C11[k], 0, 0};
        if (byFlow) key = {c.C11[k], c.C9[k], c.C10[k]};
        double ackTime = 0;
        if (FlowTable::Slot* slot = table.at(key, false); slot && !slot->taken) {
            slot->taken = true;
            ackTime = slot->ackTime;
        }
        const double rtt = ackTime - c.C2[k];
        if (!times) out.sendTime.push_back(c.C2[k]);
        if (!(rtt > 0)) continue;
        out.values.push_back(rtt);
        out.id.push_back(c.C12[k]);
        out.seq.push_back(c.C11[k]);
        if (times) {
            out.sendTime.push_back(c.C2[k]);
            out.receiveTime.push_back(ackTime);
        }
        if (mode == RttOut::Sizes) out.sizes.push_back(c.C6[k]);
    }
    return out;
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
