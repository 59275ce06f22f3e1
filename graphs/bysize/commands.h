#pragma once
// The graph commands by packet size: the rows of graphs/bysize/table.h over the computation
// of values.h, each run in the 2-D frame.
#include "graphs/bysize/table.h"
#include "graphs/bysize/values.h"

namespace zk {

class Registry;

void runSizeCommand(SharedState& st, GraphOps& g, CoreOps& core, const SizeCommand& row, const CommandCall& call);

// Adds every command by packet size to the registry, named by its tag.
void registerSizeCommands(Registry& r);

} // namespace zk
