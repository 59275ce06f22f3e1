/*
 * Derives the values a load keeps beside the trace columns. licz_stale turns the source and
 * destination addresses into node numbers and finds the node count, the packet types in order of
 * first appearance and the distinct sizes. Its SharedState overload runs it on the state's own
 * columns. The column work is cut into parts of rows that runClaimed hands out; each part keeps
 * its own figures, which are joined only after every part is done. commitTrace moves a finished
 * trace into the state, and the remaining functions find times that are too large and word
 * refusals.
 */
#include "load/trace.h"

#include "load/reader.h"
#include "platform/error.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace zk {

namespace {

// Row k of part p of a column of n rows cut into parts.
struct Cut {
    size_t n, parts;
    // Part p covers rows n*p/parts up to n*(p+1)/parts, so the parts follow one another, cover
    // every row once and differ in size by at most one; n = 10, parts = 3 gives 0..3, 3..6 and
    // 6..10.
    size_t begin(size_t p) const { return n * p / parts; }
    size_t end(size_t p) const { return n * (p + 1) / parts; }
};

// Several parts per core, which the threads take in turn.
size_t partsFor(size_t n) { return n < (size_t{1} << 18) ? 1 : chunkCount(n * 16) * 4; }

} // namespace

// Every size must lie in lo..hi, since a size outside it would index past the bitmap; reading the
// bits from lo upward gives the ascending order without a sort.
std::vector<double> distinctSizes(const std::vector<int32_t>& sizes, int32_t lo, int32_t hi) {
    if (sizes.empty()) return {};
    const int64_t base = lo;
    // Computed in 64 bits so that hi - lo + 1 cannot overflow: lo = -2^31 and hi = 2^31-1 give
    // 2^32.
    const int64_t range = static_cast<int64_t>(hi) - base + 1;
    std::vector<double> out;
    if (range <= (int64_t{1} << 26)) {
        // one bitmap per part of the rows, joined
        const Cut cut{sizes.size(), range <= (int64_t{1} << 20) ? partsFor(sizes.size()) : 1};
        // Rounded up: a range of 65 values needs 2 words.
        const size_t words = static_cast<size_t>((range + 63) / 64);
        std::vector<std::vector<uint64_t>> seen(cut.parts);
        runClaimed(cut.parts, [&](size_t p) {
            std::vector<uint64_t>& bits = seen[p];
            bits.assign(words, 0);
            for (size_t r = cut.begin(p); r < cut.end(p); ++r) {
                const auto i = static_cast<size_t>(sizes[r] - base);
                bits[i / 64] |= uint64_t{1} << (i % 64);
            }
        });
        // The parts' bitmaps are joined into part 0's, which is then read alone.
        for (size_t p = 1; p < cut.parts; ++p)
            for (size_t w = 0; w < words; ++w) seen[0][w] |= seen[p][w];
        for (int64_t i = 0; i < range; ++i)
            if (seen[0][static_cast<size_t>(i / 64)] >> (i % 64) & 1) out.push_back(static_cast<double>(base + i));
        return out;
    }
    // Sizes spanning more than 2^26 values are sorted and deduplicated in a copy instead.
    std::vector<int32_t> copy(sizes);
    std::sort(copy.begin(), copy.end());
    copy.erase(std::unique(copy.begin(), copy.end()), copy.end());
    return std::vector<double>(copy.begin(), copy.end());
}

// The min/max test skips the row scan when every time is in range; the negated <= counts a time
// that is no number as too large when the scan reaches it.
std::optional<size_t> firstTimeTooLarge(const TraceColumns& c) {
    if (c.C2.empty()) return std::nullopt;
    const auto [lo, hi] = minMaxOf(c.C2);
    if (lo >= -kLargestTime && hi <= kLargestTime) return std::nullopt;
    for (size_t k = 0; k < c.C2.size(); ++k)
        if (!(std::fabs(c.C2[k]) <= kLargestTime)) return k;
    return std::nullopt;
}

std::string timeTooLargeText(double t) {
    return "the time " + num2str(t, 6) + " lies outside the times read, " + num2str(-kLargestTime, 6) + " to " +
           num2str(kLargestTime, 6) + " s: a delay or a jitter of such times would be no number";
}

std::string nodeValueText(NodeColumn column, double x, const std::string& value, bool wired) {
    switch (column) {
    case NodeColumn::from:
    case NodeColumn::to:
        using Whole = decltype(TraceColumns::C3)::value_type;
        return "the node " + value + " is no whole number from " + num2str(std::numeric_limits<Whole>::lowest()) +
               " to " + num2str(std::numeric_limits<Whole>::max());
    case NodeColumn::source:
    case NodeColumn::destination: {
        const std::string what = column == NodeColumn::source ? "the source " : "the destination ";
        if (!std::isfinite(x)) return what + value + " is no number";
        // A finite source is refused only for a fraction in a wired trace; a destination that
        // passes this test was refused for being a group or broadcast address.
        if (sourceNode(x, wired) != x) return what + value + " of a wired trace is no whole number (a node)";
        return what + value + " is a group or broadcast address (" + num2str(kFirstGroup) +
               " or more), which a load reads as no node (-1)";
    }
    }
    return {};
}

// {"tcp","ack"} gives "-tcp|-ack"; no items give an empty text.
std::string listText(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += '|';
        out += '-';
        out += items[i];
    }
    return out;
}

void licz_stale(LoadedTrace& t) {
    TraceColumns& c = t.cols;
    // the node columns (source and destination whole in a wired trace) and the sizes, in
    // one pass over parts of the rows side by side
    const bool wired = t.TRACEFORMAT == 1;
    const Cut cut{c.rows(), partsFor(c.rows())};
    struct Part {
        double top = -HUGE_VAL;
        int32_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
        size_t firstGroup = SIZE_MAX;
    };
    std::vector<Part> parts(cut.parts);
    auto topOf = [&](auto& v, size_t p, double m) {
        const Cut own{v.size(), cut.parts};
        for (size_t r = own.begin(p); r < own.end(p); ++r) {
            // Only the double column (C9) is rewritten to its node; the integer node columns are
            // only read for their largest value.
            if constexpr (std::is_same_v<std::decay_t<decltype(v[r])>, double>) v[r] = sourceNode(v[r], wired);
            m = std::max(m, static_cast<double>(v[r]));
        }
        return m;
    };
    runClaimed(cut.parts, [&](size_t p) {
        Part q;   // kept apart from the other parts' figures while it is found
        q.top = topOf(c.C3, p, q.top);
        q.top = topOf(c.C4, p, q.top);
        q.top = topOf(c.C9, p, q.top);
        // the destinations: a group (or broadcast) address is no node
        const Cut dest{c.C10.size(), cut.parts};
        for (size_t r = dest.begin(p); r < dest.end(p); ++r) {
            double& v = c.C10[r];
            const double address = sourceNode(v, wired);
            v = destinationNode(v, wired);
            // A destination made -1 that was not a broadcast address was a group, and the smallest
            // such row across all parts becomes firstGroupRow.
            if (v != address && !isBroadcastAddress(address)) q.firstGroup = std::min(q.firstGroup, r);
            q.top = std::max(q.top, v);
        }
        const Cut own{c.C6.size(), cut.parts};
        for (size_t r = own.begin(p); r < own.end(p); ++r) {
            q.lo = std::min(q.lo, c.C6[r]);
            q.hi = std::max(q.hi, c.C6[r]);
        }
        parts[p] = q;
    });
    Part all;
    for (const Part& q : parts) {
        all.top = std::max(all.top, q.top);
        all.lo = std::min(all.lo, q.lo);
        all.hi = std::max(all.hi, q.hi);
        all.firstGroup = std::min(all.firstGroup, q.firstGroup);
    }
    // One more than the largest node left in C3, C4, C9 or C10: nodes 0 to 4 give 5, and -1
    // destinations never raise it.
    t.LNOD = 1 + all.top;
    t.firstGroupRow.reset();
    if (all.firstGroup != SIZE_MAX) t.firstGroupRow = all.firstGroup;

    // packet types in the order of their first appearance
    t.PAKIETY.clear();
    // Indexed by the type index in C5, so every index there must be below types.size(); the loop
    // stops early once every type has been seen.
    std::vector<bool> seen(c.types.size());
    for (uint16_t k : c.C5)
        if (!seen[k]) {
            seen[k] = true;
            t.PAKIETY.push_back(c.types[k]);
            if (t.PAKIETY.size() == c.types.size()) break;
        }
    t.pole = listText(t.PAKIETY);

    // all.lo and all.hi bound every size, as distinctSizes needs.
    t.PAKROZ = distinctSizes(c.C6, all.lo, all.hi);
    std::vector<std::string> sizes;
    sizes.reserve(t.PAKROZ.size());
    for (double size : t.PAKROZ) sizes.push_back(num2str(size));
    t.rozpak = listText(sizes);
}

void licz_stale(SharedState& s) {
    if (s.cols.rows() == 0) throw Error("No trace events are loaded.");
    LoadedTrace t;
    t.TRACEFORMAT = val(s.TRACEFORMAT);
    // The columns are moved out and moved back even when licz_stale throws, so a failure leaves
    // the state holding its columns; LNOD and the lists are set only after success.
    t.cols = std::move(s.cols);
    try {
        licz_stale(t);
    } catch (...) {
        s.cols = std::move(t.cols);
        throw;
    }
    s.cols = std::move(t.cols);
    s.LNOD = t.LNOD;
    s.PAKIETY = std::move(t.PAKIETY);
    s.pole = std::move(t.pole);
    s.PAKROZ = std::move(t.PAKROZ);
    s.rozpak = std::move(t.rozpak);
}

// firstGroupRow has no place in the state and stays behind in t.
void commitTrace(SharedState& s, LoadedTrace&& t) {
    s.cols = std::move(t.cols);
    s.TRACEFORMAT = t.TRACEFORMAT;
    s.MAC = t.MAC;
    s.FID = std::move(t.FID);
    s.LNOD = t.LNOD;
    s.PAKIETY = std::move(t.PAKIETY);
    s.pole = std::move(t.pole);
    s.PAKROZ = std::move(t.PAKROZ);
    s.rozpak = std::move(t.rozpak);
}

} // namespace zk
