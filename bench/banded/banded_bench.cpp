// Times the throughput-banded graph commands on a large generated wired trace, side by side
// with mawk's one-pass hash join of end-to-end delays by packet id on the same trace written
// as text.
//
//   zk_bench_banded [MILLIONS_OF_ROWS] [ROUNDS]      (default: 10 5)
//
// Each command runs whole (row selection, measure, grid, statistics, ordering, regrouping)
// on the analysis core itself, with a graph framework that draws and writes nothing. Every
// round runs mawk once and then each command once; the medians over the rounds are reported,
// each command also as a share of the mawk pass of its round. The program exits with status
// 2 when a command is not cheaper than the mawk pass.
#include <malloc.h>
#include "bench/mawk.h"
#include "bench/core/dumbbell_trace.h"
#include "core/services.h"
#include "graphs/banded/commands.h"
#include "platform/controls.h"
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

// The graph framework of a command whose result is only counted.
class NoDrawing : public GraphOps {
public:
    size_t points = 0;
    void clear3D() override {}
    Description describe(const Axis&, const CommandCall&) override {
        Description d;
        d.text = "bench";
        return d;
    }
    Drawn draw(std::vector<double> x, std::vector<double> y, const Meaning&, Handles*) override {
        points += x.size();
        Drawn d;
        d.x = x;
        d.y = y;
        return d;
    }
    Matrix draw3D(const Matrix& m, Handles*) override { return m; }
    PlotHandle drawEmpty(Handles*) override { return nullptr; }
    void writeFiles(const GraphData&, const std::string&, Handles*) override {}
    void finish(const std::string&, const Value&, PlotHandle, Handles*) override {}
    void setLabels(const std::string&, const std::string&, Handles*) override {}
    void saveImage(const std::string&, Handles*) override {}
    void holdOff() override {}
    void finish3D(const std::string&, size_t, Handles*) override {}
};

const BandedCommand& member(const std::string& tag) {
    const auto& all = bandedCommands();
    return *std::find_if(all.begin(), all.end(), [&](const BandedCommand& m) { return m.tag == tag; });
}

} // namespace

int main(int argc, char** argv) {
    // the program keeps freed memory in the heap the same way (main.cpp)
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const double millions = argc > 1 ? std::atof(argv[1]) : 10;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    SharedState s = dumbbell(static_cast<size_t>(millions * 1e6));
    std::printf("%zu rows, %.1f simulated seconds\n", s.cols.rows(), s.cols.C2.back());
    const std::string path = zktest::tempDirRemovedAtExit("zk_bench_banded") + "/trace.tr";
    writeTrace(s, path);
    const std::string awk = zkbench::mawkDelayJoin(path) + " > /dev/null";

    // the main window's options as a load leaves them: every filter off, the data and
    // acknowledgement types of the round-trip times chosen
    Handles main{"zelkorn"};
    for (const char* tag : {"timeint", "flowidoption", "directcon", "liczpakietraz"}) main.add(tag, Kind::Item);
    for (const char* tag : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"}) main.add(tag, Kind::Popup).setValue(1);
    main["ackpkt"].setValue(2);
    s.fhandles = &main;
    s.BANDI = 0.1;
    s.AKTWEZ = RouterA;
    s.STARTWEZ = RouterB;
    CoreOnState core(s);
    NoDrawing graph;

    // a network member of every measure, and the node members at the bottleneck router
    const std::vector<std::string> tags = {"bands_delay_net", "bandr_delay_net", "bandsmin_jitn", "bandr_jitn",
                                           "bandf_ptn",       "bandr_ptn",       "bandf_pt",      "bandr_pt",
                                           "bandsavg_rttn"};
    std::vector<double> mawk;
    std::map<std::string, std::vector<double>> took, share;
    for (int r = 0; r < rounds; ++r) {
        const double a = seconds([&] { if (std::system(awk.c_str()) != 0) std::puts("mawk failed"); });
        mawk.push_back(a);
        for (const std::string& tag : tags) {
            const double x = seconds([&] { runBandedCommand(s, graph, core, member(tag), CommandCall{}); });
            took[tag].push_back(x);
            share[tag].push_back(x / a);
        }
    }
    std::remove(path.c_str());

    std::printf("\ninterval %g s; median of %d rounds       seconds   share of the mawk pass\n", val(s.BANDI), rounds);
    std::printf("%-34s %8.3f\n", "mawk: delays by packet id", median(mawk));
    int slower = 0;
    std::string dearest;
    for (const std::string& tag : tags) {
        const double sh = median(share[tag]);
        slower += sh >= 1;
        if (dearest.empty() || median(took[tag]) > median(took[dearest])) dearest = tag;
        std::printf("%-34s %8.3f   %6.3f\n", tag.c_str(), median(took[tag]), sh);
    }
    std::printf("most expensive: %s, %.3f of the mawk pass\n(%zu points drawn)\n", dearest.c_str(),
                median(share[dearest]), graph.points);
    return slower ? 2 : 0;
}
