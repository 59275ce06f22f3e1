#pragma once
// The per-packet measures of the analysis core as the graph families ask for them: which
// measure, in which result mode; the results come in the core's one result type.
#include "graphs/services.h"

#include <variant>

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

// A result mode of the measure it goes with: DelayOut for the delays, HopOut for the hop
// counts, ProcOut for the processing times, RttOut for the round-trip times.
using ResultMode = std::variant<DelayOut, HopOut, ProcOut, RttOut>;

// Calls the measure in the result mode; std::bad_variant_access when the mode is of another
// measure.
MeasureResult measureLists(CoreOps& core, Measure m, ResultMode mode, Handles* h);

// A measure's samples one by one in the measure's order: first the most samples there can be
// (to reserve room), then each sample's value (delay, processing time, round-trip time), key
// (processing times: the key list of the mode, sampleKeys; else 0) and size (the sizes modes,
// else 0). The network processing times come from the core one by one, without their lists;
// the other measures' lists are walked.
void visitSamples(CoreOps& core, Measure m, ResultMode mode, Handles* h, const SampleVisitor& visit);

} // namespace zk
