#pragma once
// The per-packet measure graph commands: the values of a row's measure, shaped as its row
// says, in the frame of a 2-D graph command.
#include "graphs/measures/table.h"
#include "graphs/services.h"

namespace zk {

class Registry;

// The values of a row: its measure asked with the row's result mode, then the series shape,
// the histogram or the distribution. An empty measure (for the jitter histograms and
// distributions: fewer than two delays) gives no value: the empty graph.
Series measureValues(SharedState& st, CoreOps& core, const MeasureCommand& row, const CommandCall& call);

void runMeasureCommand(SharedState& st, GraphOps& g, CoreOps& core, const MeasureCommand& row, const CommandCall& call);

// Adds every per-packet measure command to the registry, named by its tag.
void registerMeasuresCommands(Registry& r);

} // namespace zk
