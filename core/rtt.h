#pragma once
// Round-trip times: from a data packet leaving its sender to the acknowledgement that
// answers it arriving back, matched by sequence number.
#include "core/typstart.h"

#include <vector>

namespace zk {

// Results of netrtt and wezrtt. rtt, ids and seqs are aligned, in the trace order of the
// data rows, every rtt > 0; the measures never sort.
//   idr:   packet ids of every acknowledgement row that takes part, in trace order (not
//          aligned; filled even when there is no data row)
//   stime: par 1 aligned send times; par 0 and 2 the send times of every data row that
//          takes part (not aligned)
//   rtime: par 1 aligned acknowledgement times, else empty
//   rozs:  par 2 aligned data row sizes in bytes, else empty
struct RttResult {
    std::vector<double> rtt;
    std::vector<double> ids;
    std::vector<double> idr;
    std::vector<double> seqs;
    std::vector<double> stime;
    std::vector<double> rtime;
    std::vector<double> rozs;
};

// Every data packet of the network (the caller sets NET to 1). A sequence number is matched
// once per flow (sequence number with the data packet's source and destination), by the
// first acknowledgement from the data packet's destination to its source. Sets RTT to 1 and
// leaves it so.
RttResult netrtt(SharedState& s, const SelectOptions& o, int par);
// The data packets from AKTWEZ to STARTWEZ (the caller sets NET to 0), matched by sequence
// number alone, each number once. Empty unless the start-node filter is on and the nodes
// differ. Sets RTT to 1 and leaves it so.
RttResult wezrtt(SharedState& s, const SelectOptions& o, int par);
RttResult netrtt(SharedState& s, int par);
RttResult wezrtt(SharedState& s, int par);

} // namespace zk
