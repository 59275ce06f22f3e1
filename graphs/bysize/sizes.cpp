/*
 * Maps values onto the ascending packet-size list by exact match, then reduces each size's values.
 * sizeGroups binary-searches each value one at a time. sizeStatistic treats each size as an
 * interval and hands the groups to statPerInterval. throughputBySize builds one interval grid over
 * all row times and bins rows by (size, interval) in a single call. It then picks, per size, the
 * mean, the minimum of the non-zero intervals or the maximum.
 */
#include "graphs/bysize/sizes.h"

#include "platform/parallel.h"

#include <algorithm>

namespace zk {

std::vector<size_t> sizeGroups(const std::vector<double>& sizes, const std::vector<double>& of) {
    std::vector<size_t> group;
    reserveLarge(group, of.size());
    for (double size : of) {
        const auto it = std::lower_bound(sizes.begin(), sizes.end(), size);
        // Only an exact double match is a group. With sizes {40, 512, 1500}, the value 512 gives
        // 1, the value 600 lands on 1500 and gives npos, and the value 2000 reaches the end and
        // gives npos.
        group.push_back(it != sizes.end() && *it == size ? static_cast<size_t>(it - sizes.begin()) : IntervalGrid::npos);
    }
    return group;
}

std::vector<double> sizeStatistic(const std::vector<double>& sizes, const std::vector<double>& values,
                                  const std::vector<double>& valueSizes, SizeReduction r) {
    const Stat stat = r == SizeReduction::Mean ? Stat::Mean : r == SizeReduction::Min ? Stat::Min : Stat::Max;
    // the sizes are the groups: a statistic per group, 0 for a group without values
    return statPerInterval(sizes.size(), sizeGroups(sizes, valueSizes), values, stat);
}

std::vector<double> throughputBySize(const std::vector<double>& sizes, const SizedRows& rows, double bandi,
                                     Amount amount, SizeReduction r) {
    std::vector<double> out(sizes.size(), 0.0);
    // Without rows the grid is never built, and every size keeps 0.
    if (rows.t.empty()) return out;
    const IntervalGrid grid = IntervalGrid::over(rows.t, bandi);
    const std::vector<OverIntervals> per =
        overIntervalsByGroup(grid.size(), sizes.size(), sizeGroups(sizes, rows.bytes), intervalsOf(grid, rows.t),
                             amount, rows.bytes, rows.ids);
    for (size_t i = 0; i < sizes.size(); ++i)
        out[i] = r == SizeReduction::Mean ? per[i].mean : r == SizeReduction::Min ? per[i].minNonZero : per[i].max;
    return out;
}

} // namespace zk
