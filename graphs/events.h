#pragma once
// The event rows every graph family selects through: which trace rows are the received,
// sent, forwarded, generated and dropped packets at the current node or in the whole
// network, in the wired and the wireless layout, with and without MAC-level rows. The mode
// flags a command sets for its rows (NET, DC) follow from the event kind and the scope.
#include "core/rows.h"
#include "graphs/services.h"
#include "state/columns.h"

namespace zk {

struct SharedState;

enum class Event { Received, Sent, Forwarded, Generated, Dropped };
// Scope (core/typstart.h): Node for the current node, Network for the whole network.

// The options the event rules read.
struct EventOptions {
    int format = 0;            // TRACEFORMAT: 1 wired, 2 wireless
    bool mac = false;          // MAC: the wireless trace holds MAC-level rows
    double node = 0;           // AKTWEZ
    double start = 0;          // STARTWEZ
    bool startFilter = false;  // Switch::StartNodeFilter
    bool directcon = false;    // main window's direct-connection mark
    static EventOptions from(const SharedState& st);
};

// NET of a command about these rows: 0 at the current node, 2 for the receptions of the
// whole network, 1 for any other event of the whole network.
double netFlag(Event e, Scope s);

// Whether the rows depend on the main window's direct-connection mark (DC set while the
// command runs): the receptions, and the drops at the current node.
bool dcFlag(Event e, Scope s);

// Whether a packet count of these rows may count each packet id once (the count-once
// option): received, forwarded and dropped packets.
bool countsOnce(Event e);

// The received-rows rule: of the rows of m, a wireless trace without MAC-level rows keeps
// the receptions that count once (core/rows.h, countedOnce); other traces keep m.
Mask receivedRowsRule(const TraceColumns& c, const EventOptions& o, Mask m);

// The send rows of a wireless trace: the send_mac_0 rows without MAC-level rows, else the
// "s" rows that send their packet (only those at MAC level when atMacLevel): a MAC-level send
// at a node other than the packet's source is part of a forward (core/rows.h, sendsItsPacket).
Mask wirelessSendRows(const TraceColumns& c, const EventOptions& o, CoreOps& core, bool atMacLevel);

// The rows of one event kind and scope, with the row selection of typstart applied.
// withSeq also requires a sequence number (C11 not -1).
Mask eventRows(const TraceColumns& c, const EventOptions& o, CoreOps& core, Handles* handles,
               Event e, Scope s, bool withSeq = false);

} // namespace zk
