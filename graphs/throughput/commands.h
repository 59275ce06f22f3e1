#pragma once
// The throughput commands: the rows of graphs/throughput/table.h over the computation of
// values.h, each run in the 2-D frame.
#include "graphs/throughput/table.h"
#include "graphs/throughput/values.h"

namespace zk {

class Registry;

void runThroughputCommand(SharedState& st, GraphOps& g, CoreOps& core, const ThroughputCommand& row,
                          const CommandCall& call);

// Adds every throughput command to the registry, named by its tag.
void registerThroughputCommands(Registry& r);

} // namespace zk
