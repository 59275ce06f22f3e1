// Times `bandwidth` (bits received per interval at one node) on the 10-million-line wired
// trace: the command's whole computation (row selection, the node's receive rows, the
// interval grid and the amounts), side by side with one mawk pass that computes the same
// series from the trace text. The trace is loaded once, untimed. Runs alternate, command
// then mawk, and the medians and the median of the paired ratios are reported; the two
// series are compared point by point first.
//
// Usage: zk_bench_throughput [TRACE [NODE [INTERVAL]]]
//        (defaults: bench_dumbbell.tr in the working folder, node 1, 1 s)
#include "bench/child_run.h"
#include "bench/graph_state.h"
#include "graphs/services.h"
#include "graphs/throughput/commands.h"
#include "platform/controls.h"
#include "platform/numeric.h"
#include "platform/text.h"
#include "state/state.h"
#include "tests/support/temp_dirs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zk;

namespace {

const ThroughputCommand& bandwidth() {
    for (const ThroughputCommand& row : throughputCommands())
        if (std::string(row.tag) == "bandwidth") return row;
    std::fprintf(stderr, "no bandwidth command\n");
    std::exit(1);
}

// The same series in one mawk pass: the receive rows at the node (the trace is in time
// order, so the first is the earliest), each in the interval whose end a + k d is the
// first at or after its time (found by division, then checked against the neighbouring
// points), the last point the latest time.
std::string mawkCommand(const std::string& path, int node, double d) {
    return "mawk -v n=" + std::to_string(node) + " -v d=" + num2str(d, 17) +
           " '$1==\"r\" && $4==n { t=$2; if (!c++) a=t; q=(t-a)/d; k=int(q); if (k<q) k++;"
           " if (k>0 && t<=a+(k-1)*d) k--; else if (t>a+k*d) k++;"
           " b[k]+=8*$6; if (k>m) m=k; last=t }"
           " END { for (k=0; k<=m; k++) printf \"%.10f %.10f\\n\", (k<m ? a+k*d : last), b[k] }' '" +
           path + "'";
}

std::vector<std::pair<double, double>> readPoints(const std::string& file) {
    std::vector<std::pair<double, double>> out;
    std::ifstream in(file);
    double x, y;
    while (in >> x >> y) out.push_back({x, y});
    return out;
}

} // namespace

int main(int argc, char** argv) {
    zkbench::keepFreedMemory();
    const std::string path = argc > 1 ? argv[1] : "bench_dumbbell.tr";
    const int node = argc > 2 ? std::atoi(argv[2]) : 1;
    const double d = argc > 3 ? std::atof(argv[3]) : 1;
    if (!zkbench::dumbbellTraceReady(path, ZK_BENCH_DIR)) return 1;

    SharedState st;
    zkbench::loadWiredTrace(st, path);
    zkbench::optionsOff(st, node, node);
    st.BANDI = d;
    Handles main{"zelkorn"};
    zkbench::addMainOptions(main);
    st.fhandles = &main;
    CoreOnState core(st);
    const ThroughputCommand& row = bandwidth();

    // the two series agree
    const Series s = throughputValues(st, core, row, nullptr);
    const std::string ref = zktest::tempDirRemovedAtExit("zk_bench_throughput") + "/mawk.txt";
    zkbench::timeCommand(mawkCommand(path, node, d) + " > " + ref + "; true");
    const auto want = readPoints(ref);
    size_t differ = want.size() == s.x.size() ? 0 : 1;
    if (differ) std::printf("points         %zu, mawk %zu\n", s.x.size(), want.size());
    for (size_t k = 0; !differ && k < want.size(); ++k)
        if (std::fabs(want[k].first - s.x[k]) > 1e-6 || std::fabs(want[k].second - s.y[k]) > 1e-6) {
            std::printf("point %zu       (%.10f, %.10f), mawk (%.10f, %.10f)\n", k, s.x[k], s.y[k], want[k].first,
                        want[k].second);
            ++differ;
        }
    std::printf("trace          %s: %zu events; node %d, interval %s s: %zu points\n", path.c_str(), st.cols.rows(),
                node, num2str(d).c_str(), s.x.size());
    std::printf("series         %s\n", differ ? "DIFFER from mawk's" : "equal to mawk's, point by point");

    const int runs = 7;
    std::vector<double> cmd, awk, ratio;
    for (int i = 0; i < runs; ++i) {
        auto a = zkbench::Clock::now();
        const Series again = throughputValues(st, core, row, nullptr);
        cmd.push_back(zkbench::since(a));
        if (again.x.size() != s.x.size()) return 1;
        awk.push_back(zkbench::timeCommand(mawkCommand(path, node, d)));
        ratio.push_back(cmd.back() / awk.back());
    }
    std::printf("bandwidth      %8.3f s  (median of %d; min %.3f, max %.3f)\n", median(cmd), runs,
                *std::min_element(cmd.begin(), cmd.end()), *std::max_element(cmd.begin(), cmd.end()));
    std::printf("mawk one pass  %8.3f s  (median of %d; min %.3f, max %.3f)\n", median(awk), runs,
                *std::min_element(awk.begin(), awk.end()), *std::max_element(awk.begin(), awk.end()));
    std::printf("ratio          %8.4f    (median of the paired ratios bandwidth / mawk)\n", median(ratio));
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) == 3) std::printf("load average   %.2f\n", load[0]);
    const bool ok = !differ && median(ratio) < 1;
    std::printf("target (the same series, cheaper than the mawk pass): %s\n", ok ? "met" : "NOT met");
    return ok ? 0 : 2;
}
