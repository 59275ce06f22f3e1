// Saved states as other writers and hostile files lay them out, given to the real program on
// its command line (tests/fixtures/hostile, made from wired12.mat by make_mat.py): variables
// the program does not take are stepped over whatever they are, a column saved with
// dimensions of 1 after its two is a column, and a packed stream that goes on past the end
// its element declares is refused naming the variable.
#include "tests/support/run.h"

#include <gtest/gtest.h>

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
