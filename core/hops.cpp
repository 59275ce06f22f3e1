#include "core/hops.h"

#include "core/rows.h"
#include "platform/error.h"

namespace zk {

namespace {

// Receptions at the receiving end, intermediate receptions and forwards of every packet id,
// counted in one pass over the trace.
struct PerPacket {
    explicit PerPacket(const std::vector<int32_t>& allIds) : ids(allIds) {}
    IdSlots ids;
    std::vector<double> first;        // first reception at the receiving end (trace order)
    std::vector<uint8_t> arrived;     // 1 once the receiving end has a reception
    std::vector<uint32_t> nr, nf;     // intermediate receptions, forwards
    size_t forwards = 0;              // forward rows of the whole trace
    size_t slot(int32_t id) {
        const size_t g = ids.slot(id);
        if (g == first.size()) {
            first.push_back(0);
            arrived.push_back(0);
            nr.push_back(0);
            nf.push_back(0);
        }
        return g;
    }
};

// One pass: G rows that are receptions at the end or in between; forward rows as the
// layout defines them.
template <class End, class Fwd>
PerPacket countRows(const SharedState& s, const Mask& G, End atEnd, Fwd isForward) {
    const TraceColumns& c = s.cols;
    PerPacket p(c.C12);
    for (size_t k = 0; k < G.size(); ++k) {
        if (isForward(k)) {
            ++p.forwards;
            ++p.nf[p.slot(c.C12[k])];
        }
        if (!G[k] || c.C1[k] != 'r') continue;
        const int end = atEnd(k);   // 1 at the end, 0 in between, -1 neither
        if (end < 0) continue;
        const size_t g = p.slot(c.C12[k]);
        if (end == 0) {
            ++p.nr[g];
        } else if (!p.arrived[g]) {
            p.arrived[g] = 1;
            p.first[g] = c.C2[k];
        }
    }
    return p;
}

HopResult result(const SharedState& s, const std::vector<size_t>& sends, const PerPacket& p, int par) {
    const TraceColumns& c = s.cols;
    HopResult out;
    for (auto* v : {&out.hopr, &out.hopf, &out.id, &out.stime, &out.rtime}) v->reserve(sends.size());
    for (size_t row : sends) {
        const size_t g = p.ids.find(c.C12[row]);
        if (g == IdSlots::npos || !p.arrived[g]) continue;   // never reached the receiving end
        if (par != 2) out.hopr.push_back(p.nr[g]);
        if (par != 1) out.hopf.push_back(p.nf[g]);
        out.id.push_back(c.C12[row]);
        if (par != 0) {
            out.stime.push_back(c.C2[row]);
            out.rtime.push_back(p.first[g]);
        }
    }
    return out;
}

void checkMode(int par) {
    if (par < 0 || par > 2) throw Error("Bad result mode of the hop counts.");
}

} // namespace

HopResult nethop(SharedState& s, const SelectOptions& o, int par) {
    checkMode(par);
    const TraceColumns& c = s.cols;
    const Scope net = Scope::Network;
    const std::vector<size_t> sends = positions(typstart(s, o, Mode::M3, net));
    const Mask G = typstart(s, o, Mode::M0, net);
    const Mask F = networkForwards(s, o, G);
    auto atEnd = [&](size_t k) { return c.C4[k] == c.C10[k] ? 1 : 0; };
    const PerPacket p = countRows(s, G, atEnd, [&](size_t k) { return F[k] != 0; });
    if (p.forwards == 0) return {};
    return result(s, sends, p, par);
}

HopResult wezhop(SharedState& s, const SelectOptions& o, int par) {
    checkMode(par);
    const TraceView r(s);
    const TraceColumns& c = s.cols;
    const double akt = r.akt, st = r.st;
    auto pair = [&](size_t k) { return c.C9[k] == akt && c.C10[k] == st; };
    const std::vector<size_t> sends = positions(typstart(s, o, Mode::M4));
    const Mask G = typstart(s, o, Mode::M0);
    const Mask F = r.wireless ? typstart(s, o, Mode::M5) : Mask{};
    auto atEnd = [&](size_t k) { return !pair(k) ? -1 : c.C4[k] == st ? 1 : 0; };
    const PerPacket p = countRows(s, G, atEnd, [&](size_t k) {
        if (r.wired) return G[k] && c.C1[k] == '-' && c.C3[k] != akt && pair(k) && c.C8[k] != -2;
        return r.wireless && F[k] && c.C1[k] == 'f' && pair(k) && c.C7[k] != -2;
    });
    return result(s, sends, p, par);
}

HopResult nethop(SharedState& s, int par) { return nethop(s, selectOptions(s), par); }
HopResult wezhop(SharedState& s, int par) { return wezhop(s, selectOptions(s), par); }

} // namespace zk
