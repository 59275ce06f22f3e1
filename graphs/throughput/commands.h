#pragma once
// The throughput commands: bits or packets per interval of BANDI seconds, received, sent,
// dropped, forwarded or generated, at the current node or in the whole network. One table
// row per command over one computation on the shared interval grid.
#include "graphs/events.h"
#include "graphs/frame.h"
#include "graphs/services.h"

#include <vector>

namespace zk {

class Registry;

struct ThroughputCommand {
    const char* tag = "";
    Event event = Event::Received;
    Scope scope = Scope::Node;
    bool packets = false;      // packets (rows, or distinct ids under the count-once option
                               // where the event allows it) instead of bits
    const char* ylabel = "";   // "{N}" stands for the current node
};

const std::vector<ThroughputCommand>& throughputCommands();

// The selected rows of a command and their amounts per interval, drawn at the interval's
// end (no values: nothing selected). Raises zk::Error when BANDI is not above 0 or makes
// too many intervals.
Series throughputValues(SharedState& st, CoreOps& core, const ThroughputCommand& row, Handles* handles);

void runThroughputCommand(SharedState& st, GraphOps& g, CoreOps& core, const ThroughputCommand& row,
                          const CommandCall& call);

// Adds every throughput command to the registry, named by its tag.
void registerThroughputCommands(Registry& r);

} // namespace zk
