#pragma once
// The per-packet measure graph commands: the rows of graphs/measures/table.h over the
// computation of values.h, each run in the 2-D frame.
#include "graphs/measures/table.h"
#include "graphs/measures/values.h"

namespace zk {

class Registry;

void runMeasureCommand(SharedState& st, GraphOps& g, CoreOps& core, const MeasureCommand& row, const CommandCall& call);

// Adds every per-packet measure command to the registry, named by its tag.
void registerMeasureCommands(Registry& r);

} // namespace zk
