#pragma once
// A trace as one load produces it: the columns and every value derived from them. A load
// builds one of these from nothing and moves it into the shared state only when it has
// succeeded, so a failed load changes nothing.
#include "state/columns.h"
#include "state/state.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace zk {

// The first multicast group address of ns-2: a wired simulation gives its groups the
// addresses from 2^30 on, and wireless multicast (PUMA) writes its group as 0xE000000. No
// node number of a trace comes near it. A destination at or above it is no node: a group,
// or one of the broadcast addresses 2147483647 (hierarchical addressing) and 4294967295.
inline constexpr double kFirstGroup = 0xE000000;
inline bool isGroupAddress(double address) { return address >= kFirstGroup; }
inline bool isBroadcastAddress(double address) { return address == 2147483647.0 || address == 4294967295.0; }

// The largest time a trace may hold, either way. A delay, a processing time or a round-trip
// time is the difference of two times, so at most twice this; a jitter is the difference of
// two delays, so at most four times this, the largest double: every one of them, and every
// difference of two of them that a graph takes, is a number. Times that large and larger
// than the simulation of any network are still read (1e300 s, say).
inline constexpr double kLargestTime = std::numeric_limits<double>::max() / 4;

// The first row whose time lies beyond kLargestTime either way, if any.
std::optional<size_t> firstTimeTooLarge(const TraceColumns& c);
// What is wrong with such a time, for the refusal that names where it stands.
std::string timeTooLargeText(double t);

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
    std::optional<size_t> firstGroupRow;   // the first row whose destination was a group (no broadcast)
};

// licz_stale: cuts the wired addresses to their node number (toward zero), makes every
// group or broadcast destination no node (-1), and sets LNOD (from the nodes that remain), PAKIETY/pole
// (first appearance) and PAKROZ/rozpak (ascending), every item unselected.
void licz_stale(LoadedTrace& t);
// The same on the trace of the state: its columns, LNOD and the lists; zk::Error when it
// holds no event.
void licz_stale(SharedState& s);

// The packet-type list text of the types: "-" before each, joined by "|".
std::string listText(const std::vector<std::string>& items);

// The distinct packet sizes of the rows, ascending (PAKROZ); lo and hi are the smallest and
// the largest of them. Holds no copy of the sizes unless they span more than 2^26 values.
std::vector<double> distinctSizes(const std::vector<int32_t>& sizes, int32_t lo, int32_t hi);

// Moves the trace into the state: columns, layout, MAC, FID, LNOD and the lists.
void commitTrace(SharedState& s, LoadedTrace&& t);

} // namespace zk
