#pragma once
// The event-count graph commands: the rows of graphs/counts/table.h over the computations of
// values.h, the 2-D rows in the 2-D frame, the node-pair rows in the 3-D frame.
#include "graphs/counts/table.h"
#include "graphs/counts/values.h"

namespace zk {

class Registry;

void runCountCommand(SharedState& st, GraphOps& g, CoreOps& core, const CountCommand& row, const CommandCall& call);
void runPairCommand(SharedState& st, GraphOps& g, CoreOps& core, const PairCommand& row, const CommandCall& call);

// Adds every event-count command to the registry, named by its tag.
void registerCountCommands(Registry& r);

} // namespace zk
