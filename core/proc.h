#pragma once
// Processing times: from a packet's reception at a node to its forwarding by that node.
#include "core/typstart.h"

#include <vector>

namespace zk {

// Results of procwsp. Every filled list is aligned with pt; samples are >= 0.
//   par 0: nid = packet ids                              order of computation
//   par 1: nid = the reception time each time runs from  order of computation
//   par 2: nid = forward times                           ascending forward time (stable)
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

// Processing times at AKTWEZ. Empty, with DCONLY left alone, when the start-node filter is
// on and AKTWEZ equals STARTWEZ; otherwise DCONLY is 1 while it computes and 0 afterwards,
// on every exit path. A packet forwarded k times at the node is visited k times, so each of
// its samples comes k times.
ProcResult procwsp(SharedState& s, const SelectOptions& o, int par = 0);
// Processing times at every intermediate node of the network; receptions and forwards of a
// packet pair one to one when their node sequences agree, else every same-node pair. A
// packet id standing in k source rows is treated k times.
NetProcResult procnetwsp(SharedState& s, const SelectOptions& o, int par = 0);
ProcResult procwsp(SharedState& s, int par = 0);
NetProcResult procnetwsp(SharedState& s, int par = 0);

} // namespace zk
