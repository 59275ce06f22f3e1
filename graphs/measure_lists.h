#pragma once
// The per-packet measures of the analysis core as the graph families ask for them: which
// measure, in which result mode, and its result lists under one set of names.
#include "graphs/services.h"

#include <functional>
#include <vector>

namespace zk {

// The measure of the analysis core a command asks.
enum class Measure {
    NetDelay,    // netdel: every packet from its source to its destination
    PairDelay,   // wezdel: packets from the current node to the start node
    NetHops,     // nethop
    PairHops,    // wezhop
    NodeProc,    // procwsp: processing times at the current node
    NetProc,     // procnetwsp: processing times at every intermediate node
    NetRtt,      // netrtt
    PairRtt      // wezrtt
};

// Processing times: their samples carry a key (packet id, reception or forward time) instead
// of send and receive times.
inline bool isProcessing(Measure m) { return m == Measure::NodeProc || m == Measure::NetProc; }

// The result lists of one measure call; a list the measure or its result mode does not fill
// stays empty.
struct MeasureLists {
    std::vector<double> values;         // delays, processing times or round-trip times
    std::vector<double> hopsReceived;   // hop counts: receptions at intermediate nodes
    std::vector<double> hopsForwarded;  // hop counts: forwards
    std::vector<double> id;             // packet id (of the data packet for round-trip times)
    std::vector<double> key;            // processing times: the key of the result mode
    std::vector<double> sendTime, receiveTime;
    std::vector<double> sizes;          // packet sizes in bytes (the sizes result modes)
};

// Calls the measure in the result mode (a DelayOut, HopOut, ProcOut or RttOut value).
MeasureLists measureLists(CoreOps& core, Measure m, int mode, Handles* h);

// A measure's samples one by one in the measure's order: first the most samples there can be
// (to reserve room), then each sample's value (delay, processing time, round-trip time), key
// (processing times: MeasureLists::key, else 0) and size (the sizes modes, else 0). The network
// processing times come from the core one by one, without their lists; the other measures'
// lists are walked.
using SampleVisit = NetProcVisitor;
void visitSamples(CoreOps& core, Measure m, int mode, Handles* h, const SampleVisit& visit);

} // namespace zk
