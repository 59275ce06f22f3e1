#pragma once
// The per-packet measure graph commands: the values of a row's measure, shaped as its row
// says, in the frame of a 2-D graph command.
#include "graphs/measures/table.h"
#include "graphs/services.h"

#include <optional>

namespace zk {

class Registry;

// The values of a row: its measure's lists, the y list tested for emptiness first. No
// value means the empty graph.
std::optional<Series> measureValues(SharedState& st, CoreOps& core, const MeasureCommand& row, const CommandCall& call);

void runMeasureCommand(SharedState& st, GraphOps& g, CoreOps& core, const MeasureCommand& row, const CommandCall& call);

// Adds every per-packet measure command to the registry, named by its tag.
void registerMeasuresCommands(Registry& r);

} // namespace zk
