#pragma once
// What the information panels take from the analysis core: the row selection, the send-row
// mask and the per-packet measures, each reduced to the results a panel uses. A thin adapter
// over the core's one interface (core/services.h); tests may bind a fake core there or put
// their own functions in place here.
#include "core/proc.h"
#include "core/typstart.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zk {

struct SharedState;

// One flag per trace row, as the row selection gives it.
using RowMask = Mask;

// Per-packet samples with the packet id of each (delays, round-trip times).
struct IdSamples {
    std::vector<double> values;
    std::vector<double> ids;
};

// Hop counts per delivered packet: receptions at other nodes, forward events.
struct HopCounts {
    std::vector<double> hopr;
    std::vector<double> hopf;
};

// Processing times with the node and packet id of each sample.
struct ProcSamples {
    std::vector<double> values;
    std::vector<double> nodes;
    std::vector<double> ids;
};

struct PanelSources {
    // Row selection with a mode given as text: "0", "5", "6", "pakr", "paks", "pakg",
    // "pakf", "pakd".
    std::function<RowMask(SharedState&, const std::string& mode)> typstart;
    // The same for a network-wide value: never emptied by the node-pair early exit.
    std::function<RowMask(SharedState&, const std::string& mode)> typstartNet;
    std::function<RowMask(SharedState&)> sendMac0;
    std::function<IdSamples(SharedState&)> netdel, wezdel;
    std::function<HopCounts(SharedState&)> nethop, wezhop;
    // the network panel keeps only count, sum and extremes of its samples
    std::function<NetProcSummary(SharedState&)> procnetwsp;
    std::function<ProcSamples(SharedState&)> procwsp;
    std::function<IdSamples(SharedState&)> netrtt, wezrtt;
};

// The sources the panels use; at first the analysis core's.
PanelSources& panelSources();

} // namespace zk
