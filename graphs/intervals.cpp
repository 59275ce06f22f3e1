#include "graphs/intervals.h"

#include "core/rows.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace zk {

IntervalGrid IntervalGrid::over(const std::vector<double>& times, double bandi) {
    if (times.empty()) throw Error("ERROR: There are no times to make intervals of!");
    const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
    return over(*lo, *hi, bandi);
}

IntervalGrid IntervalGrid::over(double tmin, double tmax, double bandi) {
    auto tooMany = [&] {
        return Error(
            message("ERROR: The interval length {} gives more than {} intervals!", num2str(bandi), kMaxIntervals));
    };
    if (bandi > 0 && (tmax - tmin) / bandi > static_cast<double>(kMaxIntervals)) throw tooMany();
    IntervalGrid g;
    g.points_ = colon(tmin, bandi, tmax);
    if (g.points_.empty()) throw Error(message("ERROR: The interval length {} is not above 0!", num2str(bandi)));
    if (g.points_.back() != tmax) g.points_.push_back(tmax);
    if (g.points_.size() > kMaxIntervals) throw tooMany();
    g.step_ = bandi > 0 ? bandi : 1;
    return g;
}

size_t IntervalGrid::at(double t, double firstAbove) const {
    const size_t n = points_.size();
    if (n == 0 || !(t <= points_.back())) return npos;
    if (t <= points_[0]) return t > firstAbove ? 0 : npos;
    // t lies in (g1, gn]: the division gives the interval, the boundary checks settle
    // rounding and the shorter last interval
    const double q = std::ceil((t - points_[0]) / step_);
    size_t k = q < 1 ? 1 : (q >= static_cast<double>(n - 1) ? n - 1 : static_cast<size_t>(q));
    while (k > 1 && t <= points_[k - 1]) --k;
    while (k < n - 1 && t > points_[k]) ++k;
    return k;
}

std::vector<size_t> intervalsOf(const IntervalGrid& g, const std::vector<double>& times, double firstAbove) {
    std::vector<size_t> in;
    resizeLarge(in, times.size());
    eachInParts(times.size(), [&](size_t k) { in[k] = g.at(times[k], firstAbove); });
    return in;
}

namespace {

// Bits per interval of n rows: row k lies in interval of(k) (npos: left out) with bytes[k].
template <class Of>
std::vector<double> bitsPer(size_t intervals, size_t n, Of of, const std::vector<double>& bytes) {
    std::vector<double> v = sumPerInterval(intervals, n, of, [&](size_t k) { return bytes[k]; });
    for (double& x : v) x *= 8;
    return v;
}

// The statistic per interval of n values: value k lies in interval of(k) (npos: left out).
template <class Of>
std::vector<double> statPer(size_t intervals, size_t n, Of of, const std::vector<double>& values, Stat stat) {
    IntervalStat acc(intervals, stat);
    for (size_t k = 0; k < n; ++k) acc.add(of(k), values[k]);
    return std::move(acc).perInterval();
}

} // namespace

std::vector<double> bitsPerInterval(size_t intervals, const std::vector<size_t>& in, const std::vector<double>& bytes) {
    return bitsPer(intervals, in.size(), [&](size_t k) { return in[k]; }, bytes);
}

std::vector<double> bitsPerInterval(const IntervalGrid& g, const std::vector<double>& times,
                                    const std::vector<double>& bytes) {
    return bitsPer(g.size(), times.size(), [&](size_t k) { return g.at(times[k]); }, bytes);
}

std::vector<double> rowsPerInterval(size_t intervals, const std::vector<size_t>& in) {
    return sumPerInterval(intervals, in.size(), [&](size_t k) { return in[k]; }, [](size_t) { return 1.0; });
}

std::vector<double> IntervalStat::perInterval() && {
    if (stat_ == Stat::Mean) {
        v_.assign(sums_.size(), 0.0);
        for (size_t i = 0; i < v_.size(); ++i)
            if (count_[i]) v_[i] = sums_[i].mean(count_[i]);
    }
    return std::move(v_);
}

std::vector<double> statPerInterval(size_t intervals, const std::vector<size_t>& in,
                                    const std::vector<double>& values, Stat stat) {
    return statPer(intervals, in.size(), [&](size_t k) { return in[k]; }, values, stat);
}

std::vector<double> statPerInterval(const IntervalGrid& g, const std::vector<double>& times,
                                    const std::vector<double>& values, Stat stat, double firstAbove) {
    return statPer(g.size(), times.size(), [&](size_t k) { return g.at(times[k], firstAbove); }, values, stat);
}

namespace {

// A (cell, packet id) pair as one key.
struct CellId {
    uint64_t cell;
    int32_t id;
    bool operator==(const CellId& o) const { return cell == o.cell && id == o.id; }
};
struct CellIdHash {
    size_t operator()(const CellId& k) const {
        uint64_t h = k.cell * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.id);
        h ^= h >> 29;
        return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
    }
};

// The rows that bring a (cell, packet id) pair not seen before, found without a set of the
// pairs when the rows come in the order of their intervals (a trace in time order) and no
// id lies in two cells of one interval (a packet keeps its size): a pair was seen exactly
// when its id's latest row lies in the same cell. cellOf(k) is row k's cell (npos: left out),
// within(cell) its interval. Calls counted(k, cell) for each such row in row order; false
// (the caller then starts over with a set) when the rows break either condition or their ids
// spread too widely for a table of one entry per id.
template <class CellOf, class Within, class Counted>
bool distinctInOrder(size_t n, CellOf cellOf, Within within, const std::vector<int32_t>& ids, Counted counted) {
    if (n == 0) return true;
    const auto [lo, hi] = std::minmax_element(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n));
    const uint64_t range = static_cast<uint64_t>(int64_t{*hi} - *lo) + 1;
    if (range > 4 * static_cast<uint64_t>(n) + 4096) return false;
    constexpr uint64_t none = static_cast<uint64_t>(-1);
    RawList<uint64_t> latest;   // the cell of each id's latest row
    fillInParts(latest, static_cast<size_t>(range), none);
    size_t interval = 0;
    for (size_t k = 0; k < n; ++k) {
        const uint64_t cell = cellOf(k);
        if (cell == IntervalGrid::npos) continue;
        if (within(cell) < interval) return false;
        interval = within(cell);
        uint64_t& last = latest[static_cast<size_t>(int64_t{ids[k]} - *lo)];
        if (last == cell) continue;
        if (last != none && within(last) == interval) return false;
        last = cell;
        counted(k, cell);
    }
    return true;
}

} // namespace

std::vector<double> idsPerInterval(size_t intervals, const std::vector<size_t>& in, const std::vector<int32_t>& ids) {
    std::vector<double> v(intervals, 0.0);
    auto count = [&](size_t, uint64_t cell) { v[cell] += 1; };
    if (distinctInOrder(in.size(), [&](size_t k) { return in[k]; }, [](uint64_t cell) { return cell; }, ids, count))
        return v;
    std::fill(v.begin(), v.end(), 0.0);
    std::unordered_set<CellId, CellIdHash> seen;
    seen.reserve(in.size());
    for (size_t k = 0; k < in.size(); ++k)
        if (in[k] != IntervalGrid::npos && seen.insert({in[k], ids[k]}).second) v[in[k]] += 1;
    return v;
}

OverIntervals overIntervals(const std::vector<double>& perInterval) {
    OverIntervals r;
    if (perInterval.empty()) return r;
    double sum = 0;
    bool anyNonZero = false;
    r.min = r.max = perInterval[0];
    for (double x : perInterval) {
        sum += x;
        r.min = std::min(r.min, x);
        r.max = std::max(r.max, x);
        if (x != 0) {
            r.minNonZero = anyNonZero ? std::min(r.minNonZero, x) : x;
            anyNonZero = true;
        }
    }
    r.mean = sum / static_cast<double>(perInterval.size());
    return r;
}

namespace {

// The reductions per group from the amount of every occupied cell, cells handed to each(f)
// as f(cell, amount) in any order: the amounts are whole numbers, so their sums do not
// depend on it, and a cell of amount 0 counts as an empty one (both add 0 to the minimum,
// the maximum and the sum).
template <class EachCell>
std::vector<OverIntervals> reduceCells(size_t intervals, size_t groups, EachCell each) {
    std::vector<OverIntervals> out(groups);
    std::vector<double> sum(groups, 0.0);
    std::vector<size_t> occupied(groups, 0);
    std::vector<bool> anyNonZero(groups, false);
    each([&](uint64_t cell, double value) {
        const size_t gi = static_cast<size_t>(cell / intervals);
        OverIntervals& r = out[gi];
        if (occupied[gi] == 0) r.min = r.max = value;
        r.min = std::min(r.min, value);
        r.max = std::max(r.max, value);
        if (value != 0) {
            r.minNonZero = anyNonZero[gi] ? std::min(r.minNonZero, value) : value;
            anyNonZero[gi] = true;
        }
        sum[gi] += value;
        ++occupied[gi];
    });
    for (size_t gi = 0; gi < groups; ++gi) {
        OverIntervals& r = out[gi];
        if (occupied[gi] < intervals) {   // the empty intervals hold 0
            r.min = std::min(r.min, 0.0);
            r.max = std::max(r.max, 0.0);
        }
        r.mean = sum[gi] / static_cast<double>(intervals);
    }
    return out;
}

} // namespace

std::vector<OverIntervals> overIntervalsByGroup(size_t intervals, size_t groups, const std::vector<size_t>& group,
                                                const std::vector<size_t>& in, Amount amount,
                                                const std::vector<double>& bytes, const std::vector<int32_t>& ids) {
    if (intervals == 0) return std::vector<OverIntervals>(groups);
    auto cellOf = [&](size_t k) -> uint64_t {
        if (in[k] == IntervalGrid::npos || group[k] == IntervalGrid::npos) return IntervalGrid::npos;
        return static_cast<uint64_t>(group[k]) * intervals + in[k];
    };
    auto within = [&](uint64_t cell) { return cell % intervals; };
    const size_t n = in.size();
    // few cells: one entry for each, the bits and rows added up in parts side by side
    const uint64_t cellCount = static_cast<uint64_t>(groups) * intervals;
    if (cellCount / intervals == groups && cellCount <= 4 * static_cast<uint64_t>(n) + 4096) {
        std::vector<double> cells;
        auto each = [&](const auto& f) {
            for (size_t cell = 0; cell < cells.size(); ++cell)
                if (cells[cell] != 0) f(cell, cells[cell]);
        };
        if (amount == Amount::Bits) {
            cells = sumPerInterval(static_cast<size_t>(cellCount), n, cellOf, [&](size_t k) { return 8 * bytes[k]; });
            return reduceCells(intervals, groups, each);
        }
        if (amount == Amount::Rows) {
            cells = sumPerInterval(static_cast<size_t>(cellCount), n, cellOf, [](size_t) { return 1.0; });
            return reduceCells(intervals, groups, each);
        }
        cells.assign(static_cast<size_t>(cellCount), 0.0);
        if (distinctInOrder(n, cellOf, within, ids, [&](size_t, uint64_t cell) { cells[cell] += 1; }))
            return reduceCells(intervals, groups, each);
    }
    // the amount of every occupied (group, interval) cell
    std::unordered_map<uint64_t, double> cells;
    if (amount != Amount::DistinctIds || !distinctInOrder(n, cellOf, within, ids, [&](size_t, uint64_t cell) {
            cells[cell] += 1;
        })) {
        cells.clear();
        std::unordered_set<CellId, CellIdHash> seen;
        for (size_t k = 0; k < n; ++k) {
            const uint64_t cell = cellOf(k);
            if (cell == IntervalGrid::npos) continue;
            switch (amount) {
            case Amount::Bits: cells[cell] += 8 * bytes[k]; break;
            case Amount::Rows: cells[cell] += 1; break;
            case Amount::DistinctIds:
                if (seen.insert({cell, ids[k]}).second) cells[cell] += 1;
                break;
            }
        }
    }
    return reduceCells(intervals, groups, [&](const auto& f) {
        for (auto& [cell, value] : cells) f(cell, value);
    });
}

} // namespace zk
