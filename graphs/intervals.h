#pragma once
// The interval grid of the graphs per interval of BANDI seconds (throughput, banded, by
// size): grid points from the earliest to the latest selected time, rows placed in the
// interval that ends at or after them, the amounts per interval (bits, rows, distinct packet
// ids) and the reductions over the intervals (mean, minimum, minimum of the non-zero values,
// maximum).
#include "platform/numeric.h"
#include "platform/parallel.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace zk {

// Grid points g1 < g2 < ... < gn, each closing one interval: interval 1 holds what lies at
// g1 (or, for values that may lie before it, what lies after a lower bound up to g1),
// interval k (k >= 2) what lies in (g(k-1), g(k)].
class IntervalGrid {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    // Most intervals a grid may have; a longer grid is refused with an error.
    static constexpr size_t kMaxIntervals = 10'000'000;

    // The grid over the times of the selected rows: g1 the earliest, then steps of bandi by
    // the colon grid, and the latest time appended when the last point is not equal to it.
    // Raises zk::Error when bandi is not above 0 (or not a number), when the grid would
    // have more than kMaxIntervals points, and when there are no times.
    static IntervalGrid over(const std::vector<double>& times, double bandi);
    // The same from the earliest and the latest time.
    static IntervalGrid over(double tmin, double tmax, double bandi);

    size_t size() const { return points_.size(); }
    const std::vector<double>& points() const { return points_; }

    // The interval (0-based) of time t, or npos when t lies after the last point or at or
    // before firstAbove. firstAbove bounds interval 1 from below: -infinity (the default)
    // lets it hold everything up to g1, 0 holds only times above 0.
    size_t at(double t, double firstAbove = -std::numeric_limits<double>::infinity()) const;

private:
    std::vector<double> points_;
    double step_ = 1;
};

// Sums per interval (one entry per interval) of amount(k) over the entries k < n, each added to
// its interval of(k) (npos: left out). The entries are taken in parts side by side (of and
// amount run on several threads at once); the amounts must be whole numbers (bytes, rows),
// whose sums are then the same in any order.
template <class Of, class Amount>
std::vector<double> sumPerInterval(size_t intervals, size_t n, Of of, Amount amount) {
    std::vector<double> v(intervals, 0.0);
    const ClaimedParts parts(n);
    runClaimed(parts.parts, [&](size_t p) {
        // a run of rows in one interval is summed before it goes to the shared entry
        size_t open = IntervalGrid::npos;
        double sum = 0;
        auto flush = [&] {
            if (open != IntervalGrid::npos) std::atomic_ref<double>(v[open]).fetch_add(sum, std::memory_order_relaxed);
        };
        for (size_t k = parts.begin(p); k < parts.end(p); ++k) {
            const size_t i = of(k);
            if (i == IntervalGrid::npos) continue;
            if (i != open) {
                flush();
                open = i;
                sum = 0;
            }
            sum += amount(k);
        }
        flush();
    });
    return v;
}

// The interval of each of the times, by IntervalGrid::at (npos for those outside).
std::vector<size_t> intervalsOf(const IntervalGrid& g, const std::vector<double>& times,
                                double firstAbove = -std::numeric_limits<double>::infinity());

// Amounts per interval (one entry per grid point) of the rows placed by `in` (npos: left out).
// Bits: 8 times the summed sizes in bytes (whole numbers).
std::vector<double> bitsPerInterval(size_t intervals, const std::vector<size_t>& in,
                                    const std::vector<double>& bytes);
// The same for rows placed on the grid by their times (no list of intervals is kept).
std::vector<double> bitsPerInterval(const IntervalGrid& g, const std::vector<double>& times,
                                    const std::vector<double>& bytes);
// Rows.
std::vector<double> rowsPerInterval(size_t intervals, const std::vector<size_t>& in);
// Distinct packet ids: an id twice in one interval counts once there, in two intervals once
// in each.
std::vector<double> idsPerInterval(size_t intervals, const std::vector<size_t>& in,
                                   const std::vector<int32_t>& ids);

// A statistic of the values placed in each interval (the measure values of the banded
// graphs, placed by their reference times): their mean, minimum or maximum, 0 for an
// interval without values.
enum class Stat { Mean, Min, Max };
std::vector<double> statPerInterval(size_t intervals, const std::vector<size_t>& in,
                                    const std::vector<double>& values, Stat stat);
// Bits per interval (8 times the summed sizes in bytes) of rows that come one by one.
class IntervalBits {
public:
    explicit IntervalBits(size_t intervals) : v_(intervals, 0.0) {}
    // The next row of an interval (npos: left out).
    void add(size_t interval, double bytes) {
        if (interval != IntervalGrid::npos) v_[interval] += bytes;
    }
    std::vector<double> perInterval() && {
        for (double& x : v_) x *= 8;
        return std::move(v_);
    }

private:
    std::vector<double> v_;
};

// The statistic per interval of values that come one by one; a mean sums them as FiniteSum
// does (platform/numeric.h), so that values too large for an ordinary sum have their mean.
class IntervalStat {
public:
    IntervalStat(size_t intervals, Stat stat)
        : v_(stat == Stat::Mean ? 0 : intervals, 0.0), sums_(stat == Stat::Mean ? intervals : 0),
          count_(intervals, 0), stat_(stat) {}
    // The next value of an interval (npos: left out).
    void add(size_t interval, double x) {
        if (interval == IntervalGrid::npos) return;
        const bool first = count_[interval]++ == 0;
        if (stat_ == Stat::Mean) {
            if (first) sums_[interval] = FiniteSum(x);
            else sums_[interval].add(x);
            return;
        }
        double& v = v_[interval];
        if (first) v = x;
        else if (stat_ == Stat::Min) v = x < v ? x : v;
        else v = v < x ? x : v;
    }
    // The statistic of each interval, 0 for an interval without values.
    std::vector<double> perInterval() &&;

private:
    std::vector<double> v_;       // the minimum or maximum so far
    std::vector<FiniteSum> sums_; // the sum so far, of a mean
    std::vector<size_t> count_;
    Stat stat_;
};
// The same for values placed on the grid by their times, as IntervalGrid::at places them.
std::vector<double> statPerInterval(const IntervalGrid& g, const std::vector<double>& times,
                                    const std::vector<double>& values, Stat stat,
                                    double firstAbove = -std::numeric_limits<double>::infinity());

// Reductions over the intervals of one grid; all 0 for no interval.
struct OverIntervals {
    double mean = 0;        // sum over the intervals divided by their number
    double min = 0;         // smallest value, empty intervals (0) included
    double minNonZero = 0;  // smallest value other than 0; 0 when every value is 0
    double max = 0;         // largest value
};
OverIntervals overIntervals(const std::vector<double>& perInterval);

// The same reductions for many groups of rows on one grid (the packet sizes of the
// by-size graphs) in one pass over the rows: group[k] is the group of row k (npos: left
// out), in[k] its interval. Memory grows with the occupied (group, interval) pairs, not
// with groups times intervals, unless that product is at most about four times the rows:
// the cells are then a table, the bits and rows added up in parts side by side (bytes are
// whole numbers).
enum class Amount { Bits, Rows, DistinctIds };
std::vector<OverIntervals> overIntervalsByGroup(size_t intervals, size_t groups,
                                                const std::vector<size_t>& group,
                                                const std::vector<size_t>& in, Amount amount,
                                                const std::vector<double>& bytes,
                                                const std::vector<int32_t>& ids);

} // namespace zk
