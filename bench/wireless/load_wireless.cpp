// Loads a new-format wireless trace end to end and times it beside `wc -l` and one mawk
// pass (received bytes per second) over the same file. Usage: bench_wireless TRACE [RUNS]
#include "load/convert.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double timeCommand(const std::string& cmd) {
    auto t0 = std::chrono::steady_clock::now();
    if (std::system((cmd + " > /dev/null").c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    return seconds(t0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TRACE [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string trace = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::string awk =
        "mawk '$1==\"r\" && $0 ~ /-Nl AGT/ { for (i = 2; i < NF; i++) { if ($i == \"-t\") t = int($(i+1));"
        " if ($i == \"-Il\") b = $(i+1) } s[t] += b } END { for (k in s) print k, s[k] }' '" + trace + "'";
    for (int r = 0; r < runs; ++r) {
        double wc = timeCommand("wc -l '" + trace + "'");
        double mawk = timeCommand(awk);
        auto t0 = std::chrono::steady_clock::now();
        std::string records = zk::convertFile(trace, zk::TraceKind::newWireless, {});
        double conv = seconds(t0);
        std::printf("run %d: wc -l %.3f s, mawk %.3f s, load %.3f s (%.2f x wc), %zu bytes of records\n", r + 1, wc,
                    mawk, conv, conv / wc, records.size());
    }
    return 0;
}
