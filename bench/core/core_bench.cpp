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
#include "tests/support/temp_dirs.h"
#include "bench/core/dumbbell_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace zk;
using namespace zkbench;

// Times mawk's delay join, typstart and each per-packet measure on generated dumbbell traces, one
// trace per size given in millions of rows. Every size regenerates the trace and reruns every
// wanted timing. Before each measure, the code sets the switches and fields that measure's group
// needs, then puts them back so later timings start from the same options. Each result goes into a
// table under its name and is printed at once. When two or more sizes ran, a summary compares the
// largest run with the smallest.
int main(int argc, char** argv) {
    // the program keeps freed memory in the heap the same way (main.cpp)
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<double> sizes;
    for (int k = 1; k < argc; ++k) sizes.push_back(std::atof(argv[k]));
    // No arguments means 1 and 10 million rows.
    if (sizes.empty()) sizes = {1, 10};
    std::map<std::string, std::vector<Timing>> table;
    std::vector<std::string> order;
    // Names filtered out by ZK_BENCH_ONLY are never run. order keeps each name's first appearance,
    // so the summary rows follow the run order, and table[name] gets one Timing per size.
    auto note = [&](const std::string& name, const std::function<Timing()>& timing) {
        if (!wanted(name)) return;
        const Timing t = timing();
        if (!table.count(name)) order.push_back(name);
        table[name].push_back(t);
        std::printf("  %-34s first %8.3f s   repeated %8.3f s\n", name.c_str(), t.first, t.repeat);
        std::fflush(stdout);
    };
    const std::string dir = zktest::tempDirRemovedAtExit("zk_bench_core");
    for (double millions : sizes) {
        const size_t rows = static_cast<size_t>(millions * 1e6);
        std::printf("%zu rows\n", rows);
        SharedState s = dumbbell(rows);
        SelectOptions o;
        o.sentpkt = 1;
        o.ackpkt = 2;
        const std::string path = dir + "/trace.tr";
        // The text trace is only needed for mawk, so it is skipped when mawk is filtered out; the
        // file is removed right after the single timed pass.
        if (wanted("mawk delays by packet id")) writeTrace(s, path);
        const std::string awk = zkbench::mawkDelayJoin(path) + " > /dev/null";
        // mawk runs once per size, so its first and repeated times are the same value.
        note("mawk delays by packet id", [&] { return once([&] { if (std::system(awk.c_str()) != 0) std::puts("mawk failed"); }); });
        std::remove(path.c_str());

        note("typstart mode 0, filters off", [&] { return best([&] { typstart(s, o, Mode::General); }); });
        // Mode 3 runs with type, size, time and flow filters on, and TEND set to half the trace's
        // last time. The two filter switches and the two options are turned off again right after.
        s.CHECK.set(Switch::PacketTypeFilter, 1), s.CHECK.set(Switch::PacketSizeFilter, 1);
        o.timeint = o.flowidoption = true;
        s.TEND = s.cols.C2.back() / 2;
        note("typstart mode 3, every filter on", [&] { return best([&] { typstart(s, o, Mode::SourceSends); }); });
        s.CHECK.set(Switch::PacketTypeFilter, 0), s.CHECK.set(Switch::PacketSizeFilter, 0);
        o.timeint = o.flowidoption = false;
        size_t samples = 0;
        // samples is overwritten on each of the four calls, so it holds the count of the last one;
        // it is printed after the other timings of this size.
        note("netdel par 1", [&] { return best([&] { samples = netdel(s, o, DelayOut::Times).values.size(); }); });
        s.CHECK.set(Switch::Turbo, 1);
        note("netdel par 1, turbo", [&] { return best([&] { netdel(s, o, DelayOut::Times); }); });
        s.CHECK.set(Switch::Turbo, 0);
        s.DELAY = 0;
        s.CHECK.set(Switch::StartNodeFilter, 1);
        note("wezdel par 1", [&] { return best([&] { wezdel(s, o, DelayOut::Times); }); });
        s.DELAY = 0;
        note("nethop par 1", [&] { return best([&] { nethop(s, o, HopOut::Received); }); });
        note("wezhop par 1", [&] { return best([&] { wezhop(s, o, HopOut::Received); }); });
        s.CHECK.set(Switch::StartNodeFilter, 0);
        // RouterA is node 8 (Flows), the left end of the bottleneck link, which every data packet
        // and acknowledgement crosses.
        s.AKTWEZ = RouterA;
        note("procwsp par 1 (bottleneck router)", [&] { return best([&] { procwsp(s, o, ProcOut::ByReceiveTime); }); });
        note("procnetwsp par 1", [&] { return best([&] { procnetwsp(s, o, ProcOut::ByReceiveTime); }); });
        s.AKTWEZ = 0;
        s.NET = 1;
        note("netrtt par 1", [&] { return best([&] { netrtt(s, o, RttOut::Times); }); });
        s.RTT = 0;
        s.NET = 0;
        s.CHECK.set(Switch::StartNodeFilter, 1);
        note("wezrtt par 1", [&] { return best([&] { wezrtt(s, o, RttOut::Times); }); });
        s.RTT = 0;
        s.CHECK.set(Switch::StartNodeFilter, 0);
        // The packet id column is copied as doubles once, outside the timing, so only usunpowt
        // itself is timed.
        std::vector<double> ids(s.cols.C12.begin(), s.cols.C12.end());
        note("usunpowt of every packet id", [&] { return best([&] { usunpowt(ids); }); });
        // The delays come from one untimed netdel call that returns Ids output; dystemp is timed
        // on that fixed input.
        const std::vector<double> delays = netdel(s, o, DelayOut::Ids).values;
        note("dystemp of the network delays", [&] { return best([&] { dystemp(delays); }); });
        std::printf("  (%zu network delays)\n", samples);
    }
    // The ratio divides the last size's time by the first's. For example, 1 and 10 million rows
    // with a ratio near 10 means the cost grows linearly with the number of rows.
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
