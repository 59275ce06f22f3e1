#include "load/detect.h"

#include "load/reader.h"
#include "platform/error.h"
#include "state/state.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

struct Detected {
    std::string marker;
    std::string console;
    bool hex;
};

Detected detect(const std::string& path, double maxLines = 1000) {
    SharedState st;
    st.MAXLINIA = maxLines;
    testing::internal::CaptureStdout();
    std::string m = autoform(st, path, "");
    return {m, testing::internal::GetCapturedStdout(), st.HEX.value_or(0) == 1};
}

Detected detectText(const std::string& text, double maxLines = 1000) {
    std::string dir = zktest::makeTempDir();
    zktest::writeFile(dir + "/t.tr", text);
    SharedState st;
    st.MAXLINIA = maxLines;
    testing::internal::CaptureStdout();
    std::string m = autoform(st, "t.tr", dir + "/");
    return {m, testing::internal::GetCapturedStdout(), st.HEX.value_or(0) == 1};
}

const std::string oldLine = "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n";
const std::string oldHexLine = "s 1.1 _10_ MAC  --- 0 cbr 512 [0 ffffffff a 800] ------- [10:0 1:0 32 0] [0] 0 0\n";
const std::string wiredLine = "+ 0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n";
const std::string newLine =
    "s -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Ms 0 -Is 0.0 -Id 1.0 -It cbr -Il 5 -Ii 0 -Pi 0 \n";

} // namespace

TEST(Autoform, RealTraces) {
    struct Case { const char* file; const char* marker; const char* console; bool hex; };
    const Case cases[] = {
        {"wireless/aodv_old_mac.tr", "wireless hex",
         "Maximal number of lines (1000) has been processed!\nwireless format detected\nHexadecimal nodes numbers detected\n", true},
        {"wireless/aodv_old.tr", "wireless ", "wireless format detected\n", false},
        {"wireless/dsdv_old_mac.tr", "wireless ", "wireless format detected\n", false},
        {"wireless/aodv_new_mac.tr", "-t hex",
         "Maximal number of lines (1000) has been processed!\nnew trace format detected\nHexadecimal nodes numbers detected\n", true},
        {"wireless/dsdv_new.tr", "-t ", "new trace format detected\n", false},
        {"wireless/mixed_old.tr", "mixed12 ip",
         "wired-wireless format detected\nIP addresses detected. Conversion to nodes numbers needed (see help).\n",
         false},
        {"wireless/mixed_new.tr", "mixed13 ip",
         "wired-new trace format detected\nIP addresses detected. Conversion to nodes numbers needed (see help).\n",
         false},
        // traces of the ns-2 examples: placeholder MAC sources (hexadecimal) and S-MAC's
        // three-field MAC header, whose address fields come out empty
        {"ns2examples/chan_interference.tr", "wireless hex",
         "wireless format detected\nHexadecimal nodes numbers detected\n", true},
        {"ns2examples/wireless_flooding.tr", "-t hex",
         "new trace format detected\nHexadecimal nodes numbers detected\n", true},
        {"ns2examples/smac_unicast.tr", "wireless ", "wireless format detected\n", false},
        {"ns2examples/mixed_smac.tr", "mixed12 ip",
         "wired-wireless format detected\nIP addresses detected. Conversion to nodes numbers needed (see help).\n",
         false},
        // multicast groups are no IP addresses (wired groups from 2^30 on, PUMA's 0xE000000);
        // nor are the positions of satellite lines; an energy block tells no addresses
        {"ns2examples/mcast_groups.tr", "           ", "wired format detected\n", false},
        {"ns2examples/puma_group.tr", "wireless ", "wireless format detected\n", false},
        {"ns2examples/sat_repeater.tr", "           ", "wired format detected\n", false},
        {"ns2examples/hdlc_arq.tr", "           ", "wired format detected\n", false},
        {"ns2examples/energy_block.tr", "wireless ", "wireless format detected\n", false},
        {"ns2examples/simple_mac.tr", "wireless hex", "wireless format detected\nHexadecimal nodes numbers detected\n",
         true},
    };
    for (const Case& c : cases) {
        Detected d = detect(zktest::fixture(c.file));
        EXPECT_EQ(d.marker, c.marker) << c.file;
        EXPECT_EQ(d.console, c.console) << c.file;
        EXPECT_EQ(d.hex, c.hex) << c.file;
    }
    // a wired trace longer than the limit: every line up to it is looked at
    Detected wired = detect(zktest::sourcePath("examples/sample.tr"));
    EXPECT_EQ(wired.marker, std::string(11, ' '));
    EXPECT_EQ(wired.console, "Maximal number of lines (1000) has been processed!\nwired format detected\n");
}

TEST(Autoform, HandMadeLines) {
    struct Case { std::string text; std::string marker; std::string console; };
    const std::string ipLine = "IP addresses detected. Conversion to nodes numbers needed (see help).\n";
    const Case cases[] = {
        // one line, or lines that match no rule: nothing
        {wiredLine, "", ""},
        {"header\nhello world\n\n", "", ""},
        // a wired receive with 11 blanks and two points
        {"x\nr 0.5 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n", std::string(11, ' '), "wired format detected\n"},
        // hierarchical addresses with ports: six points in the address fields
        {"x\n+ 0.6 1 2 cbr 256 ------- 0 0.1.0.0 1.0.3.0 0 3\n", std::string(11, ' ') + "ip",
         "wired format detected\n" + ipLine},
        {"x\nr 0.6 1 2 cbr 256 ------- 0 0.1.0.0 1.0.3.0 0 3\n", std::string(11, ' ') + "ip",
         "wired format detected\n" + ipLine},
        // the points of the other fields do not count: a satellite line of 16 fields
        {"x\n+ 1.0000 1 2 cbr 210 ------- 0 1.0 2.0 0 0 40.90 -73.90 37.80 -122.40\n", std::string(11, ' '),
         "wired format detected\n"},
        {"x\nr 1.0000 1 2 cbr 210 ------- 0 1.0 2.0 0 0 40.90 -73.90 37.80 -122.40\n", std::string(11, ' '),
         "wired format detected\n"},
        // a multicast group as the IP destination of a wireless line: no IP address
        {"x\ns 0.3 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 234881024:100 32 0] [0] 0 0\n", "wireless ",
         "wireless format detected\n"},
        {"x\ns -t 1.0 -Ni 0 -Ms 0 -Is 0.0 -Id 234881024.100 \n", "-t ", "new trace format detected\n"},
        {"x\ns -t 1.0 -Ni 0 -Ms 0 -Is 0.0 -Id 234881023.100 \n", "-t ip", "new trace format detected\n" + ipLine},
        // an energy block: the fields after it are no addresses
        {"x\ns 1.0 _0_ AGT  --- 2 cbr 512 [0 0 0 0] [energy 1000.000 ei 0.000 es 0.000 et 0.000 er 0.000] ------- "
         "[0:0 2:0 32 0] [0] 0 0\n",
         "wireless ", "wireless format detected\n"},
        // own-format records; a whole-number time is not recognised
        {"x\ns 1.5 0 AGT 0 cbr            512 0 0 1 0 0\n", "zelkornfmt ", "Zelkorn format detected\n"},
        {"x\ns 1 0 AGT 0 cbr            512 0 0 1 0 0\n", "", ""},
        // a first line that holds the own-format word
        {"zelkornfmt\n" + oldLine, "zelkornfmt ", "Zelkorn format detected\n"},
        // an IP source above 1024 written as one number
        {"x\ns 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [4194305:0 1:0 32 0] [0] 0 0\n", "wireless ip",
         "wireless format detected\n" + ipLine},
        // a four-character reason: the MAC source is still the field before the MAC type
        {"x\nD 1.0 _10_ RTR NRTE 0 cbr 512 [0 ffffffff a 800] ------- [10:0 1:0 32 0] [0] 0 0\n", "wireless hex",
         "wireless format detected\nHexadecimal nodes numbers detected\n"},
        // node.port pairs are no IP addresses; four points in -Is are
        {"x\n" + newLine, "-t ", "new trace format detected\n"},
        {"x\ns -t 1.0 -Ni 0 -Ms 0 -Is 10.0.0.1.0 -Id 1.0 \n", "-t ip", "new trace format detected\n" + ipLine},
        // a non-numeric address compares as false
        {"x\ns -t 1.0 -Ni 0 -Ms 0 -Is abc.0 -Id 1.0 \n", "-t ", "new trace format detected\n"},
        // an S-MAC line (three MAC header fields): its address ranges are empty, so no
        // addresses; a mixed trace behind it is still mixed and carries addresses
        {"x\ns 1.0 _0_ AGT  --- 0 ping 64 [0.00 0 0] ------- [0:0 1:0 32 0] \n", "wireless ",
         "wireless format detected\n"},
        {"x\ns 1.0 _4_ AGT  --- 3 tcp 40 [0.00 0 0] ------- [4194305:0 0:0 32 0] [0 0] 0 0\n"
         "+ 1.28 2 1 tcp 60 ------- 2 1.0.1.0 0.0.0.0 0 3\n",
         "mixed12 ip", "wired-wireless format detected\n" + ipLine},
        // an event letter and " -t ": a new-format line whatever tags it carries, such as the
        // MAC frames of 802.15.4 without an IP part (ns2examples/wpan_newtrace.tr), with a
        // hexadecimal MAC source or a drop
        {"x\ns -t 0.000960000 -Hs 0 -Hd -1 -Ni 0 -Nx 20.00 -Ny 25.00 -Nz 0.00 -Ne -1.000000 -Nl MAC -Nw --- -Ma 0 "
         "-Md ffffffff -Ms 0 -Mt 0 \n",
         "-t ", "new trace format detected\n"},
        {"x\nd -t 10.316176276 -Hs 19 -Hd -2 -Ni 19 -Nl MAC -Nw LQI -Ma 0 -Md ffffffff -Ms 1a -Mt 0 \n", "-t hex",
         "new trace format detected\nHexadecimal nodes numbers detected\n"},
        // the energy lines of the new format are no events
        {"x\nN -t 0.1 -n 0 -e 999.9 \n", "", ""},
        // old and new wireless lines, no wired line
        {"x\n" + oldLine + newLine, "wireless ", "wireless format detected\n"},
        // wired lines first, then a hexadecimal wireless line: the scan ends at the next
        // wireless line, so the misfit line after it is never looked at
        {"x\n" + wiredLine + oldHexLine + oldLine + "s 9 _1_ [ [\n", "mixed12 hex",
         "wired-wireless format detected\nHexadecimal nodes numbers detected\n"},
        {"x\n" + wiredLine + newLine, "mixed13 ", "wired-new trace format detected\n"},
    };
    for (const Case& c : cases) {
        Detected d = detectText(c.text);
        EXPECT_EQ(d.marker, c.marker) << c.text;
        EXPECT_EQ(d.console, c.console) << c.text;
    }
}

TEST(Autoform, LineLimit) {
    std::string text = "x\n";
    for (int i = 0; i < 120; ++i) text += oldLine;
    text += wiredLine;
    Detected d = detectText(text, 100);
    EXPECT_EQ(d.marker, "wireless ");
    EXPECT_EQ(d.console, "Maximal number of lines (100) has been processed!\nwireless format detected\n");
    // the count starts at 1 for the first line and goes up by one for every line examined
    // and for the end of the file: the limit line is printed also when the file ends on the
    // last pass, so for a file of one line fewer than the limit, not for two fewer
    std::string exact = "x\n";
    for (int i = 0; i < 3; ++i) exact += oldLine;
    EXPECT_EQ(detectText(exact, 4).console, "Maximal number of lines (4) has been processed!\nwireless format detected\n");
    EXPECT_EQ(detectText(exact, 5).console, "Maximal number of lines (5) has been processed!\nwireless format detected\n");
    EXPECT_EQ(detectText(exact, 6).console, "wireless format detected\n");
}

TEST(Autoform, FailuresGiveMessage16AndNoFormat) {
    // a file that does not exist
    Detected none = detect("/nonexistent/t.tr");
    EXPECT_EQ(none.marker, "");
    EXPECT_NE(none.console.find("ERROR: Cannot detect file format!"), std::string::npos);
}

TEST(Autoform, LinesItsRuleCannotReadTellNothing) {
    // A line that the rule of its kind cannot read says nothing about the trace: the scan
    // passes over it and the other lines decide, so the reader of the trace, not the
    // detection, names that line (a bad line, or the last line of a trace cut off).
    struct Case {
        const char* what;
        std::string text;
        const char* marker;
        bool hex = false;
    };
    const std::string noMs = "s -t 1.0 -Is 0.0 -Id 1.0 \n";
    const std::string shortOld = "s 1.0 _0_ AGT  --- [0 [0\n";
    const std::string shortHexOld = "s 1.1 _10_ MAC  --- 0 cbr 512 [0 ffffffff a 800] ------- [10:0\n";
    const Case cases[] = {
        {.what = "an old-format line too short for its MAC source, alone", .text = "x\n" + shortOld, .marker = ""},
        // an event letter and " -t " make a new-format line whatever tags it carries
        {.what = "a new-format line without -Ms, alone", .text = "x\n" + noMs, .marker = "-t "},
        {.what = "a new-format line without -Ms among good ones", .text = "x\n" + newLine + noMs + newLine,
         .marker = "-t "},
        {.what = "a short old-format line before good ones", .text = "x\n" + shortOld + oldLine, .marker = "wireless "},
        {.what = "what the bad line found before it failed is undone (hexadecimal address)",
         .text = "x\n" + shortHexOld + oldLine, .marker = "wireless ", .hex = false},
        {.what = "a last line cut off", .text = "x\n" + newLine + newLine.substr(0, 30), .marker = "-t "},
    };
    for (const Case& c : cases) {
        Detected d = detectText(c.text);
        EXPECT_EQ(d.marker, c.marker) << c.what;
        EXPECT_EQ(d.console.find("ERROR"), std::string::npos) << c.what << "\n" << d.console;
        EXPECT_EQ(d.hex, c.hex) << c.what;
    }
}

TEST(Autoform, ANulByteDoesNotJoinALineToTheNext) {
    // the wired line and the wireless line after it are each examined: a mixed trace
    std::string nulWired = wiredLine;
    nulWired.insert(nulWired.size() - 1, 1, '\0');
    Detected d = detectText("title\n" + nulWired + oldLine);
    EXPECT_EQ(d.marker, "mixed12 ");
    EXPECT_EQ(d.console, "wired-wireless format detected\n");
}

TEST(Autoform, ARefusalAfterDetectionStoppedNamesTheLineItStoppedAt) {
    // Detection gave up at line 61; the old-format reading that followed was refused. The
    // line detection stopped at is the cause, named first; the reading's refusal follows
    // unless it is of that same line.
    const DetectionWalk walk{.linesRead = 60, .bytesRead = 2400, .stoppedAt = 61,
                             .stopCause = "the line is longer than 16777216 bytes, the most a line may hold"};
    const std::string stopped = "t.tr, line 61: the line is longer than 16777216 bytes, the most a line may hold";
    const std::string readAsOld = "; format detection stopped at this line and found no format, so the trace was read "
                                  "as old-format, and ";
    struct Case {
        const char* what;
        std::exception_ptr refusal;
        std::string text;
    };
    const Case cases[] = {
        {.what = "an earlier line refused by the old-format reading",
         .refusal = std::make_exception_ptr(LineError(ReadSource{"t.tr"}, 5, "the line has no MAC header")),
         .text = stopped + readAsOld + "its line 5 was refused: the line has no MAC header"},
        {.what = "the same line, reached by the reading", .refusal = std::make_exception_ptr(Error(message("{}.", stopped))),
         .text = stopped + "."},
        {.what = "a refusal of no line", .refusal = std::make_exception_ptr(Error("t.tr: more than 65536 distinct packet types.")),
         .text = stopped + readAsOld + "that reading failed: t.tr: more than 65536 distinct packet types"},
    };
    for (const Case& c : cases) {
        try {
            std::rethrow_exception(c.refusal);
        } catch (const std::exception& e) {
            EXPECT_EQ(refusalAfterDetectionStopped(walk, "t.tr", e).text(), c.text) << c.what;
        }
    }
}
