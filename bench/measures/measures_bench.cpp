// The network delay histogram and the network round-trip-time distribution on the wired
// trace of about 10 million lines that zk_bench_load makes (bench_dumbbell.tr), each run as
// a whole batch program (start, load, graph, graph data file) and timed side by side with the
// mawk delay join on the same file, in turns, with a batch run that only loads the trace.
//
// Usage: zk_bench_measures [TRACE] [ROUNDS]   (default: bench_dumbbell.tr in the working
//        folder, 3 rounds; run zk_bench_load first to make it)
#include "bench/child_run.h"
#include "bench/mawk.h"
#include "tests/support/temp_dirs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string script(const std::string& graphLine) {
    return "CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nGRAPHS\n% the graph of this run\n" + graphLine + "\n";
}

void write(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

long lines(const std::string& path) {
    std::ifstream in(path);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

} // namespace

int main(int argc, char** argv) {
    const std::string trace = argc > 1 ? argv[1] : "bench_dumbbell.tr";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    char* real = ::realpath(trace.c_str(), nullptr);
    if (!real) {
        std::fprintf(stderr, "no trace %s: run zk_bench_load first (it makes bench_dumbbell.tr)\n", trace.c_str());
        return 1;
    }
    // a folder of its own for the program's files, the trace linked into it, and the folders
    // Qt keeps between runs
    const std::string dir = zktest::tempDirRemovedAtExit("zk_bench_measures");
    zktest::giveOwnFolders();
    const std::string link = dir + "/trace.tr";
    if (::symlink(real, link.c_str()) != 0) return 1;
    std::free(real);
    write(dir + "/load.zks", script("% nothing but the load"));
    write(dir + "/hist.zks", script("End to end delay frequency distribution in network,"));
    write(dir + "/rtt.zks", script("Round trip time cumulative distribution in network,SPAK: tcp,ACK: ack"));
    auto batch = [&](const char* name) {
        return "cd '" + dir + "' && QT_QPA_PLATFORM=offscreen " ZELKORN_BIN " trace.tr -script " + std::string(name) + " 2>/dev/null";
    };
    zkbench::timeCommand("cat '" + link + "'");   // into the page cache

    std::vector<double> awk, load, hist, rtt;
    for (int i = 0; i < rounds; ++i) {
        awk.push_back(zkbench::timeCommand(zkbench::mawkDelayJoin(link)));
        load.push_back(zkbench::timeCommand(batch("load.zks")));
        hist.push_back(zkbench::timeCommand(batch("hist.zks")));
        rtt.push_back(zkbench::timeCommand(batch("rtt.zks")));
        std::printf("round %d: mawk %.3f s, load only %.3f s, delay histogram %.3f s, RTT distribution %.3f s\n", i + 1,
                    awk.back(), load.back(), hist.back(), rtt.back());
        std::fflush(stdout);
    }
    const std::string histFile = dir + "/trace.tr-End to end delay frequency distribution in network X_delay.zkn";
    const std::string rttFile =
        dir + "/trace.tr-Round trip time cumulative distribution in network X_RTT  SPAK_tcp ACK_ack.zkn";
    const long histRows = lines(histFile), rttRows = lines(rttFile);
    const double a = median(awk), l = median(load), h = median(hist), r = median(rtt);
    std::printf("\nmedians of %d rounds (%s)\n", rounds, trace.c_str());
    std::printf("mawk delay join           %8.3f s\n", a);
    std::printf("batch run, load only      %8.3f s\n", l);
    std::printf("delay histogram           %8.3f s  (%.2f x mawk; the graph alone %.3f s)  %ld bars\n", h, h / a, h - l,
                histRows);
    std::printf("RTT distribution          %8.3f s  (%.2f x mawk; the graph alone %.3f s)  %ld points\n", r, r / a, r - l,
                rttRows);
    double avg[3] = {0, 0, 0};
    if (::getloadavg(avg, 3) == 3) std::printf("load average              %.2f\n", avg[0]);
    const bool ok = histRows > 1 && rttRows > 1 && h < a && r < a;
    std::printf("targets (each whole run < the mawk join): %s\n", ok ? "met" : "NOT met");
    return ok ? 0 : 2;
}
