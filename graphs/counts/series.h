#pragma once
// The values of the 2-D event-count graphs over the selected rows, in trace order.
#include "graphs/frame.h"
#include "graphs/services.h"
#include "state/columns.h"

namespace zk {

enum class Value2D {
    Count,    // event time, running count 1 .. n
    Bytes,    // event time, running sum of the sizes
    Seq,      // event time, sequence number
    Id,       // event time, packet id
    Jitter    // later sequence number, time step over sequence step
};

// The series of one value over the rows of m; empty when nothing is selected (and, for
// jitter, when fewer than two rows are).
Series eventSeries(const TraceColumns& c, const Mask& m, Value2D v);

} // namespace zk
