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
// each of its forwards yields at most one sample.
ProcResult procwsp(SharedState& s, const SelectOptions& o, int par = 0);
// Processing times at every intermediate node of the network; receptions and forwards of a
// packet pair one to one when their node sequences agree, else every same-node pair. Each
// packet id is handled once, at its first source row.
NetProcResult procnetwsp(SharedState& s, const SelectOptions& o, int par = 0);
// The samples of procnetwsp(s, o, 0) reduced as they come, without keeping them.
NetProcSummary procnetSummary(SharedState& s, const SelectOptions& o);
ProcResult procwsp(SharedState& s, int par = 0);
NetProcResult procnetwsp(SharedState& s, int par = 0);
NetProcSummary procnetSummary(SharedState& s);

} // namespace zk
