#pragma once
// The derivation of the trace columns after the read (zmien_kolumny): the previous hop of a
// wired drop and the mark of its dequeue, the from/to nodes of wireless rows and the marks
// of dropped packets and router-level sends. Packets are matched through hash maps keyed by
// the drops, so the work is linear in the number of rows; no result depends on any chunking.
#include "state/columns.h"

#include <vector>

namespace zk {

// Wired layout: returns FID (the flow ids as read) and writes the marks into C8: -1 on every
// drop, then the from node of the last receive of the same packet at the dropping node; -2
// on the last dequeue of a dropped packet on the drop's hop.
std::vector<double> deriveWired(TraceColumns& c);

// Wireless layout, on columns as the own-format reader gives them (C4 = record field 8):
// sets C3/C4 of receive and forward rows, the marks -1, -2, -3 in C7, and returns MAC
// (1 when a level begins with "M", else 0). Does nothing and returns 0 for no rows.
double deriveWireless(TraceColumns& c);

} // namespace zk
