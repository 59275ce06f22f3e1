#pragma once
// The throughput-banded graph commands: the rows of graphs/banded/table.h over the
// construction of values.h, each run in the 2-D frame.
#include "graphs/banded/table.h"
#include "graphs/banded/values.h"

namespace zk {

class Registry;

void runBandedCommand(SharedState& st, GraphOps& g, CoreOps& core, const BandedCommand& row, const CommandCall& call);

// Adds every banded command to the registry, named by its tag.
void registerBandedCommands(Registry& r);

} // namespace zk
