#pragma once
// The two computations of the graphs by packet size, each giving one value per entry of the
// trace's packet-size list (PAKROZ, ascending), 0 for a size without values:
// - the size statistic of a per-packet measure: mean, minimum or maximum of the values
//   whose packet size equals the entry;
// - throughput by size: the selected rows binned by (size, interval) on the interval grid
//   of all selected rows in one pass, then per size the mean over every interval, the
//   minimum of the non-zero intervals or the maximum.
#include "graphs/bysize/table.h"
#include "graphs/frame.h"
#include "graphs/intervals.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zk {

// The values of one command: every size of PAKROZ against its statistic, or no point when
// nothing was selected (the empty graph).
Series sizeValues(SharedState& st, CoreOps& core, const SizeCommand& row, Handles* handles);

// The entry of `sizes` (ascending) equal to each value of `of`; IntervalGrid::npos when none.
std::vector<size_t> sizeGroups(const std::vector<double>& sizes, const std::vector<double>& of);

// Per size of `sizes`: the mean, minimum or maximum of the values whose size is that entry.
std::vector<double> sizeStatistic(const std::vector<double>& sizes, const std::vector<double>& values,
                                  const std::vector<double>& valueSizes, SizeReduction r);

// The rows given by their times, sizes in bytes and packet ids.
struct SizedRows {
    std::vector<double> t, bytes;
    std::vector<int32_t> ids;
};

// Per size of `sizes`: the reduction over the intervals of bandi seconds of the amount of
// the rows of that size in each interval (the grid of all rows; the mean divides by every
// interval, Min is the minimum of the non-zero intervals). Raises zk::Error as
// IntervalGrid::over does. No rows: every size 0.
std::vector<double> throughputBySize(const std::vector<double>& sizes, const SizedRows& rows, double bandi,
                                     Amount amount, SizeReduction r);

} // namespace zk
