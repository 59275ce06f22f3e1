#pragma once
// The computations of the event-count graphs: the 2-D series over the selected rows, and the
// node-pair matrices of sent, generated, forwarded, received, dropped and lost packets.
#include "graphs/counts/table.h"
#include "state/columns.h"

namespace zk {

// The series of one value over the rows of m; empty when nothing is selected (and, for
// jitter, when fewer than two rows are).
Series eventSeries(const TraceColumns& c, const Mask& m, Value2D v);

// The lnod x lnod matrix of one kind; cell (r, c) belongs to the row node r and the column
// node c. bytes sums the sizes instead of counting rows; countOnce counts distinct packet
// ids per cell (forwarded, received and dropped only). The selection of typstart must be set
// up by the caller (CZY3D 1).
Matrix pairMatrix(const TraceColumns& c, const EventOptions& o, CoreOps& core, Handles* handles,
                  PairKind kind, bool bytes, bool countOnce, size_t lnod);

} // namespace zk
