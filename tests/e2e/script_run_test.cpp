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

// The line ends a script may have, run end to end: an LF with any CRs directly before it (LF,
// CR LF, CR CR LF, mixed in one file, also where a read block of 64 KiB ends between them), or a
// CR alone in a file that holds no LF. In a file that holds an LF a CR alone is part of its line.
// Each run is numbered as an editor numbers the lines: line 8 draws its graph and line 9 fails,
// named by its number and with its value quoted without the line end.
TEST(ScriptRun, LinesEndInLfWithTheCrsBeforeItOrInCrAloneInAFileWithoutLf) {
    const std::string block(65535, 'x');   // a title line that fills the first read block but one byte
    const std::vector<std::string> lines = {"script with one line end", "CLOSE PROGRAM WHEN FINISHED: ON", "-", "-", "-",
                                            "-", "GRAPHS", "Cumulative count of received packets at node,CN: 5",
                                            "Cumulative count of received packets at node,CN: x"};
    // The lines above, each ended by the line ends in turn (the last one repeated), the first
    // line replaced by `first` when it is given.
    auto script = [&](const std::vector<std::string>& ends, const std::string& first = "") {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i == 0 && !first.empty() ? first : lines[i]) + ends[i % ends.size()];
        return text;
    };
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {.what = "LF", .script = script({"\n"})},
        {.what = "CR LF", .script = script({"\r\n"})},
        {.what = "CR CR LF (a CR LF file written again in text mode)", .script = script({"\r\r\n"})},
        {.what = "CR alone in a file without LF", .script = script({"\r"})},
        {.what = "LF, CR LF and CR CR LF in one file", .script = script({"\n", "\r\n", "\r\r\n"})},
        {.what = "CR LF split over two read blocks", .script = script({"\r\n"}, block)},
        {.what = "CR CR LF split over two read blocks", .script = script({"\r\r\n"}, block.substr(1))},
        {.what = "CR alone ends the first read block of a file without LF", .script = script({"\r"}, block)},
        {.what = "the last line of a CR CR LF file without its line end",
         .script = script({"\r\r\n"}).substr(0, script({"\r\r\n"}).size() - 3)},
        {.what = "a CR alone inside line 3 of an LF file",
         .script = script({"\n"}).replace(script({"\n"}).find("-\n"), 1, "-\r-")},
        {.what = "a CR alone inside line 3 of a CR LF file",
         .script = script({"\r\n"}).replace(script({"\r\n"}).find("-\r\n"), 1, "-\r-")},
    };
    for (const Case& c : cases) {
        auto r = runScript(c.script);
        EXPECT_FALSE(r.timedOut) << c.what << "\n" << r.out;
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_TRUE(r.out.ends_with("Option CN: needs a number, not \"x\".\nError processing script file: line 9 !\n"))
            << c.what << "\n" << r.out;
        EXPECT_TRUE(r.hasFile("sample.tr-Cumulative count of received packets at node X_time CN_5.zkn"))
            << c.what << "\n" << r.out;
    }
}

// A script whose lines end in CR CR LF runs as the same script with LF would, and a message
// about it names its lines as an editor does and quotes them without their CRs.
TEST(ScriptRun, CrCrLfScriptsRunAndAreNamedByTheEditorsLineNumbers) {
    const auto crCrLf = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\r\n";
        return text;
    };
    auto ran = runScript(crCrLf({"title", "x", "x", "x", "x", "x", "NETWORK INFORMATION", "Simulation information,"}));
    EXPECT_FALSE(ran.timedOut) << ran.out;
    EXPECT_EQ(ran.exitCode, 0) << ran.out;
    EXPECT_TRUE(ran.hasFile("sample.tr-Simulation info.zkn")) << ran.out;
    EXPECT_EQ(ran.out.find("WARNING"), std::string::npos) << ran.out;
    EXPECT_EQ(ran.out.find("Error"), std::string::npos) << ran.out;

    auto refused = runScript(crCrLf({"title", "x", "x", "x", "x", "x", "x", "% a comment", "x"}));
    EXPECT_FALSE(refused.timedOut) << refused.out;
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_TRUE(refused.out.ends_with("The script opens no section: line 7 must hold GRAPHS or NETWORK INFORMATION, yet "
                                      "line 9 holds \"x\".\nError processing script file: line 7 !\n"))
        << refused.out;
}
