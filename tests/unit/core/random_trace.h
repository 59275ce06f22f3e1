#pragma once
// Random traces for the differential tests: packets over random paths with loops, drops,
// MAC sends at the source (retransmissions too) and at every relay, duplicate receptions, retransmissions under new ids, shared sequence numbers between
// flows, reused packet ids, receptions at time 0 and a few rows out of time order. The
// marks a load derives (wired drop and dequeue marks, wireless -1/-2/-3) are set as a load
// sets them.
#include "tests/support/world.h"

#include <random>

namespace zktest {

enum class Layout { Wired, WirelessMac, WirelessNoMac };

// Ids: a packet takes an earlier id with chance sharedIds, any earlier one, or with idPool > 0
// one of the first idPool ids (as every AODV packet of a new-format trace carries id 0).
struct IdReuse {
    double sharedIds = 0.1;
    int idPool = 0;
};

inline std::vector<Ev> randomTrace(Layout layout, int packets, std::mt19937& rng, IdReuse reuse = {}) {
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto grid = [&](double hi) { return uni(0, static_cast<int>(hi * 100)) / 100.0; };
    const bool wired = layout == Layout::Wired;
    const bool mac = layout == Layout::WirelessMac;
    const int nodes = 6;
    const std::vector<int> sizes = {40, 64, 512, 640, 1000};
    std::vector<Ev> rows;
    int nextId = 0;
    int seqOf[8][8] = {};
    // one packet over a random path from src to dst, starting at t
    auto emit = [&](Ev e, double t) {
        const int src = static_cast<int>(e.src), dst = static_cast<int>(e.dst);
        std::vector<int> path = {src};
        for (int h = uni(0, 3); h > 0; --h) path.push_back(uni(0, nodes - 1));
        if (chance(0.15) && path.size() > 1) path.push_back(path[1]);   // a loop
        path.push_back(dst);
        auto add = [&](char ev, double at, int from, int to, int c7, const char* lv) {
            Ev r = e;
            r.e = ev;
            r.t = at;
            r.from = from;
            r.to = to;
            r.c7 = c7;
            r.level = lv;
            rows.push_back(r);
        };
        const int dropAt = chance(0.15) ? uni(0, static_cast<int>(path.size()) - 2) : -1;
        for (size_t h = 0; h + 1 < path.size(); ++h) {
            const int u = path[h], v = path[h + 1];
            if (wired) {
                add('+', t, u, v, 0, "");
                if (static_cast<int>(h) == dropAt && chance(0.5)) { add('d', t, u, v, 0, ""); return; }
                add('-', t + 0.01, u, v, 0, "");
                if (static_cast<int>(h) == dropAt) { add('d', t + 0.01, u, v, 0, ""); return; }
                add('r', chance(0.03) ? 0 : t + 0.02, u, v, 0, "");
                if (chance(0.08)) add('r', t + 0.03, u, v, 0, "");   // logged twice
            } else {
                if (h == 0) {
                    add('s', t, u, v, v, "AGT");
                    add('s', t, u, v, mac ? -3 : v, "RTR");
                    if (mac) add('s', t + 0.001, u, v, v, "MAC");
                    if (mac && chance(0.1)) add('s', t + 0.002, u, v, v, "MAC");   // a retransmission
                } else {
                    add('f', t, u, v, v, "RTR");
                    if (mac) add('s', t + 0.001, u, v, v, "MAC");   // the relay's MAC sends it on
                }
                if (static_cast<int>(h) == dropAt) { add('d', t + 0.005, u, v, 0, "RTR"); return; }
                const double tr = chance(0.03) ? 0 : t + 0.02;
                if (mac) add('r', tr, u, v, v, "MAC");
                add('r', tr + 0.001, u, v, v, "RTR");
                if (h + 2 == path.size() || chance(0.2))   // now and then logged with another neighbour
                    add('r', tr + 0.001, chance(0.1) ? uni(0, nodes - 1) : u, v, v, "AGT");
                if (chance(0.08)) add('r', t + 0.03, u, v, v, mac ? "MAC" : "RTR");
            }
            t += 0.05 + grid(0.2);
        }
    };
    for (int p = 0; p < packets; ++p) {
        Ev e;
        const int src = uni(0, nodes - 1);
        int dst = uni(0, nodes - 1);
        if (dst == src && chance(0.8)) dst = (dst + 1) % nodes;
        e.src = src;
        e.dst = dst;
        const int kind = uni(0, 2);
        e.type = kind == 0 ? "tcp" : kind == 1 ? "ack" : (chance(0.5) ? "cbr" : "tcpack");
        e.size = sizes[static_cast<size_t>(uni(0, 4))];
        // flows share sequence numbers; a retransmission repeats one under a new id
        e.seq = kind == 2 && chance(0.5) ? -1 : (chance(0.3) ? uni(0, 3) : seqOf[src][dst]++ % 6);
        const int pool = reuse.idPool > 0 ? std::min(nextId, reuse.idPool) : nextId;
        e.id = chance(reuse.sharedIds) && pool > 0 ? uni(0, pool - 1) : nextId++;   // reused ids
        e.c8 = src % 3;
        const double t = chance(0.05) ? 0 : grid(10);
        emit(e, t);
        if (kind == 0 && chance(0.6)) {   // the acknowledgement, back from dst to src
            Ev a = e;
            std::swap(a.src, a.dst);
            a.type = "ack";
            a.size = 40;
            a.id = nextId++;
            a.c8 = dst % 3;
            emit(a, t + grid(1));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Ev& a, const Ev& b) { return a.t < b.t; });
    for (int k = uni(0, static_cast<int>(rows.size()) / 20); k > 0 && rows.size() > 1; --k) {
        const size_t i = static_cast<size_t>(uni(0, static_cast<int>(rows.size()) - 2));
        std::swap(rows[i], rows[i + 1]);   // out of time order
    }
    // the marks a load derives
    const size_t n = rows.size();
    for (size_t d = 0; d < n; ++d) {
        if (rows[d].e != 'd') continue;
        if (wired) {
            int prev = -1;
            for (size_t k = 0; k < n; ++k)
                if (rows[k].e == 'r' && rows[k].to == rows[d].from && rows[k].id == rows[d].id) prev = rows[k].from;
            rows[d].c8 = prev;
            size_t last = n;
            for (size_t k = 0; k < n; ++k)
                if (rows[k].e == '-' && rows[k].from == rows[d].from && rows[k].to == rows[d].to && rows[k].id == rows[d].id) last = k;
            if (last < n) rows[last].c8 = -2;
        } else {
            const bool atSource = rows[d].from == rows[d].src;
            rows[d].c7 = atSource ? -1 : -2;
            for (Ev& r : rows)
                if (r.e == (atSource ? 's' : 'f') && r.from == rows[d].from && r.dst == rows[d].dst && r.id == rows[d].id)
                    r.c7 = atSource ? -1 : -2;
        }
    }
    return rows;
}

// A state over a random trace with random options, as a user could leave them.
inline zk::SharedState randomState(Layout layout, int packets, std::mt19937& rng, zk::SelectOptions& o,
                                   IdReuse reuse = {}) {
    auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    zk::SharedState s = makeState(layout == Layout::Wired ? 1 : 2, randomTrace(layout, packets, rng, reuse));
    s.CHECK.set(zk::Switch::PacketTypeFilter, chance(0.3));
    s.CHECK.set(zk::Switch::StartNodeFilter, chance(0.6));
    s.CHECK.set(zk::Switch::PacketSizeFilter, chance(0.3));
    s.CHECK.set(zk::Switch::Turbo, chance(0.3));
    for (const auto& t : s.PAKIETY)
        if (chance(0.25)) deselect(s.pole, t);
    for (double v : s.PAKROZ)
        if (chance(0.25)) deselect(s.rozpak, zk::num2str(v));
    o.timeint = chance(0.3);
    s.TSTART = uni(0, 5);
    s.TEND = s.TSTART.value() + uni(1, 8);
    o.flowidoption = chance(0.3);
    s.FLOWID = uni(0, 2);
    o.directcon = chance(0.5);
    s.AKTWEZ = uni(0, 5);
    s.STARTWEZ = chance(0.15) ? s.AKTWEZ.value() : uni(0, 5);
    s.NET = uni(0, 1);
    s.DELAY = chance(0.2);
    const int levels = static_cast<int>(s.TRACELEVEL.size());
    o.stracelevel = chance(0.05) ? 0 : uni(1, std::max(levels, 1));
    o.dtracelevel = chance(0.05) ? 0 : uni(1, std::max(levels, 1));
    const int types = static_cast<int>(s.PAKIETY.size());
    o.sentpkt = uni(1, std::max(types, 1));
    o.ackpkt = uni(1, std::max(types, 1));
    return s;
}

} // namespace zktest
