// Lines that do not read, in every format the loader reads, with the format detection on and
// off: a last line without a line feed (a trace cut off where its simulation stopped) is
// passed over with a warning naming it, and the rest loads; a bad line anywhere else fails
// the load with an error naming that line of the file read.
#include "load/commands.h"
#include "load/convert.h"
#include "load/open.h"
#include "load_support.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zk;
using zktest::FakeWindows;

namespace {

// A trace of one format and where its lines are spoiled.
struct Format {
    const char* what;
    const char* fixture;          // under tests/fixtures
    bool ownFormat = false;       // the trace is the fixture converted to the own format
    const char* marker;           // a first line put before the trace when detection is off ("": none)
    const char* ipList;           // the completed address list, when the trace needs one
    const char* lineStart;        // the cut and the bad line are copies of the last line that starts so
    const char* cutAfter;         // the cut line ends two characters after this text
    const char* from;             // the bad line has this text ...
    const char* to;               // ... replaced by this
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size() - 1;
        out.push_back(text.substr(at, nl + 1 - at));
        at = nl + 1;
    }
    return out;
}

using Loading = zktest::LoadingIn<::testing::Test>;
using TraceCutOff = Loading;
using TraceNumbers = Loading;

struct TraceFaults : zktest::LoadingIn<::testing::TestWithParam<Format>> {
    // Writes the trace (with the marker line when detection is off) and its address list.
    void write(const std::string& name, const std::string& text, bool detection) {
        const Format& f = GetParam();
        zktest::writeFile(dir + name, (detection ? std::string() : std::string(f.marker)) + text);
        if (*f.ipList) std::filesystem::copy_file(zktest::fixture(f.ipList), dir + name + ".ip",
                                                  std::filesystem::copy_options::overwrite_existing);
    }
    // The number of the line of the file last loaded (or named) that holds text.
    long lineHolding(const std::string& file, const std::string& text) {
        const std::vector<std::string> lines = linesOf(zktest::readFile(dir + file));
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<long>(i + 1);
        return 0;
    }
};

std::string original(const Format& f) {
    if (f.ownFormat) return "zelkornfmt\n" + convertFile(zktest::fixture(f.fixture), TraceFormat::oldWireless, {});
    return zktest::readFile(zktest::fixture(f.fixture));
}

std::string lastLineStarting(const std::string& text, const std::string& start) {
    std::string found;
    for (const std::string& l : linesOf(text))
        if (l.starts_with(start)) found = l;
    return found;
}

} // namespace

TEST_P(TraceFaults, ALastLineCutOffIsSkippedWithAWarning) {
    const Format& f = GetParam();
    const std::string text = original(f);
    const std::string line = lastLineStarting(text, f.lineStart);
    ASSERT_NE(line.find(f.cutAfter), std::string::npos) << f.what;
    const std::string cut = line.substr(0, line.find(f.cutAfter) + std::string(f.cutAfter).size() + 2);
    for (bool detection : {true, false}) {
        SCOPED_TRACE(std::string(f.what) + (detection ? ", detection on" : ", detection off"));
        s.AUTOFORMAT = detection ? 1 : 0;
        write("whole.tr", text, detection);
        open("whole.tr");
        const size_t rows = s.cols.rows();
        ASSERT_GT(rows, 0u);

        write("cut.tr", text + cut, detection);
        const std::string out = open("cut.tr");
        const std::string loaded = s.plik;   // the node-number copy of a trace with addresses
        EXPECT_TRUE(loaded.starts_with("cut")) << out;
        EXPECT_EQ(s.cols.rows(), rows) << out;
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        const long last = static_cast<long>(linesOf(zktest::readFile(dir + loaded)).size());
        const std::string warning =
            "WARNING: " + dir + loaded + ", line " + std::to_string(last) + ": the last line is cut off (";
        EXPECT_NE(out.find(warning), std::string::npos) << out;
        EXPECT_NE(out.find(") and has been skipped.\n"), std::string::npos) << out;
    }
}

TEST_P(TraceFaults, ABadLineElsewhereIsAnErrorNamingIt) {
    const Format& f = GetParam();
    const std::string text = original(f);
    std::vector<std::string> lines = linesOf(text);
    // a line in the middle of the trace
    size_t bad = lines.size() / 2;
    while (!lines[bad].starts_with(f.lineStart) || lines[bad].find(f.from) == std::string::npos) ++bad;
    lines[bad].replace(lines[bad].find(f.from), std::string(f.from).size(), f.to);
    std::string spoiled;
    for (const std::string& l : lines) spoiled += l;
    for (bool detection : {true, false}) {
        for (bool cutEnd : {false, true}) {
            SCOPED_TRACE(std::string(f.what) + (detection ? ", detection on" : ", detection off") +
                         (cutEnd ? ", last line without a line end" : ""));
            s.AUTOFORMAT = detection ? 1 : 0;
            const size_t before = s.cols.rows();
            write("bad.tr", cutEnd ? spoiled.substr(0, spoiled.size() - 1) : spoiled, detection);
            const std::string out = open("bad.tr");
            EXPECT_EQ(s.cols.rows(), before) << out;
            // the file read: the trace, or its node-number copy
            const std::string read = *f.ipList ? "bad_no_ip.tr" : "bad.tr";
            const std::string named = dir + read + ", line " + std::to_string(lineHolding(read, f.to)) + ": ";
            EXPECT_NE(out.find("ERROR: Cannot read the file!\n" + named), std::string::npos) << out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, TraceFaults,
    ::testing::Values(
        Format{.what = "wired", .fixture = "wired_drops.tr", .marker = "", .ipList = "", .lineStart = "r ",
               .cutAfter = "cbr 5", .from = " 500 ", .to = " 5x0 "},
        Format{.what = "old wireless", .fixture = "wireless/aodv_old.tr", .marker = "", .ipList = "",
               .lineStart = "s ", .cutAfter = "--- ", .from = " 512 ", .to = " 5x2 "},
        Format{.what = "new wireless", .fixture = "wireless/dsdv_new.tr", .marker = "", .ipList = "",
               .lineStart = "s ", .cutAfter = "-Il ", .from = "-Il 512 ", .to = "-Il 5x2 "},
        Format{.what = "mixed, old wireless lines", .fixture = "wireless/mixed_old.tr", .marker = "mixed12 ip\n",
               .ipList = "wireless/mixed_old.tr.ip", .lineStart = "s ", .cutAfter = "[0",
               .from = " 1040 ", .to = " 1x40 "},
        Format{.what = "mixed, new wireless lines", .fixture = "wireless/mixed_new.tr", .marker = "mixed13 ip\n",
               .ipList = "wireless/mixed_new.tr.ip", .lineStart = "s -t", .cutAfter = "-Il ",
               .from = "-Il 1040 ", .to = "-Il 1x40 "},
        Format{.what = "own format", .fixture = "wireless/aodv_old.tr", .ownFormat = true, .marker = "", .ipList = "",
               .lineStart = "f ", .cutAfter = "RTR ", .from = "RTR ", .to = "RTRX "}),
    [](const auto& info) {
        std::string n = info.param.what;
        std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return n;
    });

TEST_F(TraceCutOff, TheAddressStepsPassOverTheLastLine) {
    // A trace with addresses cut off inside the address field of its last line: the address
    // list is written from the other lines, the node-number copy keeps the line as it stands,
    // and the load of the copy skips it with a warning.
    s.AUTOFORMAT = 1;
    const std::string text = zktest::readFile(zktest::fixture("wireless/mixed_new.tr"));
    const std::string last = lastLineStarting(text, "s -t");
    zktest::writeFile(dir + "cut.tr", text + last.substr(0, last.find("-Id ") + 6));
    std::string out = open("cut.tr");
    EXPECT_NE(out.find("IPs have been saved in " + dir + "cut.tr.ip.\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_EQ(zktest::readFile(dir + "cut.tr.ip"), [&] {
        zktest::writeFile(dir + "whole.tr", text);
        open("whole.tr");
        return zktest::readFile(dir + "whole.tr.ip");
    }());

    std::filesystem::copy_file(zktest::fixture("wireless/mixed_new.tr.ip"), dir + "cut.tr.ip",
                               std::filesystem::copy_options::overwrite_existing);
    out = open("cut.tr");
    EXPECT_EQ(s.plik, "cut_no_ip.tr");
    EXPECT_EQ(s.cols.rows(), 278u);
    const long lines = static_cast<long>(linesOf(zktest::readFile(dir + "cut_no_ip.tr")).size());
    EXPECT_NE(out.find("WARNING: " + dir + "cut_no_ip.tr, line " + std::to_string(lines) + ": the last line is cut off ("),
              std::string::npos)
        << out;
}

TEST_F(TraceNumbers, NanInfinityAndNumbersPastTheRangeAreNoNumbers) {
    // "nan", "inf" and "infinity" in any case and with any sign, and numbers too large for a
    // double, in a numeric field of the second line of a trace of each format: the load fails
    // naming the file, the line and the field, as for any other text that is no number.
    s.AUTOFORMAT = 1;
    const std::string wired = "+ 0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n";
    const std::string old = "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 2:0 32 0] [0] 0 0\n";
    const std::string fresh = "s -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 0.0 -Id 2.0 "
                              "-It cbr -Il 512 -If 0 -Ii 0 -Iv 32 \n";
    const std::string own = "zelkornfmt\ns 1.0 0 AGT 0 cbr            512 0 0 1 0 0\n";
    // "@" stands for the spelling
    struct Case {
        const char* what;
        std::string text;
        const char* field;   // as the error names it
        bool converted = false;   // the error quotes the converted record too
    };
    const Case cases[] = {
        {.what = "wired time", .text = wired + "- @ 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n", .field = "time"},
        {.what = "wired size", .text = wired + "- 0.1 1 2 cbr @ ------- 2 1.0 5.0 0 0\n", .field = "size"},
        {.what = "wired source address", .text = wired + "- 0.1 1 2 cbr 500 ------- 2 @ 5.0 0 0\n",
         .field = "source address"},
        {.what = "wired destination address", .text = wired + "- 0.1 1 2 cbr 500 ------- 2 1.0 @ 0 0\n",
         .field = "destination address"},
        {.what = "wired packet id", .text = wired + "- 0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 @\n", .field = "packet id"},
        {.what = "old wireless time",
         .text = old + "s @ _0_ AGT  --- 1 cbr 512 [0 0 0 0] ------- [0:0 2:0 32 0] [1] 0 0\n", .field = "time",
         .converted = true},
        {.what = "old wireless size",
         .text = old + "s 2.0 _0_ AGT  --- 1 cbr @ [0 0 0 0] ------- [0:0 2:0 32 0] [1] 0 0\n", .field = "size",
         .converted = true},
        {.what = "new wireless time",
         .text = fresh + "s -t @ -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 0.0 -Id 2.0 -It cbr "
                         "-Il 512 -If 0 -Ii 1 -Iv 32 \n",
         .field = "time", .converted = true},
        {.what = "new wireless source",
         .text = fresh + "s -t 2.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is @.0 -Id 2.0 -It cbr "
                         "-Il 512 -If 0 -Ii 1 -Iv 32 \n",
         .field = "source node", .converted = true},
        {.what = "own format time", .text = own + "r @ 2 AGT 0 cbr            512 0 0 2 0 0\n", .field = "time"},
        {.what = "own format destination", .text = own + "r 2.0 2 AGT 0 cbr            512 0 0 @ 0 0\n",
         .field = "destination node"},
    };
    for (const Case& c : cases)
        for (const char* spelling : {"nan", "-NaN", "inf", "+Inf", "infinity", "-INFINITY", "1e309", "-1e400"}) {
            const std::string what = std::string(c.what) + ", " + spelling;
            std::string text = c.text;
            text.replace(text.find('@'), 1, spelling);
            zktest::writeFile(dir + "t.tr", text);
            const std::string out = open("t.tr");
            const size_t line = (c.text.starts_with("zelkornfmt") ? 3 : 2);
            const std::string error = "ERROR: Cannot read the file!\n" + dir + "t.tr, line " + std::to_string(line) +
                                      ": the " + c.field + " field \"" + spelling + "\" is not a number" +
                                      (c.converted ? " (converted record: " : "\n");
            EXPECT_NE(out.find(error), std::string::npos) << what << "\n" << out;
        }
}
