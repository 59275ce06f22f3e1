#pragma once
// The throughput commands: bits or packets per interval of BANDI seconds, received, sent,
// dropped, forwarded or generated, at the current node or in the whole network. One table
// row per command; one computation for all of them.
#include "graphs/counts/rows.h"
#include "graphs/frame.h"
#include "graphs/services.h"

#include <vector>

namespace zk {

class Registry;

enum class Amount { Bits, Packets };

struct ThroughputCommand {
    const char* tag;
    Event event;
    Scope scope;
    Amount amount;
    bool countOnce;      // packets: each id counted once per interval while CHECK(6) is on
    const char* ylabel;  // "{N}" stands for the current node
};

const std::vector<ThroughputCommand>& throughputCommands();

// The selected rows of a command and their amounts per interval (empty: nothing selected).
Series throughputValues(SharedState& st, CoreOps& core, const ThroughputCommand& row, Handles* handles);

void runThroughputCommand(SharedState& st, GraphOps& g, CoreOps& core, const ThroughputCommand& row,
                          const CommandCall& call);

// Adds every throughput command to the registry, named by its tag.
void registerThroughputCommands(Registry& r);

} // namespace zk
