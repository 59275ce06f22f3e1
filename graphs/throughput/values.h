#pragma once
// The computation of the throughput commands: the selected rows of a command and their
// amounts per interval on the shared interval grid.
#include "graphs/frame.h"
#include "graphs/throughput/table.h"

namespace zk {

// The interval length BANDI; NaN while it holds no value.
double intervalLength(const SharedState& st);

// The selected rows of a command and their amounts per interval, drawn at the interval's
// end (no values: nothing selected). Raises zk::Error when BANDI is not above 0 or makes
// too many intervals.
Series throughputValues(SharedState& st, CoreOps& core, const ThroughputCommand& row, Handles* handles);

} // namespace zk
