// Times the graphs by packet size on the 10-million-line wired trace: the whole computation
// of several commands (row selection or measure, the grid, the values per size and
// interval, the reduction per size), each side by side with one mawk pass that computes
// the throughput per size and interval of the network's receptions (mean, non-zero minimum
// and maximum per size). The trace is loaded once, untimed. Each round runs mawk, then
// every command; the medians and the medians of the paired ratios command / mawk are
// reported. The mawk values are first compared with those of the matching command.
//
// Usage: zk_bench_bysize [TRACE [INTERVAL]]
//        (defaults: bench_dumbbell.tr in the working folder, made with ns-2 when missing; 1 s)
#include "bench/child_run.h"
#include "bench/graph_state.h"
#include "core/services.h"
#include "graphs/bysize/commands.h"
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
#include <map>
#include <string>
#include <vector>

using namespace zk;

namespace {

const SizeCommand& command(const std::string& tag) {
    for (const SizeCommand& row : sizeCommands())
        if (tag == row.tag) return row;
    std::fprintf(stderr, "no command %s\n", tag.c_str());
    std::exit(1);
}

// Per size: the mean, the smallest non-zero and the largest amount of bits received at the
// packets' destinations per interval of d seconds, in one pass (the trace is in time order,
// so the first reception is the earliest; the last interval ends at the last one).
std::string mawkCommand(const std::string& path, double d) {
    return "mawk -v d=" + num2str(d, 17) +
           " '$1==\"r\" && $4==$10 { t=$2; if (!c++) a=t; q=(t-a)/d; k=int(q); if (k<q) k++;"
           " b[$6 \" \" k]+=8*$6; s[$6]=1; if (k>m) m=k }"
           " END { for (z in s) { sum=0; lo=0; hi=0; for (k=0; k<=m; k++) { v=b[z \" \" k]; sum+=v;"
           " if (v>hi) hi=v; if (v>0 && (lo==0 || v<lo)) lo=v }"
           " printf \"%s %.10f %.10f %.10f\\n\", z, sum/(m+1), lo, hi } }' '" +
           path + "'";
}

} // namespace

int main(int argc, char** argv) {
    zkbench::keepFreedMemory();
    const std::string path = argc > 1 ? argv[1] : "bench_dumbbell.tr";
    const double d = argc > 2 ? std::atof(argv[2]) : 1;
    if (!zkbench::dumbbellTraceReady(path, ZK_BENCH_DIR)) return 1;

    SharedState st;
    zkbench::loadWiredTrace(st, path);
    zkbench::optionsOff(st, 1, 1);
    st.BANDI = d;
    st.IDCOUNT = 0;
    st.PODZIAL = 2500;
    // a main window record with every option off and the round-trip times' packet types
    Handles mainWindow{"zelkorn"};
    zkbench::addMainOptions(mainWindow);
    for (size_t k = 0; k < st.PAKIETY.size(); ++k) {
        const std::string type = trim(st.PAKIETY[k]);
        if (type == "tcp") mainWindow["sentpkt"].setValue(static_cast<double>(k + 1));
        if (type == "ack") mainWindow["ackpkt"].setValue(static_cast<double>(k + 1));
    }
    st.fhandles = &mainWindow;
    CoreOnState core(st);

    // each command with the flags its frame sets while it computes
    struct Timed {
        const char* tag;
        double net;
        bool countOnce;
    };
    const std::vector<Timed> timed = {
        {"size_bandrnbit", 2, false},   // the mawk pass's values
        {"smax_bandrnpak", 2, true},    // distinct packet ids per size and interval
        {"smin_bandfnpak", 1, true},    // every forward of the network, distinct ids
        {"size_bandfnbit", 1, false},
        {"smax_bandsnbit", 1, false},
        {"size_deln_avg", 1, false},
        {"size_procn_max", 1, false},
        {"size_rttn_avg", 1, false},
    };
    auto run = [&](const Timed& c) {
        st.NET = c.net;
        st.CHECK.set(Switch::CountOnce, c.countOnce ? 1 : 0);
        st.DELAY = 0;
        st.RTT = std::string(c.tag).find("rtt") != std::string::npos ? 1 : 0;
        Series s = sizeValues(st, core, command(c.tag), nullptr);
        st.DELAY = 0;
        st.RTT = 0;
        return s;
    };

    // the mawk values against those of the command that computes the same
    const std::string ref = zktest::tempDirRemovedAtExit("zk_bench_bysize") + "/mawk.txt";
    zkbench::timeCommand(mawkCommand(path, d) + " > " + ref + "; true");
    std::map<double, std::vector<double>> want;
    {
        std::ifstream in(ref);
        double size, mean, lo, hi;
        while (in >> size >> mean >> lo >> hi) want[size] = {mean, lo, hi};
    }
    int differ = 0;
    const char* same[] = {"size_bandrnbit", "smin_bandrnbit", "smax_bandrnbit"};
    for (int k = 0; k < 3; ++k) {
        const Series s = run({same[k], 2, false});
        for (size_t i = 0; i < s.x.size(); ++i) {
            const double w = want.count(s.x[i]) ? want[s.x[i]][k] : 0;
            if (std::fabs(w - s.y[i]) > 1e-6 * std::max(1.0, w)) ++differ;
        }
    }
    std::printf("trace          %s: %zu events, %zu packet sizes; interval %s s\n", path.c_str(), st.cols.rows(),
                st.PAKROZ.size(), num2str(d).c_str());
    std::printf("values         %s\n", differ ? "DIFFER from mawk's" : "mean, minimum and maximum per size equal to mawk's");

    const int rounds = 5;
    std::vector<double> awk;
    std::vector<std::vector<double>> secs(timed.size()), ratio(timed.size());
    for (int i = 0; i < rounds; ++i) {
        awk.push_back(zkbench::timeCommand(mawkCommand(path, d)));
        for (size_t c = 0; c < timed.size(); ++c) {
            auto a = zkbench::Clock::now();
            const Series s = run(timed[c]);
            secs[c].push_back(zkbench::since(a));
            ratio[c].push_back(secs[c].back() / awk.back());
            if (s.x.empty()) std::printf("%s drew nothing\n", timed[c].tag);
        }
    }
    std::printf("mawk one pass    %8.3f s  (median of %d; min %.3f, max %.3f)\n", median(awk), rounds,
                *std::min_element(awk.begin(), awk.end()), *std::max_element(awk.begin(), awk.end()));
    size_t slowest = 0;
    for (size_t c = 0; c < timed.size(); ++c) {
        std::printf("%-16s %8.3f s  ratio %.4f  (min %.3f, max %.3f)%s\n", timed[c].tag, median(secs[c]), median(ratio[c]),
                    *std::min_element(secs[c].begin(), secs[c].end()), *std::max_element(secs[c].begin(), secs[c].end()),
                    timed[c].countOnce ? "  count-once" : "");
        if (median(ratio[c]) > median(ratio[slowest])) slowest = c;
    }
    double load[3] = {0, 0, 0};
    if (::getloadavg(load, 3) == 3) std::printf("load average     %.2f\n", load[0]);
    const bool ok = !differ && median(ratio[slowest]) < 1;
    std::printf("slowest: %s, %.4f of the mawk pass; target (cheaper than the mawk pass): %s\n", timed[slowest].tag,
                median(ratio[slowest]), ok ? "met" : "NOT met");
    return ok ? 0 : 2;
}
