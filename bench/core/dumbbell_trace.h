#pragma once
// The benchmarks' generated wired trace of a dumbbell network, its ns-2 text for mawk, and
// the timing helpers they share.
#include "bench/graph_state.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace zkbench {

using namespace zk;

inline constexpr int Flows = 8;
inline constexpr int RouterA = Flows, RouterB = Flows + 1;
inline int sink(int f) { return Flows + 2 + f; }

// A dumbbell trace of about `rows` events: each data packet crosses three links (enqueue,
// dequeue, receive on each), is dropped at the bottleneck queue now and then (and sent
// again under a new id with the same sequence number), and is answered by an
// acknowledgement over the three links back.
inline SharedState dumbbell(size_t rows) {
    SharedState s;
    TraceColumns& c = s.cols;
    c.types = {padRight("tcp", 15), padRight("ack", 15)};
    c.flags = {"-------"};
    for (auto* v : {&c.C1}) v->reserve(rows + 32);
    c.C2.reserve(rows + 32);
    int32_t id = 0;
    std::vector<int32_t> seq(Flows, 0);
    std::vector<bool> resend(Flows, false);
    uint64_t rnd = 88172645463325252ull;
    auto chance = [&](unsigned perMille) {
        rnd ^= rnd << 13; rnd ^= rnd >> 7; rnd ^= rnd << 17;
        return rnd % 1000 < perMille;
    };
    auto add = [&](char e, double t, int from, int to, uint16_t type, int size, int fid, int src, int dst, int sq, int pid) {
        c.C1.push_back(e); c.C2.push_back(t); c.C3.push_back(from); c.C4.push_back(to);
        c.C5.push_back(type); c.C6.push_back(size); c.C7.push_back(0); c.C8.push_back(fid);
        c.C9.push_back(src); c.C10.push_back(dst); c.C11.push_back(sq); c.C12.push_back(pid);
    };
    // the three links of a path, dropped at the bottleneck (second link) when asked
    auto cross = [&](double t, const int path[4], uint16_t type, int size, int f, int sq, int pid, bool drop) {
        for (int h = 0; h < 3; ++h) {
            const int u = path[h], v = path[h + 1];
            add('+', t, u, v, type, size, f, path[0], path[3], sq, pid);
            if (drop && h == 1) {
                add('d', t, u, v, type, size, path[h - 1], path[0], path[3], sq, pid);   // came from the previous hop
                return;
            }
            add('-', t + 0.0005, u, v, type, size, f, path[0], path[3], sq, pid);
            t += h == 1 ? 0.010 : 0.002;
            add('r', t, u, v, type, size, f, path[0], path[3], sq, pid);
        }
    };
    double t = 0.1;
    while (c.C1.size() < rows) {
        for (int f = 0; f < Flows && c.C1.size() < rows; ++f) {
            const int fwd[4] = {f, RouterA, RouterB, sink(f)};
            const int back[4] = {sink(f), RouterB, RouterA, f};
            if (!resend[f]) ++seq[f];
            const bool drop = chance(10);
            resend[f] = drop;
            cross(t, fwd, 0, 1000, f, seq[f], id++, drop);
            if (!drop) cross(t + 0.016, back, 1, 40, f, seq[f], id++, false);
            t += 0.0001;
        }
    }
    s.FID.assign(c.C8.begin(), c.C8.end());
    s.TRACEFORMAT = 1;
    s.MAC = 0;
    s.TRACELEVEL = {""};
    s.PAKIETY = c.types;
    s.pole = "+" + c.types[0] + "|+" + c.types[1];
    s.PAKROZ = {40, 1000};
    s.rozpak = "+40|+1000";
    s.FLOWID = 0;
    s.TSTART = 0;
    s.TEND = t;
    optionsOff(s, 0, sink(0));
    s.NET = 1;
    s.PODZIAL = 2500;
    return s;
}

// The trace as ns-2 wired text, for mawk.
inline void writeTrace(const SharedState& s, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) { std::perror(path.c_str()); std::exit(1); }
    const TraceColumns& c = s.cols;
    std::vector<char> buf(1 << 20);
    size_t used = 0;
    for (size_t k = 0; k < c.rows(); ++k) {
        if (buf.size() - used < 256) { std::fwrite(buf.data(), 1, used, f); used = 0; }
        used += static_cast<size_t>(std::snprintf(buf.data() + used, 256, "%c %.6f %d %d %s %d ------- %d %g.0 %g.0 %d %d\n",
            c.C1[k], c.C2[k], c.C3[k], c.C4[k], trimRight(c.types[c.C5[k]]).c_str(), c.C6[k],
            s.FID[k] < 0 ? 0 : static_cast<int>(s.FID[k]), c.C9[k], c.C10[k], c.C11[k], c.C12[k]));
    }
    std::fwrite(buf.data(), 1, used, f);
    std::fclose(f);
}

inline double seconds(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ZK_BENCH_ONLY=text runs only the timings whose name contains the text (mawk included).
inline bool wanted(const std::string& name) {
    const char* only = std::getenv("ZK_BENCH_ONLY");
    return !only || name.find(only) != std::string::npos;
}

// The first call (memory fresh from the system) and the best of three more.
struct Timing {
    double first = 0, repeat = 0;
};
inline Timing best(const std::function<void()>& fn) {
    Timing t;
    t.first = seconds(fn);
    t.repeat = 1e300;
    for (int k = 0; k < 3; ++k) t.repeat = std::min(t.repeat, seconds(fn));
    return t;
}
inline Timing once(const std::function<void()>& fn) {
    const double s = seconds(fn);
    return {s, s};
}

} // namespace zkbench
