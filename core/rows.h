#pragma once
// Helpers shared by the row selection and the per-packet measures: the layout and node
// values of one call, the level letter of a row, the chunk layout of long row lists, the
// positions of the rows of one packet id, and masks combined and read.
#include "core/mask.h"
#include "platform/parallel.h"
#include "state/state.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace zk {

// The trace as one call sees it: the layout, the node values and the level letter of each
// row. Raises zk::Error when the columns the layout needs are not all as long as the trace.
class TraceView {
public:
    explicit TraceView(const SharedState& s);
    bool wired = false;      // TRACEFORMAT 1
    bool wireless = false;   // TRACEFORMAT 2
    double node = 0;         // the current node AKTWEZ (NaN when it holds no value)
    double startNode = 0;    // the start node STARTWEZ (NaN when it holds no value)
    // First letter of the row's trace level (blank when the trace has none).
    int level(size_t k) const { return hasLevels_ ? letters_[cols_.C13[k]] : ' '; }
private:
    const TraceColumns& cols_;
    bool hasLevels_ = false;
    std::vector<int> letters_;
};

// v sized to n with every entry `value`, written in parts side by side: the pages of a long
// new list are then taken on several cores (a fresh page costs a fault when first written).
template <class T>
void fillInParts(RawList<T>& v, size_t n, T value) {
    v.clear();
    reserveLarge(v, n);
    v.resize(n);
    const ClaimedParts parts(n);
    runClaimed(parts.parts, [&](size_t p) {
        std::fill(v.begin() + static_cast<std::ptrdiff_t>(parts.begin(p)), v.begin() + static_cast<std::ptrdiff_t>(parts.end(p)), value);
    });
}

// Positions (0-based, trace order) of the flagged rows.
std::vector<size_t> positions(const Mask& m);

// Chunk layout of a list of m rows: n = ceil(m / split) chunks, chunks 1..n-1 of
// floor(m / n) rows, the last one holding the rest.
struct Chunks {
    Chunks(size_t m, double split);
    size_t count = 0;    // n
    size_t length = 0;   // floor(m / n)
    // Chunk (0-based) of list row k (0-based).
    size_t of(size_t k) const { return std::min(k / length, count - 1); }
};

// Packet ids (or any int32 key) to dense slots 0, 1, 2 ... in order of first insertion. A
// dense table when the ids lie in a narrow range, else a hash map.
class IdSlots {
public:
    // Prepares for keys drawn from these values.
    explicit IdSlots(const std::vector<int32_t>& keys);
    // Prepares for `keys` keys (repeats counted) from lo to hi.
    IdSlots(int32_t lo, int32_t hi, size_t keys);
    // Slot of a key, adding it when new.
    size_t slot(int32_t key);
    // Slot of a key, or npos when it was never added.
    size_t find(int32_t key) const;
    size_t size() const { return count_; }
    static constexpr size_t npos = static_cast<size_t>(-1);
private:
    int64_t lo_ = 0;
    RawList<uint32_t> dense_;   // the slot of each key of the range; kFree: none yet
    static constexpr uint32_t kFree = static_cast<uint32_t>(-1);
    std::unordered_map<int32_t, size_t> hash_;
    bool useDense_ = false;
    size_t count_ = 0;
};

// Rows of a list grouped by key: the members of group g are items[start[g] .. start[g+1]),
// in list order.
struct Groups {
    std::vector<size_t> start{0}, items;
    Groups() = default;
    // group[e] is the group of list entry e, or IdSlots::npos to leave it out.
    Groups(const std::vector<size_t>& group, size_t groups);
    size_t size(size_t g) const { return start[g + 1] - start[g]; }
    const size_t* begin(size_t g) const { return items.data() + start[g]; }
    const size_t* end(size_t g) const { return items.data() + start[g + 1]; }
};

// The node-pair statistics compute only with the start-node filter on and two different
// nodes.
bool pairOn(const SharedState& s);

// Keeps the entries k < n for which keep(k), in order, working on the parts of 0 .. n-1 side
// by side: once the kept entries are counted, room(count) makes room for them, then put(k, at)
// writes entry k at its position at among them. keep and put run on several threads at once
// (each on the entries of its own part). Returns the count.
template <class Keep, class Room, class Put>
size_t keepInParts(size_t n, Keep keep, Room room, Put put) {
    const ClaimedParts parts(n);
    std::vector<size_t> start(parts.parts + 1, 0);
    runClaimed(parts.parts, [&](size_t p) {
        size_t kept = 0;
        for (size_t k = parts.begin(p); k < parts.end(p); ++k) kept += keep(k) ? 1 : 0;
        start[p + 1] = kept;
    });
    for (size_t p = 0; p < parts.parts; ++p) start[p + 1] += start[p];
    room(start.back());
    runClaimed(parts.parts, [&](size_t p) {
        size_t at = start[p];
        for (size_t k = parts.begin(p); k < parts.end(p); ++k)
            if (keep(k)) put(k, at++);
    });
    return start.back();
}

// value(k) of each entry k < n for which keep(k), in order (see keepInParts).
template <class T, class Keep, class Value>
std::vector<T> collect(size_t n, Keep keep, Value value) {
    std::vector<T> out;
    keepInParts(n, keep, [&](size_t count) { resizeLarge(out, count); },
                [&](size_t k, size_t at) { out[at] = value(k); });
    return out;
}

// Number of the entries k < n for which cond(k), counted in parts side by side.
template <class Cond>
size_t countWhere(size_t n, Cond cond) {
    size_t count = 0;
    for (size_t part : perPart<size_t>(n, [&](size_t& r, size_t b, size_t e) {
             r = 0;
             for (size_t k = b; k < e; ++k) r += cond(k) ? 1 : 0;
         }))
        count += part;
    return count;
}

// Number of flagged rows.
size_t countOnes(const Mask& m);

// The rows of a mask that also meet a condition, as positions in trace order. The condition
// runs on several threads at once.
template <class Cond>
std::vector<size_t> rowsWhere(const Mask& m, Cond cond) {
    return collect<size_t>(m.size(), [&](size_t k) { return m[k] && cond(k); }, [](size_t k) { return k; });
}

// m AND rule(k) over every row, in parts side by side: the rule only reads the columns.
template <class Rule>
Mask narrow(Mask m, Rule rule) {
    eachInParts(m.size(), [&](size_t k) {
        if (m[k] && !rule(k)) m[k] = 0;
    });
    return m;
}

// a AND b (rows past the end of b count as unset).
Mask both(Mask a, const Mask& b);

// A row at agent level that repeats the router-level reception directly before it: the row
// before it in the trace (over all rows) is a receive at router level at the same node of
// the same packet id. levelOf(k) gives the level letter of row k.
template <class LevelOf>
bool agentDuplicate(const TraceColumns& c, size_t k, LevelOf levelOf) {
    return k > 0 && c.C1[k - 1] == 'r' && levelOf(k - 1) == 'R' && c.C4[k - 1] == c.C4[k] &&
           c.C12[k - 1] == c.C12[k];
}

// The agent de-duplication rule of receptions in a wireless trace without MAC-level rows: a
// row at router level counts, a row at agent level counts unless it repeats the router-level
// reception directly before it, a row of any other level does not count.
template <class LevelOf>
bool countedOnce(const TraceColumns& c, size_t k, LevelOf levelOf) {
    const int level = levelOf(k);
    if (level == 'R') return true;
    return level == 'A' && !agentDuplicate(c, k, levelOf);
}
inline bool countedOnce(const TraceColumns& c, size_t k) {
    return countedOnce(c, k, [&c](size_t r) { return c.levelChar(r); });
}

// Whether a send row of a wireless trace sends its packet. Every hop of a trace with MAC-level
// rows writes a MAC-level send for the packet it passes on; only the one at the packet's own
// source (C3 = C9) sends the packet, retransmissions there included. At any other node it is
// the MAC transmission of a forward, which that node's router-level forward row counts. A send
// at another level sends its packet wherever it stands. level is the row's level letter.
inline bool sendsItsPacket(const TraceColumns& c, size_t k, int level) {
    return level != 'M' || c.C3[k] == c.C9[k];
}
inline bool sendsItsPacket(const TraceColumns& c, size_t k) { return sendsItsPacket(c, k, c.levelChar(k)); }

// A node's own drop in a wireless trace: a drop at the node of a packet whose source it is
// (the mark -1 in C7), whatever MAC source the drop line names (0 before the MAC header is made).
inline bool ownDropAt(const TraceColumns& c, size_t k, double node) {
    return c.C1[k] == 'd' && c.C3[k] == node && c.C7[k] == -1;
}

// Copies the entries of v at the given positions.
template <class T>
std::vector<T> pick(const std::vector<T>& v, const std::vector<size_t>& at) {
    return collect<T>(at.size(), [](size_t) { return true; }, [&](size_t k) { return v[at[k]]; });
}

// The entries of v at the rows a mask flags, as doubles or as Out (no list of the rows is
// kept).
template <class Out = double, class T>
std::vector<Out> pickWhere(const std::vector<T>& v, const Mask& m) {
    return collect<Out>(m.size(), [&](size_t k) { return m[k] != 0; }, [&](size_t k) { return static_cast<Out>(v[k]); });
}

// The entries of v at the given positions as doubles.
template <class T>
std::vector<double> pickd(const std::vector<T>& v, const std::vector<size_t>& at) {
    return collect<double>(at.size(), [](size_t) { return true; }, [&](size_t k) { return static_cast<double>(v[at[k]]); });
}

} // namespace zk
