#pragma once
// A trace as one load produces it: the columns and every value derived from them. A load
// builds one of these from nothing and moves it into the shared state only when it has
// succeeded, so a failed load changes nothing.
#include "state/columns.h"
#include "state/state.h"

#include <string>
#include <vector>

namespace zk {

struct LoadedTrace {
    TraceColumns cols;
    double TRACEFORMAT = 1;            // 1 wired layout, 2 wireless layout
    double MAC = 0;
    std::vector<double> FID{-1};
    // licz_stale
    double LNOD = 0;
    std::vector<std::string> PAKIETY;
    std::string pole;
    std::vector<double> PAKROZ;
    std::string rozpak;
};

// licz_stale: cuts the wired addresses to their node number (toward zero), and sets LNOD,
// PAKIETY/pole (first appearance) and PAKROZ/rozpak (ascending), every item unselected.
void licz_stale(LoadedTrace& t);
// The same on the trace of the state: its columns, LNOD and the lists; zk::Error when it
// holds no event.
void licz_stale(SharedState& s);

// The packet-type list text of the types: "-" before each, joined by "|".
std::string listText(const std::vector<std::string>& items);

// Moves the trace into the state: columns, layout, MAC, FID, LNOD and the lists.
void commitTrace(SharedState& s, LoadedTrace&& t);

} // namespace zk
