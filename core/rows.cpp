/*
 * Builds the per-call view of the trace and implements the mask, chunk, slot and grouping helpers
 * of core/rows.h. TraceView checks that the columns its layout needs match the trace length and
 * that every packet type has an entry in the type table. IdSlots gives keys slots in insertion
 * order, either from a dense table over the key range or from a hash map. Groups lays out list
 * entries by slot with a counting sort.
 */
#include "core/rows.h"

#include "platform/error.h"
#include "platform/parallel.h"

#include <algorithm>

namespace zk {

TraceView::TraceView(const SharedState& s) : cols_(s.cols) {
    const double tf = val(s.TRACEFORMAT);
    wired = tf == 1;
    wireless = tf == 2;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    node = s.AKTWEZ ? *s.AKTWEZ : nan;
    startNode = s.STARTWEZ ? *s.STARTWEZ : nan;

    const TraceColumns& c = s.cols;
    const size_t n = c.rows();
    const bool common = c.C1.size() == n && c.C3.size() == n && c.C4.size() == n &&
                        c.C5.size() == n && c.C6.size() == n && c.C7.size() == n &&
                        c.C9.size() == n && c.C10.size() == n && c.C11.size() == n &&
                        c.C12.size() == n;
    // C8 is required only for a wired trace and C13 only for a wireless one; any other TRACEFORMAT
    // requires neither.
    const bool ok = common && (!wired || c.C8.size() == n) && (!wireless || c.C13.size() == n);
    if (!ok) throw Error("The trace columns are not all of the same length.");
    // the largest index found in one pass that the compiler can run over many rows at once
    if (n > 0 && *std::max_element(c.C5.begin(), c.C5.end()) >= c.types.size())
        throw Error("A packet type of the trace is missing from its table.");

    // Level letters are kept only when C13 covers every row. The 256-entry table is indexed by the
    // C13 value; a level with an empty name reads as a blank.
    hasLevels_ = c.C13.size() == n && n > 0;
    if (hasLevels_) {
        letters_.resize(256, ' ');
        for (size_t i = 0; i < c.levels.size() && i < letters_.size(); ++i)
            letters_[i] = c.levels[i].empty() ? ' ' : static_cast<unsigned char>(c.levels[i][0]);
    }
}

size_t countOnes(const Mask& m) {
    return countWhere(m.size(), [&](size_t k) { return m[k] != 0; });
}

Mask both(Mask a, const Mask& b) {
    eachInParts(a.size(), [&](size_t k) { a[k] = a[k] && k < b.size() && b[k]; });
    return a;
}

std::vector<size_t> positions(const Mask& m) {
    return collect<size_t>(m.size(), [&](size_t k) { return m[k] != 0; }, [](size_t k) { return k; });
}

Chunks::Chunks(size_t m, double split) {
    if (m == 0) return;
    // The negated test also turns a NaN split into 1. For example, m = 10 and split = 3 give count
    // = ceil(3.33) = 4 and length = 2, so of(k) puts rows 6..9 in chunk 3.
    if (!(split >= 1)) split = 1;
    count = static_cast<size_t>(std::ceil(static_cast<double>(m) / split));
    count = std::clamp<size_t>(count, 1, m);
    length = m / count;
}

IdSlots::IdSlots(const std::vector<int32_t>& keys) {
    if (keys.empty()) return;
    auto [mn, mx] = std::minmax_element(keys.begin(), keys.end());
    *this = IdSlots(*mn, *mx, keys.size());
}

IdSlots::IdSlots(int32_t lo, int32_t hi, size_t keys) {
    if (keys == 0 || hi < lo) return;
    const int64_t range = int64_t{hi} - int64_t{lo} + 1;
    // For example, 1000 keys with ids 0..7999 give a range of 8000, which is at most 8096, so the
    // dense table is used.
    if (range <= 4 * static_cast<int64_t>(keys) + 4096) {
        useDense_ = true;
        lo_ = lo;
        fillInParts(dense_, static_cast<size_t>(range), kFree);
    } else {
        hash_.reserve(keys);
    }
}

size_t IdSlots::slot(int32_t key) {
    if (useDense_) {
        const int64_t i = int64_t{key} - lo_;
        if (i >= 0 && i < static_cast<int64_t>(dense_.size())) {
            uint32_t& s = dense_[static_cast<size_t>(i)];
            if (s == kFree) s = static_cast<uint32_t>(count_++);
            return s;
        }
    }
    // This is also reached by a dense table for keys outside lo..hi; those keys then share count_
    // with the dense slots.
    auto [it, added] = hash_.try_emplace(key, count_);
    if (added) ++count_;
    return it->second;
}

size_t IdSlots::find(int32_t key) const {
    if (useDense_) {
        const int64_t i = int64_t{key} - lo_;
        if (i >= 0 && i < static_cast<int64_t>(dense_.size())) {
            const uint32_t s = dense_[static_cast<size_t>(i)];
            return s == kFree ? npos : s;
        }
    }
    auto it = hash_.find(key);
    return it == hash_.end() ? npos : it->second;
}

Groups::Groups(const std::vector<size_t>& group, size_t groups) : start(groups + 1, 0) {
    for (size_t g : group)
        if (g != IdSlots::npos) ++start[g + 1];
    // The prefix sum turns the counts into start offsets. For example, group {1,0,1} with 2 groups
    // gives start {0,1,3} and items {1,0,2}, so each group keeps list order.
    for (size_t g = 0; g < groups; ++g) start[g + 1] += start[g];
    items.resize(start[groups]);
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t e = 0; e < group.size(); ++e)
        if (group[e] != IdSlots::npos) items[fill[group[e]]++] = e;
}

bool pairOn(const SharedState& s) {
    return s.CHECK.on(Switch::StartNodeFilter) && s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ != *s.STARTWEZ;
}

} // namespace zk
