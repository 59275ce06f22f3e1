#pragma once
// Round-trip times: from a data packet leaving its sender to the acknowledgement that
// answers it arriving back, matched by sequence number.
#include "core/results.h"
#include "core/typstart.h"

namespace zk {

// Result modes of netrtt and wezrtt.
enum class RttOut {
    Ids,     // values, id, seq; sendTime holds the send time of every data row, unaligned
    Times,   // also sendTime and receiveTime aligned
    Sizes,   // as Ids, and the sizes aligned
};

// Results of netrtt and wezrtt. values (the round-trip times), id (packet id of the data
// row) and seq (its sequence number) are aligned, in the trace order of the data rows, every
// value > 0; the measures never sort.
//   ackId:       packet ids of every acknowledgement row that takes part, in trace order (not
//                aligned; filled even when there is no data row)
//   sendTime:    Times: aligned send times; Ids and Sizes: the send times of every data row
//                that takes part (not aligned)
//   receiveTime: Times: aligned acknowledgement times, else empty
//   sizes:       Sizes: aligned data row sizes in bytes, else empty
using RttResult = MeasureResult;

// Every data packet of the network (the caller sets NET to 1). A sequence number is matched
// once per flow (sequence number with the data packet's source and destination), by the
// first acknowledgement from the data packet's destination to its source. Sets RTT to 1 and
// leaves it so.
RttResult netrtt(SharedState& s, const SelectOptions& o, RttOut out);
// The data packets from AKTWEZ to STARTWEZ (the caller sets NET to 0), matched by sequence
// number alone, each number once. Empty unless the start-node filter is on and the nodes
// differ. Sets RTT to 1 and leaves it so.
RttResult wezrtt(SharedState& s, const SelectOptions& o, RttOut out);
RttResult netrtt(SharedState& s, RttOut out);
RttResult wezrtt(SharedState& s, RttOut out);

} // namespace zk
