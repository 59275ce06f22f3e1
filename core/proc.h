#pragma once
// Processing times: from a packet's reception at a node to its forwarding by that node.
#include "core/typstart.h"

#include <functional>
#include <vector>

namespace zk {

// Results of procwsp. Every filled list is aligned with pt; samples are >= 0.
//   par 0: nid = packet ids                              order of computation
//   par 1: nid = the reception time each time runs from  order of computation
//   par 2: nid = forward times                           ascending forward time; equal times
//                                                        in the order of the forward rows
//   par 3: nid = packet ids, rpak = sizes of the forward rows, order of computation
// rpak is empty in modes 0 to 2.
struct ProcResult {
    std::vector<double> pt;     // processing times in seconds
    std::vector<double> nid;    // key of each sample, by result mode
    std::vector<double> rpak;   // forward row sizes in bytes (par 3)
};

// Results of procnetwsp. Every filled list is aligned with pt; samples are >= 0.
//   par 0: wnr = forwarding node, nid = packet id        order of computation
//   par 1: nid = reception times (wnr empty)             ascending reception time (stable)
//   par 2: nid = forward times (wnr empty)               ascending forward time (stable)
//   par 3: rpak = sizes of the forward rows, wnr and nid -1 for every sample
// rpak is empty in modes 0 to 2.
struct NetProcResult {
    std::vector<double> pt;
    std::vector<double> wnr;
    std::vector<double> nid;
    std::vector<double> rpak;
};

// Count, sum, smallest and largest of the processing times of procnetwsp in mode 0, each
// extreme with the forwarding node and packet id of its first sample in the order of
// computation; the mean is sum / count, summed in that order as well.
struct NetProcSummary {
    size_t count = 0;
    double sum = 0;
    double min = 0, minNode = 0, minId = 0;
    double max = 0, maxNode = 0, maxId = 0;
    // Takes the next sample in the order of computation.
    void add(double value, double node, double id);
};

// Processing times at AKTWEZ. Empty, with DCONLY left alone, when the start-node filter is
// on and AKTWEZ equals STARTWEZ; otherwise DCONLY is 1 while it computes and 0 afterwards,
// on every exit path. Each packet is handled once, at its first forward row at the node:
// each of its forwards yields at most one sample. By forward time (par 2) the samples are in
// the order of the forward rows before they are sorted.
ProcResult procwsp(SharedState& s, const SelectOptions& o, int par = 0);
// Processing times at every intermediate node of the network. Each packet id is handled once,
// at its first source row; each of its forward rows yields at most one sample: its time minus
// the latest reception of the packet at the forwarding node that is not later than the
// forward (no such reception, no sample). A packet that passes a node twice (a routing loop,
// or an id shared by several packets) is measured at each pass from its own reception.
NetProcResult procnetwsp(SharedState& s, const SelectOptions& o, int par = 0);
// The samples of procnetwsp(s, o, 0) reduced as they come, without keeping them.
NetProcSummary procnetSummary(SharedState& s, const SelectOptions& o);
// Who takes the samples of procnetwsp one by one: first the most samples there can be (to
// reserve room), then each sample: the processing time, the key of the result mode (nid) and,
// in mode 3, the size of the forward row (rpak; 0 in the other modes).
struct NetProcVisitor {
    std::function<void(size_t most)> reserve = [](size_t) {};
    std::function<void(double pt, double key, double size)> sample;
};
// The samples of procnetwsp(s, o, par) one by one in its order, without its lists (by forward
// time on a trace in time order, without keeping the samples at all).
void procnetVisit(SharedState& s, const SelectOptions& o, int par, const NetProcVisitor& visit);
ProcResult procwsp(SharedState& s, int par = 0);
NetProcResult procnetwsp(SharedState& s, int par = 0);
NetProcSummary procnetSummary(SharedState& s);
void procnetVisit(SharedState& s, int par, const NetProcVisitor& visit);

} // namespace zk
