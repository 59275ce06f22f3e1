// The simulation and node information panels: counts, byte sums and sizes of the selected
// rows of the whole trace or of the current node.
#include "info/panels.h"

#include "core/rows.h"
#include "core/services.h"

#include "platform/controls.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <initializer_list>
#include <cmath>
#include <limits>
#include <utility>
#include <unordered_set>

namespace zk {

namespace {

// Row sets over the trace: masks built from the columns and the core's selections.
class RowSets {
public:
    explicit RowSets(const TraceColumns& c) : c_(c), n_(c.rows()) {}
    size_t size() const { return n_; }

    template <class Pred>
    Mask where(Pred pred) const {
        Mask m(n_, 0);
        for (size_t r = 0; r < n_; ++r) m[r] = pred(r) ? 1 : 0;
        return m;
    }
    double count(const Mask& m) const {
        return static_cast<double>(std::count(m.begin(), m.end(), uint8_t{1}));
    }
    double bytes(const Mask& m) const {
        double sum = 0;
        for (size_t r = 0; r < n_; ++r) if (m[r]) sum += c_.C6[r];
        return sum;
    }
    double distinctIds(const Mask& m) const {
        std::unordered_set<int32_t> ids;
        for (size_t r = 0; r < n_; ++r) if (m[r]) ids.insert(c_.C12[r]);
        return static_cast<double>(ids.size());
    }
    // Packets of a set: distinct ids when counting each packet once, else rows.
    double packets(const Mask& m, bool once) const { return once ? distinctIds(m) : count(m); }

private:
    const TraceColumns& c_;
    size_t n_;
};

struct Sizes {
    double min = 0, max = 0, mean = 0;
};

// Smallest, largest and mean size of the rows of a set; zeros for an empty set.
Sizes sizesOf(const TraceColumns& c, const Mask& m) {
    Sizes z;
    double sum = 0, n = 0;
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (size_t r = 0; r < m.size(); ++r) {
        if (!m[r]) continue;
        double v = c.C6[r];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        ++n;
    }
    if (n > 0) z = {lo, hi, sum / n};
    return z;
}

// Whole numbers lo .. lo + span - 1, marked from several threads at once.
class DistinctBits {
public:
    explicit DistinctBits(size_t span) : words_((span + 63) / 64) {}
    void mark(size_t i) {
        std::atomic<uint64_t>& w = words_[i / 64];
        const uint64_t bit = uint64_t{1} << (i % 64);
        if (!(w.load(std::memory_order_relaxed) & bit)) w.fetch_or(bit, std::memory_order_relaxed);
    }
    size_t count() const {
        size_t n = 0;
        for (const auto& w : words_) n += static_cast<size_t>(std::popcount(w.load(std::memory_order_relaxed)));
        return n;
    }

private:
    std::vector<std::atomic<uint64_t>> words_;
};

// The number of distinct values among value(r) of the rows r of 0 .. n-1 that take(r)
// admits, each a whole number of steps of 1 from lo and not above hi; in parts side by side.
template <class Take, class Value>
double distinctSteps(size_t n, double lo, double hi, Take take, Value value) {
    if (!(hi >= lo)) return 0;
    const double span = hi - lo + 1;
    if (span > 8.0 * static_cast<double>(n) + 65536) {
        // values far apart: sort the few there are
        std::vector<double> seen;
        for (auto& part : perPart<std::vector<double>>(n, [&](std::vector<double>& out, size_t b, size_t e) {
                 for (size_t r = b; r < e; ++r)
                     if (take(r)) out.push_back(value(r));
             }))
            seen.insert(seen.end(), part.begin(), part.end());
        return static_cast<double>(distinct(std::move(seen)).size());
    }
    DistinctBits bits(static_cast<size_t>(span));
    perPart<char>(n, [&](char&, size_t b, size_t e) {
        for (size_t r = b; r < e; ++r)
            if (take(r)) bits.mark(static_cast<size_t>(value(r) - lo));
    });
    return static_cast<double>(bits.count());
}

// The number of node numbers i, from the smallest non-negative value lo of the whole column
// up to its largest hi in steps of 1, that some selected row carries.
double nodesUsed(const std::vector<double>& col, const Mask& m, double lo, double hi) {
    return distinctSteps(
        col.size(), lo, hi,
        [&](size_t r) {
            const double v = col[r];
            return m[r] && v >= lo && v <= hi && v - lo == std::floor(v - lo);
        },
        [&](size_t r) { return col[r]; });
}

// The row sets the simulation panel counts.
enum SimSet : unsigned {
    Dropped,          // drops
    DroppedAtSource,  // drops at the packet's source (wireless)
    Sent,             // packets leaving their source
    SentToNode,       // of those, packets with a destination node
    Forwarded,        // forwards
    Generated,        // packets generated at their source (wired)
    Arrived,          // receptions at the destination their row names
    kSimSets
};
constexpr unsigned bit(SimSet set) { return 1u << set; }

// The smallest non-negative and the largest value of a column.
struct Span {
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (v >= 0) lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    void add(const Span& o) {
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
    }
};

// What one pass over rows gathers: per set its rows and their bytes; the sizes and times of
// the selected rows; the nodes of the drops; over every row the spans of the source and
// destination columns and the smallest and largest packet id. Counts and byte sums are whole
// numbers, so that parts added in any order give the same sums.
struct SimTally {
    std::array<double, kSimSets> rows{}, bytes{};
    double selected = 0, sizeSum = 0;
    double minSize = std::numeric_limits<double>::infinity(), maxSize = -minSize;
    double first = std::numeric_limits<double>::infinity(), last = -first;
    Span sources, destinations;
    int32_t minId = std::numeric_limits<int32_t>::max(), maxId = std::numeric_limits<int32_t>::min();
    std::vector<double> dropNodes;
    std::vector<size_t> sourceDrops;   // the rows of the drops at the packet's source
    // each packet counted once: the distinct packet ids of the drops and of the forwards
    double droppedIds = 0, forwardedIds = 0;

    void add(const SimTally& o) {
        for (unsigned k = 0; k < kSimSets; ++k) {
            rows[k] += o.rows[k];
            bytes[k] += o.bytes[k];
        }
        selected += o.selected;
        sizeSum += o.sizeSum;
        minSize = std::min(minSize, o.minSize);
        maxSize = std::max(maxSize, o.maxSize);
        first = std::min(first, o.first);
        last = std::max(last, o.last);
        sources.add(o.sources);
        destinations.add(o.destinations);
        minId = std::min(minId, o.minId);
        maxId = std::max(maxId, o.maxId);
        dropNodes.insert(dropNodes.end(), o.dropNodes.begin(), o.dropNodes.end());
        sourceDrops.insert(sourceDrops.end(), o.sourceDrops.begin(), o.sourceDrops.end());
    }
};

// The tally of every row, in parts side by side; sets(r) names the sets of row r. With once,
// also the distinct packet ids of the drops and of the forwards.
template <class Sets>
SimTally simTally(const TraceColumns& c, const Mask& S, Sets sets, bool once) {
    SimTally all;
    for (const SimTally& t : perPart<SimTally>(c.rows(), [&](SimTally& t, size_t b, size_t e) {
             for (size_t r = b; r < e; ++r) {
                 t.sources.add(c.C9[r]);
                 t.destinations.add(c.C10[r]);
                 t.minId = std::min(t.minId, c.C12[r]);
                 t.maxId = std::max(t.maxId, c.C12[r]);
                 if (S[r]) {
                     const double size = c.C6[r];
                     ++t.selected;
                     t.sizeSum += size;
                     t.minSize = std::min(t.minSize, size);
                     t.maxSize = std::max(t.maxSize, size);
                     t.first = std::min(t.first, c.C2[r]);
                     t.last = std::max(t.last, c.C2[r]);
                 }
                 const unsigned in = sets(r);
                 if (!in) continue;
                 for (unsigned k = 0; k < kSimSets; ++k)
                     if (in & (1u << k)) {
                         ++t.rows[k];
                         t.bytes[k] += c.C6[r];
                     }
                 if (in & bit(Dropped)) t.dropNodes.push_back(c.C3[r]);
                 if (in & bit(DroppedAtSource)) t.sourceDrops.push_back(r);
             }
         }))
        all.add(t);
    if (once) {
        auto ids = [&](SimSet set) {
            return distinctSteps(
                c.rows(), all.minId, all.maxId, [&](size_t r) { return (sets(r) & bit(set)) != 0; },
                [&](size_t r) { return static_cast<double>(c.C12[r]); });
        };
        all.droppedIds = ids(Dropped);
        all.forwardedIds = ids(Forwarded);
    }
    return all;
}

// The rows and bytes of the drops at the source (rows of the tally's sourceDrops) whose
// packet id has a row in the set Sent: only a packet counted as generated can be taken out of
// the packets sent. A packet dropped before it was ever sent at the counted level (no route
// found, the route queue full) has no send to take out.
template <class Sets>
std::pair<double, double> dropsOfSentPackets(const TraceColumns& c, Sets sets, const std::vector<size_t>& sourceDrops) {
    std::vector<int32_t> ids;
    ids.reserve(sourceDrops.size());
    for (size_t r : sourceDrops) ids.push_back(c.C12[r]);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty()) return {0, 0};
    // which of those ids have a send, in parts side by side
    std::vector<char> sent(ids.size(), 0);
    for (const std::vector<char>& part : perPart<std::vector<char>>(c.rows(), [&](std::vector<char>& found, size_t b, size_t e) {
             found.assign(ids.size(), 0);
             for (size_t r = b; r < e; ++r) {
                 const int32_t id = c.C12[r];
                 if (id < ids.front() || id > ids.back() || !(sets(r) & bit(Sent))) continue;
                 const auto at = std::lower_bound(ids.begin(), ids.end(), id);
                 if (at != ids.end() && *at == id) found[static_cast<size_t>(at - ids.begin())] = 1;
             }
         }))
        for (size_t k = 0; k < part.size(); ++k) sent[k] |= part[k];
    double rows = 0, bytes = 0;
    for (size_t r : sourceDrops)
        if (sent[static_cast<size_t>(std::lower_bound(ids.begin(), ids.end(), c.C12[r]) - ids.begin())]) {
            ++rows;
            bytes += c.C6[r];
        }
    return {rows, bytes};
}

// Writes each value in the default number form into its control, in the order given.
void write(Handles& h, std::initializer_list<std::pair<const char*, double>> values) {
    for (const auto& [tag, value] : values) h[tag].setString(num2str(value));
}

// The time boxes and interval follow the selected rows only while the user has set no
// interval of his own; first and last are the selected rows' first and last times (first >
// last when no row is selected). The boxes show the interval with the precision's digits, as
// a load shows it.
void showSpan(SharedState& s, double first, double last, Handles& h) {
    if (first > last) {
        h["tmax"].setString("");
        return;
    }
    const int prec = static_cast<int>(s.PREC);
    h["tmax"].setString(num2str(last - first, prec));
    Handles& main = mainRecord(s);
    if (main["timeint"].checked()) return;
    s.TSTART = first;
    s.TEND = last;
    main["starttime"].setString(num2str(first, prec));
    main["endtime"].setString(num2str(last, prec));
}

// Exchanges the current and the start node for the length of a scope.
class SwappedNodes {
public:
    explicit SwappedNodes(SharedState& s) : s_(s) { std::swap(s_.AKTWEZ, s_.STARTWEZ); }
    ~SwappedNodes() { std::swap(s_.AKTWEZ, s_.STARTWEZ); }
    SwappedNodes(const SwappedNodes&) = delete;
    SwappedNodes& operator=(const SwappedNodes&) = delete;
private:
    SharedState& s_;
};

} // namespace

void sym_info1(SharedState& s, Handles& h) {
    CoreFor analysis(s);
    AnalysisCore& core = analysis.get();
    const TraceColumns& c = s.cols;
    const bool mac = val(s.MAC) == 1;
    const bool once = s.CHECK.on(Switch::CountOnce);
    const double format = val(s.TRACEFORMAT);

    // every value of this panel is network-wide
    const Mask selected = core.typstartNet(&h, Mode::General);
    const Mask dropSelection = mac ? core.typstartNet(&h, Mode::Drops) : Mask{};
    const Mask forwardSelection = format == 2 && mac ? core.typstartNet(&h, Mode::Forwards) : Mask{};
    const Mask sends = format == 2 && !mac ? core.sendMac0() : Mask{};
    const Mask& drops = mac ? dropSelection : selected;
    const Mask& forwards = mac ? forwardSelection : selected;

    // the sets of a row: drops, then by layout the sends, forwards and arrivals
    auto wired = [&](size_t r) {
        unsigned in = c.C1[r] == 'd' && drops[r] ? bit(Dropped) : 0;
        if (!selected[r]) return in;
        const bool atSource = c.C3[r] == c.C9[r];
        if (c.C1[r] == '+' && atSource) in |= bit(Generated);
        if (c.C1[r] == '-' && c.C8[r] != -2) {
            if (!atSource) in |= bit(Forwarded);
            else in |= bit(Sent) | (c.C10[r] != -1 ? bit(SentToNode) : 0);
        }
        if (c.C1[r] == 'r' && c.C4[r] == c.C10[r]) in |= bit(Arrived);
        return in;
    };
    auto wireless = [&](size_t r) {
        unsigned in = 0;
        if (c.C1[r] == 'd' && drops[r]) in |= bit(Dropped) | (c.C7[r] == -1 ? bit(DroppedAtSource) : 0);
        if (c.C1[r] == 'f' && c.C7[r] != -2 && forwards[r]) in |= bit(Forwarded);
        if (!selected[r]) return in;
        if (mac ? c.C1[r] == 's' && c.levelChar(r) == 'M' && sendsItsPacket(c, r, 'M') : sends[r] != 0)
            in |= bit(Sent) | (c.C10[r] != -1 ? bit(SentToNode) : 0);
        if (c.C1[r] == 'r' && c.C4[r] == c.C10[r] && (mac || countedOnce(c, r))) in |= bit(Arrived);
        return in;
    };
    auto other = [&](size_t r) { return c.C1[r] == 'd' && drops[r] ? bit(Dropped) : 0u; };
    const SimTally t = format == 1   ? simTally(c, selected, wired, once)
                       : format == 2 ? simTally(c, selected, wireless, once)
                                     : simTally(c, selected, other, once);

    // packets of a set: distinct ids when counting each packet once, else rows
    auto packets = [&](SimSet set) {
        if (!once) return t.rows[set];
        return set == Dropped ? t.droppedIds : t.forwardedIds;
    };
    const double dropped = packets(Dropped);
    const double droppedBytes = t.bytes[Dropped];
    double generated = 0, forwarded = 0, sent = 0, lost = 0, sentBytes = 0, forwardedBytes = 0;
    if (format == 1) {
        generated = t.rows[Generated];
        forwarded = packets(Forwarded);
        sentBytes = t.bytes[Sent];
        lost = t.rows[SentToNode] - t.rows[Arrived];
        sent = t.rows[Sent];
        forwardedBytes = t.bytes[Forwarded];
    } else if (format == 2) {
        forwarded = packets(Forwarded);
        generated = t.rows[Sent];
        const auto [droppedSent, droppedSentBytes] = dropsOfSentPackets(c, wireless, t.sourceDrops);
        sent = std::max(generated - droppedSent, 0.0);
        sentBytes = std::max(t.bytes[Sent] - droppedSentBytes, 0.0);
        forwardedBytes = t.bytes[Forwarded];
        lost = t.rows[SentToNode] - droppedSent - t.rows[Arrived];
    }
    lost = std::max(lost, 0.0);

    Sizes z;
    if (t.selected > 0) z = {t.minSize, t.maxSize, t.sizeSum / t.selected};
    const double sources = nodesUsed(c.C9, selected, t.sources.lo, t.sources.hi);
    const double destinations = nodesUsed(c.C10, selected, t.destinations.lo, t.destinations.hi);

    showSpan(s, t.first, t.last, h);
    write(h, {{"lpakg", generated}, {"lpakf", forwarded}, {"lpak", sent}, {"lpakd", dropped},
              {"lpakl", lost}, {"lnad", sources}, {"lodb", destinations}, {"minpak", z.min},
              {"maxpak", z.max}, {"srpak", z.mean}, {"bajts", sentBytes}, {"bajtf", forwardedBytes},
              {"bajtd", droppedBytes}});
    h["wezlyd"].setString(num2str(distinct(t.dropNodes)));
    zapisz_info(s, &h);
}

void wez_info1(SharedState& s, Handles& h) {
    CoreFor analysis(s);
    AnalysisCore& core = analysis.get();
    const TraceColumns& c = s.cols;
    const RowSets rows(c);
    const bool mac = val(s.MAC) == 1;
    const bool once = s.CHECK.on(Switch::CountOnce);
    const bool startFilter = s.CHECK.on(Switch::StartNodeFilter);
    const double format = val(s.TRACEFORMAT);
    const double node = val(s.AKTWEZ);
    const bool sameNodes = node == val(s.STARTWEZ);
    auto select = [&](Mode mode) { return core.typstart(&h, mode); };

    const Mask nodeReceptions = select(Mode::NodeReceptions);
    const Mask receivedRows = rows.where([&](size_t r) { return c.C1[r] == 'r' && c.C4[r] == node && nodeReceptions[r]; });
    const Mask dropsAtNode = rows.where([&](size_t r) { return c.C1[r] == 'd' && c.C3[r] == node; });

    Mask sentRows(rows.size(), 0), forwardedRows(rows.size(), 0);
    double generated = 0;
    if (format == 1) {
        const Mask dequeues = rows.where([&](size_t r) { return c.C1[r] == '-' && c.C3[r] == node && c.C8[r] != -2; });
        const Mask nodeSends = select(Mode::NodeSends), nodeForwards = select(Mode::NodeForwards),
                   nodeGenerated = select(Mode::NodeGenerated);
        sentRows = rows.where([&](size_t r) { return dequeues[r] && c.C9[r] == node && nodeSends[r]; });
        forwardedRows = rows.where([&](size_t r) { return dequeues[r] && nodeForwards[r]; });
        generated = rows.count(rows.where([&](size_t r) {
            return c.C1[r] == '+' && c.C3[r] == node && c.C9[r] == node && nodeGenerated[r];
        }));
    } else if (format == 2) {
        const Mask nodeForwards = select(Mode::NodeForwards);
        forwardedRows = rows.where([&](size_t r) { return c.C1[r] == 'f' && c.C3[r] == node && nodeForwards[r]; });
        Mask sendsAtNode;
        if (mac) {
            sendsAtNode = rows.where([&](size_t r) {
                return c.C1[r] == 's' && c.C3[r] == node && c.levelChar(r) == 'M' && sendsItsPacket(c, r, 'M');
            });
        } else {
            const Mask sends = core.sendMac0();
            sendsAtNode = rows.where([&](size_t r) { return sends[r] && c.C3[r] == node; });
        }
        const Mask nodeGenerated = select(Mode::NodeGenerated), nodeSends = select(Mode::NodeSends);
        generated = rows.count(rows.where([&](size_t r) { return sendsAtNode[r] && nodeGenerated[r]; }));
        sentRows = rows.where([&](size_t r) { return sendsAtNode[r] && nodeSends[r] && c.C7[r] != -1; });
    }
    const double sent = rows.count(sentRows);
    const double sentBytes = rows.bytes(sentRows);
    // the rows whose sizes the panel describes
    Mask described = rows.where([&](size_t r) { return receivedRows[r] || sentRows[r] || forwardedRows[r]; });

    double forwarded = rows.packets(forwardedRows, once);
    const double received = rows.packets(receivedRows, once);

    const Mask nodeDrops = select(Mode::NodeDrops);
    Mask droppedRows;
    if (s.CHECK[Switch::StartNodeFilter] == 0) droppedRows = rows.where([&](size_t r) { return dropsAtNode[r] && nodeDrops[r]; });
    else if (format == 2) droppedRows = rows.where([&](size_t r) { return dropsAtNode[r] && nodeDrops[r]; });
    else droppedRows = nodeDrops;
    if (format == 2 && s.CHECK[Switch::StartNodeFilter] != 0 && sameNodes) {
        // Only the drops at the node of its own packets, there at their source.
        const Mask drops = select(Mode::Drops);
        droppedRows = rows.where([&](size_t r) { return ownDropAt(c, r, node) && drops[r]; });
        described = droppedRows;
    }
    const double dropped = rows.packets(droppedRows, once);
    const double droppedBytes = rows.bytes(droppedRows);
    double forwardedBytes = rows.bytes(forwardedRows);
    const double receivedBytes = rows.bytes(receivedRows);

    double lost = 0;
    if (startFilter && !sameNodes) {
        double receivedBack;
        {
            SwappedNodes swapped(s);
            const Mask receptionsBack = select(Mode::NodeReceptions);
            const double start = val(s.AKTWEZ);
            receivedBack = rows.count(rows.where([&](size_t r) {
                return c.C1[r] == 'r' && c.C4[r] == start && receptionsBack[r];
            }));
        }
        lost = (mainRecord(s)["directcon"].checked() ? forwarded : sent) - receivedBack;
    }
    lost = std::max(lost, 0.0);

    const Sizes z = sizesOf(c, described);
    if (startFilter && sameNodes) {
        forwarded = 0;
        forwardedBytes = 0;
    }

    write(h, {{"aktlpakg", generated}, {"aktlpak", sent}, {"aktlpakf", forwarded},
              {"aktlpakr", received}, {"aktlpakd", dropped}, {"aktlpakl", lost},
              {"aktbajts", sentBytes}, {"aktbajtf", forwardedBytes}, {"aktbajtr", receivedBytes},
              {"aktbajtd", droppedBytes}, {"aktminpak", z.min}, {"aktmaxpak", z.max},
              {"aktsrpak", z.mean}});
    zapisz_info(s, &h);
}

} // namespace zk
