// The simulation and node information panels: counts, byte sums and sizes of the selected
// rows of the whole trace or of the current node.
#include "info/panels.h"
#include "info/sources.h"

#include "core/rows.h"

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
#include <unordered_set>

namespace zk {

namespace {

// Row sets over the trace: masks built from the columns and the core's selections.
class RowSets {
public:
    explicit RowSets(const TraceColumns& c) : c_(c), n_(c.rows()) {}
    size_t size() const { return n_; }

    template <class Pred>
    RowMask where(Pred pred) const {
        RowMask m(n_, 0);
        for (size_t r = 0; r < n_; ++r) m[r] = pred(r) ? 1 : 0;
        return m;
    }
    double count(const RowMask& m) const {
        return static_cast<double>(std::count(m.begin(), m.end(), uint8_t{1}));
    }
    double bytes(const RowMask& m) const {
        double sum = 0;
        for (size_t r = 0; r < n_; ++r) if (m[r]) sum += c_.C6[r];
        return sum;
    }
    double distinctIds(const RowMask& m) const {
        std::unordered_set<int32_t> ids;
        for (size_t r = 0; r < n_; ++r) if (m[r]) ids.insert(c_.C12[r]);
        return static_cast<double>(ids.size());
    }
    // Packets of a set: distinct ids when counting each packet once, else rows.
    double packets(const RowMask& m, bool once) const { return once ? distinctIds(m) : count(m); }

private:
    const TraceColumns& c_;
    size_t n_;
};

struct Sizes {
    double min = 0, max = 0, mean = 0;
};

// Smallest, largest and mean size of the rows of a set; zeros for an empty set.
Sizes sizesOf(const TraceColumns& c, const RowMask& m) {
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
double nodesUsed(const std::vector<double>& col, const RowMask& m, double lo, double hi) {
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
    Dropped,       // drops
    LostAtSource,  // drops at the packet's source (wireless)
    Sent,          // packets leaving their source
    SentToNode,    // of those, packets with a destination node
    Forwarded,     // forwards
    Generated,     // packets generated at their source (wired)
    Arrived,       // receptions at the packet's destination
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
    }
};

// The tally of every row, in parts side by side; sets(r) names the sets of row r. With once,
// also the distinct packet ids of the drops and of the forwards.
template <class Sets>
SimTally simTally(const TraceColumns& c, const RowMask& S, Sets sets, bool once) {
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

// Writes each value in the default number form into its control, in the order given.
void write(Handles& h, std::initializer_list<std::pair<const char*, double>> values) {
    for (const auto& [tag, value] : values) h[tag].setString(num2str(value));
}

// The time boxes and interval follow the selected rows only while the user has set no
// interval of his own; st and et are the selected rows' first and last times (st > et when
// no row is selected).
void showSpan(SharedState& s, double st, double et, Handles& h) {
    if (st > et) {
        h["tmax"].setString("");
        return;
    }
    h["tmax"].setString(num2str(et - st, static_cast<int>(s.PREC)));
    Handles& main = mainRecord(s);
    if (main["timeint"].checked()) return;
    s.TSTART = st;
    s.TEND = et;
    main["starttime"].setString(num2str(st));
    main["endtime"].setString(num2str(et));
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
    PanelSources& core = panelSources();
    const TraceColumns& c = s.cols;
    const bool mac = val(s.MAC) == 1;
    const bool once = s.CHECK.on(Switch::CountOnce);
    const double format = val(s.TRACEFORMAT);

    // every value of this panel is network-wide
    const RowMask S = core.typstartNet(s, "0");
    const RowMask dropSel = mac ? core.typstartNet(s, "6") : RowMask{};
    const RowMask fwdSel = format == 2 && mac ? core.typstartNet(s, "5") : RowMask{};
    const RowMask sends = format == 2 && !mac ? core.sendMac0(s) : RowMask{};
    const RowMask& D = mac ? dropSel : S;
    const RowMask& F = mac ? fwdSel : S;

    // the sets of a row: drops, then by layout the sends, forwards and arrivals
    auto wired = [&](size_t r) {
        unsigned in = c.C1[r] == 'd' && D[r] ? bit(Dropped) : 0;
        if (!S[r]) return in;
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
        if (c.C1[r] == 'd' && D[r]) in |= bit(Dropped) | (c.C7[r] == -1 ? bit(LostAtSource) : 0);
        if (c.C1[r] == 'f' && c.C7[r] != -2 && F[r]) in |= bit(Forwarded);
        if (!S[r]) return in;
        if (mac ? c.C1[r] == 's' && c.levelChar(r) == 'M' : sends[r] != 0)
            in |= bit(Sent) | (c.C10[r] != -1 ? bit(SentToNode) : 0);
        if (c.C1[r] == 'r' && c.C4[r] == c.C10[r] && (mac || countedOnce(c, r))) in |= bit(Arrived);
        return in;
    };
    auto other = [&](size_t r) { return c.C1[r] == 'd' && D[r] ? bit(Dropped) : 0u; };
    const SimTally t = format == 1   ? simTally(c, S, wired, once)
                       : format == 2 ? simTally(c, S, wireless, once)
                                     : simTally(c, S, other, once);

    // packets of a set: distinct ids when counting each packet once, else rows
    auto packets = [&](SimSet set) {
        if (!once) return t.rows[set];
        return set == Dropped ? t.droppedIds : t.forwardedIds;
    };
    const double lpakd = packets(Dropped);
    const double bajtd = t.bytes[Dropped];
    double lpakg = 0, lpakf = 0, lpak = 0, lpakl = 0, bajts = 0, bajtf = 0;
    if (format == 1) {
        lpakg = t.rows[Generated];
        lpakf = packets(Forwarded);
        bajts = t.bytes[Sent];
        lpakl = t.rows[SentToNode] - t.rows[Arrived];
        lpak = t.rows[Sent];
        bajtf = t.bytes[Forwarded];
    } else if (format == 2) {
        lpakf = packets(Forwarded);
        lpakg = t.rows[Sent];
        lpak = lpakg - t.rows[LostAtSource];
        bajts = t.bytes[Sent] - t.bytes[LostAtSource];
        bajtf = t.bytes[Forwarded];
        lpakl = t.rows[SentToNode] - t.rows[LostAtSource] - t.rows[Arrived];
    }
    lpakl = std::max(lpakl, 0.0);

    Sizes z;
    if (t.selected > 0) z = {t.minSize, t.maxSize, t.sizeSum / t.selected};
    const double lnad = nodesUsed(c.C9, S, t.sources.lo, t.sources.hi);
    const double lodb = nodesUsed(c.C10, S, t.destinations.lo, t.destinations.hi);

    showSpan(s, t.first, t.last, h);
    write(h, {{"lpakg", lpakg}, {"lpakf", lpakf}, {"lpak", lpak}, {"lpakd", lpakd},
              {"lpakl", lpakl}, {"lnad", lnad}, {"lodb", lodb}, {"minpak", z.min},
              {"maxpak", z.max}, {"srpak", z.mean}, {"bajts", bajts}, {"bajtf", bajtf},
              {"bajtd", bajtd}});
    h["wezlyd"].setString(num2str(distinct(t.dropNodes)));
    zapisz_info(s, &h);
}

void wez_info1(SharedState& s, Handles& h) {
    PanelSources& core = panelSources();
    const TraceColumns& c = s.cols;
    const RowSets rows(c);
    const bool mac = val(s.MAC) == 1;
    const bool once = s.CHECK.on(Switch::CountOnce);
    const double format = val(s.TRACEFORMAT);
    const double N = val(s.AKTWEZ);
    const bool sameNodes = N == val(s.STARTWEZ);
    auto M = [&](const char* mode) { return core.typstart(s, mode); };

    const RowMask pakr = M("pakr");
    const RowMask V = rows.where([&](size_t r) { return c.C1[r] == 'r' && c.C4[r] == N && pakr[r]; });
    const RowMask Q = rows.where([&](size_t r) { return c.C1[r] == 'd' && c.C3[r] == N; });

    RowMask T(rows.size(), 0), W(rows.size(), 0);
    double aktlpakg = 0;
    if (format == 1) {
        const RowMask U = rows.where([&](size_t r) { return c.C1[r] == '-' && c.C3[r] == N && c.C8[r] != -2; });
        const RowMask paks = M("paks"), pakf = M("pakf"), pakg = M("pakg");
        T = rows.where([&](size_t r) { return U[r] && c.C9[r] == N && paks[r]; });
        W = rows.where([&](size_t r) { return U[r] && pakf[r]; });
        aktlpakg = rows.count(rows.where([&](size_t r) {
            return c.C1[r] == '+' && c.C3[r] == N && c.C9[r] == N && pakg[r];
        }));
    } else if (format == 2) {
        const RowMask pakf = M("pakf");
        W = rows.where([&](size_t r) { return c.C1[r] == 'f' && c.C3[r] == N && pakf[r]; });
        RowMask E;
        if (mac) {
            E = rows.where([&](size_t r) { return c.C1[r] == 's' && c.C3[r] == N && c.levelChar(r) == 'M'; });
        } else {
            const RowMask sends = core.sendMac0(s);
            E = rows.where([&](size_t r) { return sends[r] && c.C3[r] == N; });
        }
        const RowMask pakg = M("pakg"), paks = M("paks");
        aktlpakg = rows.count(rows.where([&](size_t r) { return E[r] && pakg[r]; }));
        T = rows.where([&](size_t r) { return E[r] && paks[r] && c.C7[r] != -1; });
    }
    const double aktlpak = rows.count(T);
    const double aktbajts = rows.bytes(T);
    RowMask Z = rows.where([&](size_t r) { return V[r] || T[r] || W[r]; });

    double aktlpakf = rows.packets(W, once);
    const double aktlpakr = rows.packets(V, once);

    const RowMask pakd = M("pakd");
    RowMask P;
    if (s.CHECK[Switch::StartNodeFilter] == 0) P = rows.where([&](size_t r) { return Q[r] && pakd[r]; });
    else if (format == 2) P = rows.where([&](size_t r) { return Q[r] && pakd[r]; });
    else P = pakd;
    if (format == 2 && s.CHECK[Switch::StartNodeFilter] != 0 && sameNodes) {
        // Only the drops at the node of its own packets dropped at their source.
        const RowMask drops = M("6");
        const double start = val(s.STARTWEZ);
        P = rows.where([&](size_t r) { return Q[r] && c.C4[r] == start && c.C7[r] == -1 && drops[r]; });
        Z = P;
    }
    const double aktlpakd = rows.packets(P, once);
    const double aktbajtd = rows.bytes(P);
    double aktbajtf = rows.bytes(W);
    const double aktbajtr = rows.bytes(V);

    double aktlpakl = 0;
    if (s.CHECK.on(Switch::StartNodeFilter) && !sameNodes) {
        double received;
        {
            SwappedNodes swapped(s);
            const RowMask pakrBack = M("pakr");
            const double start = val(s.AKTWEZ);
            received = rows.count(rows.where([&](size_t r) {
                return c.C1[r] == 'r' && c.C4[r] == start && pakrBack[r];
            }));
        }
        aktlpakl = (mainRecord(s)["directcon"].checked() ? aktlpakf : aktlpak) - received;
    }
    aktlpakl = std::max(aktlpakl, 0.0);

    const Sizes z = sizesOf(c, Z);
    if (s.CHECK.on(Switch::StartNodeFilter) && sameNodes) {
        aktlpakf = 0;
        aktbajtf = 0;
    }

    write(h, {{"aktlpakg", aktlpakg}, {"aktlpak", aktlpak}, {"aktlpakf", aktlpakf},
              {"aktlpakr", aktlpakr}, {"aktlpakd", aktlpakd}, {"aktlpakl", aktlpakl},
              {"aktbajts", aktbajts}, {"aktbajtf", aktbajtf}, {"aktbajtr", aktbajtr},
              {"aktbajtd", aktbajtd}, {"aktminpak", z.min}, {"aktmaxpak", z.max},
              {"aktsrpak", z.mean}});
    zapisz_info(s, &h);
}

} // namespace zk
