// Traces of the ns-2 example scripts (tests/fixtures/ns2examples) opened from the command
// line of the real program: the statistics window counts the real nodes only. A run is
// ended by ZELKORN_EXIT_AFTER_START and leaves its windows' controls in ZELKORN_CONTROLS_DUMP.
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zktest;

TEST(Ns2Examples, PlaceholderMacSourcesLeaveTheNodeCount) {
    struct Case {
        const char* what;
        const char* trace;
        const char* nodes;
        const char* nodeRange;
    };
    const Case cases[] = {
        {.what = "old format, Mac/Simple", .trace = "chan_interference.tr", .nodes = "3", .nodeRange = "0-2"},
        {.what = "new format, Mac/Simple", .trace = "wireless_flooding.tr", .nodes = "24", .nodeRange = "0-23"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", "controls.txt"}};
        o.config = "PRECISION=10\n";
        o.copies = {fixture(std::string("ns2examples/") + c.trace)};
        o.timeout = std::chrono::seconds(30);
        RunResult r = runZelkorn({c.trace}, o);
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << c.what << "\n" << r.out;
        auto dump = controlsDump(r, "controls.txt");
        EXPECT_EQ(dump["stats.lnod"].string, c.nodes) << c.what;
        EXPECT_EQ(dump["zelkorn.nodran"].string, c.nodeRange) << c.what;
    }
}
