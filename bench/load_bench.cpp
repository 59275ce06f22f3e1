// Load benchmark: a wired trace of about 10 million lines, made by ns-2 at the first run
// (bench/dumbbell.tcl, 250 simulated seconds) and kept in the build folder, is loaded end to
// end (parse on every core, derivation, node count and lists) and timed side by side with
// `wc -l` and one mawk pass that sums the received bytes per second. Each load runs in a
// child process so that its peak memory can be read.
//
// Usage: zk_bench_load [TRACE [RUNS]]   (without TRACE: bench_dumbbell.tr in the working folder;
// RUNS paired runs, 7 without it)
#include "bench/child_run.h"
#include "load/derive.h"
#include "load/trace.h"
#include "load/wired.h"
#include "platform/numeric.h"
#include "platform/parallel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using zkbench::Clock;
using zkbench::since;
using zkbench::timeCommand;


using zk::median;

long long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

struct LoadRun {
    double time = 0;
    double cpu = 0;   // user and system time of all threads
    long maxRssKb = 0;
    long long rows = 0;
};

// One load in a child process: its time, its peak resident memory and its row count.
LoadRun loadInChild(const std::string& path) {
    return zkbench::runInChild<LoadRun>([&](LoadRun& r) {
        auto a = Clock::now();
        zk::LoadedTrace t;
        t.cols = zk::readWiredFile(path);
        t.FID = zk::deriveWired(t.cols);
        zk::licz_stale(t);
        r.time = since(a);
        r.rows = static_cast<long long>(t.cols.rows());
    });
}

} // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "bench_dumbbell.tr";
    if (!zkbench::ensureDumbbellTrace(path, ZK_BENCH_DIR)) {
        std::fprintf(stderr, "ns failed\n");
        return 1;
    }
    const long long bytes = fileSize(path);
    const std::string q = "'" + path + "'";
    timeCommand("cat " + q);   // into the page cache

    // paired runs: wc -l, mawk and the load in turn, the ratios taken pair by pair
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    std::vector<double> wcs, awks, loads, cpus, toWc, toAwk;
    long maxRss = 0;
    long long rows = 0;
    for (int i = 0; i < runs; ++i) {
        const double wc = timeCommand("wc -l " + q);
        const double awk = timeCommand("mawk '$1==\"r\" { b[int($2)] += $6 } END { for (s in b) n++; print n }' " + q);
        const LoadRun r = loadInChild(path);
        wcs.push_back(wc);
        awks.push_back(awk);
        loads.push_back(r.time);
        cpus.push_back(r.cpu);
        toWc.push_back(r.time / wc);
        toAwk.push_back(r.time / awk);
        maxRss = std::max(maxRss, r.maxRssKb);
        rows = r.rows;
    }
    // the file is read in blocks, not mapped, so the whole peak counts against the load
    const double perEvent = static_cast<double>(maxRss) * 1024.0 / static_cast<double>(rows);
    std::printf("trace          %s: %lld bytes, %lld events, %zu cores, %d paired runs, medians\n", path.c_str(), bytes,
                rows, zk::coreCount(), runs);
    std::printf("wc -l          %8.3f s\n", median(wcs));
    std::printf("mawk one pass  %8.3f s\n", median(awks));
    std::printf("load           %8.3f s   (%.2f x wc -l, %.2f x mawk, pair by pair; %.3f s of processor time)\n",
                median(loads), median(toWc), median(toAwk), median(cpus));
    std::printf("peak memory    %8.1f MB  (%.1f bytes per event, the whole resident peak)\n", maxRss / 1024.0, perEvent);
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) == 3) std::printf("load average   %.2f (other work on the machine slows the load most)\n", load[0]);
    bool ok = median(toWc) <= 4 && median(toAwk) < 1 && perEvent <= 80;
    std::printf("targets (load <= 4 x wc -l, load < mawk, <= 80 bytes per event): %s\n", ok ? "met" : "NOT met");
    return ok ? 0 : 2;
}
