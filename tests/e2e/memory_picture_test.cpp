// A graph's JPEG image whose picture runs out of memory at any point of its taking: the run
// ends with the whole image, or names the memory with status 1 and leaves no image; it never
// aborts, crashes, waits for ever or keeps a picture that lacks what was not drawn. Each run
// makes one allocation of the picture fail on purpose, and the later ones until the error is
// caught (tests/support/fail_alloc.cpp); the runs go through the picture's allocations from its
// first to its last, every second one (the code that handles a failure, or fails to, runs for
// a stretch of neighbouring allocations, never for one alone). Where a limit on the address space would fall among the libraries'
// mappings as each machine has them, this fails the same allocations everywhere.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

using namespace zktest;

namespace {

// examples/sample.tr with a script that saves the graph of its line 8 as a JPEG image; the
// picture's allocation number `failing` fails (none when 0).
RunResult pictureRun(const std::string& graph, unsigned long failing) {
    RunOptions o;
    o.links = {{"sample.tr", sourcePath("examples/sample.tr")}};
    o.inputs = {{"run.zks", "SAVE GRAPHS TO JPEG: ON\n\n\n\n\n\nGRAPHS\n" + graph + ",\n"}};
    o.pictureAllocationFails = failing;
    o.timeout = std::chrono::seconds(60);
    return runZelkorn({"sample.tr", "-script", "run.zks"}, o);
}

// The JPEG image a run wrote, "" when it wrote none.
std::string jpegOf(const RunResult& r) {
    for (const std::string& name : r.files())
        if (name.ends_with(".jpg")) return name;
    return "";
}

// Runs the graph's script once for every second allocation of its picture failing, and the
// last, and checks that
// each run ends with the image a run without failures writes, or refuses the graph naming the
// memory, with status 1 and no image.
void everyAllocationFailing(const std::string& graph) {
    const RunResult whole = pictureRun(graph, 0);
    ASSERT_EQ(whole.exitCode, 0) << whole.out;
    const std::string jpeg = jpegOf(whole);
    ASSERT_NE(jpeg, "") << whole.out;
    ASSERT_TRUE(whole.hasFile(kPictureAllocations)) << "the picture was not seen being taken\n" << whole.out;
    const unsigned long allocations = std::stoul(whole.file(kPictureAllocations));
    ASSERT_GT(allocations, 0ul);
    const std::string refused = "There is not enough memory for \"" + graph + "\": memory ran out; ";
    const std::string stopped = "\nError processing script file: line 8 !\n";
    std::vector<unsigned long> failing;
    for (unsigned long n = 1; n < allocations; n += 2) failing.push_back(n);
    failing.push_back(allocations);
    // a few runs at once: each is a process of its own, whose outcome does not depend on the others
    constexpr size_t atOnce = 4;
    for (size_t first = 0; first < failing.size(); first += atOnce) {
        std::vector<std::future<RunResult>> runs;
        for (size_t k = first; k < first + atOnce && k < failing.size(); ++k)
            runs.push_back(std::async(std::launch::async, pictureRun, graph, failing[k]));
        for (size_t k = 0; k < runs.size(); ++k) {
            const RunResult r = runs[k].get();
            const std::string what = "allocation " + std::to_string(failing[first + k]) + " of " +
                                     std::to_string(allocations) + " failing";
            ASSERT_FALSE(r.timedOut) << what << "\n" << r.out;
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1)
                << what << ": status " << r.exitCode << ", signal " << r.signal << "\n" << r.out;
            if (r.exitCode == 0) {
                EXPECT_EQ(jpegOf(r), jpeg) << what << "\n" << r.out;
                EXPECT_TRUE(r.file(jpeg) == whole.file(jpeg)) << what << ": another picture\n" << r.out;
            } else {
                EXPECT_EQ(jpegOf(r), "") << what << "\n" << r.out;
                EXPECT_NE(r.out.find(refused), std::string::npos) << what << "\n" << r.out;
                EXPECT_NE(r.out.find(stopped), std::string::npos) << what << "\n" << r.out;
            }
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_SANITIZER() \
    GTEST_SKIP() << "the address sanitizer allocates for the program: a picture's allocations cannot be failed apart"
#else
#define SKIP_UNDER_SANITIZER()
#endif

} // namespace

TEST(PictureShortOfMemory, A3DGraphIsWholeOrRefusedWhereverMemoryRunsOut) {
    SKIP_UNDER_SANITIZER();
    everyAllocationFailing("Node pair matrix of forwarded bytes");
}

TEST(PictureShortOfMemory, A2DGraphIsWholeOrRefusedWhereverMemoryRunsOut) {
    SKIP_UNDER_SANITIZER();
    everyAllocationFailing("Cumulative count of received packets at node");
}

// the graph whose refused picture once ended the run with an abort: the label boxes, hidden for
// the picture, were shown again while its error unwound, which took memory again
TEST(PictureShortOfMemory, TheReceivedPacketsMatrixIsWholeOrRefusedWhereverMemoryRunsOut) {
    SKIP_UNDER_SANITIZER();
    everyAllocationFailing("Node pair matrix of received packets");
}
