// Network processing times on a new-format wireless trace (bench/wireless/manet.tcl), where
// every AODV packet carries packet id 0: the trace is loaded once, then procnetwsp in its four
// result modes and the panel's count/sum/extremes path are timed, each with the samples it
// produces, so that the time per sample can be read.
//
// Usage: bench_proc_wireless TRACE [RUNS]
#include "core/proc.h"
#include "load/convert_load.h"
#include "load/derive.h"
#include "load/trace.h"
#include "platform/numeric.h"
#include "state/state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

using zk::median;

template <class F>
double timed(int runs, F f) {
    std::vector<double> t;
    for (int k = 0; k < runs; ++k) {
        auto a = Clock::now();
        f();
        t.push_back(since(a));
    }
    return median(t);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TRACE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    zk::SharedState s;
    std::string dir = ".", name = path;
    if (size_t slash = path.rfind('/'); slash != std::string::npos) {
        dir = path.substr(0, slash);
        name = path.substr(slash + 1);
    }
    zk::LoadedTrace t;
    t.cols = zk::convertForLoad(s, zk::ConvertJob{zk::TraceFormat::newWireless, dir + "/", name, "-t ", {}});
    t.TRACEFORMAT = 2;
    t.MAC = zk::deriveWireless(t.cols);
    zk::licz_stale(t);
    zk::commitTrace(s, std::move(t));
    s.TRACELEVEL = {"AGT", "RTR", "MAC"};
    s.NET = 1;
    const zk::SelectOptions o;   // every filter off
    std::printf("%s: %zu events\n", path.c_str(), s.cols.rows());
    std::printf("%-34s %12s %10s %14s\n", "", "samples", "seconds", "ns per sample");
    for (int par = 0; par <= 3; ++par) {
        size_t n = 0;
        const double sec = timed(runs, [&] { n = zk::procnetwsp(s, o, par).pt.size(); });
        const std::string what = "procnetwsp par " + std::to_string(par);
        std::printf("%-34s %12zu %10.3f %14.1f\n", what.c_str(), n, sec, sec * 1e9 / static_cast<double>(std::max<size_t>(n, 1)));
    }
    size_t n = 0;
    const double sec = timed(runs, [&] { n = zk::procnetSummary(s, o).count; });
    std::printf("%-34s %12zu %10.3f %14.1f\n", "count, sum and extremes (panel)", n, sec,
                sec * 1e9 / static_cast<double>(std::max<size_t>(n, 1)));
    return 0;
}
