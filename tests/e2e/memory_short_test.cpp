// Batch runs whose memory runs out in the middle of their work, under a limit on the address
// space (`ulimit -v`): the console says that there is not enough memory and for what, never
// a bare type name, and the run ends with status 1. No thread of the default stack can start
// (each would take 4 GiB), the run has one malloc arena and two processors: what it takes does
// not grow with the machine, and each limit gives the same outcome on every run. A graph saved
// as a JPEG image there is written all the same, or its memory named: the run never waits for
// a thread that could not start.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>

using namespace zktest;

namespace {

// Six wired rows whose nodes run to 1999: a node-pair matrix of theirs is 2000 x 2000
// (32 MB), its statistics file takes three times that while it is written.
const char* const kNodesTo1999 = "+ 0.1 0 1 cbr 500 ------- 1 0.0 1999.0 0 0\n"
                                 "- 0.1 0 1 cbr 500 ------- 1 0.0 1999.0 0 0\n"
                                 "r 0.2 0 1 cbr 500 ------- 1 0.0 1999.0 0 0\n"
                                 "+ 0.2 1 1999 cbr 500 ------- 1 0.0 1999.0 0 0\n"
                                 "- 0.2 1 1999 cbr 500 ------- 1 0.0 1999.0 0 0\n"
                                 "r 0.3 1 1999 cbr 500 ------- 1 0.0 1999.0 0 0\n";

const char* const kHeader = "SAVE GRAPHS STATISTICS: ON\n\n\n\n\n\nGRAPHS\n";

// A run on two processors with one malloc arena, with `mib` MiB of address space, where no
// thread can start (each would take a stack of 4 GiB), or with no limits when `mib` is 0.
RunResult runUnder(unsigned long mib, RunOptions o, const std::vector<std::string>& words) {
    o.timeout = std::chrono::seconds(60);
    if (mib > 0) {
        o.addressSpaceLimit = mib << 20;
        o.stackLimit = 4ul << 30;
    }
    o.processors = 2;
    o.env["MALLOC_ARENA_MAX"] = "1";
    return runZelkorn(words, o);
}

RunResult runUnder(unsigned long mib, const std::string& graphLines) {
    RunOptions o;
    o.inputs = {{"t.tr", kNodesTo1999}, {"run.zks", kHeader + graphLines}};
    o.config = "PRECISION=1\n";
    return runUnder(mib, o, {"t.tr", "-script", "run.zks"});
}

// examples/sample.tr with a script that saves the graph of its line (line 8) as a JPEG image.
RunResult jpegRunUnder(unsigned long mib, const std::string& graphLine) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", "SAVE GRAPHS TO JPEG: ON\n\n\n\n\n\nGRAPHS\n" + graphLine + "\n"}};
    return runUnder(mib, o, {"sample.tr", "-script", "run.zks"});
}

// The name of the JPEG image a run wrote, "" when it wrote none.
std::string jpegOf(const RunResult& r) {
    for (const std::string& name : r.files())
        if (name.ends_with(".jpg")) return name;
    return "";
}

// The console with the memory a message says is available written "N bytes (X MB)", and the
// run's folder "DIR".
std::string withoutFigures(const RunResult& r) {
    std::string out = std::regex_replace(r.out, std::regex("[0-9]+ bytes \\([0-9.]+ [MG]B\\) are available"),
                                         "N bytes (X MB) are available");
    for (size_t at; (at = out.find(r.dir)) != std::string::npos;) out.replace(at, r.dir.size(), "DIR");
    return out;
}

} // namespace

TEST(MemoryShort, ARunOutOfMemorySaysForWhatAndEndsWithStatus1) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory: no address-space limit can be set on it";
#endif
    const std::string matrix = "Node pair matrix of received packets,\n";
    const std::string counts = "Cumulative count of received packets at node,CN: 1\n";
    struct Case {
        const char* what;
        std::string lines;         // the script's graph lines
        unsigned long from, to, step;   // the limits tried, in MiB: from the least up, until one gives `said`
        std::string said;          // console lines of that run
        std::vector<std::string> written = {};   // files it writes all the same
    };
    const Case cases[] = {
        {.what = "the node-pair matrix of a script line: the script stops there", .lines = matrix + counts,
         .from = 160, .to = 256, .step = 32,
         .said = "There is not enough memory for \"Node pair matrix of received packets\": memory ran out; N bytes "
                 "(X MB) are available.\nError processing script file: line 8 !\n"},
        {.what = "its graph statistics file: the graph and its data file stay, the script goes on",
         .lines = matrix + counts, .from = 256, .to = 448, .step = 8,
         .said = "There is not enough memory for the graph statistics file DIR/t.tr-STATS-Node pair matrix of "
                 "received packets X_receive node Y_send node.zkn: memory ran out; N bytes (X MB) are available.\n"
                 "ERROR: Cannot save graph data!\n",
         .written = {"t.tr-Node pair matrix of received packets X_receive node Y_send node.zkn",
                     "t.tr-Cumulative count of received packets at node X_time CN_1.zkn",
                     "t.tr-STATS-Cumulative count of received packets at node X_time CN_1.zkn"}},
    };
    for (const Case& c : cases) {
        bool seen = false;
        for (unsigned long mib = c.from; mib <= c.to && !seen; mib += c.step) {
            const RunResult r = runUnder(mib, c.lines);
            const std::string what = std::string(c.what) + ", under " + std::to_string(mib) + " MiB";
            const std::string out = withoutFigures(r);
            EXPECT_FALSE(r.timedOut) << what;
            EXPECT_EQ(out.find("bad_alloc"), std::string::npos) << what << "\n" << r.out;
            if (out.find("There is not enough memory") != std::string::npos) {
                EXPECT_EQ(r.exitCode, 1) << what;
            }
            seen = out.find(c.said) != std::string::npos;
            if (!seen) continue;
            for (const std::string& name : c.written) EXPECT_TRUE(r.hasFile(name)) << what << ": " << name;
        }
        EXPECT_TRUE(seen) << c.what << ": no limit from " << c.from << " to " << c.to << " MiB gave\n" << c.said;
    }
}

// Qt converts a big picture from one pixel format to another in parts, over threads of its
// own, and waits for them all: a run where no thread of the default stack can start waited
// forever for the picture of its first graph. A graph's JPEG image is now made and written in
// the run's own thread: the run ends with the image a run of no limits writes, or, short of
// memory, naming it.
TEST(MemoryShort, AGraphsJpegImageIsWrittenWhereNoThreadCanStart) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory: no address-space limit can be set on it";
#endif
    struct Case {
        const char* what;
        std::string line;       // the script's graph line
        unsigned long mib;      // the address space of the run
        bool memoryMayLack;     // the run may end short of memory instead
    };
    const Case cases[] = {
        {.what = "a line graph, memory to spare", .line = "Cumulative count of received packets at node,CN: 5",
         .mib = 1024, .memoryMayLack = false},
        {.what = "a histogram of a million bins under 260 MiB",
         .line = "End to end delay frequency distribution in network,HISTINT: 1000000", .mib = 260,
         .memoryMayLack = true},
    };
    for (const Case& c : cases) {
        const RunResult unlimited = jpegRunUnder(0, c.line);
        EXPECT_EQ(unlimited.exitCode, 0) << c.what << "\n" << unlimited.out;
        EXPECT_NE(jpegOf(unlimited), "") << c.what << "\n" << unlimited.out;
        const RunResult r = jpegRunUnder(c.mib, c.line);
        EXPECT_FALSE(r.timedOut) << c.what << "\n" << r.out;
        if (jpegOf(r).empty() && c.memoryMayLack) {
            EXPECT_NE(r.out.find("There is not enough memory for "), std::string::npos) << c.what << "\n" << r.out;
            EXPECT_EQ(r.exitCode, 1) << c.what;
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        EXPECT_EQ(jpegOf(r), jpegOf(unlimited)) << c.what << "\n" << r.out;
        if (jpegOf(r) == jpegOf(unlimited)) {
            EXPECT_TRUE(r.file(jpegOf(r)) == unlimited.file(jpegOf(r))) << c.what << ": another picture";
        }
    }
}
