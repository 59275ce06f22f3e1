#include "core/proc.h"

#include "core/rows.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "state/flags.h"

namespace zk {

namespace {

void checkMode(int par) {
    if (par < 0 || par > 3) throw Error("Bad result mode of the processing times.");
}

// The forward rows and the receptions grouped by the packet ids of the forward rows.
struct ByPacket {
    IdSlots ids;
    std::vector<size_t> fwdRows, recvRows;
    Groups fwd, recv;
    ByPacket(const TraceColumns& c, std::vector<size_t> forwards, std::vector<size_t> receptions)
        : ids(pick(c.C12, forwards)), fwdRows(std::move(forwards)), recvRows(std::move(receptions)) {
        std::vector<size_t> f(fwdRows.size()), r(recvRows.size());
        for (size_t e = 0; e < fwdRows.size(); ++e) f[e] = ids.slot(c.C12[fwdRows[e]]);
        for (size_t e = 0; e < recvRows.size(); ++e) r[e] = ids.find(c.C12[recvRows[e]]);
        fwd = Groups(f, ids.size());
        recv = Groups(r, ids.size());
    }
    size_t groups() const { return ids.size(); }
};

// Puts the samples in ascending key order, equal keys keeping their order.
template <class... Lists>
void sortByKey(std::vector<double>& key, std::vector<double>& pt, Lists&... more) {
    const std::vector<size_t> order = stableOrder(key);
    key = pick(key, order);
    pt = pick(pt, order);
    ((more = pick(more, order)), ...);
}

} // namespace

ProcResult procwsp(SharedState& s, const SelectOptions& o, int par) {
    checkMode(par);
    if (s.check(2) == 1 && s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ == *s.STARTWEZ) return {};
    ScopedFlag dconly(s.DCONLY, 1, 0);
    const TraceView r(s);
    const TraceColumns& c = s.cols;
    const double node = r.akt;
    std::vector<size_t> forwards;
    if (r.wired)
        forwards = rowsWhere(typstart(s, o, Mode::Pakf), [&](size_t k) {
            return c.C1[k] == '-' && c.C3[k] == node && c.C9[k] != node && c.C8[k] != -2;
        });
    else if (r.wireless)
        forwards = rowsWhere(typstart(s, o, Mode::Pakf),
                             [&](size_t k) { return c.C1[k] == 'f' && c.C3[k] == node; });
    std::vector<size_t> receptions =
        rowsWhere(typstart(s, o, Mode::M0), [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == node; });
    const ByPacket p(c, std::move(forwards), std::move(receptions));

    // One block of samples per packet: for each of its forwards g, the smallest of g's time
    // minus each reception's time, with the reception that gives it (the first in trace
    // order when several do).
    struct Sample { double pt, rtime, ftime, id, size; };
    std::vector<Sample> blocks;
    blocks.reserve(p.fwdRows.size());
    std::vector<size_t> blockAt(p.groups(), IdSlots::npos);
    ProcResult out;
    out.pt.reserve(p.fwdRows.size());
    out.nid.reserve(p.fwdRows.size());
    for (size_t e = 0; e < p.fwdRows.size(); ++e) {
        const size_t g = p.ids.find(c.C12[p.fwdRows[e]]);
        if (p.recv.size(g) == 0) continue;
        if (blockAt[g] == IdSlots::npos) {
            blockAt[g] = blocks.size();
            for (const size_t* f = p.fwd.begin(g); f != p.fwd.end(g); ++f) {
                const size_t fr = p.fwdRows[*f];
                Sample smp{0, 0, c.C2[fr], static_cast<double>(c.C12[fr]), static_cast<double>(c.C6[fr])};
                bool firstOne = true;
                for (const size_t* q = p.recv.begin(g); q != p.recv.end(g); ++q) {
                    const double tr = c.C2[p.recvRows[*q]];
                    const double d = c.C2[fr] - tr;
                    if (firstOne || d < smp.pt) {
                        smp.pt = d;
                        smp.rtime = tr;
                        firstOne = false;
                    }
                }
                blocks.push_back(smp);
            }
        }
        for (size_t b = blockAt[g]; b < blockAt[g] + p.fwd.size(g); ++b) {
            const Sample& smp = blocks[b];
            if (smp.pt < 0) continue;
            out.pt.push_back(smp.pt);
            out.nid.push_back(par == 1 ? smp.rtime : par == 2 ? smp.ftime : smp.id);
            if (par == 3) out.rpak.push_back(smp.size);
        }
    }
    if (par == 2) sortByKey(out.nid, out.pt);
    return out;
}

NetProcResult procnetwsp(SharedState& s, const SelectOptions& o, int par) {
    checkMode(par);
    const TraceColumns& c = s.cols;
    const Scope net = Scope::Network;
    const std::vector<size_t> sources = positions(typstart(s, o, Mode::M3, net));
    const Mask G = typstart(s, o, Mode::M0, net);
    std::vector<size_t> forwards = positions(networkForwards(s, o, G));
    if (forwards.empty()) return {};
    std::vector<size_t> receptions =
        rowsWhere(G, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] != c.C10[k]; });
    const ByPacket p(c, std::move(forwards), std::move(receptions));

    // The pairs of one packet: one to one when the forwarding and receiving node sequences
    // agree position by position, else every forward with every reception at its node.
    struct Pair { size_t f, r; };
    std::vector<Pair> pairs;
    pairs.reserve(p.fwdRows.size());
    std::vector<size_t> pairsAt(p.groups(), IdSlots::npos), pairsEnd(p.groups(), 0);
    auto pairsOf = [&](size_t g) {
        if (pairsAt[g] != IdSlots::npos) return;
        pairsAt[g] = pairs.size();
        const size_t* F = p.fwd.begin(g);
        const size_t* R = p.recv.begin(g);
        const size_t lf = p.fwd.size(g), lr = p.recv.size(g);
        bool oneToOne = lf == lr;
        for (size_t k = 0; oneToOne && k < lf; ++k)
            oneToOne = c.C3[p.fwdRows[F[k]]] == c.C4[p.recvRows[R[k]]];
        for (size_t k = 0; k < lf; ++k) {
            const size_t fr = p.fwdRows[F[k]];
            if (oneToOne) {
                pairs.push_back({fr, p.recvRows[R[k]]});
                continue;
            }
            for (size_t m = 0; m < lr; ++m)
                if (c.C3[fr] == c.C4[p.recvRows[R[m]]]) pairs.push_back({fr, p.recvRows[R[m]]});
        }
        pairsEnd[g] = pairs.size();
    };

    NetProcResult out;
    for (size_t row : sources) {
        const size_t g = p.ids.find(c.C12[row]);
        if (g == IdSlots::npos || p.recv.size(g) == 0) continue;
        pairsOf(g);
        for (size_t i = pairsAt[g]; i < pairsEnd[g]; ++i) {
            const Pair& q = pairs[i];
            const double v = c.C2[q.f] - c.C2[q.r];
            if (v < 0) continue;
            out.pt.push_back(v);
            switch (par) {
            case 0:
                out.wnr.push_back(c.C3[q.f]);
                out.nid.push_back(c.C12[row]);
                break;
            case 1: out.nid.push_back(c.C2[q.r]); break;
            case 2: out.nid.push_back(c.C2[q.f]); break;
            default:
                out.wnr.push_back(-1);
                out.nid.push_back(-1);
                out.rpak.push_back(c.C6[q.f]);
            }
        }
    }
    if (par == 1 || par == 2) sortByKey(out.nid, out.pt);
    return out;
}

ProcResult procwsp(SharedState& s, int par) {
    checkMode(par);
    if (s.check(2) == 1 && s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ == *s.STARTWEZ) return {};
    return procwsp(s, selectOptions(s), par);
}

NetProcResult procnetwsp(SharedState& s, int par) { return procnetwsp(s, selectOptions(s), par); }

} // namespace zk
