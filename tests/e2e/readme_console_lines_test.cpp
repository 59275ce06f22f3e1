// The lines that a start or a load prints though nothing is wrong, as the README lists them:
// each is printed when the README says, not otherwise, and leaves the exit status 0.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

using namespace zktest;

// Each case is a fresh run of its own trace and configuration with the same script; it checks that
// the lines appear, or do not appear, as one block at the start of an output line, and then that
// the README quotes each of them.
TEST(ReadmeConsoleLines, EachIsPrintedWhenTheReadmeSaysAndNoOtherwise) {
    struct Case {
        const char* what;
        std::string trace;                   // the path of the trace
        // std::nullopt is the run without zelkorn.cfg, as the first case's description gives it.
        std::optional<std::string> config;   // zelkorn.cfg, when there is one
        std::string lines;                   // lines printed one after the other
        bool printed;
        bool quoted;                         // the README quotes each of these lines
    };
    // Both lines are printed one after the other when there is no configuration; the second case
    // checks that the first line is absent once a zelkorn.cfg exists.
    const std::string noConfig = "ERROR: Configuration file does not exist!\nDefault configuration has been set.\n";
    const std::string sample = sourcePath("examples/sample.tr"), twoSends = fixture("handwritten/two_sends.tr");
    // The MAXIMAL NUMBER OF LINES cases bracket the sample's 5079 lines: 5079 prints the line and
    // 5080 or 6000 do not, so the line comes when the count reaches the limit, not only past it.
    const Case cases[] = {
        {.what = "no zelkorn.cfg: the defaults", .trace = twoSends, .config = std::nullopt,
         .lines = noConfig, .printed = true, .quoted = true},
        {.what = "a zelkorn.cfg", .trace = twoSends, .config = "PRECISION=10\n",
         .lines = "ERROR: Configuration file does not exist!\n", .printed = false, .quoted = true},
        {.what = "a trace of 5079 lines: the detection stops at 1000", .trace = sample,
         .config = "PRECISION=10\n", .lines = "Maximal number of lines (1000) has been processed!\n", .printed = true,
         .quoted = true},
        {.what = "the number is the configuration's", .trace = sample,
         .config = "MAXIMAL NUMBER OF LINES=5000\n", .lines = "Maximal number of lines (5000) has been processed!\n",
         .printed = true, .quoted = false},
        {.what = "a trace shorter than the number", .trace = sample,
         .config = "MAXIMAL NUMBER OF LINES=6000\n", .lines = "Maximal number of lines (6000) has been processed!\n",
         .printed = false, .quoted = false},
        {.what = "a trace of as many lines as the number", .trace = sample,
         .config = "MAXIMAL NUMBER OF LINES=5079\n", .lines = "Maximal number of lines (5079) has been processed!\n",
         .printed = true, .quoted = false},
        {.what = "a trace one line shorter than the number", .trace = sample,
         .config = "MAXIMAL NUMBER OF LINES=5080\n", .lines = "Maximal number of lines (5080) has been processed!\n",
         .printed = false, .quoted = false},
        {.what = "the format found: wired", .trace = sample, .config = "PRECISION=10\n",
         .lines = "wired format detected\n", .printed = true, .quoted = true},
        {.what = "the format found: new wireless", .trace = twoSends, .config = "PRECISION=10\n",
         .lines = "new trace format detected\n", .printed = true, .quoted = true},
        {.what = "MAC addresses a and b (12 nodes)", .trace = fixture("wireless/aodv_old_mac.tr"), .config = "PRECISION=10\n",
         .lines = "Hexadecimal nodes numbers detected\n", .printed = true, .quoted = true},
        {.what = "MAC addresses 0 and 1 (the 13a of -Ma is a duration)", .trace = twoSends,
         .config = "PRECISION=10\n", .lines = "Hexadecimal nodes numbers detected\n", .printed = false, .quoted = true},
    };
    const std::string readme = readFile(sourcePath("README.md"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run gets the trace by its bare name: the text after the last '/', or the whole path
        // when there is none, since npos + 1 wraps to 0.
        const std::string trace = c.trace.substr(c.trace.rfind('/') + 1);
        RunOptions o;
        o.config = c.config;
        o.copies = {c.trace};
        o.inputs = {{"run.zks", "console lines\nCLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\nGRAPHS\n"}};
        const RunResult r = runZelkorn({trace, "-script", "run.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        // Putting "\n" before both the output and the lines anchors the match at the start of a
        // line, the output's first line included; a multi-line block such as noConfig matches only
        // as consecutive lines.
        const bool found = ("\n" + r.out).find("\n" + c.lines) != std::string::npos;
        EXPECT_EQ(found, c.printed) << r.out;
        // Only the default limit of 1000 is quoted, so the cases with configured numbers stop
        // here.
        if (!c.quoted) continue;
        std::istringstream lines(c.lines);
        // Each line is looked up on its own, wrapped in backticks as the README quotes it.
        for (std::string l; std::getline(lines, l);)
            EXPECT_NE(readme.find("`" + l + "`"), std::string::npos) << "the README does not quote " << l;
    }
}

// Qt's own line for a start without a runtime folder: printed with XDG_RUNTIME_DIR unset (into
// the folder it names instead, under TMPDIR), not with a private runtime folder; the run ends
// well either way, and the README quotes the line.
TEST(ReadmeConsoleLines, QtNamesTheRuntimeFolderItTakesWhenNoneIsSet) {
    // This is only the prefix of Qt's line, since the folder named after the quote changes with
    // the environment.
    const std::string qtLine = "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '";
    std::string tmpl = (std::filesystem::temp_directory_path() / "zelkorn-test-runtime-XXXXXX").string();
    // mkdtemp fills in the XXXXXX of the writable buffer itself and returns nullptr on failure.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::filesystem::path scratch = tmpl;
    // The destructor deletes the scratch folder when the test body ends, also when an ASSERT
    // returns early.
    struct Remove {
        std::filesystem::path p;
        ~Remove() { std::filesystem::remove_all(p); }
    } removeScratch{scratch};
    const std::filesystem::path runtime = scratch / "runtime";
    std::filesystem::create_directory(runtime);
    // With only the owner allowed to use it, the folder is a private runtime folder, so the second
    // case expects no line at all.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    struct Case {
        const char* what;
        bool runtimeSet;
        bool printed;
    };
    const Case cases[] = {
        {.what = "no XDG_RUNTIME_DIR: Qt names its own folder", .runtimeSet = false, .printed = true},
        {.what = "a private runtime folder: nothing said", .runtimeSet = true, .printed = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions o;
        o.config = "PRECISION=10\n";
        o.copies = {fixture("handwritten/two_sends.tr")};
        o.inputs = {{"run.zks", "runtime folder\nCLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\nGRAPHS\n"}};
        // TMPDIR points into scratch, so the folder Qt falls back to lies under it, which is
        // checked below.
        o.env = {{"TMPDIR", scratch.string()}};
        if (c.runtimeSet) o.env["XDG_RUNTIME_DIR"] = runtime.string();
        else o.unset = {"XDG_RUNTIME_DIR"};
        const RunResult r = runZelkorn({"two_sends.tr", "-script", "run.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        const size_t at = r.out.find(qtLine);
        EXPECT_EQ(at != std::string::npos, c.printed) << r.out;
        if (at != std::string::npos) {
            // The search starts at the line, so the scratch path must come after Qt's prefix, in
            // the folder the line names.
            EXPECT_NE(r.out.find(scratch.string(), at), std::string::npos) << r.out;
        }
    }
    // Only the backtick and the fixed prefix are searched, because the README cannot quote the
    // folder that varies from run to run.
    EXPECT_NE(readFile(sourcePath("README.md")).find("`" + qtLine), std::string::npos)
        << "the README does not quote Qt's line";
}
