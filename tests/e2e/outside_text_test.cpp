// Outside text in the console messages of the real program: a file's name, a function's name
// given on the command line and a value read from a file show with their control bytes, C1
// controls, bidi controls and bytes of no character escaped, so that nothing on the console
// recolours or clears the terminal, turns a line around or forges a line of its own; a value
// is cut after 100 bytes, a path never. The pictures a script saves of the graph window show
// outside text by the same rule.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace zktest;

namespace {

const std::string kEsc = "\x1b[2J";            // clears the screen
const std::string kOverride = "\xe2\x80\xae";   // U+202E: shows what follows right to left

// What a console must never hold raw: ESC, CSI (U+009B) and the right-to-left override.
void expectNothingRaw(const RunResult& r, const std::string& what) {
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << what << "\n" << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos) << what;
    EXPECT_EQ(r.out.find(kOverride), std::string::npos) << what;
}

// A wired trace's line 1 that no reader takes: its time is no number.
const char* const kRefusedLine = "r x 0 1 cbr 100 ------- 1 0.0 1.0 0 0\n";

} // namespace

TEST(OutsideText, EveryMessageShowsItEscapedAndAPathWhole) {
    const std::string longName(131000, 'f');   // about 128 KiB, as one word of a command line
    const std::string folder(200, 'd');        // a path longer than a value shows
    std::string list = readFile(fixture("handwritten/address_fields.tr.ip"));
    list.replace(list.find("0.1.0.0 1.0"), 11, "0.1.0.0 1" + kEsc + kOverride + ".0");
    struct Case {
        const char* what;
        std::vector<std::string> words;
        RunOptions opts = {};   // a call by name: no window, no configuration file
        int status;
        // the console lines wanted, from the folder of the run
        std::function<std::string(const std::string& dir)> lines;
    };
    RunOptions window = startOnly();
    RunOptions refusedTrace = window, emptyState = window, addressed = window;
    refusedTrace.inputs = {{"e\x1b[31mred\nfake.tr", kRefusedLine}};
    emptyState.inputs = {{"s" + kOverride + ".mat", ""}};
    addressed.copies = {fixture("handwritten/address_fields.tr")};
    addressed.inputs = {{"address_fields.tr.ip", list}};
    RunOptions listed;
    listed.inputs = {{"i" + kEsc + ".tr", readFile(fixture("wired_drops.tr"))}};
    const Case cases[] = {
        {.what = "a trace named with ESC and LF whose line 1 is refused", .words = {"e\x1b[31mred\nfake.tr"},
         .opts = refusedTrace, .status = 0,
         .lines = [](const std::string& dir) {
             return "ERROR: Cannot read the file!\n" + dir + "/e\\x1b[31mred\\x0afake.tr, line 1: ";
         }},
        {.what = "a call by name with ESC", .words = {"f" + kEsc + "x", "a", "b", "c"}, .status = 1,
         .lines = [](const std::string&) { return "ERROR: Bad option!\nUndefined function 'f\\x1b[2Jx'.\n"; }},
        {.what = "a call by name of 128 KiB, by its first 100 bytes", .words = {longName, "a", "b", "c"}, .status = 1,
         .lines = [](const std::string&) {
             return "ERROR: Bad option!\nUndefined function '" + std::string(100, 'f') + "'....\n";
         }},
        {.what = "a call by name through graphs", .words = {"graphs", "g" + kEsc, "a", "b"}, .status = 1,
         .lines = [](const std::string&) { return "Undefined function 'g\\x1b[2J'.\n"; }},
        {.what = "a call by name through stats", .words = {"stats", "s" + kOverride, "a", "b"}, .status = 1,
         .lines = [](const std::string&) { return "Undefined function 's\\xe2\\x80\\xae'.\n"; }},
        {.what = "a missing trace", .words = {"no" + kEsc + "file" + kOverride + ".tr"}, .opts = window, .status = 0,
         .lines = [](const std::string&) {
             return "ERROR: Cannot open the file!\nCannot open no\\x1b[2Jfile\\xe2\\x80\\xae.tr: No such file or "
                    "directory.\n";
         }},
        {.what = "a missing trace deep in a long path, whole", .words = {"/" + folder + "/x" + kEsc + ".tr"},
         .opts = window, .status = 0,
         .lines = [folder](const std::string&) {
             return "Cannot open /" + folder + "/x\\x1b[2J.tr: No such file or directory.\n";
         }},
        {.what = "an empty saved state named with a right-to-left override", .words = {"s" + kOverride + ".mat"},
         .opts = emptyState, .status = 0,
         .lines = [](const std::string& dir) {
             return "ERROR: Cannot read the file!\n" + dir + "/s\\xe2\\x80\\xae.mat is empty\n";
         }},
        {.what = "the address list of a trace named with ESC", .words = {"i" + kEsc + ".tr", "-ip"}, .opts = listed,
         .status = 0,
         .lines = [](const std::string&) { return "IPs have been saved in i\\x1b[2J.tr.ip.\n"; }},
        {.what = "a value of the address list", .words = {"address_fields.tr"}, .opts = addressed, .status = 0,
         .lines = [](const std::string& dir) {
             return dir + "/address_fields.tr.ip, line 2 gave that line the value 1\\x1b[2J\\xe2\\x80\\xae.0 for the "
                          "address 0.1.0.0.\n";
         }},
    };
    for (const Case& c : cases) {
        const RunResult r = runZelkorn(c.words, c.opts);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, c.status) << c.what << "\n" << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.lines(r.dir)), std::string::npos) << c.what << "\n" << r.out.substr(0, 2000);
        expectNothingRaw(r, c.what);
        // no line of the console begins with what followed a line feed in the trace's name
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_FALSE(line.starts_with("fake.tr")) << c.what << ": a forged line\n" << r.out;
        EXPECT_LT(r.out.size(), 4000u) << c.what << ": the console echoes a long name whole";
    }
}

// A trace's packet types are outside text: a graph of such a type names it in its legend as
// every message shows it, and so does the JPEG a script saves of the window: that picture is
// the picture of a trace whose packet type is the escaped text itself.
TEST(OutsideText, APacketTypeShowsEscapedInTheLegendOfAScriptsPicture) {
    const std::string sample = readFile(sourcePath("examples/sample.tr"));
    // the JPEG a script saves of the cumulative count of the packets of one type, cbr's place
    // in the trace taken by that type
    auto picture = [&](const std::string& type) {
        std::string trace;
        std::istringstream lines(sample);
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find(" cbr ");
            trace += (at == std::string::npos ? line : line.substr(0, at + 1) + type + line.substr(at + 4)) + "\n";
        }
        RunOptions o;
        o.inputs["t.tr"] = trace;
        o.inputs["run.zks"] = "SAVE GRAPHS TO JPEG: ON\nGRAPHS LEGEND: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n-\n-\n-\n"
                              "GRAPHS\nCumulative count of received packets at node,CN: 2,PT: " + type + "\n";
        const RunResult r = runZelkorn({"t.tr", "-script", "run.zks"}, o);
        EXPECT_EQ(r.exitCode, 0) << type << "\n" << r.out.substr(0, 2000);
        expectNothingRaw(r, type);
        for (const std::string& f : r.files())
            if (f.ends_with(".jpg")) return r.file(f);
        ADD_FAILURE() << type << ": no picture\n" << r.out.substr(0, 2000);
        return std::string();
    };
    struct Case {
        const char* what;
        std::string type, shown;   // at most 15 characters each, as a trace's column holds them
    };
    const Case cases[] = {
        {.what = "a right-to-left override", .type = "c" + kOverride + "br", .shown = "c\\xe2\\x80\\xaebr"},
        {.what = "an escape byte", .type = "c\x1b" "br", .shown = "c\\x1bbr"},
        {.what = "a C1 control", .type = "c\xc2\x9b" "br", .shown = "c\\xc2\\x9bbr"},
        {.what = "a byte of no character", .type = "c\xff" "br", .shown = "c\\xffbr"},
    };
    const std::string plain = picture("cbr");
    for (const Case& c : cases) {
        const std::string shown = picture(c.type);
        EXPECT_FALSE(shown.empty()) << c.what;
        EXPECT_TRUE(shown == picture(c.shown)) << c.what << ": the legend shows otherwise than the escaped type";
        EXPECT_FALSE(shown == plain) << c.what << ": the picture shows no packet type";
    }
}
