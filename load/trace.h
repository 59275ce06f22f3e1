#pragma once
// A trace as one load produces it: the columns and every value derived from them. A load
// builds one of these from nothing and moves it into the shared state only when it has
// succeeded, so a failed load changes nothing.
#include "state/columns.h"
#include "state/state.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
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

// The node columns and the values a load leaves in them, in every format. The from and to
// nodes (C3, C4) are whole numbers of their column's type, as the readers take them. The
// source and the destination (C9, C10) are any number the readers take (finite), which
// licz_stale turns into nodes: sourceNode and destinationNode. A saved state holds the same.
enum class NodeColumn { from, to, source, destination };
// A source address as licz_stale leaves it: in the wired layout its node, the whole number
// toward zero (a wired address is a node and a port joined by a point).
inline double sourceNode(double address, bool wired) { return wired ? std::trunc(address) : address; }
// A destination as licz_stale leaves it: its node as a source's, and no node (-1) when that
// is a group or broadcast address.
inline double destinationNode(double address, bool wired) {
    const double node = sourceNode(address, wired);
    return isGroupAddress(node) ? -1 : node;
}
// Whether a load can leave x in the node column: a value that licz_stale leaves as it is.
inline bool isNodeValue(NodeColumn column, double x, bool wired) {
    using Whole = decltype(TraceColumns::C3)::value_type;
    static_assert(std::is_same_v<decltype(TraceColumns::C4)::value_type, Whole>);
    switch (column) {
    case NodeColumn::from:
    case NodeColumn::to:
        return x >= std::numeric_limits<Whole>::lowest() && x <= std::numeric_limits<Whole>::max() && x == std::trunc(x);
    case NodeColumn::source: return std::isfinite(x) && sourceNode(x, wired) == x;
    case NodeColumn::destination: return std::isfinite(x) && destinationNode(x, wired) == x;
    }
    return false;
}
// What is wrong with x, which isNodeValue refuses, for the refusal that names where it stands;
// value is x as the refusal quotes it (as the file stores it).
std::string nodeValueText(NodeColumn column, double x, const std::string& value, bool wired);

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
