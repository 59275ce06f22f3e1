// Broken and unusual inputs given to the real program on its command line: saved states
// that are cut, short or oversized (tests/fixtures/hostile, made by make_mat.py), and
// traces that are no regular file. Each ends in message 7 with a text that says what is
// wrong, promptly, with the windows left empty and open.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zktest;

namespace {

const char* const kDump = "controls.txt";

RunResult run(const std::vector<std::string>& words, const std::vector<std::string>& copies = {}) {
    RunOptions o;
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
    o.config = "PRECISION=10\n";
    o.copies = copies;
    o.timeout = std::chrono::seconds(30);
    return runZelkorn(words, o);
}

void expectRejected(const RunResult& r, const std::string& text, const std::string& what) {
    EXPECT_FALSE(r.timedOut) << what;
    EXPECT_EQ(r.exitCode, 0) << what << "\n" << r.out;
    EXPECT_NE(r.out.find("ERROR: Cannot read the file!\n"), std::string::npos) << what << "\n" << r.out;
    EXPECT_NE(r.out.find(text), std::string::npos) << what << "\n" << r.out;
    ASSERT_TRUE(r.hasFile(kDump)) << what;
    EXPECT_EQ(controlsDump(r, kDump)["graphs.figure1"].string, "Graphs") << what;
}

} // namespace

TEST(HostileInput, BrokenSavedStatesAreRejectedWithTheirFault) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {.what = "the characters of C5 are half what its dimensions promise", .file = "short_chars.mat",
         .text = "short_chars.mat: the variable C5 declares 180 elements but holds 90"},
        {.what = "the numbers of C2 are half what its dimensions promise", .file = "short_numbers.mat",
         .text = "short_numbers.mat: the variable C2 declares 12 elements but holds 6"},
        {.what = "a column of 10^9 rows declared in a file of 2.7 kB", .file = "huge_column.mat",
         .text = "huge_column.mat: the variable C2 declares 1000000000 elements but holds 12"},
        {.what = "a file cut in the middle of C9", .file = "cut.mat",
         .text = "cut.mat is cut short inside its variable number 9"},
        {.what = "an empty file", .file = "empty.mat", .text = "empty.mat is empty"},
        {.what = "a header without variables", .file = "header_only.mat",
         .text = "header_only.mat is no saved state of a trace: it holds none of the variables of a saved state"},
    };
    for (const Case& c : cases)
        expectRejected(run({c.file}, {fixture(std::string("hostile/") + c.file)}), c.text, c.what);

    // the saved state they were made from opens
    RunResult good = run({"wired12.mat"}, {fixture("hostile/wired12.mat")});
    EXPECT_EQ(good.out.find("ERROR"), std::string::npos) << good.out;
    EXPECT_EQ(controlsDump(good, kDump)["stats.lnod"].string, "4");
}

TEST(HostileInput, AFifoOrADeviceIsNoTrace) {
    const std::string dir = makeTempDir();
    const std::string fifo = dir + "/f.tr", zero = dir + "/zero.tr", mat = dir + "/f.mat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(mat.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& path : {fifo, zero, mat})
        expectRejected(run({path}), path + ": not a regular file", path);
    // with format detection off the first line is read before anything else
    RunOptions o;
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
    o.config = "AUTOMATIC FORMAT DETECTION=OFF\n";
    o.timeout = std::chrono::seconds(30);
    RunResult r = runZelkorn({fifo}, o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_NE(r.out.find(fifo + ": not a regular file"), std::string::npos) << r.out;
}
