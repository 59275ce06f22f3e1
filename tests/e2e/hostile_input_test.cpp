// Broken and unusual inputs given to the real program on its command line: saved states
// that are cut, short, oversized, declare headers of gibibytes, are packed twice, fail their
// stream's checksum, hold characters other than their dimensions declare or headers and texts
// past what any file or trace needs (tests/fixtures/hostile, made by make_mat.py) or too
// large for the memory the program may have, and traces that are no regular file. Each ends
// in message 7 with a text that says what is wrong, promptly, with the windows left empty
// and open.
#include "tests/support/packed_state.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace zktest;

namespace {

const char* const kDump = kControlsDump;

RunResult run(const std::vector<std::string>& words, const std::vector<std::string>& copies = {}) {
    RunOptions o = startOnly();
    o.copies = copies;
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
        {.what = "a variable whose array flags declare about 4 GiB, packed into a few hundred bytes",
         .file = "flags_4g.mat", .text = "flags_4g.mat: its variable number 1 declares array flags of 4294967040 bytes, not 8"},
        {.what = "a variable whose dimensions declare about 4 GiB, packed into a few hundred bytes",
         .file = "dims_4g.mat",
         .text = "dims_4g.mat: its variable number 1 declares dimensions of 4294967040 bytes, more than the 65536 "
                 "that the program reads"},
        {.what = "C2 packed twice", .file = "C2_nested.mat", .text = "C2_nested.mat: its variable number 2 is packed twice"},
        {.what = "C2 declaring 4 GiB, its stream stopping 64 KiB after its data without its end", .file = "C2_4g.mat",
         .text = "C2_4g.mat is cut short inside its variable number 2\n"},
        {.what = "C2 declaring 8 bytes past its data, a bit of a time flipped", .file = "C2_bit_flipped.mat",
         .text = "C2_bit_flipped.mat: its variable number 2 is packed wrongly\n"},
        {.what = "C2 declaring a mebibyte past its data, which its stream holds", .file = "C2_far_past.mat",
         .text = "C2_far_past.mat: the variable C2 goes on for more than 65536 bytes past its data, so the check at its "
                 "stream's end is not reached\n"},
        {.what = "C1 in UTF-8 holding 13 characters, 12 declared", .file = "chars_utf8_more.mat",
         .text = "chars_utf8_more.mat: the variable C1 declares 12 characters but its 13 bytes of UTF-8 hold more\n"},
        {.what = "C1 in UTF-8 holding 11 characters, 12 declared", .file = "chars_utf8_fewer.mat",
         .text = "chars_utf8_fewer.mat: the variable C1 declares 12 characters but its 13 bytes of UTF-8 hold 11\n"},
        {.what = "C1 in UTF-8 with a byte of no character", .file = "chars_utf8_broken.mat",
         .text = "chars_utf8_broken.mat: the variable C1 holds bytes that are no UTF-8 character in row 5, column 1\n"},
        {.what = "C5 in UTF-16 holding U+4E2D", .file = "chars_wide.mat",
         .text = "chars_wide.mat: the variable C5 holds the character U+4E2D in row 3, column 1, and the program reads "
                 "characters up to U+00FF only\n"},
        {.what = "C1 of a byte a character, a byte more", .file = "chars_byte_more.mat",
         .text = "chars_byte_more.mat: the variable C1 declares 12 characters but its data holds 13 bytes, not 12\n"},
        {.what = "1100 packed variables not taken, each declaring 65,536 bytes of dimensions", .file = "headers_64k.mat",
         .text = "headers_64k.mat: its variable number 1024 would unpack the headers of the file's packed variables to "
                 "more than 67108864 bytes, the most the program unpacks of them\n"},
        {.what = "pole declaring 2,000,000,000 characters", .file = "pole_2e9.mat",
         .text = "pole_2e9.mat is no saved state of a trace: pole holds 2000000000 characters, more than a saved state "
                 "of 12 rows can need (204)\n"},
        {.what = "C2 declaring 12 times and holding 13", .file = "numbers_more.mat",
         .text = "numbers_more.mat: the variable C2 declares 12 elements but its data holds 104 bytes, not 96\n"},
        {.what = "C2 of class int8 holding its times, 0.1 to 0.127", .file = "int8_fractions.mat",
         .text = "int8_fractions.mat: the variable C2 holds the value 0.1 in row 1, column 1, which its class (int8) "
                 "cannot hold\n"},
        {.what = "C12 of int64 holding its largest in row 5", .file = "C12_int64_largest.mat",
         .text = "C12_int64_largest.mat is no saved state of a trace: C12, row 5: the value 9223372036854775807 is a "
                 "whole number, but outside -2147483648 to 2147483647, the numbers the column holds\n"},
        {.what = "C9 of class double stored as int64, holding 2^53 + 1 in row 7", .file = "C9_double_int64_rounded.mat",
         .text = "C9_double_int64_rounded.mat: the variable C9 holds the value 9007199254740993 in row 7, column 1, "
                 "which its class (double) cannot hold\n"},
        {.what = "C1 of signed bytes holding an é, the code -23", .file = "chars_int8_negative.mat",
         .text = "chars_int8_negative.mat: the variable C1 holds the negative character code -23 in row 1, column 1\n"},
        {.what = "C6 of 70,000 rows, a bit flipped that makes a fraction in row 6", .file = "C6_bit_flipped.mat",
         .text = "C6_bit_flipped.mat: its variable number 6 is packed wrongly\n"},
        {.what = "every column declaring 1,000,000 rows, every stream but C1's holding 12 values",
         .file = "declares_12_values.mat", .text = "declares_12_values.mat: the data of the variable C2 runs past its end\n"},
        {.what = "C1 of 1,000,000 rows, C2 declaring as many and holding 12, nothing more", .file = "declares_c2_cut.mat",
         .text = "declares_c2_cut.mat is no saved state of a trace: C3 is missing\n"},
        {.what = "C1 and C2 of 1,000,000 rows, nothing more", .file = "declares_c3_missing.mat",
         .text = "declares_c3_missing.mat is no saved state of a trace: C3 is missing\n"},
    };
    for (const Case& c : cases)
        expectRejected(run({c.file}, {fixture(std::string("hostile/") + c.file)}), c.text, c.what);

    // the saved state they were made from opens
    RunResult good = run({"wired12.mat"}, {fixture("hostile/wired12.mat")});
    EXPECT_EQ(good.out.find("ERROR"), std::string::npos) << good.out;
    EXPECT_EQ(controlsDump(good, kDump)["stats.lnod"].string, "4");
}

TEST(HostileInput, ASavedStateThatCannotFitInTheMemoryIsRefusedBeforeItIsRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory: no address-space limit can be set on it";
#endif
    // a run that may map 512 MiB, given a saved state of 16,777,216 equal rows packed into
    // 2 MB, whose columns alone take 1.06 GB
    RunOptions o = startOnly();
    o.addressSpaceLimit = 512ul << 20;
    o.inputs["big.mat"] = equalRowsState(16777216);
    RunResult big = runZelkorn({"big.mat"}, o);
    expectRejected(big,
                   big.dir + "/big.mat: there is not enough memory for the saved state: it needs 1059061868 bytes "
                             "(1.1 GB), and ",
                   "a saved state larger than the memory");
    EXPECT_TRUE(std::regex_search(big.out, std::regex(" bytes \\([0-9.]+ MB\\) are available; its variable C[0-9]+ "
                                                      "\\(16777216 rows\\) is the first that does not fit\\.\n")))
        << big.out;
    EXPECT_EQ(big.out.find("bad_alloc"), std::string::npos) << big.out;

    // the same saved state of a few rows opens under the same limit
    o.inputs = {{"small.mat", equalRowsState(12)}};
    RunResult small = runZelkorn({"small.mat"}, o);
    EXPECT_EQ(small.out.find("ERROR: Cannot read"), std::string::npos) << small.out;
    EXPECT_EQ(controlsDump(small, kDump)["stats.lnod"].string, "2");
}

TEST(HostileInput, ATraceWhoseRowsDoNotFitInTheMemoryIsRefusedNamingWhatTheLoadHeld) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory: no address-space limit can be set on it";
#endif
    // A run that may map 224 MiB on two processors with one malloc arena (so that neither the
    // threads' stacks nor the arenas' reserves grow with the machine), given a wired trace of
    // 3,000,000 rows (102 MB, whose columns take 165 MB) and an old-format trace of 1,500,000
    // (102 MB, converted to records before it has rows): each is refused naming the file,
    // that memory ran out and what the load held.
    RunOptions o = startOnly();
    o.addressSpaceLimit = 224ul << 20;
    o.processors = 2;
    o.env["MALLOC_ARENA_MAX"] = "1";
    const std::string wired = "r 1 0 1 c 5 ------- 1 0.0 1.0 0 1\n";
    const std::string old = "s 1 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n";
    const auto times = [](const std::string& line, size_t n) {
        std::string text;
        text.reserve(line.size() * n);
        for (size_t i = 0; i < n; ++i) text += line;
        return text;
    };
    struct Case {
        const char* what;
        std::string line;      // every line of the trace
        size_t rows;
        std::string refusal;   // after the trace's path
    };
    const Case cases[] = {
        {.what = "wired: the rows counted", .line = wired, .rows = 3000000,
         .refusal = ": there is not enough memory for the trace: memory ran out while the load read its 3000000 rows, "
                    "which take 165000000 bytes (165.0 MB) as columns.\n"},
        {.what = "old format: converted before it has rows", .line = old, .rows = 1500000,
         .refusal = ": there is not enough memory for the trace: memory ran out before the load held any of its rows, "
                    "while it read the file's 102000000 bytes (102.0 MB).\n"},
    };
    for (const Case& c : cases) {
        o.inputs = {{"big.tr", times(c.line, c.rows)}};
        RunResult big = runZelkorn({"big.tr"}, o);
        expectRejected(big, "ERROR: Cannot read the file!\n" + big.dir + "/big.tr" + c.refusal, c.what);
        EXPECT_EQ(big.out.find("bad_alloc"), std::string::npos) << c.what << "\n" << big.out;

        // the same trace of a thousand rows loads under the same limit
        o.inputs = {{"small.tr", times(c.line, 1000)}};
        RunResult small = runZelkorn({"small.tr"}, o);
        EXPECT_EQ(small.out.find("ERROR"), std::string::npos) << c.what << "\n" << small.out;
        EXPECT_EQ(controlsDump(small, kDump)["stats.lnod"].string, "2") << c.what;
    }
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

namespace {

// A batch run of sample.tr whose script only closes the program (run.zks, unless a case
// makes that name something else).
RunOptions closingRun() {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs["run.zks"] = "CLOSE PROGRAM WHEN FINISHED: ON\n";
    o.config = "PRECISION=10\n";
    o.timeout = std::chrono::seconds(30);
    return o;
}

} // namespace

TEST(HostileInput, FilesReadBesideTheTraceMustBeRegularFiles) {
    struct Case {
        const char* what;
        std::string trace = "sample.tr";
        std::vector<std::string> copies = {};
        std::map<std::string, std::string> links = {};
        std::vector<std::string> fifos = {};
        std::string text;   // what the console says
        int status;
    };
    const Case cases[] = {
        {.what = "a FIFO as the configuration file", .fifos = {"zelkorn.cfg"},
         .text = "ERROR: Cannot read configuration file!\nCannot read zelkorn.cfg: not a regular file\n", .status = 0},
        {.what = "the configuration file a link to /dev/zero", .links = {{"zelkorn.cfg", "/dev/zero"}},
         .text = "ERROR: Cannot read configuration file!\nCannot read zelkorn.cfg: not a regular file\n", .status = 0},
        {.what = "the configuration file a link to /dev/urandom", .links = {{"zelkorn.cfg", "/dev/urandom"}},
         .text = "ERROR: Cannot read configuration file!\nCannot read zelkorn.cfg: not a regular file\n", .status = 0},
        {.what = "a FIFO as the script file", .fifos = {"run.zks"},
         .text = "Cannot read run.zks: not a regular file\nError processing script file: line 0 !\n", .status = 1},
        {.what = "the script file a link to /dev/zero", .links = {{"run.zks", "/dev/zero"}},
         .text = "Cannot read run.zks: not a regular file\nError processing script file: line 0 !\n", .status = 1},
        {.what = "a FIFO as the address list", .trace = "mixed_old.tr",
         .copies = {fixture("wireless/mixed_old.tr")}, .fifos = {"mixed_old.tr.ip"},
         .text = "ERROR: Cannot read the IP file!\nCannot read %DIR%/mixed_old.tr.ip: not a regular file\n",
         .status = 1},
    };
    for (const Case& c : cases) {
        RunOptions o = closingRun();
        if (!c.copies.empty()) o.copies = c.copies;
        for (auto& [name, target] : c.links) {
            o.links[name] = target;
            o.inputs.erase(name);
            if (name == "zelkorn.cfg") o.config.reset();
        }
        for (auto& name : c.fifos) {
            o.fifos.push_back(name);
            o.inputs.erase(name);
            if (name == "zelkorn.cfg") o.config.reset();
        }
        RunResult r = runZelkorn({c.trace, "-script", "run.zks"}, o);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, c.status) << c.what << "\n" << r.out;
        const std::string text = std::regex_replace(c.text, std::regex("%DIR%"), r.dir);
        EXPECT_NE(r.out.find(text), std::string::npos) << c.what << "\n" << r.out;
    }
}

TEST(HostileInput, ALineLongerThanTheLimitIsAnErrorNamingItsLine) {
    const std::string tooLong = std::string(16u << 20, 'x') + "\n";
    const std::string limit = ": the line is longer than 16777216 bytes, the most a line may hold.\n";
    // the configuration: message 13 and the defaults; the run goes on
    RunOptions cfg = closingRun();
    cfg.config = "PRECISION=5\n" + tooLong;
    RunResult c = runZelkorn({"sample.tr", "-script", "run.zks"}, cfg);
    EXPECT_EQ(c.exitCode, 0) << c.out;
    EXPECT_NE(c.out.find("ERROR: Cannot read configuration file!\nzelkorn.cfg, line 2" + limit), std::string::npos)
        << c.out.substr(0, 2000);

    // the script: an error of the line, and the run fails
    RunOptions script = closingRun();
    script.inputs["run.zks"] = "-\n-\n-\n-\n-\n-\nGRAPHS\n" + tooLong;
    RunResult s = runZelkorn({"sample.tr", "-script", "run.zks"}, script);
    EXPECT_EQ(s.exitCode, 1) << s.out.substr(0, 2000);
    EXPECT_TRUE(s.out.ends_with("run.zks, line 8" + limit + "Error processing script file: line 8 !\n"))
        << s.out.substr(0, 2000);

    // a histogram of 300,000 edges given in full fits in a line
    std::string edges;
    for (int i = 0; i < 300000; ++i) edges += " " + std::to_string(i * 0.00001).substr(0, 7);
    RunOptions wide = closingRun();
    wide.inputs["run.zks"] = "CLOSE PROGRAM WHEN FINISHED: ON\n-\n-\n-\n-\n-\nGRAPHS\n"
                             "End to end delay frequency distribution in network,HISTEDGES:" + edges + "\n";
    RunResult w = runZelkorn({"sample.tr", "-script", "run.zks"}, wide);
    EXPECT_EQ(w.exitCode, 0) << w.out.substr(0, 2000);
    EXPECT_GT(edges.size(), 2'000'000u);
    const std::vector<std::string> files = w.files();
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const std::string& f) {
        return f.find("End to end delay frequency distribution in network") != std::string::npos;
    })) << w.out.substr(0, 2000);
}

TEST(HostileInput, ATraceLineLongerThanTheLimitIsRefusedNamingIt) {
    // A line of a trace past 16 MiB is refused as a line of the configuration or of a
    // script is, by every reader, before it is held whole; a read that ends before it (an
    // interval) does not come to it. Detection is off, so that each format's reader meets it.
    const std::string tooLong = "r 1.0 1 2 " + std::string(16u << 20, 'x') + " 500 ------- 2 1.0 3.1 0 0\n";
    const std::string record = "s 1.0 0 AGT 0 cbr            512 0 0 1 0 0\n";
    struct Case {
        const char* what;
        std::string fixture;    // the lines before the long one; empty: own-format records
        long line;              // the long line's number
        std::vector<std::string> interval = {};
    };
    const Case cases[] = {
        {.what = "wired", .fixture = "wired_drops.tr", .line = 535},
        {.what = "old wireless", .fixture = "wireless/aodv3_old.tr", .line = 139},
        {.what = "new wireless", .fixture = "wireless/dsdv_new.tr", .line = 119},
        {.what = "own format", .fixture = "", .line = 3},
        {.what = "wired, the interval ends before the long line", .fixture = "wired_drops.tr", .line = 0,
         .interval = {"0", "0.5"}},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
        o.config = "PRECISION=10\nAUTOMATIC FORMAT DETECTION=OFF\n";
        const std::string before = c.fixture.empty() ? "zelkornfmt\n" + record : readFile(fixture(c.fixture));
        o.inputs["long.tr"] = before + tooLong + (c.fixture.empty() ? record : before.substr(0, before.find('\n') + 1));
        o.timeout = std::chrono::seconds(60);
        std::vector<std::string> words = {"long.tr"};
        words.insert(words.end(), c.interval.begin(), c.interval.end());
        RunResult r = runZelkorn(words, o);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out.substr(0, 2000);
        if (c.line == 0) {
            EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << c.what << "\n" << r.out.substr(0, 2000);
            continue;
        }
        EXPECT_TRUE(r.out.ends_with("ERROR: Cannot read the file!\n" + r.dir + "/long.tr, line " +
                                    std::to_string(c.line) +
                                    ": the line is longer than 16777216 bytes, the most a line may hold.\n"))
            << c.what << "\n" << r.out.substr(0, 2000);
    }
}

TEST(HostileInput, ALongLineThatStopsFormatDetectionIsNamedAsTheCauseOfTheRefusal) {
    // Detection gives up at line 61, past 16 MiB, and finds no format, so the trace is read as
    // old-format: a wired or new-format trace is then refused at an earlier line that is
    // valid in its own format. The refusal names line 61 and its fault first, then what the
    // old-format reading refused; an old-format trace is refused at line 61 itself, and one
    // cut to an interval that ends before it loads.
    const std::string longLine = "M 0.0 nn 2 " + std::string(16u << 20, 'x') + "\n";
    const std::string cause = ", line 61: the line is longer than 16777216 bytes, the most a line may hold";
    const std::string readAsOld = "; format detection stopped at this line and found no format, so the trace was "
                                  "read as old-format, and its line ";
    struct Case {
        const char* what;
        const char* fixture;
        std::vector<std::string> interval;
        std::string refusal;   // after the trace's path; empty: the trace loads
    };
    const Case cases[] = {
        {.what = "wired: its first receive has no MAC header", .fixture = "wired_drops.tr", .interval = {},
         .refusal = cause + readAsOld +
                    "6 was refused: the line has no MAC header of four fields ([duration destination source type])\n"},
        {.what = "new format: its first line is a new-format line", .fixture = "wireless/dsdv_new.tr", .interval = {},
         .refusal = cause + readAsOld + "1 was refused: the line is a new-format line (an event letter, then \" -t \")\n"},
        {.what = "old format: the long line itself", .fixture = "wireless/aodv3_old.tr", .interval = {},
         .refusal = cause + ".\n"},
        {.what = "old format, an interval that ends before the long line", .fixture = "wireless/aodv3_old.tr",
         .interval = {"0", "1.5"}, .refusal = ""},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
        o.config = "PRECISION=10\n";
        const std::string trace = readFile(fixture(c.fixture));
        size_t line60 = 0;
        for (int i = 0; i < 60; ++i) line60 = trace.find('\n', line60) + 1;
        o.inputs["long.tr"] = trace.substr(0, line60) + longLine + trace.substr(line60);
        o.timeout = std::chrono::seconds(60);
        std::vector<std::string> words = {"long.tr"};
        words.insert(words.end(), c.interval.begin(), c.interval.end());
        RunResult r = runZelkorn(words, o);
        EXPECT_FALSE(r.timedOut) << c.what;
        if (c.refusal.empty()) {
            EXPECT_EQ(r.out.find("ERROR: Cannot read"), std::string::npos) << c.what << "\n" << r.out.substr(0, 2000);
            continue;
        }
        EXPECT_TRUE(r.out.ends_with("ERROR: Cannot read the file!\n" + r.dir + "/long.tr" + c.refusal))
            << c.what << "\n" << r.out.substr(0, 2000);
    }
}

TEST(HostileInput, AControlByteInAFieldIsShownEscapedAndTheRefusalEndsWithItsReason) {
    // A NUL inside a field would end the refusal where it stands: every format quotes the
    // field with its control bytes written as \x and two hexadecimal digits.
    const std::string wired = "r 0.2 0 1 cbr 500 ------- 1 0.0 1.0 0 0\n";
    const std::string oldLine = "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n";
    const std::string newLine = "s -t 1.0 -Hs 0 -Hd 1 -Ni 0 -Nl AGT -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 0.0 -Id 1.0 "
                                "-It cbr -Il 512 -If 0 -Ii 0 -Iv 32 \n";
    const auto with = [](std::string line, const std::string& from, const std::string& to) {
        return line.replace(line.find(from), from.size(), to);
    };
    struct Case {
        const char* what;
        std::string trace;
        std::string refusal;   // after the trace's path
    };
    const std::string nul(1, '\0');
    const Case cases[] = {
        {.what = "wired, a NUL in the to node", .trace = wired + with(wired, " 1 cbr", " 1" + nul + "x cbr") + wired,
         .refusal = ", line 2: the to node field \"1\\x00x\" is not a number\n"},
        {.what = "old wireless, a NUL in the size", .trace = oldLine + with(oldLine, "512", "5" + nul + "12") + oldLine,
         .refusal = ", line 2: the size field \"5\\x0012\" is not a number (converted record: \"s 1.0 0 AGT 0 cbr "
                    "           5\\x0012 0 0 1 0 0\")\n"},
        {.what = "new wireless, a tab and an escape in the size", .trace = newLine + with(newLine, "512", "5\t\x1b" "12") + newLine,
         .refusal = ", line 2: the size field \"5\\x09\\x1b12\" is not a number (converted record: \"s 1.0 0 AGT 0 "
                    "cbr            5\\x09\\x1b12 0 0 1 1 -1\")\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
        o.config = "PRECISION=10\n";
        o.inputs["t.tr"] = c.trace;
        RunResult r = runZelkorn({"t.tr"}, o);
        EXPECT_TRUE(r.out.ends_with("ERROR: Cannot read the file!\n" + r.dir + "/t.tr" + c.refusal))
            << c.what << "\n" << r.out;
    }
}

TEST(HostileInput, AFieldOfMegabytesIsQuotedByItsFirstHundredCharacters) {
    // the error names the field by its start, not by its megabytes
    const std::string digits(5u << 20, '9');
    const std::string quoted = "\"" + std::string(100, '9') + "\"...";
    const std::string record = "s 3.0 0 AGT 99 cbr            ";
    struct Case {
        const char* what;
        std::string fixture;
        std::string line;
        std::string error;   // after the trace's path and ", line N: "
    };
    const Case cases[] = {
        {.what = "wired", .fixture = "wired_drops.tr", .line = "r 0.9 2 3 cbr " + digits + "x ------- 2 1.0 3.1 69 94\n",
         .error = "line 535: the size field " + quoted + " is not a number\n"},
        {.what = "old wireless, through its converted record", .fixture = "wireless/aodv3_old.tr",
         .line = "s 3.0 _0_ AGT  --- 99 cbr " + digits + "x [0 0 0 0] ------- [0:0 2:0 32 0] [9] 0 0\n",
         .error = "line 139: the size field " + quoted + " is not a number (converted record: \"" + record +
                  std::string(100 - record.size(), '9') + "\"...)\n"},
        {.what = "old wireless, a MAC address", .fixture = "wireless/aodv3_old.tr",
         .line = "s 3.0 _0_ MAC  --- 99 cbr 512 [0 1 " + digits + "x 800] ------- [0:0 2:0 32 0] [9] 0 0\n",
         .error = "line 139: the MAC address " + quoted + " is not a hexadecimal number\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
        o.config = "PRECISION=10\nAUTOMATIC FORMAT DETECTION=OFF\n";
        o.inputs["big.tr"] = readFile(fixture(c.fixture)) + c.line;
        o.timeout = std::chrono::seconds(60);
        RunResult r = runZelkorn({"big.tr"}, o);
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out.substr(0, 2000);
        EXPECT_TRUE(r.out.ends_with("ERROR: Cannot read the file!\n" + r.dir + "/big.tr, " + c.error))
            << c.what << "\n" << r.out.substr(0, 2000);
        EXPECT_LT(r.out.size(), 2000u) << c.what;
    }
}

TEST(HostileInput, ATimeThatReadsNanIsRefusedAtLoadInsteadOfHangingAGraph) {
    // A time of "nan" would make the graphs that walk the rows of equal time (processing
    // times by forward time and by forwarded throughput) loop for ever, and a saved state of
    // the trace would replace a good one with a file its own reader refuses. The load
    // refuses the line; no graph runs and the saved state on disk stays.
    RunOptions o;
    o.inputs["t.tr"] =
        "+ 0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n"
        "- 0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n"
        "r 0.2 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n"
        "+ 0.2 2 5 cbr 500 ------- 2 1.0 5.0 0 0\n"
        "- nan 2 5 cbr 500 ------- 2 1.0 5.0 0 0\n"
        "r 0.3 2 5 cbr 500 ------- 2 1.0 5.0 0 0\n";
    o.inputs["s.zks"] =
        "CLOSE PROGRAM WHEN FINISHED: ON\nSAVE MAT FILE: ON\n%\n%\n%\n%\nGRAPHS\n"
        "Processing time by forward time in network,\n"
        "Minimal processing time by forwarded throughput in network,TIL: 0.1\n"
        "Mean processing time by forwarded throughput in network,TIL: 0.1\n"
        "Maximal processing time by forwarded throughput in network,TIL: 0.1\n";
    o.config = "PRECISION=10\n";
    o.timeout = std::chrono::seconds(60);
    const std::string good = readFile(fixture("hostile/wired12.mat"));
    o.inputs["t.mat"] = good;
    RunResult r = runZelkorn({"t.tr", "-script", "s.zks"}, o);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_TRUE(r.out.ends_with("ERROR: Cannot read the file!\n" + r.dir +
                                "/t.tr, line 5: the time field \"nan\" is not a number\n"))
        << r.out;
    EXPECT_EQ(r.file("t.mat"), good);
    for (const std::string& f : r.files()) EXPECT_EQ(f.find("rocessing time"), std::string::npos) << f;
}

namespace {

// examples/sample.tr again and again to the given number of rows, each round's times and
// packet ids moved past the previous round's.
std::string repeatedSample(size_t rows) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(readFile(sourcePath("examples/sample.tr")));
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (!fields.empty()) lines.push_back(std::move(fields));
    }
    const double period = std::stod(lines.back()[1]) + 0.1;
    long idStep = 0;
    for (const auto& l : lines) idStep = std::max(idStep, std::stol(l[11]) + 1);
    std::string text;
    for (size_t n = 0, round = 0; n < rows; ++round)
        for (size_t k = 0; k < lines.size() && n < rows; ++k, ++n) {
            std::vector<std::string> l = lines[k];
            char time[32];
            std::snprintf(time, sizeof time, "%.6f", std::stod(l[1]) + static_cast<double>(round) * period);
            l[1] = time;
            l[11] = std::to_string(std::stol(l[11]) + static_cast<long>(round) * idStep);
            for (size_t f = 0; f < l.size(); ++f) text += (f ? " " : "") + l[f];
            text += '\n';
        }
    return text;
}

// The .zkn files a run wrote, by their names after the loaded file's name.
std::map<std::string, std::string> writtenFiles(const RunResult& r, const std::string& loaded) {
    std::map<std::string, std::string> files;
    for (const std::string& name : r.files())
        if (name.rfind(loaded + "-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".zkn")
            files[name.substr(loaded.size())] = r.file(name);
    return files;
}

// Each of the files expected is written with the same contents (named alone where it is not).
void expectSameFiles(const std::map<std::string, std::string>& written,
                     const std::map<std::string, std::string>& expected, const std::string& what) {
    for (const auto& [name, text] : expected) {
        const auto it = written.find(name);
        EXPECT_TRUE(it != written.end() && it->second == text) << what << ": " << name << " is missing or differs";
    }
}

} // namespace

TEST(HostileInput, WhereNoThreadCanStartTheCallingThreadDoesTheWork) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory: no address-space limit can be set on it";
#endif
    // A wired trace of 300,000 rows (16 MB: read in chunks side by side, its rows in parts, its
    // graph files formatted in parts), run by a script whose graphs and panel reach the load's
    // passes, the drops' marks and the files' writers, and which saves the state. Under a stack
    // of 4 GiB for each new thread and 1 GiB of address space no thread can start: the trace
    // and its saved state load all the same, and every file is the one a run without limits
    // writes.
    const std::string script = "threads\nSAVE GRAPHS STATISTICS: ON\nSAVE MAT FILE: ON\nGRAPHS LEGEND: ON\n"
                               "RESET OPTIONS: ON\nCLOSE PROGRAM WHEN FINISHED: ON\nGRAPHS\n"
                               "Cumulative count of received packets at node,CN: 5\n"
                               "Cumulative count of dropped packets at node,CN: 2\n"
                               "End to end delay frequency distribution in network,HISTINT: 20\n"
                               "NETWORK INFORMATION\nSimulation information,\n";
    RunOptions free;
    free.inputs = {{"big.tr", repeatedSample(300000)}, {"run.zks", script}};
    free.config = "PRECISION=10\n";
    free.timeout = std::chrono::seconds(120);
    const RunResult expected = runZelkorn({"big.tr", "-script", "run.zks"}, free);
    ASSERT_EQ(expected.exitCode, 0) << expected.out;
    const std::map<std::string, std::string> files = writtenFiles(expected, "big.tr");
    ASSERT_EQ(files.size(), 7u) << expected.out;   // three graphs with their statistics, the panel
    ASSERT_TRUE(expected.hasFile("big.mat"));

    RunOptions bound = free;
    bound.addressSpaceLimit = 1ul << 30;
    bound.stackLimit = 4ul << 30;
    const RunResult trace = runZelkorn({"big.tr", "-script", "run.zks"}, bound);
    EXPECT_EQ(trace.exitCode, 0) << trace.out;
    EXPECT_EQ(trace.out.find("ERROR"), std::string::npos) << trace.out;
    EXPECT_EQ(trace.out.find("Resource temporarily unavailable"), std::string::npos) << trace.out;
    expectSameFiles(writtenFiles(trace, "big.tr"), files, "the trace");
    EXPECT_TRUE(trace.hasFile("big.mat"));

    bound.inputs = {{"big.mat", expected.file("big.mat")}, {"run.zks", script}};
    const RunResult saved = runZelkorn({"big.mat", "-script", "run.zks"}, bound);
    EXPECT_EQ(saved.exitCode, 0) << saved.out;
    EXPECT_EQ(saved.out.find("ERROR"), std::string::npos) << saved.out;
    EXPECT_EQ(saved.out.find("Resource temporarily unavailable"), std::string::npos) << saved.out;
    expectSameFiles(writtenFiles(saved, "big.mat"), files, "its saved state");
}
