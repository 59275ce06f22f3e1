// Saved states as other writers and hostile files lay them out, given to the real program on
// its command line (tests/fixtures/hostile, made from wired12.mat by make_mat.py and
// make_scipy_mat.py): variables the program does not take are stepped over whatever they are,
// a column saved with dimensions of 1 after its two is a column, characters stored in any
// width are read as stored so that no row moves, whole numbers of 64 bits stored in their own
// class are taken whatever they hold, and what no load of a trace leaves in the columns (node
// numbers past the nodes, a packed stream past its end) is refused naming where it stands;
// what a file declares past what the program reads (headers and columns of gibibytes in
// megabytes, texts longer than its rows can need) is not unpacked. Beside them, the node-pair
// matrix of a trace whose node count no matrix holds, and the memory refusal's sizes in a
// locale whose decimal point is a comma.
#include "tests/support/packed_state.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <locale.h>
#include <regex>

using namespace zktest;

namespace {

const char* const kDump = kControlsDump;

RunResult openFixture(const std::string& file) {
    RunOptions o = startOnly();
    o.copies = {fixture("hostile/" + file)};
    return runZelkorn({file}, o);
}

// A locale whose decimal point is a comma, as the environment of a run gives it: the
// system's de_DE.UTF-8 where it is installed, else one made for the test with localedef in
// a folder of its own (a locale of that one category, the others as in POSIX). Empty, with
// the reason, where neither can be had.
struct CommaLocale {
    std::map<std::string, std::string> env;
    std::string unavailable;
};

bool decimalComma(const std::map<std::string, std::string>& env) {
    std::string command;
    for (const auto& [name, value] : env) command += name + "='" + value + "' ";
    FILE* p = ::popen((command + "/usr/bin/printf '%.1f' 2.5 2>/dev/null").c_str(), "r");
    if (!p) return false;
    char out[16] = {};
    const size_t n = std::fread(out, 1, sizeof out - 1, p);
    ::pclose(p);
    return std::string(out, n) == "2,5";
}

CommaLocale commaLocale() {
    if (locale_t l = ::newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr))) {
        ::freelocale(l);
        const std::map<std::string, std::string> env = {{"LC_ALL", "de_DE.UTF-8"}};
        if (decimalComma(env)) return {.env = env, .unavailable = ""};
    }
    const std::string dir = makeTempDir();
    std::ofstream(dir + "/comma.def") << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                                         "grouping 3;3\nEND LC_NUMERIC\n"
                                         "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n";
    // localedef ends with status 1 for the categories the definition leaves out: the locale
    // made is judged by what it does
    const std::string make = "localedef -i '" + dir + "/comma.def' -f ANSI_X3.4-1968 '" + dir + "/comma' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(make.c_str());
    const std::map<std::string, std::string> env = {{"LOCPATH", dir}, {"LC_ALL", "comma"}};
    if (decimalComma(env)) return {.env = env, .unavailable = ""};
    return {.env = {}, .unavailable = "de_DE.UTF-8 is not installed and localedef cannot make a locale whose "
                                      "decimal point is a comma"};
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
        {.what = "one more variable, whose name declares about 4 GiB, its stream stopping after 64 KiB of it",
         .file = "name_4g.mat"},
        {.what = "C2 packed, declaring 8 bytes past its data, which its stream holds", .file = "C2_8_past.mat"},
        {.what = "C5 in UTF-16, pole in UTF-32", .file = "chars_utf16_utf32.mat"},
        {.what = "two more columns, C14 of int64 and C15 of uint64, each holding its class's largest value",
         .file = "C14_C15_64bit_largest.mat"},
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

TEST(SavedStateFiles, WhatAFileDeclaresPastWhatTheProgramReadsIsNotUnpacked) {
    // files of about 4 MB that declare about 4 GiB and hold it (zeros): a header of that
    // size is refused by its tag; a variable not taken is stepped over once its name shows
    // it; a column is unpacked as far as its data reaches and 64 KiB on, where its stream
    // must have ended
    struct Case {
        const char* what;
        Declares declares;
        const char* refusal;   // after the file's path; none: the saved state opens
    };
    const Case cases[] = {
        {.what = "array flags of about 4 GiB", .declares = Declares::flags,
         .refusal = ": its variable number 1 declares array flags of 4294967040 bytes, not 8\n"},
        {.what = "dimensions of about 4 GiB", .declares = Declares::dimensions,
         .refusal = ": its variable number 1 declares dimensions of 4294967040 bytes, more than the 65536 that the "
                    "program reads\n"},
        {.what = "a name of about 4 GiB of a variable not taken", .declares = Declares::name, .refusal = nullptr},
        {.what = "C2 declaring 4 GiB, its 12 rows followed by zeros", .declares = Declares::column,
         .refusal = ": the variable C2 goes on for more than 65536 bytes past its data, so the check at its stream's "
                    "end is not reached\n"},
    };
    for (const Case& c : cases) {
        RunOptions o = startOnly();
        o.inputs["big.mat"] = declaresGibibytesState(c.declares);
        RunResult r = runZelkorn({"big.mat"}, o);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        ASSERT_TRUE(r.hasFile(kDump)) << c.what;
        if (c.refusal) {
            EXPECT_NE(r.out.find("ERROR: Cannot read the file!\n" + r.dir + "/big.mat" + c.refusal), std::string::npos)
                << c.what << "\n" << r.out;
            EXPECT_EQ(controlsDump(r, kDump)["stats.lnod"].string, "") << c.what;
        } else {
            EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << c.what << "\n" << r.out;
            EXPECT_EQ(controlsDump(r, kDump)["stats.lnod"].string, "2") << c.what;
        }
    }
}

TEST(SavedStateFiles, CharactersOfEveryWidthAreReadAsStoredSoThatNoRowMoves) {
    // the simulation panel of each file, beside that of wired12.mat: with an "é" (U+00E9) in
    // row 1 of C1, no event of row 1 and every other row where it was, as with an ASCII "x"
    // there; the same characters in UTF-16 and UTF-32, the panel of wired12.mat
    const std::string script = "-\n-\n-\n-\n-\nCLOSE PROGRAM WHEN FINISHED: ON\nNETWORK INFORMATION\nSimulation information,\n";
    auto panel = [&](const std::string& file) {
        RunOptions o;
        o.config = "PRECISION=10\n";
        o.copies = {fixture("hostile/" + file)};
        o.inputs = {{"run.zks", script}};
        RunResult r = runZelkorn({file, "-script", "run.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << file << "\n" << r.out;
        EXPECT_EQ(r.out.find("ERROR: Cannot read"), std::string::npos) << file << "\n" << r.out;
        return r.file(file + "-Simulation info.zkn");
    };
    const std::string whole = panel("wired12.mat");
    ASSERT_NE(whole.find("Generated packets: 3\nSent packets: 2\nForwarded packets: 1\n"), std::string::npos) << whole;
    // row 1, a send of a generated packet, becomes no event: one generated packet less
    std::string noFirstSend = whole;
    noFirstSend.replace(noFirstSend.find("Generated packets: 3"), 20, "Generated packets: 2");
    struct Case {
        const char* what;
        const char* file;
        const std::string& panel;
    };
    const Case cases[] = {
        {.what = "an é in row 1 of C1, written by SciPy (UTF-8)", .file = "scipy_utf8.mat", .panel = noFirstSend},
        {.what = "an é in row 1 of C1, in UTF-8", .file = "chars_utf8.mat", .panel = noFirstSend},
        {.what = "C5 in UTF-16, pole in UTF-32", .file = "chars_utf16_utf32.mat", .panel = whole},
    };
    for (const Case& c : cases) EXPECT_EQ(panel(c.file), c.panel) << c.what;
}

TEST(SavedStateFiles, HeadersAndTextsPastWhatAFileOrATraceCanNeedEndPromptly) {
    // files of full size: 100,000 packed variables not taken, each declaring 65,536
    // bytes of dimensions (13 MB, 6.5 GB of headers), refused past what a file's headers may
    // unpack to (8 bytes a byte of it); pole declaring 2,000,000,000 characters in 2 MB,
    // refused before its characters are unpacked
    struct Case {
        const char* what;
        std::string file;
        std::string refusal;
    };
    const std::string many = manyHeadersState(100000);
    const Case cases[] = {
        {.what = "100,000 packed headers of 65,536 bytes", .file = many,
         .refusal = ": its variable number 1550 would unpack the headers of the file's packed variables to more than " +
                    std::to_string(8 * many.size()) + " bytes, the most the program unpacks of them\n"},
        {.what = "pole of 2,000,000,000 characters", .file = longPoleState(2000000000),
         .refusal = " is no saved state of a trace: pole holds 2000000000 characters, more than a saved state of 12 "
                    "rows can need (204)\n"},
    };
    for (const Case& c : cases) {
        RunOptions o = startOnly();
        o.inputs["big.mat"] = c.file;
        RunResult r = runZelkorn({"big.mat"}, o);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_NE(r.out.find("ERROR: Cannot read the file!\n" + r.dir + "/big.mat" + c.refusal), std::string::npos)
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

TEST(SavedStateFiles, TheMemoryRefusalWritesItsSizesWithADecimalPointInEveryLocale) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory: no address-space limit can be set on it";
#endif
    const CommaLocale comma = commaLocale();
    if (!comma.unavailable.empty()) GTEST_SKIP() << comma.unavailable;
    // 16,777,216 equal rows packed into 2 MB, whose columns take 1.06 GB, in a run that may
    // map 512 MiB
    RunOptions o = startOnly();
    o.addressSpaceLimit = 512ul << 20;
    o.inputs["big.mat"] = equalRowsState(16777216);
    for (const auto& [name, value] : comma.env) o.env[name] = value;
    RunResult r = runZelkorn({"big.mat"}, o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("/big.mat: there is not enough memory for the saved state: it needs "
                                                    "1059061868 bytes \\(1\\.1 GB\\), and [0-9]+ bytes \\([0-9]+\\.[0-9] "
                                                    "MB\\) are available; its variable C[0-9]+ \\(16777216 rows\\)")))
        << r.out;
}
