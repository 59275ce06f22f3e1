#pragma once
// Event rows of the event-count graphs: which trace rows are the received, sent, forwarded,
// generated and dropped packets at the current node or in the whole network. One routine per
// event kind and scope serves the cumulative, sequence-number, packet-id and jitter graphs.
#include "graphs/services.h"
#include "state/columns.h"

namespace zk {

struct SharedState;

enum class Event { Received, Sent, Forwarded, Generated, Dropped };
// Scope (core/typstart.h): Node for the current node, Network for the whole network.

// The options the event rules read.
struct RowOptions {
    int format = 0;            // TRACEFORMAT: 1 wired, 2 wireless
    bool mac = false;          // MAC: the wireless trace holds MAC-level rows
    double node = 0;           // AKTWEZ
    double start = 0;          // STARTWEZ
    bool startFilter = false;  // CHECK(2)
    bool directcon = false;    // main window's direct-connection mark
    static RowOptions from(const SharedState& st);
};

// The received-rows rule: of the rows of m, a wireless trace without MAC-level rows keeps
// those at router level and those at agent level that do not directly follow the
// router-level reception of the same packet at the same node; other traces keep m.
Mask receivedRowsRule(const TraceColumns& c, const RowOptions& o, Mask m);

// The send rows of a wireless trace: the send_mac_0 rows without MAC-level rows, else the
// "s" rows (only those at MAC level when atMacLevel).
Mask wirelessSendRows(const TraceColumns& c, const RowOptions& o, CoreOps& core, bool atMacLevel);

// The rows of one event kind and scope, with the row selection of typstart applied.
// withSeq also requires a sequence number (C11 not -1).
Mask eventRows(const TraceColumns& c, const RowOptions& o, CoreOps& core, Handles* handles,
               Event e, Scope s, bool withSeq);

// m AND rule(k) over every row.
template <class Rule>
Mask narrow(Mask m, Rule rule) {
    for (size_t k = 0; k < m.size(); ++k)
        if (m[k] && !rule(k)) m[k] = 0;
    return m;
}

// a AND b.
Mask both(Mask a, const Mask& b);

// Row numbers of the ones of a mask, in trace order.
std::vector<size_t> selected(const Mask& m);

} // namespace zk
