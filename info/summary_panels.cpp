// The simulation and node information panels: counts, byte sums and sizes of the selected
// rows of the whole trace or of the current node.
#include "info/panels.h"
#include "info/sources.h"

#include "core/rows.h"

#include "platform/controls.h"
#include "platform/numeric.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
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

// The number of node numbers i, from the smallest non-negative value of the whole column
// up to its largest in steps of 1, that some selected row carries.
double nodesUsed(const std::vector<double>& col, const RowMask& m) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double v : col) {
        if (v >= 0) lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    auto counted = [&](size_t r) {
        const double v = col[r];
        return m[r] && v >= lo && v <= hi && v - lo == std::floor(v - lo);
    };
    if (!(hi >= lo)) return 0;
    const double span = hi - lo + 1;
    if (span > 8.0 * static_cast<double>(col.size()) + 65536) {
        // node numbers far apart: sort the few there are
        std::vector<double> seen;
        for (size_t r = 0; r < col.size(); ++r)
            if (counted(r)) seen.push_back(col[r]);
        std::sort(seen.begin(), seen.end());
        return static_cast<double>(std::unique(seen.begin(), seen.end()) - seen.begin());
    }
    // one bit per node number of the range
    std::vector<uint64_t> bits((static_cast<size_t>(span) + 63) / 64, 0);
    size_t found = 0;
    for (size_t r = 0; r < col.size(); ++r) {
        if (!counted(r)) continue;
        const size_t i = static_cast<size_t>(col[r] - lo);
        const uint64_t bit = uint64_t{1} << (i % 64);
        if (bits[i / 64] & bit) continue;
        bits[i / 64] |= bit;
        ++found;
    }
    return static_cast<double>(found);
}

// Writes each value in the default number form into its control, in the order given.
void write(Handles& h, std::initializer_list<std::pair<const char*, double>> values) {
    for (const auto& [tag, value] : values) h[tag].setString(num2str(value));
}

// The time boxes and interval follow the selected rows only while the user has set no
// interval of his own.
void showSpan(SharedState& s, const TraceColumns& c, const RowMask& S, Handles& h) {
    double st = std::numeric_limits<double>::infinity(), et = -st;
    for (size_t r = 0; r < S.size(); ++r)
        if (S[r]) {
            st = std::min(st, c.C2[r]);
            et = std::max(et, c.C2[r]);
        }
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
    const RowSets rows(c);
    const bool mac = val(s.MAC) == 1;
    const bool once = s.CHECK.on(Switch::CountOnce);
    const double format = val(s.TRACEFORMAT);

    // every value of this panel is network-wide
    const RowMask S = core.typstartNet(s, "0");
    const RowMask dropSel = mac ? core.typstartNet(s, "6") : S;
    const RowMask D = rows.where([&](size_t r) { return c.C1[r] == 'd' && dropSel[r]; });
    const double lpakd = rows.packets(D, once);
    const double bajtd = rows.bytes(D);

    double lpakg = 0, lpakf = 0, lpak = 0, lpakl = 0, bajts = 0, bajtf = 0;
    if (format == 1) {
        auto atSource = [&](size_t r) { return c.C3[r] == c.C9[r]; };
        lpakg = rows.count(rows.where([&](size_t r) { return S[r] && c.C1[r] == '+' && atSource(r); }));
        auto dequeue = [&](size_t r) { return S[r] && c.C1[r] == '-' && c.C8[r] != -2; };
        const RowMask T = rows.where([&](size_t r) { return dequeue(r) && atSource(r); });
        const RowMask W = rows.where([&](size_t r) { return dequeue(r) && !atSource(r); });
        lpakf = rows.packets(W, once);
        bajts = rows.bytes(T);
        lpakl = rows.count(rows.where([&](size_t r) { return T[r] && c.C10[r] != -1; })) -
                rows.count(rows.where([&](size_t r) { return S[r] && c.C1[r] == 'r' && c.C4[r] == c.C10[r]; }));
        lpak = rows.count(T);
        bajtf = rows.bytes(W);
    } else if (format == 2) {
        const RowMask fwdSel = mac ? core.typstartNet(s, "5") : S;
        const RowMask W = rows.where([&](size_t r) { return c.C1[r] == 'f' && c.C7[r] != -2 && fwdSel[r]; });
        lpakf = rows.packets(W, once);
        const RowMask L = rows.where([&](size_t r) { return D[r] && c.C7[r] == -1; });
        RowMask G;
        if (mac) {
            G = rows.where([&](size_t r) { return S[r] && c.C1[r] == 's' && c.levelChar(r) == 'M'; });
        } else {
            const RowMask sends = core.sendMac0(s);
            G = rows.where([&](size_t r) { return S[r] && sends[r]; });
        }
        lpakg = rows.count(G);
        lpak = lpakg - rows.count(L);
        const RowMask R = mac ? S : rows.where([&](size_t r) {
            return S[r] && countedOnce(c, r);
        });
        bajts = rows.bytes(G) - rows.bytes(L);
        bajtf = rows.bytes(W);
        lpakl = rows.count(rows.where([&](size_t r) { return G[r] && c.C10[r] != -1; })) - rows.count(L) -
                rows.count(rows.where([&](size_t r) { return R[r] && c.C1[r] == 'r' && c.C4[r] == c.C10[r]; }));
    }
    lpakl = std::max(lpakl, 0.0);

    const Sizes z = sizesOf(c, S);
    const double lnad = nodesUsed(c.C9, S);
    const double lodb = nodesUsed(c.C10, S);
    std::vector<double> dropNodes;
    for (size_t r = 0; r < D.size(); ++r) if (D[r]) dropNodes.push_back(c.C3[r]);

    showSpan(s, c, S, h);
    write(h, {{"lpakg", lpakg}, {"lpakf", lpakf}, {"lpak", lpak}, {"lpakd", lpakd},
              {"lpakl", lpakl}, {"lnad", lnad}, {"lodb", lodb}, {"minpak", z.min},
              {"maxpak", z.max}, {"srpak", z.mean}, {"bajts", bajts}, {"bajtf", bajtf},
              {"bajtd", bajtd}});
    h["wezlyd"].setString(num2str(distinct(std::move(dropNodes))));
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
