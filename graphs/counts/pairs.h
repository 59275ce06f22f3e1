#pragma once
// The node-pair matrices: packets or bytes per ordered pair of nodes, for sent, generated,
// forwarded, received, dropped and lost packets.
#include "graphs/events.h"

namespace zk {

enum class PairKind { Sent, Generated, Forwarded, Received, Dropped, Lost };

// The lnod x lnod matrix of one kind; cell (r, c) belongs to the row node r and the column
// node c. bytes sums the sizes instead of counting rows; countOnce counts distinct packet
// ids per cell (forwarded, received and dropped only). The selection of typstart must be set
// up by the caller (CZY3D 1).
Matrix pairMatrix(const TraceColumns& c, const EventOptions& o, CoreOps& core, Handles* handles,
                  PairKind kind, bool bytes, bool countOnce, size_t lnod);

} // namespace zk
