#include "core/hops.h"

#include "core/rows.h"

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
    const std::vector<size_t> sends = positions(typstart(s, o, Mode::SourceSends, net));
    const Mask general = typstart(s, o, Mode::General, net);
    const Mask forwards = networkForwards(s, o, general);
    auto atEnd = [&](size_t k) { return c.C4[k] == c.C10[k] ? 1 : 0; };
    const PerPacket p = countRows(s, general, atEnd, [&](size_t k) { return forwards[k] != 0; });
    if (p.forwardRows == 0) return {};
    return result(s, sends, p, out);
}

HopResult wezhop(SharedState& s, const SelectOptions& o, HopOut out) {
    const TraceView view(s);
    const TraceColumns& c = s.cols;
    const double node = view.node, startNode = view.startNode;
    auto pair = [&](size_t k) { return c.C9[k] == node && c.C10[k] == startNode; };
    const std::vector<size_t> sends = positions(typstart(s, o, Mode::PairSends));
    const Mask general = typstart(s, o, Mode::General);
    const Mask forwards = view.wireless ? typstart(s, o, Mode::Forwards) : Mask{};
    auto atEnd = [&](size_t k) { return !pair(k) ? -1 : c.C4[k] == startNode ? 1 : 0; };
    const PerPacket p = countRows(s, general, atEnd, [&](size_t k) {
        if (view.wired) return general[k] && c.C1[k] == '-' && c.C3[k] != node && pair(k) && c.C8[k] != -2;
        return view.wireless && forwards[k] && c.C1[k] == 'f' && pair(k) && c.C7[k] != -2;
    });
    return result(s, sends, p, out);
}

HopResult nethop(SharedState& s, HopOut out) { return nethop(s, selectOptions(s), out); }
HopResult wezhop(SharedState& s, HopOut out) { return wezhop(s, selectOptions(s), out); }

} // namespace zk
