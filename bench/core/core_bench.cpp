// Times typstart and every per-packet measure on generated wired traces of a dumbbell
// network (TCP flows with acknowledgements, queue drops and retransmissions), and mawk's
// one-pass hash join of end-to-end delays by packet id on the same trace written as text.
//
//   zk_bench_core [MILLIONS_OF_ROWS ...]      (default: 1 10)
#include <malloc.h>
#include "bench/mawk.h"
#include "core/delay.h"
#include "core/distinct.h"
#include "core/hops.h"
#include "core/proc.h"
#include "core/rtt.h"
#include "core/typstart.h"
#include "platform/text.h"
#include "state/state.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace zk;

namespace {

constexpr int Flows = 8;
constexpr int RouterA = Flows, RouterB = Flows + 1;
int sink(int f) { return Flows + 2 + f; }

// A dumbbell trace of about `rows` events: each data packet crosses three links (enqueue,
// dequeue, receive on each), is dropped at the bottleneck queue now and then (and sent
// again under a new id with the same sequence number), and is answered by an
// acknowledgement over the three links back.
SharedState dumbbell(size_t rows) {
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
    s.CHECK.assign(8, 0);
    s.AKTWEZ = 0;
    s.STARTWEZ = sink(0);
    s.NET = 1;
    s.CZY3D = 0;
    s.DELAY = 0;
    s.RTT = 0;
    s.DCONLY = 0;
    s.PODZIAL = 2500;
    return s;
}

// The trace as ns-2 wired text, for mawk.
void writeTrace(const SharedState& s, const std::string& path) {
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

double seconds(const std::function<void()>& fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// ZK_BENCH_ONLY=text runs only the timings whose name contains the text (mawk included).
bool wanted(const std::string& name) {
    const char* only = std::getenv("ZK_BENCH_ONLY");
    return !only || name.find(only) != std::string::npos;
}

// The first call (memory fresh from the system) and the best of three more.
struct Timing {
    double first = 0, repeat = 0;
};
Timing best(const std::function<void()>& fn) {
    Timing t;
    t.first = seconds(fn);
    t.repeat = 1e300;
    for (int k = 0; k < 3; ++k) t.repeat = std::min(t.repeat, seconds(fn));
    return t;
}
Timing once(const std::function<void()>& fn) {
    const double s = seconds(fn);
    return {s, s};
}

} // namespace

int main(int argc, char** argv) {
    // the program keeps freed memory in the heap the same way (main.cpp)
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<double> sizes;
    for (int k = 1; k < argc; ++k) sizes.push_back(std::atof(argv[k]));
    if (sizes.empty()) sizes = {1, 10};
    std::map<std::string, std::vector<Timing>> table;
    std::vector<std::string> order;
    auto note = [&](const std::string& name, const std::function<Timing()>& timing) {
        if (!wanted(name)) return;
        const Timing t = timing();
        if (!table.count(name)) order.push_back(name);
        table[name].push_back(t);
        std::printf("  %-34s first %8.3f s   repeated %8.3f s\n", name.c_str(), t.first, t.repeat);
        std::fflush(stdout);
    };
    for (double millions : sizes) {
        const size_t rows = static_cast<size_t>(millions * 1e6);
        std::printf("%zu rows\n", rows);
        SharedState s = dumbbell(rows);
        SelectOptions o;
        o.sentpkt = 1;
        o.ackpkt = 2;
        const std::string path = "/tmp/zk_bench_core.tr";
        if (wanted("mawk delays by packet id")) writeTrace(s, path);
        const std::string awk = zkbench::mawkDelayJoin(path) + " > /dev/null";
        note("mawk delays by packet id", [&] { return once([&] { if (std::system(awk.c_str()) != 0) std::puts("mawk failed"); }); });
        std::remove(path.c_str());

        note("typstart mode 0, filters off", [&] { return best([&] { typstart(s, o, Mode::M0); }); });
        s.CHECK[0] = s.CHECK[6] = 1;
        o.timeint = o.flowidoption = true;
        s.TEND = s.cols.C2.back() / 2;
        note("typstart mode 3, every filter on", [&] { return best([&] { typstart(s, o, Mode::M3); }); });
        s.CHECK[0] = s.CHECK[6] = 0;
        o.timeint = o.flowidoption = false;
        size_t samples = 0;
        note("netdel par 1", [&] { return best([&] { samples = netdel(s, o, 1).opoz.size(); }); });
        s.CHECK[7] = 1;
        note("netdel par 1, turbo", [&] { return best([&] { netdel(s, o, 1); }); });
        s.CHECK[7] = 0;
        s.DELAY = 0;
        s.CHECK[1] = 1;
        note("wezdel par 1", [&] { return best([&] { wezdel(s, o, 1); }); });
        s.DELAY = 0;
        note("nethop par 1", [&] { return best([&] { nethop(s, o, 1); }); });
        note("wezhop par 1", [&] { return best([&] { wezhop(s, o, 1); }); });
        s.CHECK[1] = 0;
        s.AKTWEZ = RouterA;
        note("procwsp par 1 (bottleneck router)", [&] { return best([&] { procwsp(s, o, 1); }); });
        note("procnetwsp par 1", [&] { return best([&] { procnetwsp(s, o, 1); }); });
        s.AKTWEZ = 0;
        s.NET = 1;
        note("netrtt par 1", [&] { return best([&] { netrtt(s, o, 1); }); });
        s.RTT = 0;
        s.NET = 0;
        s.CHECK[1] = 1;
        note("wezrtt par 1", [&] { return best([&] { wezrtt(s, o, 1); }); });
        s.RTT = 0;
        s.CHECK[1] = 0;
        std::vector<double> ids(s.cols.C12.begin(), s.cols.C12.end());
        note("usunpowt of every packet id", [&] { return best([&] { usunpowt(ids); }); });
        const std::vector<double> delays = netdel(s, o, 0).opoz;
        note("dystemp of the network delays", [&] { return best([&] { dystemp(delays); }); });
        std::printf("  (%zu network delays)\n", samples);
    }
    if (sizes.size() >= 2) {
        std::printf("\nseconds (first call / repeated call)\n%-34s", "");
        for (double m : sizes) std::printf(" %15gM", m);
        std::printf("   ratio first, repeated\n");
        for (const auto& name : order) {
            const auto& v = table[name];
            std::printf("%-34s", name.c_str());
            for (const Timing& x : v) std::printf(" %7.3f / %7.3f", x.first, x.repeat);
            std::printf("   %6.2f, %6.2f\n", v.back().first / v.front().first, v.back().repeat / v.front().repeat);
        }
    }
}
