#pragma once
// The graph commands by packet size, one table row per command. Every command draws one
// value for each packet size of the trace (PAKROZ): a statistic of the throughput per
// interval of the size's packets, or a statistic of a per-packet measure (end-to-end delay,
// processing time, round-trip time) over the size's packets.
#include "graphs/events.h"

#include <vector>

namespace zk {

// Where a command's values come from.
enum class SizeSource {
    Throughput,   // the selected rows of an event kind, binned by size and interval
    Delay,        // end-to-end delays: the node pair (wezdel) or the network (netdel)
    Processing,   // processing times: the current node (procwsp) or the network (procnetwsp)
    Rtt,          // round-trip times: the node pair (wezrtt) or the network (netrtt)
};

// The statistic over a size's intervals or values.
enum class SizeReduction { Mean, Min, Max };

// A command by packet size. NET, DC and the count-once mark follow from the source, the
// event and the scope.
struct SizeCommand {
    const char* tag = "";
    SizeSource source = SizeSource::Throughput;
    Scope scope = Scope::Node;            // Node: the current node, or the node pair for delays
                                          // and round-trip times
    Event event = Event::Received;        // throughput: the rows' event kind
    bool packets = false;                 // throughput: packets instead of bits
    SizeReduction reduction = SizeReduction::Mean;
    bool noDc = false;                    // the description never carries " DC" (graphs/frame.h)
    const char* xlabel = "packet size [bytes]";
    const char* ylabel = "";              // "{N}" the current node, "{S}" the start node
};

const std::vector<SizeCommand>& sizeCommands();

} // namespace zk
