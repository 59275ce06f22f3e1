#pragma once
// Processing times: from a packet's reception at a node to its forwarding by that node.
#include "core/results.h"
#include "core/typstart.h"
#include "platform/numeric.h"

namespace zk {

// Result modes of procwsp and procnetwsp: the key each sample carries, and the order.
enum class ProcOut {
    Ids,             // id, the packet id (procnetwsp: also node, the forwarding node)
    ByReceiveTime,   // receiveTime, the reception the time runs from; sorted by it
    ByForwardTime,   // forwardTime, the forward row's time; sorted by it
    Sizes,           // sizes of the forward rows, with id as in Ids (procnetwsp: -1 in id and node)
};

// Results of procwsp and procnetwsp: values (the processing times in seconds, each >= 0) and
// the lists of the result mode, aligned with values.
//   procwsp: Ids, ByReceiveTime and Sizes in the order of computation; ByForwardTime in
//   ascending forward time, equal times in the order of the forward rows.
//   procnetwsp: Ids and Sizes in the order of computation; ByReceiveTime and ByForwardTime
//   in ascending time (stable).
using ProcResult = MeasureResult;

// The list a result mode keys the samples by: id (Ids and Sizes), receiveTime or forwardTime.
const std::vector<double>& sampleKeys(const ProcResult& r, ProcOut mode);

// Count, sum, smallest and largest of the processing times of procnetwsp in mode Ids, each
// extreme with the forwarding node and packet id of its first sample in the order of
// computation; the mean is sum / count, summed in that order as well (and scaled where the
// sum would overflow, platform/numeric.h).
struct NetProcSummary {
    size_t count = 0;
    FiniteSum sum;
    double min = 0, minNode = 0, minId = 0;
    double max = 0, maxNode = 0, maxId = 0;
    // Takes the next sample in the order of computation.
    void add(double value, double node, double id);
};

// Processing times at AKTWEZ. Empty, with DCONLY left alone, when the start-node filter is
// on and AKTWEZ equals STARTWEZ; otherwise DCONLY is 1 while it computes and 0 afterwards,
// on every exit path. Each packet is handled once, at its first forward row at the node:
// each of its forwards yields at most one sample. By forward time the samples are in the
// order of the forward rows before they are sorted.
ProcResult procwsp(SharedState& s, const SelectOptions& o, ProcOut out = ProcOut::Ids);
// Processing times at every intermediate node of the network. Each packet id is handled once,
// at its first source row; each of its forward rows yields at most one sample: its time minus
// the latest reception of the packet at the forwarding node that is not later than the
// forward (no such reception, no sample). A packet that passes a node twice (a routing loop,
// or an id shared by several packets) is measured at each pass from its own reception.
ProcResult procnetwsp(SharedState& s, const SelectOptions& o, ProcOut out = ProcOut::Ids);
// The samples of procnetwsp(s, o, ProcOut::Ids) reduced as they come, without keeping them.
NetProcSummary procnetSummary(SharedState& s, const SelectOptions& o);
// The samples of procnetwsp(s, o, out) one by one in its order, without its lists; reserve
// hears first how many there are. With visit.byKey in mode Ids they may come sorted stably
// by packet id.
void procnetVisit(SharedState& s, const SelectOptions& o, ProcOut out, const SampleVisitor& visit);
ProcResult procwsp(SharedState& s, ProcOut out = ProcOut::Ids);
ProcResult procnetwsp(SharedState& s, ProcOut out = ProcOut::Ids);
NetProcSummary procnetSummary(SharedState& s);
void procnetVisit(SharedState& s, ProcOut out, const SampleVisitor& visit);

} // namespace zk
