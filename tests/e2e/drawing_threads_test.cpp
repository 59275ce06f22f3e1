// Batch runs that draw pictures of the graph window where threads cannot start, or where one
// finds no memory. Qt draws large shapes (the bars of a 3-D graph) and converts large pictures
// in parts over the threads of its pool, and waits for every part: a run once waited for ever
// where one of them could not start, or ended by an abort where one ran out of memory. Each
// failure is caused on purpose at every thread start a run makes, so that each run gives the
// same verdict on every machine: it ends within its time limit, with status 0 and every file a
// run without the failure writes, or with status 1 and the words of what failed. The runs are
// held to two processors, so that the threads they start do not grow with the machine.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace zktest;

namespace {

const std::string kMatrix = "Node pair matrix of received packets,\n";
const std::string kJpegHeader = "SAVE GRAPHS TO JPEG: ON\n\n\n\n\n\nGRAPHS\n";

// A script that draws pictures of the graph window, on examples/sample.tr.
struct Drawing {
    const char* name;   // of the test
    const char* what;
    std::string script;
    int pictureLine;   // the line whose picture is the first
};

const Drawing kDrawings[] = {
    {.name = "Matrix3dJpeg", .what = "a 3-D graph saved as a JPEG image", .script = kJpegHeader + kMatrix, .pictureLine = 8},
    {.name = "FiveGraphsJpeg", .what = "five graphs saved as JPEG images",
     .script = kJpegHeader +
               "Cumulative count of received packets at node,CN: 5\n"
               "Throughput of received bits at node,CN: 4,TIL: 0.1\n"
               "End to end delay frequency distribution in network,HISTINT: 20,MAJORGRID\n" +
               kMatrix + "Node pair matrix of sent bytes,\n",
     .pictureLine = 8},
    {.name = "Matrix3dClipboard", .what = "a 3-D graph copied to the clipboard",
     .script = "CLOSE PROGRAM WHEN FINISHED: ON\n\n\n\n\n\nGRAPHS\n" + kMatrix + "Copy graph to clipboard,\n",
     .pictureLine = 9},
};

void PrintTo(const Drawing& d, std::ostream* out) { *out << d.what; }

RunResult runDrawing(const Drawing& d, RunOptions o) {
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", d.script}};
    o.processors = 2;
    o.timeout = std::chrono::seconds(25);
    return runZelkorn({"sample.tr", "-script", "run.zks"}, o);
}

// A run whose thread starts past the first n fail.
RunResult runWithThreadStarts(const Drawing& d, unsigned n) {
    RunOptions o;
    o.threadStarts = n;
    return runDrawing(d, std::move(o));
}

// A run whose thread of the k-th start finds no memory.
RunResult runWithStarvedThread(const Drawing& d, unsigned k) {
    RunOptions o;
    o.starvedThread = k;
    return runDrawing(d, std::move(o));
}

// The files of a run but the count of its thread starts.
std::vector<std::string> filesOf(const RunResult& r) {
    std::vector<std::string> names;
    for (const std::string& name : r.files())
        if (name != kThreadsAsked) names.push_back(name);
    return names;
}

// Whether a run ended well with the files of the run `free`, each as that run wrote it.
bool asFree(const RunResult& r, const RunResult& free) {
    if (r.exitCode != 0 || filesOf(r) != filesOf(free)) return false;
    for (const std::string& name : filesOf(free))
        if (r.file(name) != free.file(name)) return false;
    return true;
}

bool hasJpeg(const RunResult& r) {
    for (const std::string& name : r.files())
        if (name.ends_with(".jpg")) return true;
    return false;
}

class DrawingThreads : public testing::TestWithParam<Drawing> {};

INSTANTIATE_TEST_SUITE_P(Scripts, DrawingThreads, testing::ValuesIn(kDrawings),
                         [](const testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

} // namespace

// Every start of a thread past the first n fails, for each n from none up to every start a run
// without the failure makes: the run draws every picture it asks for, or, where the threads of
// Qt's pool cannot all start before the first picture, refuses it with the system's reason and
// ends with status 1. It never waits for ever and never aborts.
TEST_P(DrawingThreads, APictureIsDrawnWholeOrRefusedWhereThreadsCannotStart) {
    const Drawing& d = GetParam();
    const RunResult free = runWithThreadStarts(d, 1u << 30);
    ASSERT_EQ(free.exitCode, 0) << d.what << "\n" << free.out;
    const unsigned asked = static_cast<unsigned>(std::stoul(free.file(kThreadsAsked)));
    const std::string refusal = "Cannot draw the picture of the graph window: a drawing thread could not start: "
                                "Resource temporarily unavailable.\nError processing script file: line " +
                                std::to_string(d.pictureLine) + " !\n";
    unsigned drawn = 0, refused = 0;
    for (unsigned n = 0; n <= asked; ++n) {
        const RunResult r = runWithThreadStarts(d, n);
        const std::string what = std::string(d.what) + ", " + std::to_string(n) + " of " + std::to_string(asked) +
                                 " thread starts\n" + r.out;
        ASSERT_FALSE(r.timedOut) << what;
        if (asFree(r, free)) {
            ++drawn;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << what;
        EXPECT_FALSE(hasJpeg(r)) << what;
        EXPECT_NE(r.out.find(refusal), std::string::npos) << what;
        ++refused;
    }
    EXPECT_GT(refused, 0u) << d.what << ": no thread start the picture needs";
    EXPECT_GT(drawn, 0u) << d.what << ": never drawn";
}

// The thread of one start finds no memory from its first step on, for each start a run makes:
// the run draws every picture it asks for, or says that there is not enough memory and for what
// and ends with status 1. A thread of Qt's pool whose start or part of a drawing runs out of
// memory, which Qt cannot get over, no longer ends the run by an abort.
TEST_P(DrawingThreads, APictureIsDrawnWholeOrRefusedWhereAThreadFindsNoMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a thread without memory is made by taking the allocator's place, which the sanitizer holds";
#endif
    const Drawing& d = GetParam();
    const RunResult free = runWithThreadStarts(d, 1u << 30);
    ASSERT_EQ(free.exitCode, 0) << d.what << "\n" << free.out;
    const unsigned asked = static_cast<unsigned>(std::stoul(free.file(kThreadsAsked)));
    unsigned starved = 0;
    for (unsigned k = 1; k <= asked; ++k) {
        const RunResult r = runWithStarvedThread(d, k);
        const std::string what = std::string(d.what) + ", thread " + std::to_string(k) + " of " +
                                 std::to_string(asked) + " without memory\n" + r.out;
        ASSERT_FALSE(r.timedOut) << what;
        if (asFree(r, free)) continue;
        ++starved;
        EXPECT_EQ(r.exitCode, 1) << what;
        EXPECT_FALSE(hasJpeg(r)) << what;
        EXPECT_TRUE(std::regex_search(r.out, std::regex("(^|: )[Tt]here is not enough memory for .*: memory ran out",
                                                        std::regex::multiline)))
            << what;
    }
    EXPECT_GT(starved, 0u) << d.what << ": no thread's memory mattered";
}
