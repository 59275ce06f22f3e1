// A graph's JPEG image whose picture runs out of memory at any point of its taking: the run
// ends with the whole image, or names the memory with status 1 and leaves no image; it never
// aborts, crashes or waits for ever. Each run makes one allocation of the picture fail, on
// purpose (tests/support/fail_alloc.cpp), and the runs go through the picture's allocations
// from its first to its last: where a limit on the address space would fall among the
// libraries' mappings as the machine has them, this fails the same allocations everywhere.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace zktest;

namespace {

// examples/sample.tr with a script that saves the graph of its line 8 as a JPEG image, on two
// processors; the picture's allocation number `failing` fails (none when 0).
RunResult pictureRun(const std::string& graph, unsigned long failing) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", "SAVE GRAPHS TO JPEG: ON\n\n\n\n\n\nGRAPHS\n" + graph + ",\n"}};
    o.pictureAllocationFails = failing;
    o.processors = 2;
    o.timeout = std::chrono::seconds(60);
    return runZelkorn({"sample.tr", "-script", "run.zks"}, o);
}

// The JPEG image a run wrote, "" when it wrote none.
std::string jpegOf(const RunResult& r) {
    for (const std::string& name : r.files())
        if (name.ends_with(".jpg")) return name;
    return "";
}

} // namespace

TEST(MemoryShort, APictureShortOfMemoryAnywhereIsWholeOrRefusedNamingTheMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer allocates for itself: the allocations of a picture cannot be failed apart";
#endif
    struct Case {
        const char* what;
        std::string graph;   // the script's graph line is graph + ","
    };
    const Case cases[] = {
        {.what = "a 3-D graph", .graph = "Node pair matrix of forwarded bytes"},
        {.what = "a 2-D graph", .graph = "Cumulative count of received packets at node"},
        {.what = "the node-pair matrix of received packets", .graph = "Node pair matrix of received packets"},
    };
    for (const Case& c : cases) {
        const RunResult whole = pictureRun(c.graph, 0);
        ASSERT_EQ(whole.exitCode, 0) << c.what << "\n" << whole.out;
        const std::string jpeg = jpegOf(whole);
        ASSERT_NE(jpeg, "") << c.what << "\n" << whole.out;
        ASSERT_TRUE(whole.hasFile(kPictureAllocations)) << c.what << ": the picture was not seen";
        const unsigned long allocations = std::stoul(whole.file(kPictureAllocations));
        ASSERT_GT(allocations, 0ul) << c.what;
        const std::string refused = "There is not enough memory for \"" + c.graph + "\": memory ran out";
        for (unsigned long n = 1; n <= allocations; ++n) {
            const RunResult r = pictureRun(c.graph, n);
            const std::string what = std::string(c.what) + ", allocation " + std::to_string(n) + " of " +
                                     std::to_string(allocations) + " failing";
            ASSERT_FALSE(r.timedOut) << what << "\n" << r.out;
            ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << what << ": status " << r.exitCode << ", signal "
                                                            << r.signal << "\n" << r.out;
            if (r.exitCode == 0) {
                EXPECT_EQ(jpegOf(r), jpeg) << what << "\n" << r.out;
                EXPECT_TRUE(r.file(jpeg) == whole.file(jpeg)) << what << ": another picture\n" << r.out;
            } else {
                EXPECT_EQ(jpegOf(r), "") << what << "\n" << r.out;
                EXPECT_NE(r.out.find(refused), std::string::npos) << what << "\n" << r.out;
                EXPECT_NE(r.out.find("Error processing script file: line 8 !\n"), std::string::npos) << what << "\n"
                                                                                                      << r.out;
            }
        }
    }
}
