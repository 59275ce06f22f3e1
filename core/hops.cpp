#include "core/hops.h"

#include "core/rows.h"

#include <algorithm>
#include <atomic>

namespace zk {

namespace {

// Receptions at the receiving end, intermediate receptions and forwards of every packet id,
// counted in one pass over the trace.
struct PerPacket {
    explicit PerPacket(const std::vector<int32_t>& allIds) : ids(allIds) {}
    IdSlots ids;
    std::vector<double> arrival;          // first reception at the receiving end (trace order)
    std::vector<uint8_t> arrived;         // 1 once the receiving end has a reception
    std::vector<uint32_t> received;       // intermediate receptions
    std::vector<uint32_t> forwarded;      // forwards
    size_t forwardRows = 0;               // forward rows of the whole trace
    size_t slot(int32_t id) {
        const size_t g = ids.slot(id);
        if (g == arrival.size()) {
            arrival.push_back(0);
            arrived.push_back(0);
            received.push_back(0);
            forwarded.push_back(0);
        }
        return g;
    }
};

// One pass: rows of the general selection that are receptions at the end or in between;
// forward rows as the layout defines them.
template <class End, class Fwd>
PerPacket countRows(const SharedState& s, const Mask& general, End atEnd, Fwd isForward) {
    const TraceColumns& c = s.cols;
    PerPacket p(c.C12);
    for (size_t k = 0; k < general.size(); ++k) {
        if (isForward(k)) {
            ++p.forwardRows;
            ++p.forwarded[p.slot(c.C12[k])];
        }
        if (!general[k] || c.C1[k] != 'r') continue;
        const int end = atEnd(k);   // 1 at the end, 0 in between, -1 neither
        if (end < 0) continue;
        const size_t g = p.slot(c.C12[k]);
        if (end == 0) {
            ++p.received[g];
        } else if (!p.arrived[g]) {
            p.arrived[g] = 1;
            p.arrival[g] = c.C2[k];
        }
    }
    return p;
}

// What one packet id gathers on the cores: its first reception at the receiving end (the
// row; none when it has none), its intermediate receptions and its forwards.
struct PacketTally {
    uint32_t arrivalRow, received, forwarded;
};

// The same counts as countRows, then the result, on the cores: one tally per id in a table
// over the range of every packet id of the trace, filled by atomic operations from the parts
// of the rows side by side, then the send rows in parts. Returns false, having done nothing,
// when the ids spread too widely for a table or the trace is too long for its entries;
// empty results without any forward row when forwardsNeeded.
template <class End, class Fwd>
bool tallyOnCores(const SharedState& s, const Mask& sendRows, const Mask& general, End atEnd, Fwd isForward,
                  HopOut mode, bool forwardsNeeded, HopResult& out) {
    const TraceColumns& c = s.cols;
    const size_t n = general.size();
    constexpr uint32_t none = UINT32_MAX;
    if (n >= none || n == 0) return false;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (const auto& [plo, phi] : perPart<std::pair<int32_t, int32_t>>(n, [&](auto& r, size_t b, size_t e) {
             const auto [mn, mx] = std::minmax_element(c.C12.begin() + static_cast<std::ptrdiff_t>(b),
                                                       c.C12.begin() + static_cast<std::ptrdiff_t>(e));
             r = {*mn, *mx};
         })) {
        lo = std::min(lo, plo);
        hi = std::max(hi, phi);
    }
    const int64_t range = int64_t{hi} - lo + 1;
    if (range > 4 * static_cast<int64_t>(n) + 4096) return false;
    RawList<PacketTally> tally;
    fillInParts(tally, static_cast<size_t>(range), PacketTally{none, 0, 0});
    auto of = [&](size_t k) -> PacketTally& { return tally[static_cast<size_t>(int64_t{c.C12[k]} - lo)]; };
    size_t forwardRows = 0;
    for (size_t part : perPart<size_t>(n, [&](size_t& forwards, size_t b, size_t e) {
             forwards = 0;
             for (size_t k = b; k < e; ++k) {
                 if (isForward(k)) {
                     ++forwards;
                     std::atomic_ref<uint32_t>(of(k).forwarded).fetch_add(1, std::memory_order_relaxed);
                 }
                 if (!general[k] || c.C1[k] != 'r') continue;
                 const int end = atEnd(k);   // 1 at the end, 0 in between, -1 neither
                 if (end == 0) {
                     std::atomic_ref<uint32_t>(of(k).received).fetch_add(1, std::memory_order_relaxed);
                 } else if (end > 0) {
                     std::atomic_ref<uint32_t> first(of(k).arrivalRow);
                     uint32_t seen = first.load(std::memory_order_relaxed);
                     while (k < seen && !first.compare_exchange_weak(seen, static_cast<uint32_t>(k), std::memory_order_relaxed)) {
                     }
                 }
             }
         }))
        forwardRows += part;
    if (forwardsNeeded && forwardRows == 0) return true;
    keepInParts(
        n, [&](size_t k) { return sendRows[k] && of(k).arrivalRow != none; },
        [&](size_t count) {
            if (mode != HopOut::Forwarded) resizeLarge(out.hopsReceived, count);
            if (mode != HopOut::Received) resizeLarge(out.hopsForwarded, count);
            resizeLarge(out.id, count);
            if (mode != HopOut::Both) {
                resizeLarge(out.sendTime, count);
                resizeLarge(out.receiveTime, count);
            }
        },
        [&](size_t k, size_t at) {
            const PacketTally& t = of(k);
            if (mode != HopOut::Forwarded) out.hopsReceived[at] = t.received;
            if (mode != HopOut::Received) out.hopsForwarded[at] = t.forwarded;
            out.id[at] = c.C12[k];
            if (mode != HopOut::Both) {
                out.sendTime[at] = c.C2[k];
                out.receiveTime[at] = c.C2[t.arrivalRow];
            }
        });
    return true;
}

HopResult result(const SharedState& s, const std::vector<size_t>& sends, const PerPacket& p, HopOut mode) {
    const TraceColumns& c = s.cols;
    HopResult out;
    for (auto* v : {&out.hopsReceived, &out.hopsForwarded, &out.id, &out.sendTime, &out.receiveTime})
        v->reserve(sends.size());
    for (size_t row : sends) {
        const size_t g = p.ids.find(c.C12[row]);
        if (g == IdSlots::npos || !p.arrived[g]) continue;   // never reached the receiving end
        if (mode != HopOut::Forwarded) out.hopsReceived.push_back(p.received[g]);
        if (mode != HopOut::Received) out.hopsForwarded.push_back(p.forwarded[g]);
        out.id.push_back(c.C12[row]);
        if (mode != HopOut::Both) {
            out.sendTime.push_back(c.C2[row]);
            out.receiveTime.push_back(p.arrival[g]);
        }
    }
    return out;
}

} // namespace

HopResult nethop(SharedState& s, const SelectOptions& o, HopOut out) {
    const TraceColumns& c = s.cols;
    const Scope net = Scope::Network;
    const Mask sendRows = typstart(s, o, Mode::SourceSends, net);
    const Mask general = typstart(s, o, Mode::General, net);
    const Mask forwards = networkForwards(s, o, general);
    auto atEnd = [&](size_t k) { return c.C4[k] == c.C10[k] ? 1 : 0; };
    auto isForward = [&](size_t k) { return forwards[k] != 0; };
    if (HopResult r; tallyOnCores(s, sendRows, general, atEnd, isForward, out, true, r)) return r;
    const PerPacket p = countRows(s, general, atEnd, isForward);
    if (p.forwardRows == 0) return {};
    return result(s, positions(sendRows), p, out);
}

HopResult wezhop(SharedState& s, const SelectOptions& o, HopOut out) {
    const TraceView view(s);
    const TraceColumns& c = s.cols;
    const double node = view.node, startNode = view.startNode;
    auto pair = [&](size_t k) { return c.C9[k] == node && c.C10[k] == startNode; };
    const Mask sendRows = typstart(s, o, Mode::PairSends);
    const Mask general = typstart(s, o, Mode::General);
    const Mask forwards = view.wireless ? typstart(s, o, Mode::Forwards) : Mask{};
    auto atEnd = [&](size_t k) { return !pair(k) ? -1 : c.C4[k] == startNode ? 1 : 0; };
    auto isForward = [&](size_t k) {
        if (view.wired) return general[k] && c.C1[k] == '-' && c.C3[k] != node && pair(k) && c.C8[k] != -2;
        return view.wireless && forwards[k] && c.C1[k] == 'f' && pair(k) && c.C7[k] != -2;
    };
    if (HopResult r; tallyOnCores(s, sendRows, general, atEnd, isForward, out, false, r)) return r;
    return result(s, positions(sendRows), countRows(s, general, atEnd, isForward), out);
}

HopResult nethop(SharedState& s, HopOut out) { return nethop(s, selectOptions(s), out); }
HopResult wezhop(SharedState& s, HopOut out) { return wezhop(s, selectOptions(s), out); }

} // namespace zk
