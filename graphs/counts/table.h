#pragma once
// The event-count graph commands' tables: one row per command, for the 2-D graphs
// (cumulative counts and bytes, sequence numbers, packet ids and jitter) and for the
// node-pair matrices.
#include "graphs/events.h"
#include "graphs/frame.h"

#include <vector>

namespace zk {

// The value of a 2-D event-count graph over the selected rows, in trace order.
enum class Value2D {
    Count,    // event time, running count 1 .. n
    Bytes,    // event time, running sum of the sizes
    Seq,      // event time, sequence number
    Id,       // event time, packet id
    Jitter    // later sequence number, time step over sequence step
};

// The node-pair matrices: packets or bytes per ordered pair of nodes.
enum class PairKind { Sent, Generated, Forwarded, Received, Dropped, Lost };

// A 2-D event-count command: cumulative counts and bytes, sequence numbers, packet ids and
// jitter, at the current node or over the network.
// NET and DC follow from the event and the scope (graphs/events.h).
struct CountCommand {
    const char* tag = "";
    Event event = Event::Received;
    Scope scope = Scope::Node;
    Value2D value = Value2D::Count;
    const char* xlabel = "";
    const char* ylabel = "";   // "{N}" stands for the current node
};

// A node-pair matrix command.
struct PairCommand {
    const char* tag = "";
    PairKind kind = PairKind::Sent;
    bool bytes = false;        // sums sizes instead of counting packets
    Frame3D frame;
};

const std::vector<CountCommand>& countCommands();
const std::vector<PairCommand>& pairCommands();

} // namespace zk
