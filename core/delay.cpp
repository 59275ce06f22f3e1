#include "core/delay.h"

#include "core/rows.h"
#include "platform/console.h"
#include "platform/error.h"

#include <algorithm>
#include <numeric>

namespace zk {

namespace {

struct SendList {
    std::vector<size_t> rows;   // send rows in trace order
    std::vector<size_t> recv;   // qualifying receptions in trace order
};

void reserve(DelayResult& out, size_t n, int par) {
    out.opoz.reserve(n);
    out.id.reserve(n);
    out.stime.reserve(n);
    if (par == 1) out.rtime.reserve(n);
    if (par == 2) out.roz.reserve(n);
}

// Normal mode: each send row takes the first reception of its packet id in trace order,
// chunk by chunk; a reception at time 0 leaves the slot open, so the rest of its chunk is
// passed over and the next chunk that holds the id fills it.
DelayResult pairInChunks(const SharedState& s, const SendList& l, int par) {
    const TraceColumns& c = s.cols;
    DelayResult out;
    const size_t R = l.recv.size();
    if (R == 0) return out;
    const Chunks chunks(R, s.PODZIAL);
    const std::vector<int32_t> rid = pick(c.C12, l.recv);
    IdSlots ids(rid);
    std::vector<double> slotTime;
    std::vector<size_t> lastChunk;
    slotTime.reserve(R);
    lastChunk.reserve(R);
    for (size_t k = 0; k < R; ++k) {
        const size_t id = ids.slot(rid[k]);
        if (id == slotTime.size()) {
            slotTime.push_back(0);
            lastChunk.push_back(IdSlots::npos);
        }
        const size_t chunk = chunks.of(k);
        if (slotTime[id] != 0 || lastChunk[id] == chunk) continue;
        lastChunk[id] = chunk;
        slotTime[id] = c.C2[l.recv[k]];
    }
    reserve(out, l.rows.size(), par);
    for (size_t row : l.rows) {
        const size_t id = ids.find(c.C12[row]);
        const double t = id == IdSlots::npos ? 0 : slotTime[id];
        const double delay = t - c.C2[row];
        if (!(delay > 0)) continue;
        out.opoz.push_back(delay);
        out.id.push_back(c.C12[row]);
        out.stime.push_back(c.C2[row]);
        if (par == 1) out.rtime.push_back(t);
        if (par == 2) out.roz.push_back(c.C6[row]);
    }
    return out;
}

// Turbo mode: receptions sorted by packet id and paired with the send list by id offset,
// or by position when the offsets run past the list. Nothing is searched; every pair is
// kept. Returns false when the pairing cannot be made.
bool pairByOffset(const SharedState& s, const SendList& l, int par, DelayResult& out) {
    const TraceColumns& c = s.cols;
    const size_t R = l.recv.size(), L = l.rows.size();
    if (R == 0) return false;
    std::vector<size_t> order(R);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return c.C12[l.recv[a]] < c.C12[l.recv[b]]; });
    const int64_t first = c.C12[l.rows.front()];
    const int64_t base = first > 0 ? first : 0;
    int64_t lowest = INT64_MAX, highest = INT64_MIN;
    for (size_t k : order) {
        const int64_t off = c.C12[l.recv[k]] - base;
        lowest = std::min(lowest, off);
        highest = std::max(highest, off);
    }
    const bool byOffset = highest + 1 <= static_cast<int64_t>(L);
    if (byOffset && lowest < 0) return false;    // a reception below the first sent id
    if (!byOffset && R > L) return false;        // more receptions than sends
    reserve(out, R, par);
    for (size_t k = 0; k < R; ++k) {
        const size_t recvRow = l.recv[order[k]];
        const size_t entry = byOffset ? static_cast<size_t>(c.C12[recvRow] - base) : k;
        const size_t sendRow = l.rows[entry];
        out.opoz.push_back(c.C2[recvRow] - c.C2[sendRow]);
        out.id.push_back(c.C12[sendRow]);
        out.stime.push_back(c.C2[sendRow]);
        if (par == 1) out.rtime.push_back(c.C2[recvRow]);
        if (par == 2) out.roz.push_back(c.C6[sendRow]);
    }
    return true;
}

template <class Received>
DelayResult delays(SharedState& s, const SelectOptions& o, int par, Mode sendMode, Scope scope,
                   Received received) {
    if (par < 0 || par > 2) throw Error("Bad result mode of the delays.");
    const Mask G = typstart(s, o, Mode::M0, scope);
    SendList l;
    l.rows = positions(typstart(s, o, sendMode, scope));
    if (l.rows.empty()) return {};
    const TraceColumns& c = s.cols;
    l.recv = rowsWhere(G, [&](size_t k) { return c.C1[k] == 'r' && received(k); });
    if (!s.CHECK.on(Switch::Turbo)) return pairInChunks(s, l, par);
    DelayResult out;
    if (!pairByOffset(s, l, par, out)) {
        bledy(11);
        return {};
    }
    return out;
}

} // namespace

DelayResult netdel(SharedState& s, const SelectOptions& o, int par) {
    s.DELAY = 1;
    const TraceColumns& c = s.cols;
    return delays(s, o, par, Mode::M3, Scope::Network, [&](size_t k) { return c.C4[k] == c.C10[k]; });
}

DelayResult wezdel(SharedState& s, const SelectOptions& o, int par) {
    s.DELAY = 1;
    if (!pairOn(s)) return {};
    const TraceColumns& c = s.cols;
    const double akt = *s.AKTWEZ, st = *s.STARTWEZ;
    if (o.directcon)
        return delays(s, o, par, Mode::M4, Scope::Node,
                      [&](size_t k) { return c.C4[k] == st && c.C3[k] == akt; });
    return delays(s, o, par, Mode::M4, Scope::Node,
                  [&](size_t k) { return c.C4[k] == st && c.C9[k] == akt && c.C10[k] == st; });
}

DelayResult netdel(SharedState& s, int par) { return netdel(s, selectOptions(s), par); }

DelayResult wezdel(SharedState& s, int par) {
    s.DELAY = 1;
    if (!pairOn(s)) return {};
    return wezdel(s, selectOptions(s), par);
}

} // namespace zk
