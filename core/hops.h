#pragma once
// Hop counts: for every sent packet that reaches its receiving end, its receptions at
// intermediate nodes and its forwards, over every row of the trace with its packet id.
#include "core/results.h"
#include "core/typstart.h"

namespace zk {

// Result modes of nethop and wezhop: the lists filled.
enum class HopOut {
    Both,        // hopsReceived, hopsForwarded, id
    Received,    // hopsReceived, id, sendTime, receiveTime
    Forwarded,   // hopsForwarded, id, sendTime, receiveTime
};

// Results of nethop and wezhop: one entry per send row whose packet reaches the receiving
// end, in the trace order of the send rows; id is the packet id of the send row, sendTime its
// time, receiveTime the first reception at the receiving end (in trace order). The lists a
// result mode fills are aligned.
using HopResult = MeasureResult;

// Every packet of the network, from its source to its destination; empty when the trace has
// no forward row at all. Reads DELAY as the caller left it.
HopResult nethop(SharedState& s, const SelectOptions& o, HopOut out);
// The packets sent from AKTWEZ to STARTWEZ (no node-pair test of its own).
HopResult wezhop(SharedState& s, const SelectOptions& o, HopOut out);
HopResult nethop(SharedState& s, HopOut out);
HopResult wezhop(SharedState& s, HopOut out);

} // namespace zk
