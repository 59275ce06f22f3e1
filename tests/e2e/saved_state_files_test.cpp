// Saved states as other writers and hostile files lay them out, given to the real program on
// its command line (tests/fixtures/hostile, made from wired12.mat by make_mat.py): variables
// the program does not take are stepped over whatever they are, a column saved with
// dimensions of 1 after its two is a column, and what no load of a trace leaves in the
// columns (node numbers past the nodes, a packed stream past its end) is refused naming where
// it stands. Beside them, the node-pair matrix of a trace whose node count no matrix holds.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <regex>

using namespace zktest;

namespace {

const char* const kDump = "controls.txt";

// A run that loads what its command line names and ends, writing its controls to kDump.
RunOptions startOnly() {
    RunOptions o;
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
    o.config = "PRECISION=10\n";
    o.timeout = std::chrono::seconds(30);
    return o;
}

RunResult openFixture(const std::string& file) {
    RunOptions o = startOnly();
    o.copies = {fixture("hostile/" + file)};
    return runZelkorn({file}, o);
}

} // namespace

TEST(SavedStateFiles, VariablesOfOtherWritersAreSteppedOverAndColumnsOfMoreDimensionsTaken) {
    struct Case {
        const char* what;
        const char* file;
    };
    const Case cases[] = {
        {.what = "the saved state as the program writes it", .file = "wired12.mat"},
        {.what = "one more variable, a cell", .file = "extra_cell.mat"},
        {.what = "one more variable, a structure", .file = "extra_struct.mat"},
        {.what = "one more variable, whose name has 5000 bytes", .file = "long_name.mat"},
        {.what = "the events saved as 12 x 1 x 1 characters", .file = "column_12x1x1.mat"},
    };
    for (const Case& c : cases) {
        RunResult r = openFixture(c.file);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << c.what << "\n" << r.out;
        ASSERT_TRUE(r.hasFile(kDump)) << c.what;
        auto controls = controlsDump(r, kDump);
        EXPECT_EQ(controls["stats.lnod"].string, "4") << c.what;
        EXPECT_EQ(controls["graphs.figure1"].string, "Graphs  " + r.dir + "/" + c.file) << c.what;
    }
}

TEST(SavedStateFiles, WhatNoLoadLeavesInTheColumnsIsRefusedNamingWhereItStands) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {.what = "every destination and the node count 1e300", .file = "node_1e300.mat",
         .text = "node_1e300.mat is no saved state of a trace: C10, row 1: the destination 1e+300 is a group or "
                 "broadcast address (234881024 or more), which a load reads as no node (-1)\n"},
        {.what = "C2 packed, its stream going on with a mebibyte of zeros", .file = "past_end.mat",
         .text = "past_end.mat: the variable C2 unpacks to more than the 144 bytes its element declares\n"},
    };
    for (const Case& c : cases) {
        RunResult r = openFixture(c.file);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("ERROR: Cannot read the file!\n" + r.dir + "/" + c.text), std::string::npos)
            << c.what << "\n" << r.out;
        ASSERT_TRUE(r.hasFile(kDump)) << c.what;
        EXPECT_EQ(controlsDump(r, kDump)["stats.lnod"].string, "") << c.what;
    }
}

TEST(SavedStateFiles, ANodeCountPastEveryMatrixIsRefusedByTheNodePairMatrix) {
    // a wired trace whose source address is 1e300: its node count, 1e300 + 1, is no size
    RunOptions o;
    o.copies = {fixture("hostile/source_1e300.tr")};
    o.inputs["run.zks"] = "-\n-\n-\n-\n-\nCLOSE PROGRAM WHEN FINISHED: ON\nGRAPHS\nNode pair matrix of received packets,\n";
    o.config = "PRECISION=10\n";
    o.timeout = std::chrono::seconds(30);
    RunResult r = runZelkorn({"source_1e300.tr", "-script", "run.zks"}, o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("ERROR: 1[0-9]{300} nodes are too many for a node-pair matrix "
                                                    "\\(at most 2000 nodes\\)!\nError processing script file: line 8 !\n")))
        << r.out;
    for (const std::string& f : r.files()) EXPECT_FALSE(f.ends_with(".zkn")) << f;
}
