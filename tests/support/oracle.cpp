#include "tests/support/oracle.h"

#include "core/typstart.h"
#include "platform/console.h"
#include "state/state.h"

#include <algorithm>
#include <cmath>
#include <optional>

using namespace zk;
using Col = std::vector<double>;
using Idx = std::vector<size_t>;

namespace oracle {

namespace {

// find(): the positions of the nonzero entries.
Idx find(const Mask& m) {
    Idx out;
    for (size_t k = 0; k < m.size(); ++k)
        if (m[k]) out.push_back(k);
    return out;
}
template <class T>
Col take(const std::vector<T>& v, const Idx& at) {
    Col out;
    for (size_t k : at) out.push_back(static_cast<double>(v[k]));
    return out;
}
Col cut(const Col& v, const Idx& at) { return take(v, at); }
Mask AND(Mask a, const Mask& b) {
    for (size_t k = 0; k < a.size(); ++k) a[k] = a[k] && b[k];
    return a;
}
template <class F>
Mask where(size_t n, F f) {
    Mask m(n, 0);
    for (size_t k = 0; k < n; ++k) m[k] = f(k) ? 1 : 0;
    return m;
}
double aktOf(const SharedState& s) { return s.AKTWEZ ? *s.AKTWEZ : NAN; }
double stOf(const SharedState& s) { return s.STARTWEZ ? *s.STARTWEZ : NAN; }

// The chunk bounds [lo, hi) of a list of m rows.
std::vector<std::pair<size_t, size_t>> chunksOf(size_t m, double podzial) {
    std::vector<std::pair<size_t, size_t>> out;
    if (m == 0) return out;
    const size_t n = static_cast<size_t>(std::ceil(static_cast<double>(m) / podzial));
    const size_t d = m / n;
    for (size_t j = 1; j <= n; ++j) out.push_back({(j - 1) * d, j < n ? j * d : m});
    return out;
}

DelayResult delaySteps(SharedState& s, const SelectOptions& o, int par, Mode sendMode, Scope sc,
                       const Mask& recvCond) {
    const TraceColumns& c = s.cols;
    const auto G = zk::typstart(s, o, Mode::M0, sc);
    const Idx sends = find(zk::typstart(s, o, sendMode, sc));
    DelayResult r;
    Col stime = take(c.C2, sends), id = take(c.C12, sends), roz = par == 2 ? take(c.C6, sends) : Col{};
    const size_t l = sends.size();
    if (l == 0) return {};
    const Idx recv = find(AND(G, recvCond));
    const Col rt = take(c.C2, recv), rid = take(c.C12, recv);
    if (s.CHECK[Switch::Turbo] == 0) {
        Col slot(l, 0);
        const size_t R = recv.size();
        if (R == 0) return {};
        for (auto [lo, hi] : chunksOf(R, s.PODZIAL))
            for (size_t i = 0; i < l; ++i) {
                Col T;
                for (size_t k = lo; k < hi; ++k)
                    if (rid[k] == id[i]) T.push_back(rt[k]);
                if (!T.empty() && slot[i] == 0) slot[i] = T[0];
            }
        Col delay(l);
        for (size_t i = 0; i < l; ++i) delay[i] = slot[i] - stime[i];
        Idx keep;
        for (size_t i = 0; i < l; ++i)
            if (delay[i] > 0) keep.push_back(i);
        r.opoz = cut(delay, keep);
        r.id = cut(id, keep);
        r.stime = cut(stime, keep);
        if (par == 1) r.rtime = cut(slot, keep);
        if (par == 2) r.roz = cut(roz, keep);
        return r;
    }
    // turbo
    const size_t R = recv.size();
    if (R == 0) { bledy(11); return {}; }
    Idx ord(R);
    for (size_t k = 0; k < R; ++k) ord[k] = k;
    std::stable_sort(ord.begin(), ord.end(), [&](size_t a, size_t b) { return rid[a] < rid[b]; });
    Col srid = cut(rid, ord), srt = cut(rt, ord);
    Col off(R);
    for (size_t k = 0; k < R; ++k) off[k] = id[0] > 0 ? srid[k] - id[0] : srid[k];
    const double mx = *std::max_element(off.begin(), off.end());
    Idx entry(R);
    if (mx + 1 <= static_cast<double>(l)) {
        for (size_t k = 0; k < R; ++k) {
            if (off[k] < 0) { bledy(11); return {}; }
            entry[k] = static_cast<size_t>(off[k]);
        }
    } else {
        if (R > l) { bledy(11); return {}; }
        for (size_t k = 0; k < R; ++k) entry[k] = k;
    }
    for (size_t k = 0; k < R; ++k) {
        r.stime.push_back(stime[entry[k]]);
        r.id.push_back(id[entry[k]]);
        if (par == 2) r.roz.push_back(roz[entry[k]]);
        r.opoz.push_back(srt[k] - stime[entry[k]]);
    }
    if (par == 1) r.rtime = srt;
    return r;
}

HopResult hopSteps(SharedState& s, int par, const Idx& sends, const Idx& ends, const Idx& inter,
                   const Idx& fwd, bool network) {
    const TraceColumns& c = s.cols;
    Col stime = take(c.C2, sends), id = take(c.C12, sends);
    const size_t l = sends.size();
    Col hopr(l, -1), hopf(l, -1);
    Col eid = take(c.C12, ends), et = take(c.C2, ends), iid = take(c.C12, inter), fid = take(c.C12, fwd);
    if (network && fwd.empty()) return {};
    Col rtime(l, 0);
    for (size_t i = 0; i < l; ++i) {
        Col T;
        for (size_t k = 0; k < eid.size(); ++k)
            if (eid[k] == id[i]) T.push_back(et[k]);
        if (T.empty()) continue;
        double nr = 0, nf = 0;
        for (double v : iid) nr += v == id[i];
        for (double v : fid) nf += v == id[i];
        if (par == 0) { hopr[i] = nr; hopf[i] = nf; }
        if (par == 1) { hopr[i] = nr; rtime[i] = T[0]; }
        if (par == 2) { hopf[i] = nf; rtime[i] = T[0]; }
    }
    Idx Kr, Kf;
    for (size_t i = 0; i < l; ++i) {
        if (hopr[i] >= 0) Kr.push_back(i);
        if (hopf[i] >= 0) Kf.push_back(i);
    }
    HopResult r;
    r.hopr = cut(hopr, Kr);
    r.hopf = cut(hopf, Kf);
    const Idx& K = par == 2 ? Kf : Kr;
    r.id = cut(id, K);
    if (par != 0) {
        r.rtime = cut(rtime, K);
        r.stime = cut(stime, K);
    }
    return r;
}

template <class... L>
void stableSortBy(Col& key, L&... lists) {
    Idx ord(key.size());
    for (size_t k = 0; k < ord.size(); ++k) ord[k] = k;
    std::stable_sort(ord.begin(), ord.end(), [&](size_t a, size_t b) { return key[a] < key[b]; });
    key = cut(key, ord);
    ((lists = cut(lists, ord)), ...);
}

RttResult rttSteps(SharedState& s, const SelectOptions& o, int par, Scope sc, bool net) {
    const TraceColumns& c = s.cols;
    auto numbered = where(c.rows(), [&](size_t k) { return c.C11[k] >= 0; });
    Idx D = find(AND(zk::typstart(s, o, Mode::Sent, sc), numbered));
    if (!net && val(s.TRACEFORMAT) == 1) {
        Idx kept;
        for (size_t k : D)
            if (c.C8[k] != -2) kept.push_back(k);
        D = kept;
    }
    const Idx A = find(AND(zk::typstart(s, o, Mode::Ack, sc), numbered));
    RttResult r;
    Col seqs = take(c.C11, D), stime = take(c.C2, D), ids = take(c.C12, D);
    Col dsrc = take(c.C9, D), ddst = take(c.C10, D);
    Col rozs = par == 2 ? take(c.C6, D) : Col{};
    Col at = take(c.C2, A), aseq = take(c.C11, A), asrc = take(c.C9, A), adst = take(c.C10, A);
    r.idr = take(c.C12, A);
    const size_t l = D.size();
    if (l == 0) return r;
    Col matched(l, -1), acktime(l, 0);
    for (auto [lo, hi] : chunksOf(A.size(), s.PODZIAL))
        for (size_t i = 0; i < l; ++i) {
            bool skip = false;
            for (size_t j = 0; j < l; ++j)   // per flow: the same source and destination
                if (matched[j] == seqs[i] && (!net || (dsrc[j] == dsrc[i] && ddst[j] == ddst[i]))) skip = true;
            if (skip) continue;
            Idx cand;
            for (size_t k = lo; k < hi; ++k)
                if (aseq[k] == seqs[i] && (!net || (asrc[k] == ddst[i] && adst[k] == dsrc[i]))) cand.push_back(k);
            if (!cand.empty()) {
                acktime[i] = at[cand[0]];
                matched[i] = seqs[i];
            }
        }
    Idx keep;
    for (size_t i = 0; i < l; ++i)
        if (acktime[i] - stime[i] > 0) keep.push_back(i);
    Col rtt(l);
    for (size_t i = 0; i < l; ++i) rtt[i] = acktime[i] - stime[i];
    r.rtt = cut(rtt, keep);
    r.ids = cut(ids, keep);
    r.seqs = cut(seqs, keep);
    r.stime = stime;
    if (par == 1) {
        r.stime = cut(stime, keep);
        r.rtime = cut(acktime, keep);
    }
    if (par == 2) r.rozs = cut(rozs, keep);
    return r;
}

} // namespace

DelayResult netdel(SharedState& s, const SelectOptions& o, int par) {
    s.DELAY = 1;
    const TraceColumns& c = s.cols;
    auto cond = where(c.rows(), [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == c.C10[k]; });
    return delaySteps(s, o, par, Mode::M3, Scope::Network, cond);
}

DelayResult wezdel(SharedState& s, const SelectOptions& o, int par) {
    s.DELAY = 1;
    if (!(s.CHECK.on(Switch::StartNodeFilter) && aktOf(s) != stOf(s))) return {};
    const TraceColumns& c = s.cols;
    const double a = aktOf(s), b = stOf(s);
    auto cond = where(c.rows(), [&](size_t k) {
        if (o.directcon) return c.C1[k] == 'r' && c.C4[k] == b && c.C3[k] == a;
        return c.C1[k] == 'r' && c.C4[k] == b && c.C9[k] == a && c.C10[k] == b;
    });
    return delaySteps(s, o, par, Mode::M4, Scope::Node, cond);
}

HopResult nethop(SharedState& s, const SelectOptions& o, int par) {
    const TraceColumns& c = s.cols;
    const size_t n = c.rows();
    const auto G = zk::typstart(s, o, Mode::M0, Scope::Network);
    const Idx sends = find(zk::typstart(s, o, Mode::M3, Scope::Network));
    const Idx ends = find(AND(G, where(n, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == c.C10[k]; })));
    const Idx inter = find(AND(G, where(n, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] != c.C10[k]; })));
    Idx fwd;
    if (s.TRACEFORMAT == 1.0)
        fwd = find(AND(G, where(n, [&](size_t k) { return c.C1[k] == '-' && c.C3[k] != c.C9[k] && c.C8[k] != -2; })));
    else
        fwd = find(AND(zk::typstart(s, o, Mode::M5, Scope::Network),
                       where(n, [&](size_t k) { return c.C1[k] == 'f' && c.C7[k] != -2; })));
    return hopSteps(s, par, sends, ends, inter, fwd, true);
}

HopResult wezhop(SharedState& s, const SelectOptions& o, int par) {
    const TraceColumns& c = s.cols;
    const size_t n = c.rows();
    const double a = aktOf(s), b = stOf(s);
    const auto G = zk::typstart(s, o, Mode::M0);
    const Idx sends = find(zk::typstart(s, o, Mode::M4));
    auto pr = [&](size_t k) { return c.C9[k] == a && c.C10[k] == b; };
    const Idx ends = find(AND(G, where(n, [&](size_t k) { return c.C1[k] == 'r' && pr(k) && c.C4[k] == b; })));
    const Idx inter = find(AND(G, where(n, [&](size_t k) { return c.C1[k] == 'r' && pr(k) && c.C4[k] != b; })));
    Idx fwd;
    if (s.TRACEFORMAT == 1.0)
        fwd = find(AND(G, where(n, [&](size_t k) { return c.C1[k] == '-' && c.C3[k] != a && pr(k) && c.C8[k] != -2; })));
    else
        fwd = find(AND(zk::typstart(s, o, Mode::M5), where(n, [&](size_t k) { return c.C1[k] == 'f' && pr(k) && c.C7[k] != -2; })));
    return hopSteps(s, par, sends, ends, inter, fwd, false);
}

ProcResult procwsp(SharedState& s, const SelectOptions& o, int par) {
    if (s.CHECK.on(Switch::StartNodeFilter) && aktOf(s) == stOf(s)) return {};
    s.DCONLY = 1;
    const TraceColumns& c = s.cols;
    const size_t n = c.rows();
    const double a = aktOf(s);
    const auto pf = zk::typstart(s, o, Mode::Pakf);
    const Idx F = s.TRACEFORMAT == 1.0
        ? find(AND(pf, where(n, [&](size_t k) { return c.C1[k] == '-' && c.C3[k] == a && c.C9[k] != a && c.C8[k] != -2; })))
        : find(AND(pf, where(n, [&](size_t k) { return c.C1[k] == 'f' && c.C3[k] == a; })));
    const Idx R = find(AND(zk::typstart(s, o, Mode::M0), where(n, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == a; })));
    const Col ft = take(c.C2, F), fid = take(c.C12, F), fsz = take(c.C6, F);
    const Col rt = take(c.C2, R), rid = take(c.C12, R);
    // one sample per forward row, computed in the order of the forward rows
    Col val(F.size()), rec(F.size());
    std::vector<bool> has(F.size(), false);
    for (size_t g = 0; g < F.size(); ++g) {
        Col d;
        Idx Rp;
        for (size_t q = 0; q < R.size(); ++q)
            if (rid[q] == fid[g]) {
                Rp.push_back(q);
                d.push_back(ft[g] - rt[q]);
            }
        if (Rp.empty()) continue;
        const size_t at = static_cast<size_t>(std::min_element(d.begin(), d.end()) - d.begin());
        has[g] = true;
        val[g] = d[at];
        rec[g] = rt[Rp[at]];
    }
    Col pt, nid, rpak;
    auto add = [&](size_t g) {
        if (!has[g]) return;
        pt.push_back(val[g]);
        if (par == 0 || par == 3) nid.push_back(fid[g]);
        if (par == 1) nid.push_back(rec[g]);
        if (par == 2) nid.push_back(ft[g]);
        if (par == 3) rpak.push_back(fsz[g]);
    };
    if (par == 2) {
        for (size_t g = 0; g < F.size(); ++g) add(g);   // forward-row order
    } else {
        Col visited;   // each packet once, at its first forward row
        for (size_t v = 0; v < F.size(); ++v) {
            const double p = fid[v];
            if (std::find(visited.begin(), visited.end(), p) != visited.end()) continue;
            visited.push_back(p);
            for (size_t g = 0; g < F.size(); ++g)
                if (fid[g] == p) add(g);
        }
    }
    Idx keep;
    for (size_t k = 0; k < pt.size(); ++k)
        if (pt[k] >= 0) keep.push_back(k);
    pt = cut(pt, keep);
    nid = cut(nid, keep);
    if (par == 3) rpak = cut(rpak, keep);
    if (par == 2) stableSortBy(nid, pt);
    s.DCONLY = 0;
    return {pt, nid, rpak};
}

NetProcResult procnetwsp(SharedState& s, const SelectOptions& o, int par) {
    const TraceColumns& c = s.cols;
    const size_t n = c.rows();
    const Scope sc = Scope::Network;
    const Idx S = find(zk::typstart(s, o, Mode::M3, sc));
    const auto G = zk::typstart(s, o, Mode::M0, sc);
    const Idx F = s.TRACEFORMAT == 1.0
        ? find(AND(G, where(n, [&](size_t k) { return c.C1[k] == '-' && c.C3[k] != c.C9[k] && c.C8[k] != -2; })))
        : find(AND(zk::typstart(s, o, Mode::M5, sc), where(n, [&](size_t k) { return c.C1[k] == 'f' && c.C7[k] != -2; })));
    const Idx R = find(AND(G, where(n, [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] != c.C10[k]; })));
    if (F.empty()) return {};
    Col pt, wnr, nid, rpak;
    Col visited;   // each packet id once, at its first source row
    for (size_t sr : S) {
        const double p = c.C12[sr];
        if (std::find(visited.begin(), visited.end(), p) != visited.end()) continue;
        visited.push_back(p);
        Idx Fp, Rp;
        for (size_t k : F)
            if (c.C12[k] == p) Fp.push_back(k);
        for (size_t k : R)
            if (c.C12[k] == p) Rp.push_back(k);
        if (Fp.empty() || Rp.empty()) continue;
        // each forward from the latest reception at its node not later than the forward
        std::vector<std::pair<size_t, size_t>> pairs;
        for (size_t f : Fp) {
            std::optional<size_t> latest;
            for (size_t q : Rp)
                if (c.C4[q] == c.C3[f] && c.C2[q] <= c.C2[f] && (!latest || c.C2[q] > c.C2[*latest])) latest = q;
            if (latest) pairs.push_back({f, *latest});
        }
        for (auto [f, q] : pairs) {
            pt.push_back(c.C2[f] - c.C2[q]);
            if (par == 0) { wnr.push_back(c.C3[f]); nid.push_back(p); }
            if (par == 1) nid.push_back(c.C2[q]);
            if (par == 2) nid.push_back(c.C2[f]);
            if (par == 3) { rpak.push_back(c.C6[f]); wnr.push_back(-1); nid.push_back(-1); }
        }
    }
    Idx keep;
    for (size_t k = 0; k < pt.size(); ++k)
        if (pt[k] >= 0) keep.push_back(k);
    NetProcResult r;
    r.pt = cut(pt, keep);
    r.nid = cut(nid, keep);
    if (!wnr.empty()) r.wnr = cut(wnr, keep);
    if (!rpak.empty()) r.rpak = cut(rpak, keep);
    if (par == 1 || par == 2) stableSortBy(r.nid, r.pt);
    return r;
}

RttResult netrtt(SharedState& s, const SelectOptions& o, int par) {
    s.RTT = 1;
    return rttSteps(s, o, par, Scope::Network, true);
}

RttResult wezrtt(SharedState& s, const SelectOptions& o, int par) {
    s.RTT = 1;
    if (!(s.CHECK.on(Switch::StartNodeFilter) && aktOf(s) != stOf(s))) return {};
    return rttSteps(s, o, par, Scope::Node, false);
}

std::vector<double> usunpowt(std::vector<double> x) {
    const size_t l = x.size();
    if (l == 0) return {};
    for (size_t k = 1; k <= l; ++k) {
        const double v = x[k - 1];
        Col next{v};
        for (double e : x)
            if (e != v) next.push_back(e);
        x = next;
        if (k == x.size()) break;
    }
    return x;
}

std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x) {
    Col V = usunpowt(x);
    std::sort(V.begin(), V.end());
    const double n = static_cast<double>(x.size());
    std::vector<std::array<double, 2>> fe;
    double F = 0;
    for (double v : V) {
        double cnt = 0;
        for (double e : x) cnt += e == v;
        F += cnt / n;
        fe.push_back({v, F});
    }
    return fe;
}

} // namespace oracle
