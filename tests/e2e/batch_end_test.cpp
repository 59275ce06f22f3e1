// A batch run (trace + script) on a platform without a display: nobody can close the windows,
// so a run whose script cannot end well ends the program itself, after its messages, with a
// non-zero status. The runs below have no close request of their own: a run that waited for
// its windows to be closed would reach the time limit.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zktest;

namespace {

std::string header(const std::string& line7, const std::string& line1 = "-") {
    return line1 + "\n-\n-\n-\n-\n-\n" + line7 + "\n";
}

const std::string kClose = "CLOSE PROGRAM WHEN FINISHED: ON";

// Runs zelkorn as "TRACE -script run.zks" with a 30 s limit, so a run that waits for its windows
// shows up as timedOut instead of hanging the suite. By default sample.tr is copied in; a case
// passing copies = {} gets no trace unless its inputs hold one.
RunResult batch(const std::string& trace, const std::string& script, std::map<std::string, std::string> inputs = {},
                std::vector<std::string> copies = {sourcePath("examples/sample.tr")}) {
    RunOptions o;
    o.copies = std::move(copies);
    o.inputs = std::move(inputs);
    // An empty script writes no run.zks at all, which is how the "no script file" case gets the
    // program to find no script.
    if (!script.empty()) o.inputs["run.zks"] = script;
    o.timeout = std::chrono::seconds(30);
    return runZelkorn({trace, "-script", "run.zks"}, o);
}

// Matches part anywhere in any output file name, so it serves both to require a graph's file stem
// and to assert that no file with a given option code was written.
bool anyFileHolds(const RunResult& r, const std::string& part) {
    for (auto& f : r.files())
        if (f.find(part) != std::string::npos) return true;
    return false;
}

} // namespace

// Each bad script must end the run by itself with status 1, and the console must end with the
// message rather than merely contain it.
TEST(BatchEnd, ScriptErrorsEndTheRunWithAFailureStatus) {
    struct Case {
        const char* what;
        std::string script;
        std::string message;   // the console's last lines
    };
    // A label the program accepts, so every failure below comes from the options or the header,
    // not the command.
    const std::string graph = "Cumulative count of received packets at node";
    const Case cases[] = {
        {.what = "a node that is no number",
         .script = header("GRAPHS", kClose) + graph + ",CN: x\n",
         .message = "Option CN: needs a number, not \"x\".\nError processing script file: line 8 !\n"},
        {.what = "an empty node (two blanks)",
         .script = header("GRAPHS", kClose) + graph + ",CN: 5\n" + graph + ",CN:  5\n",
         .message = "Option CN: needs a number, not \"\".\nError processing script file: line 9 !\n"},
        {.what = "a start time that is not a number",
         .script = header("GRAPHS", kClose) + graph + ",CN: 5,ST: nan\n",
         .message = "Option ST: needs a number, not \"nan\".\nError processing script file: line 8 !\n"},
        {.what = "an empty line: the check pass fails",
         .script = header("GRAPHS", kClose) + graph + ",CN: 5\n\n",
         .message = "Error processing script file: line 9 !\n"},
        {.what = "a round-trip packet type without a value",
         .script = header("GRAPHS", kClose) + graph + ",CN: 5,ACK:\n",
         .message = "Option ACK: needs a value.\nError processing script file: line 8 !\n"},
        {.what = "a round-trip packet type shorter than the type it is compared with",
         .script = header("GRAPHS", kClose) + graph + ",CN: 5,SPAK: cb\n",
         .message = "Option SPAK: packet type \"cb\" is shorter than the trace's packet type \"cbr\" that it is "
                    "compared with.\nError processing script file: line 8 !\n"},
        {.what = "a header typed short: GRAPHS on line 2, line 7 opens no section",
         .script = kClose + "\nGRAPHS\n" + graph + ",CN: 5\n",
         .message = "The script opens no section: line 7 must hold GRAPHS or NETWORK INFORMATION, yet line 2 holds "
                    "\"GRAPHS\".\nError processing script file: line 7 !\n"},
        {.what = "without the close flag",
         .script = header("GRAPHS") + graph + ",TIL: 0\n",
         .message = "Option TIL: must be a number greater than 0.\nError processing script file: line 8 !\n"},
        {.what = "Open trace: a script runs on the trace of its command line and names no other",
         .script = header("GRAPHS", kClose) + "Open trace,\n" + graph + ",CN: 5\n",
         .message = "\"Open trace\" is given no file to open: a script runs on the trace named with it on the "
                    "command line (zelkorn TRACE -script SCRIPT).\nError processing script file: line 8 !\n"},
    };
    // Every case runs on sample.tr with the default copy.
    for (const Case& c : cases) {
        RunResult r = batch("sample.tr", c.script);
        EXPECT_FALSE(r.timedOut) << c.what << "\n" << r.out;
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_TRUE(r.out.ends_with(c.message)) << c.what << "\n" << r.out;
        // nothing written under a node or a time that was not given
        EXPECT_FALSE(anyFileHolds(r, "CN_0")) << c.what;
        EXPECT_FALSE(anyFileHolds(r, "ST_0")) << c.what;
    }
}

// An option value quoted by an error or a warning shows its control bytes escaped, so the
// message goes on after a NUL and a terminal takes no command from it, and is cut after its
// first hundred bytes.
TEST(BatchEnd, ScriptOptionValuesAreQuotedEscapedAndCut) {
    // exitCode defaults to 1; only the unknown-option case expects 0, since a warning does not
    // stop the run.
    struct Case {
        const char* what;
        std::string options;   // after the label of line 8
        std::string message;   // a line the console holds
        int exitCode = 1;
    };
    const std::string graph = "Cumulative count of received packets at node";
    const std::string end = "\nError processing script file: line 8 !\n";
    // The 16 MB value must be quoted as its first 100 bytes followed by "...". In the interval
    // case "0.000000001" is 11 bytes, so 89 more zeros make the 100 that are shown.
    const std::string xs(16'000'000, 'x'), hundredXs(100, 'x');
    // Strings holding a NUL are built with an explicit length: "CN: 4\0x" is 7 bytes, and without
    // the length the constructor would stop at the NUL. The CSI literal is split as "\xc2\x9b"
    // "2J" so the hex escape does not swallow the digit 2.
    const Case cases[] = {
        {.what = "a NUL in a node", .options = std::string("CN: 4\0x", 7),
         .message = "\nOption CN: needs a number, not \"4\\x00x\"." + end},
        {.what = "a NUL in a start time", .options = std::string("CN: 4,ST: 1\0x", 13),
         .message = "\nOption ST: needs a number, not \"1\\x00x\"." + end},
        {.what = "a NUL in a bin edge", .options = std::string("CN: 4,HISTEDGES: 0 0.1\0", 23),
         .message = "\nOption HISTEDGES: \"0.1\\x00\" is not a number." + end},
        {.what = "a NUL in a packet type", .options = std::string("CN: 4,SPAK: c\0", 14),
         .message = "\nOption SPAK: packet type \"c\\x00\" is shorter than the trace's packet type \"cbr\" that it is "
                    "compared with." + end},
        {.what = "a CR inside a value", .options = "CN: 4\rx",
         .message = "\nOption CN: needs a number, not \"4\\x0dx\"." + end},
        {.what = "an escape sequence", .options = "CN: \x1b[2J",
         .message = "\nOption CN: needs a number, not \"\\x1b[2J\"." + end},
        {.what = "a C1 control (CSI)", .options = "CN: \xc2\x9b" "2J",
         .message = "\nOption CN: needs a number, not \"\\xc2\\x9b2J\"." + end},
        {.what = "valid UTF-8 stays", .options = "CN: 4\xc2\xb5s",
         .message = "\nOption CN: needs a number, not \"4\xc2\xb5s\"." + end},
        {.what = "a value of 16 MB", .options = "CN: " + xs,
         .message = "\nOption CN: needs a number, not \"" + hundredXs + "\"...." + end},
        {.what = "an interval of 16 MB that is a number",
         .options = "CN: 4,TIL: 0.000000001" + std::string(16'000'000, '0'),
         .message = "\nOption TIL: \"0.000000001" + std::string(89, '0') +
                    "\"... gives more than 10000000 intervals over the trace." + end},
        {.what = "a C1 control in an unknown option: the warning",
         .options = "CN: 4,X\xc2\x85", .message = "\nWARNING: unknown option in script file: line 8: \"X\\xc2\\x85\"\n",
         .exitCode = 0},
    };
    // The message may sit anywhere in the output, but the whole output must stay under 4000 bytes,
    // so the 16 MB value is never echoed in full.
    for (const Case& c : cases) {
        const RunResult r = batch("sample.tr", header("GRAPHS", kClose) + graph + "," + c.options + "\n");
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out.substr(0, 2000);
        EXPECT_LT(r.out.size(), 4000u) << c.what;
        // no control byte reaches the console but the line ends
        for (size_t i = 0; i < r.out.size(); ++i) {
            // Flags any byte below 0x20 other than newline, DEL, and 0xc2 followed by a byte up to
            // 0x9f, which covers the UTF-8 form of the C1 controls. The escaped text "\xc2" is
            // plain ASCII and passes, and valid UTF-8 such as c2 b5 passes because b5 is above
            // 0x9f.
            const auto u = static_cast<unsigned char>(r.out[i]);
            const bool c1 = u == 0xc2 && i + 1 < r.out.size() && static_cast<unsigned char>(r.out[i + 1]) <= 0x9f;
            EXPECT_FALSE((u < 0x20 && u != '\n') || u == 0x7f || c1) << c.what << ": byte " << int(u) << " at " << i;
        }
    }
}

// Here the failure comes before any command runs: a missing script, a missing or unreadable trace,
// or a trace whose addresses need a list. No file named after the graph may appear.
TEST(BatchEnd, ScriptThatCannotStartEndsTheRunWithAFailureStatus) {
    const std::string script = header("GRAPHS", kClose) + "Cumulative count of received packets at node,CN: 5\n";
    struct Case {
        const char* what;
        std::string trace;
        std::string script;
        std::map<std::string, std::string> inputs{};
        std::vector<std::string> copies{};
        std::string message;   // a line the console holds
    };
    // The script text is the same valid one for every case but the first, so only the trace or the
    // missing script can make the run fail. The mixed_old.tr case checks only the start of its
    // message.
    const Case cases[] = {
        {.what = "no script file", .trace = "sample.tr", .script = "",
         .copies = {sourcePath("examples/sample.tr")}, .message = "ERROR: Script file not found!\n"},
        {.what = "no trace file", .trace = "none.tr", .script = script, .copies = {},
         .message = "ERROR: Cannot open the file!\nCannot open none.tr: No such file or directory.\n"},
        {.what = "a trace that cannot be read", .trace = "bad.tr", .script = script,
         .inputs = {{"bad.tr", "+ 1 0 1 cbr 1 ------- 1 0.0 1.0 0 0\nr 2 0 1 cbr 1 ------ 1 0.0 1.0 0 0\n"}},
         .copies = {}, .message = "ERROR: Cannot read the file!\n"},
        {.what = "a trace whose only event line cannot be read: the line is named", .trace = "w.tr",
         .script = script, .inputs = {{"w.tr", "x\ns 1.0 _0_ AGT  --- [0 [0\n"}}, .copies = {},
         .message = "ERROR: Cannot read the file!\n"},
        {.what = "a trace whose addresses need a list first", .trace = "mixed_old.tr", .script = script,
         .copies = {fixture("wireless/mixed_old.tr")}, .message = "IPs have been saved in "},
    };
    // Passing the case's copies replaces the default sample.tr copy, so "none.tr" really does not
    // exist.
    for (const Case& c : cases) {
        RunResult r = batch(c.trace, c.script, c.inputs, c.copies);
        EXPECT_FALSE(r.timedOut) << c.what << "\n" << r.out;
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_FALSE(anyFileHolds(r, "Cumulative")) << c.what;
    }
}

// The graph's file stem names the label, the x axis and CN_5; finding it shows the graph was drawn
// before the run closed with status 0.
TEST(BatchEnd, AScriptThatEndsWellAndClosesEndsWithStatusZero) {
    RunResult r = batch("sample.tr", header("GRAPHS", kClose) + "Cumulative count of received packets at node,CN: 5\n");
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(anyFileHolds(r, "Cumulative count of received packets at node X_time CN_5")) << r.out;
}

// Without the close flag a script that ends well leaves the windows to the user; without a
// display there is no user, so the run ends after the script, with status 0.
TEST(BatchEnd, AScriptThatEndsWellWithoutTheCloseFlagEndsWithoutADisplay) {
    // The stem lists TIL_0.5 before CN_4, the order in which the file name writes the option
    // codes.
    RunResult r = batch("sample.tr", header("GRAPHS") + "Throughput of received bits at node,CN: 4,TIL: 0.5\n");
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(anyFileHolds(r, "Throughput of received bits at node X_time TIL_0.5 CN_4")) << r.out;
}

// A script line that would open a dialog: without a display nobody could answer it, so the
// line is an error, and the run fails instead of waiting for ever.
TEST(BatchEnd, ScriptLinesThatOpenADialogAreErrorsWithoutADisplay) {
    // The dialog error must point to this switch, quotes included, as part of its message.
    const std::string jpegSwitch = "\"SAVE GRAPHS TO JPEG: ON\"";
    for (const char* label : {"Save graph as JPEG image", "Save graph as TIFF image", "Load graph from file",
                              "Save parsed trace"}) {
        RunResult r = batch("sample.tr", header("GRAPHS", kClose) +
                                             "Cumulative count of received packets at node,CN: 5\n" + label + ",\n");
        EXPECT_FALSE(r.timedOut) << label << "\n" << r.out;
        EXPECT_EQ(r.exitCode, 1) << label << "\n" << r.out;
        EXPECT_TRUE(r.out.ends_with("Error processing script file: line 9 !\n")) << label << "\n" << r.out;
        // "Save parsed trace" is checked only for status, the final line and the earlier graph
        // file; the dialog wording and the JPEG switch are required only of the three other
        // labels.
        if (std::string(label) != "Save parsed trace") {
            EXPECT_NE(r.out.find("\"" + std::string(label) + "\" opens a dialog, which nobody can answer in a script "
                                 "run without a display."),
                      std::string::npos)
                << r.out;
            EXPECT_NE(r.out.find(jpegSwitch), std::string::npos) << label << "\n" << r.out;
        }
        EXPECT_TRUE(anyFileHolds(r, "Cumulative count of received packets at node X_time CN_5")) << label;
    }
}
