// Script runs through the real program on the bundled sample trace: the end of a run, the
// two passes' failures with their line numbers, a missing script file and the header flags.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zktest;

namespace {

const char* kDump = "controls.tsv";

// Runs `zelkorn sample.tr -script run.zks`. The controls dump is written after the start only
// when the windows are still open, so its presence tells that the script left them open. A
// run whose script failed then ends with status 1 (there is no display to show the windows);
// one whose script ended well without closing gets a close request once its event loop runs.
RunResult runScript(const std::string& script, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", script}};
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
    o.timeout = timeout;
    return runZelkorn({"sample.tr", "-script", "run.zks"}, o);
}

std::string header(const std::string& line7, const std::vector<std::string>& flags) {
    std::string h;
    for (size_t i = 0; i < 6; ++i) h += (i < flags.size() ? flags[i] : "-") + "\n";
    return h + line7 + "\n";
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

const std::string kGraph = "Cumulative count of received packets at node,CN: 5\n";

} // namespace

TEST(ScriptRun, ClosesAndExitsAfterSuccess) {
    auto r = runScript(header("GRAPHS", {"CLOSE PROGRAM WHEN FINISHED: ON", "SAVE MAT FILE: ON"}) + kGraph);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("Error processing script file"), std::string::npos) << r.out;
    EXPECT_FALSE(r.hasFile(kDump)) << "the windows stayed open";
    EXPECT_TRUE(r.hasFile("sample.mat"));
}

TEST(ScriptRun, CheckPassFailureStopsBeforeAnyCommand) {
    // line 10 is empty: the check pass stops there, after the header wrote the saved state
    auto r = runScript(header("GRAPHS", {"CLOSE PROGRAM WHEN FINISHED: ON", "SAVE MAT FILE: ON"}) + kGraph + kGraph +
                       "\n" + kGraph);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(count(r.out, "Error processing script file: line 10 !\n"), 1u) << r.out;
    EXPECT_TRUE(r.hasFile(kDump)) << "the windows closed after an error";
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_TRUE(r.hasFile("sample.mat"));
    for (auto& f : r.files()) EXPECT_EQ(f.find("Cumulative count"), std::string::npos) << f;
}

TEST(ScriptRun, ExecutePassFailureNamesItsLine) {
    // line 8 runs; line 9's option has no value; line 10 never runs
    auto r = runScript(header("GRAPHS", {"CLOSE PROGRAM WHEN FINISHED: ON"}) + kGraph +
                       "Cumulative count of received packets at node,CN:\n" +
                       "Cumulative count of sent packets at node,\n");
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(count(r.out, "Option CN: needs a value.\nError processing script file: line 9 !\n"), 1u) << r.out;
    EXPECT_TRUE(r.hasFile(kDump)) << "the windows closed after an error";
    EXPECT_EQ(r.exitCode, 1) << r.out;
}

TEST(ScriptRun, InformationSectionLinesCountEveryLine) {
    auto r = runScript(header("GRAPHS", {"CLOSE PROGRAM WHEN FINISHED: ON"}) + kGraph +
                       "% comment\nNETWORK INFORMATION\nSimulation information,TIL: 0\n");
    EXPECT_EQ(count(r.out, "Error processing script file: line 11 !\n"), 1u) << r.out;
    EXPECT_TRUE(r.hasFile(kDump));
}

TEST(ScriptRun, MissingScriptFile) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
    auto r = runZelkorn({"sample.tr", "-script", "none.zks"}, o);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(count(r.out, "ERROR: Script file not found!\n"), 1u) << r.out;
    EXPECT_TRUE(r.hasFile(kDump));
}

TEST(ScriptRun, WarningsForMisspeltLines) {
    // each warning quotes what it refused: a misspelt code would otherwise draw node 0 unnoticed
    auto r = runScript(header("GRAPHS", {"CLOSE PROGRAM WHEN FINISHED: ON"}) +
                       "Cumulative count of recieved packets at node,CN: 5\n" +
                       "Cumulative count of received packets at node,cn: 5\n");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(count(r.out, "WARNING: unknown menu label in script file: line 8: "
                           "\"Cumulative count of recieved packets at node\"\n"),
              1u)
        << r.out;
    EXPECT_EQ(count(r.out, "WARNING: unknown option in script file: line 9: \"cn: 5\"\n"), 1u) << r.out;
}

TEST(ScriptRun, LabelsOfTheOtherSectionAreSkippedWithAWarning) {
    auto r = runScript(header("NETWORK INFORMATION", {"CLOSE PROGRAM WHEN FINISHED: ON"}) + kGraph +
                       "Simulation information,\n");
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(count(r.out, "WARNING: menu label of the GRAPHS section in script file: line 8: "
                           "\"Cumulative count of received packets at node\"\n"),
              1u)
        << r.out;
    for (auto& f : r.files()) EXPECT_EQ(f.find("Cumulative count"), std::string::npos) << f;
}

// A script of header lines alone runs no command and is well: it saves the parsed trace.
TEST(ScriptRun, HeaderLinesAloneSaveTheParsedTrace) {
    auto r = runScript(header("-", {"CLOSE PROGRAM WHEN FINISHED: ON", "SAVE MAT FILE: ON"}) + "% nothing else\n\n");
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(r.hasFile(kDump)) << "the windows stayed open";
    EXPECT_TRUE(r.hasFile("sample.mat"));
}

TEST(ScriptRun, DisabledItemsRunAndWindowTogglesFail) {
    // the clipboard item is disabled in the window but a script still runs it; the graph
    // window's own toggles are no commands a script can call
    auto r = runScript(header("GRAPHS", {"CLOSE PROGRAM WHEN FINISHED: ON"}) + "Copy graph to clipboard,\n" +
                       "Several graphs,\n");
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(count(r.out, "Error processing script file: line 9 !\n"), 1u) << r.out;
    EXPECT_TRUE(r.hasFile(kDump));
}

// A script's lines may end in LF, CR LF or CR alone (the text files of old Macintosh editors),
// one kind or several in a file: each line is read and counted alike. Line 8 draws its graph
// and line 9 fails, named by its number and with its value quoted without the line end.
TEST(ScriptRun, LinesEndInLfCrLfOrCrAlone) {
    struct Case {
        const char* what;
        std::vector<std::string> ends;   // the line ends in turn, the last one repeated
    };
    const Case cases[] = {
        {.what = "LF", .ends = {"\n"}},
        {.what = "CR LF", .ends = {"\r\n"}},
        {.what = "CR alone", .ends = {"\r"}},
        {.what = "CR alone, LF and CR LF in one file", .ends = {"\r", "\n", "\r\n"}},
    };
    const std::vector<std::string> lines = {"script with one line end", "CLOSE PROGRAM WHEN FINISHED: ON", "-", "-", "-",
                                            "-", "GRAPHS", "Cumulative count of received packets at node,CN: 5",
                                            "Cumulative count of received packets at node,CN: x"};
    for (const Case& c : cases) {
        std::string script;
        for (size_t i = 0; i < lines.size(); ++i) script += lines[i] + c.ends[i % c.ends.size()];
        auto r = runScript(script);
        EXPECT_FALSE(r.timedOut) << c.what << "\n" << r.out;
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_TRUE(r.out.ends_with("Option CN: needs a number, not \"x\".\nError processing script file: line 9 !\n"))
            << c.what << "\n" << r.out;
        EXPECT_TRUE(r.hasFile("sample.tr-Cumulative count of received packets at node X_time CN_5.zkn"))
            << c.what << "\n" << r.out;
    }
}
