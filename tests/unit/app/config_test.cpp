/*
 * Tests readConfig by writing a text to a fresh zelkorn.cfg, reading it into a SharedState whose
 * five settings are first set to -5, and comparing what was printed and the values set. A missing
 * file prints two lines and sets the defaults 10, 2500, 1000, 1 and 1. A value that is unknown,
 * out of range or not whole leaves its default in place without a word. A path that names a
 * directory prints a read error and also sets the defaults.
 */
#include "app/config.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>

using namespace zk;

namespace {

struct Result {
    SharedState s;
    std::string out;
};

// A null text writes no file, so readConfig meets a path that does not exist.
Result runKonfig(const std::string* text) {
    std::string path = zktest::makeTempDir() + "/zelkorn.cfg";
    // Binary mode keeps "\r\n" in the file as written, which the PRECISION=3 case depends on.
    if (text) std::ofstream(path, std::ios::binary) << *text;
    Result r;
    r.s.PREC = r.s.PODZIAL = r.s.MAXLINIA = -5;  // the reader must set them all
    r.s.DELTEMP = r.s.AUTOFORMAT = -5;
    // The reader reports on standard output, so it is captured to compare messages exactly.
    testing::internal::CaptureStdout();
    readConfig(path, r.s);
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

// Passes the text's address, so even an empty text creates an empty file rather than a missing
// one.
Result runKonfig(const std::string& text) { return runKonfig(&text); }

} // namespace

TEST(Konfig, MissingFileSetsDefaultsWithMessages) {
    Result r = runKonfig(nullptr);
    EXPECT_EQ(r.out, "ERROR: Configuration file does not exist!\nDefault configuration has been set.\n");
    EXPECT_EQ(r.s.PREC, 10);
    EXPECT_EQ(r.s.PODZIAL, 2500);
    EXPECT_EQ(r.s.MAXLINIA, 1000);
    EXPECT_EQ(r.s.DELTEMP, 1);
    EXPECT_EQ(r.s.AUTOFORMAT, 1);
}

TEST(Konfig, Values) {
    struct Case { std::string text; double prec, split, maxl, deltemp, autoformat; };
    // Bounds seen here: PRECISION takes 3 and 16 but falls back to 10 for 0 and 17; SPLIT takes
    // 100 but not 99.
    const Case cases[] = {
        {"", 10, 2500, 1000, 1, 1},
        {"PRECISION=16\n", 16, 2500, 1000, 1, 1},
        {"PRECISION=17\n", 10, 2500, 1000, 1, 1},
        {"PRECISION=0\n", 10, 2500, 1000, 1, 1},
        {"PRECISION=5.5\n", 10, 2500, 1000, 1, 1},             // a digit count is whole
        {"PRECISION=abc\n", 10, 2500, 1000, 1, 1},
        {"  PRECISION=5\n", 10, 2500, 1000, 1, 1},             // value cut from the wrong column
        {"precision=5\n", 10, 2500, 1000, 1, 1},
        {"PRECISION=3\r\n", 3, 2500, 1000, 1, 1},
        {"SPLIT=100\n", 10, 100, 1000, 1, 1},
        {"SPLIT=100000\n", 10, 100000, 1000, 1, 1},
        {"SPLIT=99\n", 10, 2500, 1000, 1, 1},
        {"SPLIT=250.5\n", 10, 250.5, 1000, 1, 1},
        {"SPLIT=500\nSPLIT=700\n", 10, 700, 1000, 1, 1},
        {"SPLIT=500 PRECISION=4\n", 10, 2500, 1000, 1, 1},    // PRECISION= wins, column 11 is no number
        {"PRECISION=4 SPLIT=500\n", 10, 2500, 1000, 1, 1},
        {"MAXIMAL NUMBER OF LINES=99\n", 10, 2500, 1000, 1, 1},
        {"MAXIMAL NUMBER OF LINES=2000000\n", 10, 2500, 2000000, 1, 1},
        {"MAXIMAL NUMBER OF LINES=1e309\n", 10, 2500, 1000, 1, 1},    // past the range of a number: none
        {"MAXIMAL NUMBER OF LINES=inf\n", 10, 2500, 1000, 1, 1},
        {"SPLIT=1e-400\n", 10, 2500, 1000, 1, 1},                     // 0, below the least split
        {"REMOVE TEMP FILE=OFF\n", 10, 2500, 1000, 0, 1},
        {"REMOVE TEMP FILE=ON\n", 10, 2500, 1000, 1, 1},
        {"AUTOMATIC FORMAT DETECTION=OFF\n", 10, 2500, 1000, 1, 0},
        {"PRECISION=3\nSPLIT=1000\nREMOVE TEMP FILE=OFF\nAUTOMATIC FORMAT DETECTION=OFF\n"
         "MAXIMAL NUMBER OF LINES=500", 3, 1000, 500, 0, 0},
    };
    for (auto& c : cases) {
        Result r = runKonfig(c.text);
        // Rejected values leave no message, unlike a missing file.
        EXPECT_EQ(r.out, "") << c.text;
        EXPECT_EQ(r.s.PREC, c.prec) << c.text;
        EXPECT_EQ(r.s.PODZIAL, c.split) << c.text;
        EXPECT_EQ(r.s.MAXLINIA, c.maxl) << c.text;
        EXPECT_EQ(r.s.DELTEMP, c.deltemp) << c.text;
        EXPECT_EQ(r.s.AUTOFORMAT, c.autoformat) << c.text;
    }
}

// A directory exists at the path but is not a regular file, so opening it fails in a different way
// from a missing file.
TEST(Konfig, UnreadableFileGivesMessage13) {
    std::string dir = zktest::makeTempDir() + "/zelkorn.cfg";
    ::mkdir(dir.c_str(), 0755);
    SharedState s;
    // A value of 3 that becomes 10 shows that defaults replace what was already in the state when
    // reading fails.
    s.PREC = 3;
    testing::internal::CaptureStdout();
    readConfig(dir, s);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Cannot read configuration file!\nCannot read " + dir + ": not a regular file\n");
    EXPECT_EQ(s.PREC, 10);
}
