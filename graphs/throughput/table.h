#pragma once
// The throughput commands' table: bits or packets per interval of BANDI seconds, received,
// sent, dropped, forwarded or generated, at the current node or in the whole network, one
// row per command.
#include "graphs/events.h"

#include <vector>

namespace zk {

struct ThroughputCommand {
    const char* tag = "";
    Event event = Event::Received;
    Scope scope = Scope::Node;
    bool packets = false;      // packets (rows, or distinct ids under the count-once option
                               // where the event allows it) instead of bits
    const char* ylabel = "";   // "{N}" stands for the current node
};

const std::vector<ThroughputCommand>& throughputCommands();

} // namespace zk
