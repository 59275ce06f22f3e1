#pragma once
// Hop counts: for every sent packet that reaches its receiving end, its receptions at
// intermediate nodes and its forwards, over every row of the trace with its packet id.
#include "core/typstart.h"

#include <vector>

namespace zk {

// Results of nethop and wezhop: one entry per send row whose packet reaches the receiving
// end, in the trace order of the send rows. The lists a result mode fills are aligned:
//   par 0: hopr, hopf, id          (stime and rtime empty)
//   par 1: hopr, id, stime, rtime  (hopf empty)
//   par 2: hopf, id, stime, rtime  (hopr empty)
struct HopResult {
    std::vector<double> hopr;   // receptions of the packet at intermediate nodes
    std::vector<double> hopf;   // forwards of the packet
    std::vector<double> id;     // packet id of the send row
    std::vector<double> stime;  // send time
    std::vector<double> rtime;  // first reception at the receiving end, in trace order
};

// Every packet of the network, from its source to its destination; empty when the trace has
// no forward row at all. Reads DELAY as the caller left it.
HopResult nethop(SharedState& s, const SelectOptions& o, int par);
// The packets sent from AKTWEZ to STARTWEZ (no node-pair test of its own).
HopResult wezhop(SharedState& s, const SelectOptions& o, int par);
HopResult nethop(SharedState& s, int par);
HopResult wezhop(SharedState& s, int par);

} // namespace zk
