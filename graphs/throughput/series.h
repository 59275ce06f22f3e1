#pragma once
// The per-interval amounts of a throughput graph over the selected rows.
#include "graphs/frame.h"
#include "state/columns.h"

namespace zk {

enum class PerInterval { Bits, Rows, DistinctIds };

// The grid of the selected times (earliest to latest in steps of bandi, the latest
// appended) and, at each grid point, the amount of the interval that ends there. Empty when
// no row is selected. Raises zk::Error when bandi is not above 0 or the grid would have more
// than kMaxIntervals points.
Series throughputSeries(const TraceColumns& c, const Mask& m, double bandi, PerInterval what);

} // namespace zk
