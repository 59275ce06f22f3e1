/*
 * Computes the measures' answers again from the shared state through the reference model. Each
 * measure selects rows with zk::typstart under the given options, narrows them by event and node
 * columns, hands the row lists and the trace in the reference layout to a reference function, and
 * then keeps only the fields its output mode, par, asks for. Some measures set state flags (DELAY,
 * RTT, DCONLY) before selecting rows.
 */
#include "tests/support/oracle.h"

#include "core/typstart.h"
#include "platform/console.h"
#include "state/state.h"
#include "tests/support/reference/measures.h"
#include "tests/support/reference/shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

using namespace zk;
using reference::RowList;
using Col = std::vector<double>;

namespace oracle {

namespace {

// The state's rows in the reference model's layout.
reference::Trace traceOf(const SharedState& s) {
    const TraceColumns& c = s.cols;
    reference::Trace tr;
    tr.wired = s.TRACEFORMAT == 1.0;
    tr.mac = s.MAC == 1.0;
    // TRACEFORMAT 1 marks a wired trace: its mark comes from C8, any other trace's from C7, and a
    // trace without C13 gets a blank level.
    for (size_t k = 0; k < c.rows(); ++k)
        tr.rows.push_back({.ev = c.C1[k], .t = c.C2[k], .from = c.C3[k], .to = c.C4[k],
                           .mark = static_cast<double>(tr.wired ? c.C8[k] : c.C7[k]), .size = static_cast<double>(c.C6[k]),
                           .src = c.C9[k], .dst = c.C10[k], .seq = static_cast<double>(c.C11[k]),
                           .id = static_cast<double>(c.C12[k]), .level = c.C13.empty() ? ' ' : c.levelChar(k),
                           .type = c.type(k)});
    return tr;
}

// The rows a mask selects that also pass a test of their own.
template <class Keep>
RowList rowsOf(const Mask& m, Keep keep) {
    RowList out;
    // A row counts only if the mask sets it and keep accepts it, so the columns must be at least
    // as long as the mask.
    for (size_t k = 0; k < m.size(); ++k)
        if (m[k] && keep(k)) out.push_back(k);
    return out;
}
RowList rowsOf(const Mask& m) {
    return rowsOf(m, [](size_t) { return true; });
}
// A missing node reads as NaN, which compares unequal to everything, so with the filter on pairOn
// is true whenever either node is missing.
double current(const SharedState& s) { return s.AKTWEZ ? *s.AKTWEZ : NAN; }
double startNode(const SharedState& s) { return s.STARTWEZ ? *s.STARTWEZ : NAN; }
bool pairOn(const SharedState& s) { return s.CHECK.on(Switch::StartNodeFilter) && current(s) != startNode(s); }

// The entries of v at the places of `order`.
Col take(const Col& v, const std::vector<size_t>& order) {
    Col out;
    for (size_t k : order) out.push_back(v[k]);
    return out;
}

// The places 0..n-1 ordered by key, equal keys in their order.
std::vector<size_t> stableOrder(const Col& key) {
    std::vector<size_t> order(key.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps equal keys in their first order: keys {2, 1, 2} give {1, 0, 2}.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key[a] < key[b]; });
    return order;
}

DelayResult delays(SharedState& s, const SelectOptions& o, int par, Mode sendMode, Scope sc,
                   const std::function<bool(size_t)>& received) {
    const TraceColumns& c = s.cols;
    const reference::Trace tr = traceOf(s);
    // With no send rows there is nothing to measure, and receptions are never selected.
    const RowList sends = rowsOf(zk::typstart(s, o, sendMode, sc));
    if (sends.empty()) return {};
    // Receptions are event 'r' rows that also pass the caller's test of which node counts as the
    // receiver.
    const RowList recv = rowsOf(zk::typstart(s, o, Mode::General, sc), [&](size_t k) { return c.C1[k] == 'r' && received(k); });
    reference::Delays d;
    // With Turbo off the reference takes first receptions, split by PODZIAL; with it on, pairing
    // by offset must succeed, otherwise bledy is called with 11 and the result is empty.
    if (s.CHECK[Switch::Turbo] == 0) {
        d = reference::firstReceptions(tr, sends, recv, s.PODZIAL);
    } else if (auto paired = reference::pairedByOffset(tr, sends, recv)) {
        d = *paired;
    } else {
        bledy(11);
        return {};
    }
    if (d.values.empty()) return {};
    // par 1 adds receive times and par 2 adds sizes; any other par leaves both empty.
    return {.values = d.values, .id = d.id, .sendTime = d.sendTime, .receiveTime = par == 1 ? d.receiveTime : Col{},
            .sizes = par == 2 ? d.size : Col{}};
}

HopResult hops(int par, const reference::Hops& h) {
    HopResult r;
    r.id = h.id;
    // par 0 fills receptions and forwards; par 1 receptions and times; par 2 forwards and times;
    // any other value, such as 3, fills all four.
    if (par != 2) r.hopsReceived = h.receptions;
    if (par != 1) r.hopsForwarded = h.forwards;
    if (par != 0) {
        r.sendTime = h.sendTime;
        r.receiveTime = h.receiveTime;
    }
    return r;
}

RttResult rtts(SharedState& s, const SelectOptions& o, int par, Scope sc, bool net) {
    const TraceColumns& c = s.cols;
    const reference::Trace tr = traceOf(s);
    // Rows with a negative C11 are dropped from both the data and the acks.
    auto numbered = [&](size_t k) { return c.C11[k] >= 0; };
    // At a node of a wired trace, data rows marked -2 in C8 are dropped as well; network measures
    // keep them.
    const bool lostTooAtNode = !net && s.TRACEFORMAT == 1.0;
    const RowList data = rowsOf(zk::typstart(s, o, Mode::RttData, sc),
                                [&](size_t k) { return numbered(k) && (!lostTooAtNode || c.C8[k] != -2); });
    const RowList acks = rowsOf(zk::typstart(s, o, Mode::RttAcks, sc), numbered);
    RttResult r;
    // Ack ids are collected before the data check, so a result with no data still carries them.
    for (size_t k : acks) r.ackId.push_back(c.C12[k]);
    if (data.empty()) return r;
    const reference::Rtts m = reference::roundTrips(tr, data, acks, net);
    r.values = m.values;
    r.id = m.id;
    r.seq = m.seq;
    // par 1 takes send and ack times from the reference; any other par takes send times from the
    // selected data rows' C2, in row order.
    if (par == 1) {
        r.sendTime = m.sendTime;
        r.receiveTime = m.ackTime;
    } else {
        for (size_t k : data) r.sendTime.push_back(c.C2[k]);
    }
    if (par == 2) r.sizes = m.size;
    return r;
}

// A forward row of the network: wired a dequeue away from the packet's source that is not
// lost on its hop, wireless a forward row that is not dropped.
RowList networkForwards(SharedState& s, const SelectOptions& o, Scope sc, const std::function<bool(size_t)>& more) {
    const TraceColumns& c = s.cols;
    // Both branches drop rows marked -2 in their format's mark column and apply the caller's extra
    // test last.
    if (s.TRACEFORMAT == 1.0)
        return rowsOf(zk::typstart(s, o, Mode::General, sc),
                      [&](size_t k) { return c.C1[k] == '-' && c.C3[k] != c.C9[k] && c.C8[k] != -2 && more(k); });
    return rowsOf(zk::typstart(s, o, Mode::Forwards, sc), [&](size_t k) { return c.C1[k] == 'f' && c.C7[k] != -2 && more(k); });
}

} // namespace

DelayResult netdel(SharedState& s, const SelectOptions& o, int par) {
    // DELAY is set on the state before any selection and is left set afterwards.
    s.DELAY = 1;
    const TraceColumns& c = s.cols;
    return delays(s, o, par, Mode::SourceSends, Scope::Network, [&](size_t k) { return c.C4[k] == c.C10[k]; });
}

DelayResult wezdel(SharedState& s, const SelectOptions& o, int par) {
    s.DELAY = 1;
    // With the filter off, or the current node equal to the start node, the result is empty,
    // though DELAY is already set.
    if (!pairOn(s)) return {};
    const TraceColumns& c = s.cols;
    const double a = current(s), b = startNode(s);
    return delays(s, o, par, Mode::PairSends, Scope::Node, [&](size_t k) {
        // Both forms need C4 == b; directcon also needs C3 == a, while the other form needs C9 ==
        // a and C10 == b.
        return o.directcon ? c.C4[k] == b && c.C3[k] == a : c.C4[k] == b && c.C9[k] == a && c.C10[k] == b;
    });
}

HopResult nethop(SharedState& s, const SelectOptions& o, int par) {
    const TraceColumns& c = s.cols;
    const Scope sc = Scope::Network;
    const Mask G = zk::typstart(s, o, Mode::General, sc);
    const RowList fwd = networkForwards(s, o, sc, [](size_t) { return true; });
    // An empty forward list returns an empty result before the reference runs.
    if (fwd.empty()) return {};
    return hops(par, reference::hopsOf(traceOf(s), rowsOf(zk::typstart(s, o, Mode::SourceSends, sc)),
                                       rowsOf(G, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == c.C10[k]; }),
                                       rowsOf(G, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] != c.C10[k]; }), fwd));
}

HopResult wezhop(SharedState& s, const SelectOptions& o, int par) {
    const TraceColumns& c = s.cols;
    const double a = current(s), b = startNode(s);
    const Scope sc = Scope::Node;
    const Mask G = zk::typstart(s, o, Mode::General, sc);
    auto pair = [&](size_t k) { return c.C9[k] == a && c.C10[k] == b; };
    // In a wired trace, forward rows whose C3 is the pair's own source a are left out.
    const RowList fwd = networkForwards(s, o, sc, [&](size_t k) { return pair(k) && (s.TRACEFORMAT != 1.0 || c.C3[k] != a); });
    // Unlike nethop, an empty forward list still goes to the reference.
    return hops(par, reference::hopsOf(traceOf(s), rowsOf(zk::typstart(s, o, Mode::PairSends, sc)),
                                       rowsOf(G, [&](size_t k) { return c.C1[k] == 'r' && pair(k) && c.C4[k] == b; }),
                                       rowsOf(G, [&](size_t k) { return c.C1[k] == 'r' && pair(k) && c.C4[k] != b; }), fwd));
}

ProcResult procwsp(SharedState& s, const SelectOptions& o, int par) {
    // With the filter on at the start node nothing is measured, and DCONLY is never touched.
    if (s.CHECK.on(Switch::StartNodeFilter) && current(s) == startNode(s)) return {};
    s.DCONLY = 1;
    const TraceColumns& c = s.cols;
    const double a = current(s);
    const Mask forwardRows = zk::typstart(s, o, Mode::NodeForwards, Scope::Node);
    const RowList F = s.TRACEFORMAT == 1.0
        ? rowsOf(forwardRows, [&](size_t k) { return c.C1[k] == '-' && c.C3[k] == a && c.C9[k] != a && c.C8[k] != -2; })
        : rowsOf(forwardRows, [&](size_t k) { return c.C1[k] == 'f' && c.C3[k] == a; });
    const RowList R = rowsOf(zk::typstart(s, o, Mode::General, Scope::Node), [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == a; });
    const reference::Samples p = reference::nodeProcessing(traceOf(s), F, R);
    // DCONLY stays 1 only while the rows are selected and measured.
    s.DCONLY = 0;
    ProcResult r;
    if (par == 2) {   // by forward time; equal times in the order of the forward rows
        std::vector<size_t> order(p.values.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            // Ties on forward time fall back to the row: times {3, 1, 3} on rows {9, 4, 2} give
            // the order 1, 2, 0.
            return std::pair{p.forwardTime[x], p.row[x]} < std::pair{p.forwardTime[y], p.row[y]};
        });
        return {.values = take(p.values, order), .forwardTime = take(p.forwardTime, order)};
    }
    // par 1 keeps receive times and every other par keeps ids; par 3 adds sizes as well.
    r.values = p.values;
    if (par == 1) r.receiveTime = p.receiveTime;
    else r.id = p.id;
    if (par == 3) r.sizes = p.size;
    return r;
}

ProcResult procnetwsp(SharedState& s, const SelectOptions& o, int par) {
    const TraceColumns& c = s.cols;
    const Scope sc = Scope::Network;
    const RowList F = networkForwards(s, o, sc, [](size_t) { return true; });
    const RowList R = rowsOf(zk::typstart(s, o, Mode::General, sc), [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] != c.C10[k]; });
    const reference::Samples p =
        reference::networkProcessing(traceOf(s), rowsOf(zk::typstart(s, o, Mode::SourceSends, sc, SendRows::OfNodes)), F, R);
    ProcResult r;
    r.values = p.values;
    if (par == 0) {
        r.node = p.node;
        r.id = p.id;
    }
    // par 1 orders stably by receive time and par 2 by forward time; node and id stay empty for
    // both.
    if (par == 1 || par == 2) {
        const Col& key = par == 1 ? p.receiveTime : p.forwardTime;
        const std::vector<size_t> order = stableOrder(key);
        r.values = take(p.values, order);
        (par == 1 ? r.receiveTime : r.forwardTime) = take(key, order);
    }
    if (par == 3) {
        r.sizes = p.size;
        // par 3 gives node and id one -1 for each value.
        r.node = r.id = Col(p.values.size(), -1);
    }
    return r;
}

RttResult netrtt(SharedState& s, const SelectOptions& o, int par) {
    s.RTT = 1;
    // RTT is set on the state before any selection and is left set.
    return rtts(s, o, par, Scope::Network, true);
}

RttResult wezrtt(SharedState& s, const SelectOptions& o, int par) {
    s.RTT = 1;
    // RTT is already set when pairOn fails and the result comes back empty.
    if (!pairOn(s)) return {};
    return rtts(s, o, par, Scope::Node, false);
}

std::vector<double> usunpowt(std::vector<double> x) { return reference::distinct(std::move(x)); }

std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x) {
    const reference::Points p = reference::distribution(x);
    std::vector<std::array<double, 2>> out;
    // The pairs run over the length of p.x, each pairing x with the y at the same place.
    for (size_t k = 0; k < p.x.size(); ++k) out.push_back({p.x[k], p.y[k]});
    return out;
}

} // namespace oracle
