// Saved states of millions of equal rows, every variable packed (tests/support/packed_state.h:
// 33,554,432 rows in 4.4 MB), made in the working folder at the first run and read by the
// saved-state reader in a child process, so that each read's peak resident memory is its
// own: without a limit, and under an address-space limit of 4 GiB (as `ulimit -v 4194304`
// sets it). Beside them, the same rows as a wired trace (their text, also made in the working
// folder) loaded by the trace loader: the memory a saved state should not go beyond.
//
// Files of other writers' making, each of 12 rows, also made in the working folder and read
// the same way: one with COUNT tiny variables more that the program does not take (a number
// named "u" each, 64 bytes), one whose C2 is packed with BYTES zero bytes past the end its
// element declares, and four of about 4 MB whose packed elements declare about 4 GiB and
// hold it: a variable whose array flags, dimensions or name do, or C2. And two whose headers or
// texts declare more than any file or trace needs: COUNT packed variables not taken, each
// declaring 65,536 bytes of dimensions in about 130 bytes, before the saved state's own; and
// pole holding CHARS characters. And three whose columns declare ROWS rows that their streams
// do not hold (tests/support/packed_state.h, declaresRowsState): C1 whole and every other
// column's stream 12 values; C1 whole and C2's stream 12 values, nothing more; C1 and C2
// whole, nothing more.
//
// Usage: zk_bench_savedstate [ROWS ...]   (without ROWS: 33554432 134217728)
//        zk_bench_savedstate --unwanted COUNT
//        zk_bench_savedstate --past-end BYTES
//        zk_bench_savedstate --declares
//        zk_bench_savedstate --headers COUNT
//        zk_bench_savedstate --long-pole CHARS
//        zk_bench_savedstate --declares-rows ROWS
#include "bench/child_run.h"
#include "load/derive.h"
#include "load/savedstate.h"
#include "load/trace.h"
#include "load/wired.h"
#include "platform/error.h"
#include "tests/support/mat_bytes.h"
#include "tests/support/packed_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using zkbench::Clock;
using zkbench::since;

struct Run {
    double time = 0, cpu = 0;
    long maxRssKb = 0;
    long long rows = 0;
    char said[600] = "";   // the error's text, when the read failed
};

template <class Body>
Run inChild(std::optional<rlim_t> addressSpace, Body body) {
    return zkbench::runInChild<Run>([&](Run& r) {
        if (addressSpace) {
            const rlimit lim{*addressSpace, *addressSpace};
            ::setrlimit(RLIMIT_AS, &lim);
        }
        const auto a = Clock::now();
        try {
            r.rows = static_cast<long long>(body());
        } catch (const std::exception& e) {
            std::snprintf(r.said, sizeof r.said, "%s", e.what());
        }
        r.time = since(a);
    });
}

size_t readState(const std::string& path) {
    zk::SharedState s;
    zk::applySavedState(s, zk::readSavedState(path));
    return s.cols.rows();
}

size_t loadTrace(const std::string& path) {
    zk::LoadedTrace t;
    t.cols = zk::readWiredFile(path);
    t.FID = zk::deriveWired(t.cols);
    zk::licz_stale(t);
    return t.cols.rows();
}

bool exists(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

void print(const char* what, const Run& r) {
    std::printf("  %-34s %7.2f s  %7.2f s cpu  %6ld MB peak  ", what, r.time, r.cpu, r.maxRssKb / 1024);
    if (r.said[0]) std::printf("refused: %s\n", r.said);
    else std::printf("%lld rows\n", r.rows);
}

long long fileBytes(const std::string& path) { return static_cast<long long>(std::ifstream(path, std::ios::ate).tellg()); }

// A saved state of 12 rows made by make, read without a limit.
template <class Make>
void otherWriters(const std::string& path, const char* what, Make make) {
    if (!exists(path)) make(path);
    std::printf("%s: %lld bytes\n", path.c_str(), fileBytes(path));
    print(what, inChild(std::nullopt, [&] { return readState(path); }));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--unwanted") == 0) {
        const unsigned long long count = std::strtoull(argv[2], nullptr, 10);
        otherWriters("bench_state_unwanted_" + std::to_string(count) + ".mat", "saved state, unwanted variables",
                     [&](const std::string& path) {
                         std::ofstream out(path, std::ios::binary);
                         out << zktest::equalRowsState(12);
                         std::string block;
                         for (int i = 0; i < 4096; ++i) block += zktest::mat::numbers("u", {1, 1}, {1});
                         for (unsigned long long i = 0; i < count / 4096; ++i) out << block;
                         for (unsigned long long i = 0; i < count % 4096; ++i) out << block.substr(0, 64);
                     });
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--past-end") == 0) {
        const unsigned long long bytes = std::strtoull(argv[2], nullptr, 10);
        otherWriters("bench_state_past_end_" + std::to_string(bytes) + ".mat", "saved state, C2 packed past its end",
                     [&](const std::string& path) { std::ofstream(path, std::ios::binary) << zktest::pastItsEndState(bytes); });
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--headers") == 0) {
        const unsigned long long count = std::strtoull(argv[2], nullptr, 10);
        otherWriters("bench_state_headers_" + std::to_string(count) + ".mat", "saved state, packed headers of 64 KiB",
                     [&](const std::string& path) { std::ofstream(path, std::ios::binary) << zktest::manyHeadersState(count); });
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--long-pole") == 0) {
        const unsigned long chars = std::strtoul(argv[2], nullptr, 10);
        otherWriters("bench_state_pole_" + std::to_string(chars) + ".mat", "saved state, a long pole",
                     [&](const std::string& path) {
                         std::ofstream(path, std::ios::binary) << zktest::longPoleState(static_cast<uint32_t>(chars));
                     });
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--declares") == 0) {
        using zktest::Declares;
        const std::pair<const char*, Declares> shapes[] = {
            {"flags", Declares::flags}, {"dimensions", Declares::dimensions}, {"name", Declares::name},
            {"column", Declares::column}};
        for (const auto& [what, declares] : shapes)
            otherWriters("bench_state_declares_" + std::string(what) + ".mat",
                         (std::string("4 GiB declared: ") + what).c_str(), [&](const std::string& path) {
                             std::ofstream(path, std::ios::binary) << zktest::declaresGibibytesState(declares);
                         });
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--declares-rows") == 0) {
        using zktest::Holds;
        const uint32_t rows = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
        const std::pair<const char*, Holds> shapes[] = {
            {"12_values", Holds::twelveBeyondC1}, {"c2_cut", Holds::twelveOfC2}, {"c3_missing", Holds::c1AndC2}};
        for (const auto& [what, holds] : shapes) {
            const std::string path = "bench_state_declares_" + std::string(what) + "_" + std::to_string(rows) + ".mat";
            if (!exists(path)) std::ofstream(path, std::ios::binary) << zktest::declaresRowsState(rows, holds);
            std::printf("%s: %lld bytes\n", path.c_str(), fileBytes(path));
            print((std::string("rows declared: ") + what).c_str(), inChild(std::nullopt, [&] { return readState(path); }));
        }
        return 0;
    }
    std::vector<uint64_t> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::strtoull(argv[i], nullptr, 10));
    if (counts.empty()) counts = {33554432, 134217728};
    for (uint64_t rows : counts) {
        const std::string state = "bench_state_" + std::to_string(rows) + ".mat";
        const std::string trace = "bench_state_" + std::to_string(rows) + ".tr";
        if (!exists(state)) std::ofstream(state, std::ios::binary) << zktest::equalRowsState(rows);
        if (!exists(trace)) {
            std::ofstream out(trace, std::ios::binary);
            const std::string line = "+ 1 0 1 cbr 1000 ------- 2 0.0 1.0 5 7\n";
            std::string block;
            for (int i = 0; i < 4096; ++i) block += line;
            for (uint64_t i = 0; i < rows / 4096; ++i) out << block;
            for (uint64_t i = 0; i < rows % 4096; ++i) out << line;
        }
        std::printf("%llu rows: the saved state %lld bytes, the trace %lld bytes\n",
                    static_cast<unsigned long long>(rows), static_cast<long long>(std::ifstream(state, std::ios::ate).tellg()),
                    static_cast<long long>(std::ifstream(trace, std::ios::ate).tellg()));
        print("saved state", inChild(std::nullopt, [&] { return readState(state); }));
        print("saved state, address space 4 GiB", inChild(rlim_t{4} << 30, [&] { return readState(state); }));
        print("the same rows as a trace", inChild(std::nullopt, [&] { return loadTrace(trace); }));
    }
    return 0;
}
