// Load benchmark of a new-format wireless trace: a few million lines made by ns-2 at bench
// time (manet.tcl: 40 nodes, AODV, ten CBR flows) and kept in the build folder, loaded end
// to end (conversion into own-format records on every core, the own-format reader, the
// derivation, the node count and lists) and timed side by side with `wc -l` and one mawk
// pass that sums the received bytes per second. Each load runs in a child process so that
// its peak memory can be read.
//
// Usage: bench_wireless TRACE [RUNS]
#include "bench/child_run.h"
#include "load/convert_load.h"
#include "load/derive.h"
#include "load/trace.h"
#include "platform/parallel.h"
#include "state/state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using zkbench::Clock;
using zkbench::since;
using zkbench::timeCommand;

struct LoadRun {
    double time = 0, convert = 0, cpu = 0;
    long maxRssKb = 0;
    long long rows = 0;
};

// One load in a child process.
LoadRun loadInChild(const std::string& path) {
    return zkbench::runInChild<LoadRun>([&](LoadRun& r) {
        zk::SharedState s;
        std::string dir = ".", name = path;
        if (size_t slash = path.rfind('/'); slash != std::string::npos) {
            dir = path.substr(0, slash);
            name = path.substr(slash + 1);
        }
        auto a = Clock::now();
        zk::LoadedTrace t;
        t.cols = zk::convertForLoad(s, zk::ConvertJob{zk::TraceFormat::newWireless, dir + "/", name, "-t ", {}});
        r.convert = since(a);
        t.TRACEFORMAT = 2;
        t.MAC = zk::deriveWireless(t.cols);
        zk::licz_stale(t);
        r.time = since(a);
        r.rows = static_cast<long long>(t.cols.rows());
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TRACE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string q = "'" + path + "'";
    timeCommand("cat " + q);  // into the page cache
    const std::string awk =
        "mawk '$1==\"r\" && / -Nl AGT / { for (i = 2; i < NF; i++) { if ($i == \"-t\") t = int($(i+1));"
        " else if ($i == \"-Il\") b = $(i+1) } s[t] += b } END { for (k in s) n++; print n }' " + q;
    double wc = 1e9, mawk = 1e9;
    LoadRun best;
    best.time = 1e9;
    for (int i = 0; i < runs; ++i) {
        wc = std::min(wc, timeCommand("wc -l " + q));
        mawk = std::min(mawk, timeCommand(awk));
        LoadRun r = loadInChild(path);
        std::printf("run %d: wc -l %.3f s, mawk %.3f s, load %.3f s (conversion %.3f s)\n", i + 1, wc, mawk, r.time,
                    r.convert);
        if (r.time < best.time) best = r;
    }
    struct stat st {};
    ::stat(path.c_str(), &st);
    const double perEvent = static_cast<double>(best.maxRssKb) * 1024.0 / static_cast<double>(best.rows);
    std::printf("trace          %s: %lld bytes, %lld events, %zu cores\n", path.c_str(),
                static_cast<long long>(st.st_size), best.rows, zk::coreCount());
    std::printf("wc -l          %8.3f s\n", wc);
    std::printf("mawk one pass  %8.3f s\n", mawk);
    std::printf("load           %8.3f s   (%.2f x wc -l, %.2f x mawk; conversion %.3f s; %.3f s of processor time)\n",
                best.time, best.time / wc, best.time / mawk, best.convert, best.cpu);
    std::printf("peak memory    %8.1f MB  (%.1f bytes per event, the whole resident peak)\n", best.maxRssKb / 1024.0,
                perEvent);
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) == 3) std::printf("load average   %.2f\n", load[0]);
    bool ok = best.time <= 6 * wc && best.time < mawk;
    std::printf("targets (load <= 6 x wc -l, load < mawk): %s\n", ok ? "met" : "NOT met");
    return ok ? 0 : 2;
}
