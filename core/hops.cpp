#include "core/hops.h"

#include "core/rows.h"
#include "platform/error.h"

namespace zk {

namespace {

struct HopRows {
    std::vector<size_t> sends, ends, inter, forwards;
};

HopResult count(const SharedState& s, const HopRows& h, int par) {
    const TraceColumns& c = s.cols;
    IdSlots ids(c.C12);
    std::vector<double> first;       // first reception at the receiving end, per id
    std::vector<double> nr, nf;      // intermediate receptions and forwards, per id
    for (size_t row : h.ends) {
        const size_t id = ids.slot(c.C12[row]);
        if (id == first.size()) first.push_back(c.C2[row]);
    }
    nr.assign(first.size(), 0);
    nf.assign(first.size(), 0);
    for (size_t row : h.inter) {
        const size_t id = ids.find(c.C12[row]);
        if (id != IdSlots::npos) ++nr[id];
    }
    for (size_t row : h.forwards) {
        const size_t id = ids.find(c.C12[row]);
        if (id != IdSlots::npos) ++nf[id];
    }
    HopResult out;
    for (size_t row : h.sends) {
        const size_t id = ids.find(c.C12[row]);
        if (id == IdSlots::npos) continue;   // never reached the receiving end
        if (par != 2) out.hopr.push_back(nr[id]);
        if (par != 1) out.hopf.push_back(nf[id]);
        out.id.push_back(c.C12[row]);
        if (par != 0) {
            out.stime.push_back(c.C2[row]);
            out.rtime.push_back(first[id]);
        }
    }
    return out;
}

} // namespace

HopResult nethop(SharedState& s, const SelectOptions& o, int par) {
    if (par < 0 || par > 2) throw Error("Bad result mode of the hop counts.");
    const Rows r(s);
    const TraceColumns& c = s.cols;
    const Scope net = Scope::Network;
    HopRows h;
    h.sends = positions(typstart(s, o, Mode::M3, net));
    const Mask G = typstart(s, o, Mode::M0, net);
    h.ends = rowsWhere(G, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == c.C10[k]; });
    h.inter = rowsWhere(G, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] != c.C10[k]; });
    if (r.wired)
        h.forwards = rowsWhere(G, [&](size_t k) { return c.C1[k] == '-' && c.C3[k] != c.C9[k] && c.C8[k] != -2; });
    else if (r.wireless)
        h.forwards = rowsWhere(typstart(s, o, Mode::M5, net),
                               [&](size_t k) { return c.C1[k] == 'f' && c.C7[k] != -2; });
    if (h.forwards.empty()) return {};
    return count(s, h, par);
}

HopResult wezhop(SharedState& s, const SelectOptions& o, int par) {
    if (par < 0 || par > 2) throw Error("Bad result mode of the hop counts.");
    const Rows r(s);
    const TraceColumns& c = s.cols;
    const double akt = r.akt, st = r.st;
    auto pair = [&](size_t k) { return c.C9[k] == akt && c.C10[k] == st; };
    HopRows h;
    h.sends = positions(typstart(s, o, Mode::M4));
    const Mask G = typstart(s, o, Mode::M0);
    h.ends = rowsWhere(G, [&](size_t k) { return c.C1[k] == 'r' && pair(k) && c.C4[k] == st; });
    h.inter = rowsWhere(G, [&](size_t k) { return c.C1[k] == 'r' && pair(k) && c.C4[k] != st; });
    if (r.wired)
        h.forwards = rowsWhere(G, [&](size_t k) {
            return c.C1[k] == '-' && c.C3[k] != akt && pair(k) && c.C8[k] != -2;
        });
    else if (r.wireless)
        h.forwards = rowsWhere(typstart(s, o, Mode::M5),
                               [&](size_t k) { return c.C1[k] == 'f' && pair(k) && c.C7[k] != -2; });
    return count(s, h, par);
}

HopResult nethop(SharedState& s, int par) { return nethop(s, selectOptions(s), par); }
HopResult wezhop(SharedState& s, int par) { return wezhop(s, selectOptions(s), par); }

} // namespace zk
