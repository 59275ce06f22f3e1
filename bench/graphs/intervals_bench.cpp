// Times the statistics per interval of the graphs per interval (throughput, banded, by size)
// over the selected rows of a generated wired trace, side by side with one mawk pass over
// the same trace written as text that sums the received bits per interval.
//
//   zk_bench_intervals [MILLIONS_OF_ROWS] [ROUNDS]      (default: 10 5)
//
// Every round runs mawk once and then each statistic once; the medians over the rounds are
// reported, each statistic also as a share of the mawk pass of its round. Two interval
// lengths: 1 s (tens of intervals) and 0.1 ms (hundreds of thousands).
#include <malloc.h>
#include "bench/core/dumbbell_trace.h"
#include "core/rows.h"
#include "core/typstart.h"
#include "graphs/intervals.h"
#include "platform/numeric.h"
#include "tests/support/temp_dirs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace zk;
using namespace zkbench;

namespace {

// Keeps a result alive so that the work is not optimised away.
double sinkValue = 0;

} // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const double millions = argc > 1 ? std::atof(argv[1]) : 10;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    double bandi = 1;

    SharedState s = dumbbell(static_cast<size_t>(millions * 1e6));
    const TraceColumns& c = s.cols;
    std::printf("%zu rows, %.1f simulated seconds\n", c.rows(), c.C2.back());
    const std::string path = zktest::tempDirRemovedAtExit("zk_bench_intervals") + "/trace.tr";
    writeTrace(s, path);

    // the receptions at the packets' destinations, as the network throughput graphs select
    // them without the direct-connection mark
    SelectOptions o;
    Mask m;
    const double selectSeconds = seconds([&] {
        m = narrow(typstart(s, o, Mode::General), [&](size_t k) { return c.C1[k] == 'r' && c.C4[k] == c.C10[k]; });
    });
    const std::vector<size_t> at = positions(m);
    const std::vector<double> t = pickd(c.C2, at);
    const std::vector<double> bytes = pickd(c.C6, at);
    const std::vector<int32_t> ids = pick(c.C12, at);
    std::vector<size_t> sizeGroup(at.size());
    for (size_t k = 0; k < at.size(); ++k) sizeGroup[k] = bytes[k] == 40 ? 0 : 1;   // PAKROZ 40, 1000
    std::printf("%zu selected rows (selection %.3f s)\n", at.size(), selectSeconds);

    int slower = 0;
    for (const double length : {1.0, 0.0001}) {
        bandi = length;
        const std::string awk = "mawk '$1==\"r\" && $4==$10 { b[int($2/" + std::to_string(bandi) +
                                ")] += 8*$6 } END { for (k in b) s += b[k]; print s }' " + path + " > /dev/null";

        // each statistic: the grid and the rows' intervals, then its amount per interval and
        // the reductions over the intervals
        std::map<std::string, std::function<void()>> stats = {
            {"grid and intervals of the rows", [&] {
                 const IntervalGrid g = IntervalGrid::over(t, bandi);
                 sinkValue += static_cast<double>(intervalsOf(g, t).size());
             }},
            {"bits per interval, mean/min/max", [&] {
                 const IntervalGrid g = IntervalGrid::over(t, bandi);
                 sinkValue += overIntervals(bitsPerInterval(g.size(), intervalsOf(g, t), bytes)).mean;
             }},
            {"rows per interval, mean/min/max", [&] {
                 const IntervalGrid g = IntervalGrid::over(t, bandi);
                 sinkValue += overIntervals(rowsPerInterval(g.size(), intervalsOf(g, t))).mean;
             }},
            {"distinct ids per interval", [&] {
                 const IntervalGrid g = IntervalGrid::over(t, bandi);
                 sinkValue += overIntervals(idsPerInterval(g.size(), intervalsOf(g, t), ids)).mean;
             }},
            {"bits by size, one pass", [&] {
                 const IntervalGrid g = IntervalGrid::over(t, bandi);
                 sinkValue += overIntervalsByGroup(g.size(), 2, sizeGroup, intervalsOf(g, t), Amount::Bits, bytes, ids)[1].mean;
             }},
            {"distinct ids by size, one pass", [&] {
                 const IntervalGrid g = IntervalGrid::over(t, bandi);
                 sinkValue += overIntervalsByGroup(g.size(), 2, sizeGroup, intervalsOf(g, t), Amount::DistinctIds, bytes, ids)[1].mean;
             }},
        };

        std::vector<double> mawk;
        std::map<std::string, std::vector<double>> took, share;
        for (int r = 0; r < rounds; ++r) {
            const double a = seconds([&] { if (std::system(awk.c_str()) != 0) std::puts("mawk failed"); });
            mawk.push_back(a);
            for (auto& [name, fn] : stats) {
                const double x = seconds(fn);
                took[name].push_back(x);
                share[name].push_back(x / a);
            }
        }
        std::printf("\ninterval %g s: %zu intervals; median of %d rounds   seconds   share of the mawk pass\n", bandi,
                    IntervalGrid::over(t, bandi).size(), rounds);
        std::printf("%-36s %8.3f\n", "mawk: received bits per interval", median(mawk));
        for (auto& [name, v] : took) {
            const double sh = median(share[name]);
            slower += sh >= 1;
            std::printf("%-36s %8.3f   %6.3f\n", name.c_str(), median(v), sh);
        }
    }
    std::remove(path.c_str());

    std::printf("(%g)\n", sinkValue > 0 ? 1.0 : 0.0);
    return slower ? 2 : 0;
}
