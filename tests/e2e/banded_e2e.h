#pragma once
// What the throughput-banded end-to-end tests take from the reference model: the rows of
// each throughput selection, and each measure's values with the time that places them in an
// interval (send, reception or forward time). The pairing is the model's
// (tests/support/reference/measures.h), the banded points its throughput part.
#include "tests/support/reference/measures.h"
#include "tests/support/reference/throughput.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace banded_e2e {

using namespace reference;

using Pick = std::function<bool(const Row&)>;

inline std::vector<Timed> rowsOf(const Trace& tr, const Pick& keep) {
    std::vector<Timed> out;
    for (const Row& e : tr.rows)
        if (keep(e)) out.push_back({e.t, e.size, e.id});
    return out;
}

// The level rule of the selections that are not about delays, in a trace with MAC rows:
// receptions at MAC level, forwards at router level.
inline bool macLevel(const Trace& tr, const Row& e, char letter) { return tr.wired || !tr.mac || e.level == letter; }

// Throughput rows of the forwards at the current node (towards the start node with the
// filter on), the packets' own first hops included.
inline bool forwardsAtNode(const Trace& tr, const Options& o, const Row& e) {
    if (!macLevel(tr, e, 'R')) return false;
    if (tr.wired) return e.ev == '-' && e.from == o.node && e.mark != -2 && (!o.startFilter || e.to == o.start);
    return e.ev == 'f' && e.from == o.node && e.mark != -2 && (!o.startFilter || e.mark == o.start);
}

// Throughput rows of the forwards in the network, the packets' own first hops included.
inline bool forwardsInNetwork(const Trace& tr, const Row& e) {
    if (!macLevel(tr, e, 'R')) return false;
    if (tr.wired) return e.ev == '-' && e.mark != -2;
    return e.ev == 'f' && e.mark != -2;
}

enum class Ref { Send, Receive, Forward };

// Delays of the network (pair false) or of the node pair, in send-row order; the pair only
// with the start-node filter on and two different nodes.
inline std::vector<Sample> delays(const Trace& tr, const Options& o, bool pair, Ref ref) {
    std::vector<Sample> out;
    if (pair && (!o.startFilter || o.node == o.start)) return out;
    const Delays d = reference::delays(tr, pair ? Scope::Pair : Scope::Network, o);
    for (size_t k = 0; k < d.values.size(); ++k)
        out.push_back({d.values[k], ref == Ref::Send ? d.sendTime[k] : d.receiveTime[k]});
    return out;
}

// Jitter of consecutive delays, placed at the later packet's time.
inline std::vector<Sample> jitter(const std::vector<Sample>& d) {
    std::vector<Sample> out;
    for (size_t k = 1; k < d.size(); ++k) out.push_back({std::fabs(d[k].v - d[k - 1].v), d[k].t});
    return out;
}

// Processing times at the current node, in the order of the forward rows.
inline std::vector<Sample> procAtNode(const Trace& tr, const Options& o, Ref ref) {
    std::vector<Sample> out;
    if (o.startFilter && o.node == o.start) return out;
    const Samples p = nodeProcessing(tr, o.node, o.startFilter ? o.start : -1, o);
    std::vector<size_t> order(p.values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return p.row[a] < p.row[b]; });
    for (size_t k : order) out.push_back({p.values[k], ref == Ref::Receive ? p.receiveTime[k] : p.forwardTime[k]});
    return out;
}

// Processing times at every intermediate node.
inline std::vector<Sample> procInNetwork(const Trace& tr, const Options& o, Ref ref) {
    const Samples p = networkProcessing(tr, o);
    std::vector<Sample> out;
    for (size_t k = 0; k < p.values.size(); ++k)
        out.push_back({p.values[k], ref == Ref::Receive ? p.receiveTime[k] : p.forwardTime[k]});
    return out;
}

// Round-trip times placed at the send time; the pair only with the start-node filter on and
// two different nodes. lostToo lets a transmission lost after leaving its sender take an
// acknowledgement too, to show a fixture tells the two apart.
inline std::vector<Sample> rtts(const Trace& tr, Options o, bool pair, bool lostToo = false) {
    std::vector<Sample> out;
    if (pair && (!o.startFilter || o.node == o.start)) return out;
    o.keepLost = lostToo;
    const Rtts r = roundTrips(tr, pair ? Scope::Pair : Scope::Network, o);
    for (size_t k = 0; k < r.values.size(); ++k) out.push_back({r.values[k], r.sendTime[k]});
    return out;
}

} // namespace banded_e2e
