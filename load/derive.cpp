#include "load/derive.h"

#include "load/reader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>

namespace zk {

namespace {

// A matching key: up to three whole numbers (a node, another node or address, a packet id).
struct Key {
    int64_t a, b, c;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        uint64_t h = static_cast<uint64_t>(k.a) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.b) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.c) + 0x85EBCA77C2B2AE63ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

int64_t bitsOf(double x) {
    if (x == 0) x = 0;   // -0 and 0 match
    int64_t v;
    std::memcpy(&v, &x, sizeof v);
    return v;
}

// The keys of the drops, each once; a packet-id filter in front of the map lets most rows
// pass without a look-up.
class DropKeys {
public:
    // Adds a key; returns its number.
    uint32_t add(const Key& k, int32_t id) {
        auto [it, fresh] = map_.try_emplace(k, static_cast<uint32_t>(map_.size()));
        if (fresh) ids_.push_back(id);
        return it->second;
    }
    size_t size() const { return map_.size(); }
    void seal() {
        if (ids_.empty()) return;
        auto [lo, hi] = std::minmax_element(ids_.begin(), ids_.end());
        lo_ = *lo;
        int64_t range = static_cast<int64_t>(*hi) - lo_ + 1;
        if (range > (int64_t{1} << 30)) return;   // too wide for a bit filter: look every row up
        bits_.assign(static_cast<size_t>(range + 63) / 64, 0);
        for (int32_t id : ids_) {
            int64_t o = id - lo_;
            bits_[static_cast<size_t>(o) / 64] |= uint64_t{1} << (o % 64);
        }
        filtered_ = true;
    }
    // The key's number, or -1.
    int64_t find(const Key& k, int32_t id) const {
        if (filtered_) {
            int64_t o = static_cast<int64_t>(id) - lo_;
            if (o < 0 || static_cast<size_t>(o) / 64 >= bits_.size()) return -1;
            if (!(bits_[static_cast<size_t>(o) / 64] >> (o % 64) & 1)) return -1;
        }
        auto it = map_.find(k);
        return it == map_.end() ? int64_t{-1} : static_cast<int64_t>(it->second);
    }
private:
    std::unordered_map<Key, uint32_t, KeyHash> map_;
    std::vector<int32_t> ids_;
    std::vector<uint64_t> bits_;
    int64_t lo_ = 0;
    bool filtered_ = false;
};

// Splits rows 0..n-1 into parts for the threads.
struct RowParts {
    explicit RowParts(size_t n) : rows(n), parts(n < (size_t{1} << 18) ? 1 : chunkCount(n * 16)) {}
    size_t begin(size_t i) const { return rows / parts * i; }
    size_t end(size_t i) const { return i + 1 == parts ? rows : rows / parts * (i + 1); }
    size_t rows, parts;
};

// Runs mark(r) for every row r that select(r) picks and whose key is one of keys.
template <class Select, class KeyOf, class Mark>
void markRowsOfKeys(size_t n, const DropKeys& keys, Select select, KeyOf keyOf, Mark mark) {
    RowParts parts(n);
    runParallel(parts.parts, [&](size_t p) {
        for (size_t r = parts.begin(p); r < parts.end(p); ++r) {
            if (!select(r)) continue;
            auto [k, id] = keyOf(r);
            if (keys.find(k, id) >= 0) mark(r);
        }
    });
}

// One set of drop keys looked for in the rows: the rows select picks, keyed by keyOf.
template <class Select, class KeyOf>
struct KeySearch {
    const DropKeys& keys;
    Select select;
    KeyOf keyOf;
};
// spelled out for compilers without deduction for aggregates (clang before 17)
template <class Select, class KeyOf>
KeySearch(const DropKeys&, Select, KeyOf) -> KeySearch<Select, KeyOf>;

// For every key of each search, the last row (in file order) that gives it; -1 when none.
// Both searches are made in one pass over the rows.
template <class A, class B>
std::pair<std::vector<int64_t>, std::vector<int64_t>> lastRowsPerKey(size_t n, const A& a, const B& b) {
    ClaimedParts parts(n);
    std::vector<std::vector<int64_t>> foundA(parts.parts), foundB(parts.parts);
    runClaimed(parts.parts, [&](size_t p) {
        auto& lastA = foundA[p];
        auto& lastB = foundB[p];
        lastA.assign(a.keys.size(), -1);
        lastB.assign(b.keys.size(), -1);
        for (size_t r = parts.begin(p); r < parts.end(p); ++r) {
            if (a.select(r)) {
                auto [k, id] = a.keyOf(r);
                int64_t slot = a.keys.find(k, id);
                if (slot >= 0) lastA[static_cast<size_t>(slot)] = static_cast<int64_t>(r);
            }
            if (b.select(r)) {
                auto [k, id] = b.keyOf(r);
                int64_t slot = b.keys.find(k, id);
                if (slot >= 0) lastB[static_cast<size_t>(slot)] = static_cast<int64_t>(r);
            }
        }
    });
    auto join = [](std::vector<std::vector<int64_t>>& found) {
        std::vector<int64_t> last = std::move(found[0]);
        for (size_t p = 1; p < found.size(); ++p)
            for (size_t k = 0; k < last.size(); ++k)
                if (found[p][k] >= 0) last[k] = found[p][k];
        return last;
    };
    return {join(foundA), join(foundB)};
}

// The drop rows of a wired trace, and for each the rows its marks come from.
struct DropMarks {
    std::vector<size_t> drops;           // the drop rows, in file order
    std::vector<uint32_t> dropSlot;      // each drop's key in lastReceive
    std::vector<int64_t> lastReceive;    // per key: the last receive of the packet at the dropping node
    std::vector<int64_t> lastDequeue;    // per key: the last dequeue of the packet on the drop's hop
};

DropMarks dropMarks(const TraceColumns& c, const ClaimedParts& parts) {
    const size_t n = c.rows();
    DropMarks m;
    std::vector<std::vector<size_t>> partDrops(parts.parts);
    runClaimed(parts.parts, [&](size_t p) {
        for (size_t r = parts.begin(p); r < parts.end(p); ++r)
            if (c.C1[r] == 'd') partDrops[p].push_back(r);
    });
    for (auto& d : partDrops) m.drops.insert(m.drops.end(), d.begin(), d.end());

    // previous hop: the last receive of the packet at the dropping node; dequeue mark: the
    // last dequeue of the packet on the drop's hop
    DropKeys atNode, onHop;
    m.dropSlot.resize(m.drops.size());
    for (size_t i = 0; i < m.drops.size(); ++i) {
        size_t d = m.drops[i];
        m.dropSlot[i] = atNode.add(Key{c.C12[d], c.C3[d], 0}, c.C12[d]);
        onHop.add(Key{c.C3[d], c.C4[d], c.C12[d]}, c.C12[d]);
    }
    atNode.seal();
    onHop.seal();
    if (!m.drops.empty()) {
        auto receives = KeySearch{atNode, [&](size_t r) { return c.C1[r] == 'r'; },
                                  [&](size_t r) { return std::pair{Key{c.C12[r], c.C4[r], 0}, c.C12[r]}; }};
        auto dequeues = KeySearch{onHop, [&](size_t r) { return c.C1[r] == '-'; },
                                  [&](size_t r) { return std::pair{Key{c.C3[r], c.C4[r], c.C12[r]}, c.C12[r]}; }};
        std::tie(m.lastReceive, m.lastDequeue) = lastRowsPerKey(n, receives, dequeues);
    }
    return m;
}

} // namespace

std::vector<double> deriveWired(TraceColumns& c) {
    const size_t n = c.rows();
    // FID: the flow ids as read, before the drops' marks change them; the column is sized
    // beside the passes that find the marks
    std::vector<double> fid;
    const ClaimedParts parts(n);
    DropMarks marks;
    runParallel(2, [&](size_t k) {
        if (k == 0) sizeColumn(fid, n);
        else marks = dropMarks(c, parts);
    });
    runClaimed(parts.parts, [&](size_t p) {
        for (size_t r = parts.begin(p); r < parts.end(p); ++r) fid[r] = c.C8[r];
    });

    for (size_t d : marks.drops) c.C8[d] = -1;
    for (size_t i = 0; i < marks.drops.size(); ++i) {
        int64_t r = marks.lastReceive[marks.dropSlot[i]];
        if (r >= 0) c.C8[marks.drops[i]] = c.C3[static_cast<size_t>(r)];
    }
    for (int64_t r : marks.lastDequeue)
        if (r >= 0) c.C8[static_cast<size_t>(r)] = -2;
    return fid;
}

double deriveWireless(TraceColumns& c) {
    const size_t n = c.rows();
    if (n == 0) return 0;
    // from and to node
    for (size_t r = 0; r < n; ++r) {
        if (c.C1[r] == 'r') std::swap(c.C3[r], c.C4[r]);
        else if (c.C1[r] == 'f') c.C4[r] = c.C7[r];
    }
    // MAC-level rows, and the mark of router-level sends
    std::vector<bool> macLevel(c.levels.size()), routerLevel(c.levels.size());
    for (size_t i = 0; i < c.levels.size(); ++i) {
        macLevel[i] = !c.levels[i].empty() && c.levels[i][0] == 'M';
        routerLevel[i] = !c.levels[i].empty() && c.levels[i][0] == 'R';
    }
    bool mac = false;
    for (size_t r = 0; r < n && !mac; ++r) mac = macLevel[c.C13[r]];
    if (mac)
        for (size_t r = 0; r < n; ++r)
            if (c.C1[r] == 's' && routerLevel[c.C13[r]]) c.C7[r] = -3;

    // drops at the source and elsewhere
    DropKeys atSource, atForwarder;
    for (size_t r = 0; r < n; ++r) {
        if (c.C1[r] != 'd') continue;
        Key k{c.C3[r], bitsOf(c.C10[r]), c.C12[r]};
        if (static_cast<double>(c.C3[r]) == c.C9[r]) {
            c.C7[r] = -1;
            atSource.add(k, c.C12[r]);
        } else {
            c.C7[r] = -2;
            atForwarder.add(k, c.C12[r]);
        }
    }
    auto keyOf = [&](size_t r) { return std::pair{Key{c.C3[r], bitsOf(c.C10[r]), c.C12[r]}, c.C12[r]}; };
    if (atSource.size()) {
        atSource.seal();
        markRowsOfKeys(n, atSource, [&](size_t r) { return c.C1[r] == 's'; }, keyOf, [&](size_t r) { c.C7[r] = -1; });
    }
    if (atForwarder.size()) {
        atForwarder.seal();
        markRowsOfKeys(n, atForwarder, [&](size_t r) { return c.C1[r] == 'f'; }, keyOf, [&](size_t r) { c.C7[r] = -2; });
    }
    return mac ? 1 : 0;
}

} // namespace zk
