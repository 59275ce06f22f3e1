#include "core/delay.h"

#include "core/rows.h"
#include "platform/console.h"

#include <algorithm>
#include <atomic>
#include <numeric>

namespace zk {

namespace {

// The rows one delay measure pairs: send rows and qualifying receptions, each in trace order.
struct SendsAndReceptions {
    std::vector<size_t> sends;
    std::vector<size_t> receptions;
};

void reserve(DelayResult& out, size_t n, DelayOut mode) {
    out.values.reserve(n);
    out.id.reserve(n);
    out.sendTime.reserve(n);
    if (mode == DelayOut::Times) out.receiveTime.reserve(n);
    if (mode == DelayOut::Sizes) out.sizes.reserve(n);
}

// One delay from a send row to the reception time it is paired with.
void addDelay(const TraceColumns& c, DelayResult& out, DelayOut mode, size_t sendRow, double receiveTime) {
    out.values.push_back(receiveTime - c.C2[sendRow]);
    out.id.push_back(c.C12[sendRow]);
    out.sendTime.push_back(c.C2[sendRow]);
    if (mode == DelayOut::Times) out.receiveTime.push_back(receiveTime);
    if (mode == DelayOut::Sizes) out.sizes.push_back(c.C6[sendRow]);
}

// Normal mode: each send row takes the first reception of its packet id in trace order,
// chunk by chunk; a reception at time 0 leaves the slot open, so the rest of its chunk is
// passed over and the next chunk that holds the id fills it.
DelayResult pairInChunks(const SharedState& s, const SendsAndReceptions& rows, DelayOut mode) {
    const TraceColumns& c = s.cols;
    DelayResult out;
    const size_t received = rows.receptions.size();
    if (received == 0) return out;
    const Chunks chunks(received, s.PODZIAL);
    const std::vector<int32_t> receivedIds = pick(c.C12, rows.receptions);
    IdSlots ids(receivedIds);
    std::vector<double> slotTime;
    std::vector<size_t> lastChunk;
    slotTime.reserve(received);
    lastChunk.reserve(received);
    for (size_t k = 0; k < received; ++k) {
        const size_t slot = ids.slot(receivedIds[k]);
        if (slot == slotTime.size()) {
            slotTime.push_back(0);
            lastChunk.push_back(IdSlots::npos);
        }
        const size_t chunk = chunks.of(k);
        if (slotTime[slot] != 0 || lastChunk[slot] == chunk) continue;
        lastChunk[slot] = chunk;
        slotTime[slot] = c.C2[rows.receptions[k]];
    }
    reserve(out, rows.sends.size(), mode);
    for (size_t row : rows.sends) {
        const size_t slot = ids.find(c.C12[row]);
        const double receiveTime = slot == IdSlots::npos ? 0 : slotTime[slot];
        if (!(receiveTime - c.C2[row] > 0)) continue;
        addDelay(c, out, mode, row, receiveTime);
    }
    return out;
}

// Turbo mode: receptions sorted by packet id and paired with the send list by id offset,
// or by position when the offsets run past the list. Nothing is searched; every pair is
// kept. Returns false when the pairing cannot be made.
bool pairByOffset(const SharedState& s, const SendsAndReceptions& rows, DelayOut mode, DelayResult& out) {
    const TraceColumns& c = s.cols;
    const std::vector<size_t>& sends = rows.sends;
    const std::vector<size_t>& receptions = rows.receptions;
    if (receptions.empty()) return false;
    std::vector<size_t> order(receptions.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return c.C12[receptions[a]] < c.C12[receptions[b]]; });
    const int64_t first = c.C12[sends.front()];
    const int64_t base = first > 0 ? first : 0;
    int64_t lowest = INT64_MAX, highest = INT64_MIN;
    for (size_t k : order) {
        const int64_t offset = c.C12[receptions[k]] - base;
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset);
    }
    const bool byOffset = highest + 1 <= static_cast<int64_t>(sends.size());
    if (byOffset && lowest < 0) return false;                        // a reception below the first sent id
    if (!byOffset && receptions.size() > sends.size()) return false;  // more receptions than sends
    reserve(out, receptions.size(), mode);
    for (size_t k = 0; k < receptions.size(); ++k) {
        const size_t receptionRow = receptions[order[k]];
        const size_t entry = byOffset ? static_cast<size_t>(c.C12[receptionRow] - base) : k;
        addDelay(c, out, mode, sends[entry], c.C2[receptionRow]);
    }
    return true;
}

// The packet ids of the receptions: their range, their number, and whether one lies at time 0.
struct ReceivedIds {
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    size_t count = 0;
    bool atZero = false;
};

// Normal mode when no reception lies at time 0: the chunks then never matter, and each send
// row takes the time of the earliest reception of its packet id. The rows are taken on the
// cores: the earliest reception of each id by an atomic minimum in a table over the ids'
// range, then the send rows in parts. Returns false, having done nothing, when a reception
// lies at time 0, when the ids spread too widely for a table or the trace is too long for
// its entries.
template <class Reception>
bool pairFirst(const TraceColumns& c, const Mask& sendRows, Reception reception, DelayOut mode, DelayResult& out) {
    const size_t n = sendRows.size();
    constexpr uint32_t none = UINT32_MAX;
    if (n >= none) return false;
    ReceivedIds ids;
    for (const ReceivedIds& part : perPart<ReceivedIds>(n, [&](ReceivedIds& r, size_t b, size_t e) {
             for (size_t k = b; k < e; ++k) {
                 if (!reception(k)) continue;
                 r.lo = std::min(r.lo, c.C12[k]);
                 r.hi = std::max(r.hi, c.C12[k]);
                 ++r.count;
                 r.atZero = r.atZero || c.C2[k] == 0;
             }
         })) {
        ids.lo = std::min(ids.lo, part.lo);
        ids.hi = std::max(ids.hi, part.hi);
        ids.count += part.count;
        ids.atZero = ids.atZero || part.atZero;
    }
    if (ids.count == 0) return true;
    const int64_t range = int64_t{ids.hi} - ids.lo + 1;
    if (ids.atZero || range > 4 * static_cast<int64_t>(ids.count) + 4096) return false;
    RawList<uint32_t> first;   // the earliest reception row of each id
    fillInParts(first, static_cast<size_t>(range), none);
    eachInParts(n, [&](size_t k) {
        if (!reception(k)) return;
        std::atomic_ref<uint32_t> slot(first[static_cast<size_t>(int64_t{c.C12[k]} - ids.lo)]);
        uint32_t seen = slot.load(std::memory_order_relaxed);
        while (k < seen && !slot.compare_exchange_weak(seen, static_cast<uint32_t>(k), std::memory_order_relaxed)) {
        }
    });
    auto receiveTime = [&](size_t k) {
        const int64_t i = int64_t{c.C12[k]} - ids.lo;
        if (i < 0 || i >= range || first[static_cast<size_t>(i)] == none) return 0.0;
        return c.C2[first[static_cast<size_t>(i)]];
    };
    keepInParts(
        n, [&](size_t k) { return sendRows[k] && receiveTime(k) - c.C2[k] > 0; },
        [&](size_t count) {
            for (auto* v : {&out.values, &out.id, &out.sendTime}) resizeLarge(*v, count);
            if (mode == DelayOut::Times) resizeLarge(out.receiveTime, count);
            if (mode == DelayOut::Sizes) resizeLarge(out.sizes, count);
        },
        [&](size_t k, size_t at) {
            const double t = receiveTime(k);
            out.values[at] = t - c.C2[k];
            out.id[at] = c.C12[k];
            out.sendTime[at] = c.C2[k];
            if (mode == DelayOut::Times) out.receiveTime[at] = t;
            if (mode == DelayOut::Sizes) out.sizes[at] = c.C6[k];
        });
    return true;
}

template <class Received>
DelayResult delays(SharedState& s, const SelectOptions& o, DelayOut mode, Mode sendMode, Scope scope,
                   Received received) {
    const Mask general = typstart(s, o, Mode::General, scope);
    const Mask sendRows = typstart(s, o, sendMode, scope);
    const TraceColumns& c = s.cols;
    auto reception = [&](size_t k) { return general[k] && c.C1[k] == 'r' && received(k); };
    const bool turbo = s.CHECK.on(Switch::Turbo);
    if (DelayResult out; !turbo && pairFirst(c, sendRows, reception, mode, out)) return out;
    SendsAndReceptions rows;
    rows.sends = positions(sendRows);
    if (rows.sends.empty()) return {};
    rows.receptions = rowsWhere(general, [&](size_t k) { return c.C1[k] == 'r' && received(k); });
    if (!turbo) return pairInChunks(s, rows, mode);
    DelayResult out;
    if (!pairByOffset(s, rows, mode, out)) {
        bledy(11);
        return {};
    }
    return out;
}

} // namespace

DelayResult netdel(SharedState& s, const SelectOptions& o, DelayOut out) {
    s.DELAY = 1;
    const TraceColumns& c = s.cols;
    return delays(s, o, out, Mode::SourceSends, Scope::Network, [&](size_t k) { return c.C4[k] == c.C10[k]; });
}

DelayResult wezdel(SharedState& s, const SelectOptions& o, DelayOut out) {
    s.DELAY = 1;
    if (!pairOn(s)) return {};
    const TraceColumns& c = s.cols;
    const double node = *s.AKTWEZ, startNode = *s.STARTWEZ;
    if (o.directcon)
        return delays(s, o, out, Mode::PairSends, Scope::Node,
                      [&](size_t k) { return c.C4[k] == startNode && c.C3[k] == node; });
    return delays(s, o, out, Mode::PairSends, Scope::Node,
                  [&](size_t k) { return c.C4[k] == startNode && c.C9[k] == node && c.C10[k] == startNode; });
}

DelayResult netdel(SharedState& s, DelayOut out) { return netdel(s, selectOptions(s), out); }

DelayResult wezdel(SharedState& s, DelayOut out) {
    s.DELAY = 1;
    if (!pairOn(s)) return {};
    return wezdel(s, selectOptions(s), out);
}

} // namespace zk
