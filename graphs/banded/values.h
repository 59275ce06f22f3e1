#pragma once
// The banded construction shared by every throughput-banded command: the throughput rows cut
// into intervals of BANDI seconds, each interval's bits and the statistic of the measure
// values placed in it, the intervals ordered by throughput, the zero policy, and one point per
// distinct throughput, from the highest throughput down.
#include "graphs/banded/table.h"
#include "graphs/frame.h"

#include <functional>
#include <vector>

namespace zk {

// Measure values with the time that places each in an interval, aligned.
struct Placed {
    std::vector<double> values;
    std::vector<double> times;
};

// The jitter of consecutive values, |v(k+1) - v(k)|, each placed at the later value's time.
Placed jitterOf(const Placed& p);

// What the construction needs besides the rows and the values: the aggregate, the zero
// policy and the distinct values in reverse order of first appearance (the core's usunpowt).
struct BandedRule {
    Stat aggregate = Stat::Mean;
    ZeroPolicy zeros = ZeroPolicy::Keep;
    std::function<std::vector<double>(const std::vector<double>&)> distinct;
};

// Takes measure values one by one with the time that places each.
using PlacedVisit = std::function<void(double value, double time)>;

// The throughput rows one by one, in trace order: the time and the size in bytes of each.
using RowsVisit = std::function<void(const std::function<void(double time, double bytes)>&)>;

// The points of a banded graph from the throughput rows (walked twice: their span, then their
// bits) and the measure, which is asked only when there are rows and hands its values to the
// visit it gets, in its order. No points (the empty graph) when there is no row or every
// interval statistic is 0. Raises zk::Error when the interval grid cannot be built (bandi not
// above 0, too many intervals).
Series bandedPoints(const RowsVisit& rows, double bandi, const std::function<void(const PlacedVisit&)>& measure,
                    const BandedRule& rule);
// The same with the rows' times and sizes and the measure values in lists.
Series bandedPoints(const std::vector<double>& times, const std::vector<double>& bytes, double bandi,
                    const std::function<Placed()>& measure, const BandedRule& rule);

// The points of one command: its throughput rows of the trace and its measure's values.
Series bandedValues(SharedState& st, CoreOps& core, const BandedCommand& row, Handles* handles);

} // namespace zk
