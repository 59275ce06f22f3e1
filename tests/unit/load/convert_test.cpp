#include "load/convert.h"

#include "load/detect.h"

#include "platform/error.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

std::string one(TraceFormat k, const std::string& line) {
    std::string out;
    LineWork w;
    convertLine(k, line, out, w);
    return out;
}

struct Case {
    const char* line;
    const char* record; // empty: the line gives no record
};

void expectRecords(TraceFormat k, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(one(k, c.line), c.record) << c.line;
}

} // namespace

// Lines from the ns-2 traces of tests/fixtures/wireless and the records they give.
TEST(ConvertOld, RecordsOfRealLines) {
    expectRecords(TraceFormat::oldWireless, {
        // agent send with an IP part and a bracketed sequence number
        {"s 1.000000000 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 11:0 32 0] [0] 0 0\n",
         "s 1.000000000 0 AGT 0 cbr            512 0 0 11 0 0\n"},
        // a receive whose MAC header is all zero: no record
        {"r 1.000000000 _0_ RTR  --- 0 cbr 512 [0 0 0 0] ------- [0:0 11:0 32 0] [0] 0 0\n", ""},
        // a receive with a MAC source: a record; the field after the IP part is no number
        {"r 1.003113560 _0_ MAC  --- 0 AODV 48 [0 ffffffff 1 800] ------- [1:255 -1:255 29 0] "
         "[0x2 2 1 [11 0] [0 4]] (REQUEST)\n",
         "r 1.003113560 0 MAC 0 AODV           48 1 1 -1 0 -1\n"},
        {"s 1.002264893 _1_ MAC  --- 0 AODV 106 [0 ffffffff 1 800] ------- [1:255 -1:255 29 0] "
         "[0x2 2 1 [11 0] [0 4]] (REQUEST)\n",
         "s 1.002264893 1 MAC 0 AODV           106 1 1 -1 0 -1\n"},
        // a bracket list of two numbers: the first is the sequence number
        {"s 1.500000000 _1_ AGT  --- 2 tcp 40 [0 0 0 0] ------- [1:0 0:1 32 0] [0 0] 0 0\n",
         "s 1.500000000 1 AGT 2 tcp            40 0 1 0 0 0\n"},
        // ARP (a "/" in the line): no IP part; a send to the broadcast MAC address
        {"s 1.048524246 _11_ MAC  --- 0 ARP 86 [0 ffffffff b 806] ------- [REQUEST 11/11 0/10]\n",
         "s 1.048524246 11 MAC 0 ARP            86 11 11 -1 0 -1\n"},
        // a send to MAC address b, from a: written in decimal
        {"s 1.050025246 _10_ MAC  --- 0 ARP 86 [13a b a 806] ------- [REPLY 10/10 11/11]\n",
         "s 1.050025246 10 MAC 0 ARP            86 10 10 11 0 -1\n"},
        {"r 1.049212912 _10_ MAC  --- 0 ARP 28 [0 ffffffff b 806] ------- [REQUEST 11/11 0/10]\n",
         "r 1.049212912 10 MAC 0 ARP            28 11 11 10 0 -1\n"},
        // a MAC drop: "D" written as "d"; fewer than 15 blanks, so no IP part
        {"D 1.524262333 _1_ MAC  COL 0 RTS 44 [58e 1 0 0] \n",
         "d 1.524262333 1 MAC 0 RTS            44 0 0 1 0 -1\n"},
        {"D 0.883955261 _2_ IFQ  ARP 3 cbr 256 [0 0 0 800] ------- [2048:0 4194307:0 29 4194307] [0] 0 0\n",
         "d 0.883955261 2 IFQ 3 cbr            256 0 2048 4194307 4194307 0\n"},
        // nothing after the IP part
        {"f 0.036400876 _3_ RTR  --- 0 message 32 [0 0 0 0] ------- [4194305:255 2147483647:255 32 0] \n",
         "f 0.036400876 3 RTR 0 message        32 0 4194305 2147483647 0 -1\n"},
        // a hexadecimal MAC source on a line with an IP part
        {"s 1.2 _10_ RTR  --- 5 cbr 512 [0 ffffffff a 800] ------- [10:0 11:0 30 11] [3] 0 0\n",
         "s 1.2 10 RTR 5 cbr            512 10 10 11 11 3\n"},
        // a four-character reason after a single blank: the same fields
        {"D 2.0 _3_ RTR NRTE 7 cbr 512 [0 0 0 0] ------- [0:0 3:0 30 2] [5] 0 0\n",
         "d 2.0 3 RTR 7 cbr            512 0 0 3 2 5\n"},
        // a MAC destination below the broadcast range stays a node
        {"s 3.0 _1_ MAC  --- 9 ack 38 [0 2 0 0]\n", "s 3.0 1 MAC 9 ack            38 0 1 2 0 -1\n"},
        // the placeholder MAC source of Mac/Simple (above every node number) is no node: -1
        // (ns2examples/chan_interference.tr)
        {"r 0.356325590 _1_ MAC  --- 4 message 500 [0 1000000 ffff0008 0] ------- [0:42 -1:42 32 0] \n",
         "r 0.356325590 1 MAC 4 message        500 -1 0 -1 0 -1\n"},
        // without an IP part: a MAC destination above every node number is -1 too; the
        // largest node number stays a node
        {"s 1.0 _1_ MAC  --- 0 ARP 28 [0 80000000 ffff0608 0] ------- [REQUEST 0/0 0/1]\n",
         "s 1.0 1 MAC 0 ARP            28 -1 1 -1 0 -1\n"},
        {"s 1.0 _1_ MAC  --- 0 ARP 28 [0 7fffffff 7fffffff 0] ------- [REQUEST 0/0 0/1]\n",
         "s 1.0 1 MAC 0 ARP            28 2147483647 1 2147483647 0 -1\n"},
        // lines that are no events
        {"M 1.00000 11 (2210.00, 100.00, 0.00), (1200.00, 150.00), 40.00\n", ""},
        {"wireless hex\n", ""},
        {"s1.0 _1_\n", ""},
    });
}

TEST(ConvertOld, TypeFieldWidths) {
    // a type of exactly 15 characters is followed by one blank
    EXPECT_EQ(one(TraceFormat::oldWireless,
                  "s 1.0 _0_ AGT  --- 0 abcdefghijklmno 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n"),
              "s 1.0 0 AGT 0 abcdefghijklmno 512 0 0 1 0 0\n");
    EXPECT_EQ(one(TraceFormat::oldWireless,
                  "s 1.0 _0_ AGT  --- 0 abcdefghijklmn 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n"),
              "s 1.0 0 AGT 0 abcdefghijklmn 512 0 0 1 0 0\n");
}

TEST(ConvertOld, LinesTooShortForTheirRuleFail) {
    // no blank 18 for the next hop
    EXPECT_THROW(one(TraceFormat::oldWireless, "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0]\n"),
                 Error);
    // an IP part without ":"
    EXPECT_THROW(one(TraceFormat::oldWireless,
                     "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0.0 1.0 32 0] [0] 0 0\n"),
                 Error);
    // a MAC address that is no hexadecimal number
    EXPECT_THROW(one(TraceFormat::oldWireless, "s 3.0 _1_ MAC  --- 9 ack 38 [0 2 zz 0]\n"), Error);
}

TEST(ConvertOld, LinesWithoutAMacHeaderOfFourFieldsAreRefused) {
    // S-MAC writes a MAC header of three fields (ns2examples/smac_unicast.tr), a PHY line of
    // 802.11Ext none (ns2examples/ext80211_unicast.tr): the error says so, whatever field
    // stands where a MAC address would; in a mixed trace too, where a line without "[" is
    // taken for a wired line instead
    const char* const lines[] = {
        "s 1.000000000 _0_ AGT  --- 0 ping 64 [0.00 0 0] ------- [0:0 1:0 32 0] \n",
        "s 1.021005000 _0_ MAC  --- 0 ARP 28 [0.00 -1 0] ------- [REQUEST 0/0 0/1]\n",
        "s 17.208000000 _1_ MAC  --- 0 SYNC 9 [0.13 1 1]\n",
        "s 0.010025000 _1_ PHY  --- 0 PBC 1028 ------- [1:0 -1:0 32 0] \n",
        "s 1.011437033 _2_ PHY  --- 0 ACK 14 \n",
        "r 1.0 _2_ MAC  --- 0 cbr 532 [13a 2 1 800 0] ------- [0:0 2:0 29 2] [0] 2 0\n",
    };
    for (const char* line : lines)
        for (TraceFormat k : {TraceFormat::oldWireless, TraceFormat::mixedOld}) {
            if (k == TraceFormat::mixedOld && std::string_view(line).find('[') == std::string_view::npos) continue;
            try {
                one(k, line);
                ADD_FAILURE() << "no error: " << line;
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "the line has no MAC header of four fields ([duration destination source type])")
                    << line;
            }
        }
}

TEST(ConvertOld, NewFormatLinesAreRefusedAsSuch) {
    // A new-format event line where old-format lines are read is refused for what it is,
    // d (no old-format event letter) too; when detection found no format, the refusal says
    // which lines it examined, and names the key that raises its limit only when it stopped
    // at the limit and the line lies past the lines it read.
    const std::string send = "s -t 22.465028699 -Hs 18 -Hd -2 -Ni 18 -Nl AGT -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 18.1 "
                             "-Id 20.0 -It cbr -Il 512 -Ii 0\n";
    const std::string drop = "d -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl RTR -Nw NRTE -Is 0.0 -Id 1.0 -It cbr -Il 512 -Ii 3\n";
    const std::string isNew = "the line is a new-format line (an event letter, then \" -t \")";
    struct Case {
        const char* what;
        std::string line;
        std::optional<DetectionWalk> walk;   // nothing: the format was found or given
        size_t at;                           // the line's offset in the trace
        std::string error;
    };
    const Case cases[] = {
        {.what = "a send past the 1500 lines detection read", .line = send,
         .walk = DetectionWalk{.linesRead = 1500, .bytesRead = 45000, .atLimit = true}, .at = 45000,
         .error = isNew + ", but format detection examined lines 2 to 1500 (never the first one) and met no event "
                          "line in them, so it found no format and the trace was read as old-format; raise MAXIMAL "
                          "NUMBER OF LINES in zelkorn.cfg above this line's number"},
        {.what = "the first line, which detection never examines, of a trace of four lines", .line = send,
         .walk = DetectionWalk{.linesRead = 4, .bytesRead = 300}, .at = 0,
         .error = isNew + ", but format detection examined lines 2 to 4 (never the first one) and met no event "
                          "line in them, so it found no format and the trace was read as old-format"},
        {.what = "the first line of a trace at the limit: a larger limit cannot help", .line = send,
         .walk = DetectionWalk{.linesRead = 100, .bytesRead = 3000, .atLimit = true}, .at = 0,
         .error = isNew + ", but format detection examined lines 2 to 100 (never the first one) and met no event "
                          "line in them, so it found no format and the trace was read as old-format"},
        {.what = "a trace of one line", .line = send, .walk = DetectionWalk{.linesRead = 1, .bytesRead = 120}, .at = 0,
         .error = isNew + ", but format detection examined no line (it never examines the first one), so it found "
                          "no format and the trace was read as old-format"},
        {.what = "a drop in a trace whose format was found or given", .line = drop, .walk = std::nullopt, .at = 0,
         .error = isNew + ", in a trace read as old-format"},
    };
    for (const Case& c : cases) {
        std::string out;
        LineWork w;
        w.detection = c.walk ? &*c.walk : nullptr;
        w.at = c.at;
        try {
            convertLine(TraceFormat::oldWireless, c.line, out, w);
            ADD_FAILURE() << "no error: " << c.what;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.what;
        }
        EXPECT_EQ(out, "") << c.what;
    }
}

TEST(ConvertOld, EnergyBlocksAreRefused) {
    // the energy model's block after the MAC header (ns2examples/energy_block.tr) holds
    // fields no format read here has: the line is an error, in a mixed trace too
    const std::string line = "s 1.000000000 _0_ AGT  --- 2 cbr 512 [0 0 0 0] [energy 999.999352 ei 0.000 es 0.000 "
                             "et 0.000 er 0.000] ------- [0:0 2:0 32 0] [0] 0 0\n";
    for (TraceFormat k : {TraceFormat::oldWireless, TraceFormat::mixedOld}) {
        try {
            one(k, line);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), "the line holds an energy block ([energy ...]); lines with energy fields "
                                             "are not read");
        }
    }
}

TEST(ConvertText, MacAddressesThatNameNoNodeAreNoNodes) {
    // A MAC address names a node when it is not above the largest node number that the
    // text names in its node, address and next-hop fields (and in its lines of positions):
    // the header fields of Mac/Simple (ns2examples/simple_mac.tr) lie above it and are -1;
    // the first line that holds one is noted. 0, the empty header of agent and router lines,
    // stays 0; the broadcast address is -1 without a note.
    struct Case {
        const char* what;
        TraceFormat format;
        std::string text;
        std::string records;
        std::optional<long> noteLine;
        std::string noted;
    };
    const Case cases[] = {
        {.what = "Mac/Simple, old format",
         .format = TraceFormat::oldWireless,
         .text = "M 0.00000 0 (15.00, 15.00, 0.00), (50.00, 50.00), 5.00\n"
                 "s 0.5 _0_ AGT  --- 0 tcp 40 [0 0 0 0] ------- [0:0 1:0 32 0] [0 0] 0 0\n"
                 "s 0.501355000 _0_ MAC  --- 0 ARP 28 [0 0 ffff0608 0] ------- [REQUEST 0/0 0/1]\n"
                 "s 0.503272611 _1_ MAC  --- 0 ARP 28 [0 1000000 608 0] ------- [REPLY 1/1 0/0]\n"
                 "r 0.503385223 _0_ MAC  --- 0 ARP 28 [0 1000000 608 0] ------- [REPLY 1/1 0/0]\n"
                 "r 0.505300834 _1_ MAC  --- 0 tcp 40 [0 0 8 0] ------- [0:0 1:0 32 0] [0 0] 0 0\n",
         .records = "s 0.5 0 AGT 0 tcp            40 0 0 1 0 0\n"
                    "s 0.501355000 0 MAC 0 ARP            28 -1 0 0 0 -1\n"
                    "s 0.503272611 1 MAC 0 ARP            28 -1 1 -1 0 -1\n"
                    "r 0.503385223 0 MAC 0 ARP            28 -1 -1 0 0 -1\n"
                    "r 0.505300834 1 MAC 0 tcp            40 -1 0 1 0 0\n",
         .noteLine = 3,
         .noted = "ffff0608"},
        {.what = "new format: a MAC source 8 while node 8 logs nothing",
         .format = TraceFormat::newWireless,
         .text = "s -t 1.0 -Hs 0 -Hd 1 -Ni 0 -Nl MAC -Nw --- -Ma 0 -Md 1 -Ms 0 -Mt 800 -Is 0.0 -Id 1.0 -It cbr "
                 "-Il 5 -If 0 -Ii 0 -Iv 32 -Pi 0 \n"
                 "r -t 1.1 -Hs 1 -Hd 1 -Ni 1 -Nl MAC -Nw --- -Ma 0 -Md 1 -Ms 8 -Mt 800 -Is 0.0 -Id 1.0 -It cbr "
                 "-Il 5 -If 0 -Ii 0 -Iv 32 -Pi 0 \n",
         .records = "s 1.0 0 MAC 0 cbr            5 0 0 1 1 0\n"
                    "r 1.1 1 MAC 0 cbr            5 -1 0 1 1 0\n",
         .noteLine = 2,
         .noted = "8"},
        {.what = "a relay that logs no line (agent rows only) is the transmitter of what it passed on",
         .format = TraceFormat::oldWireless,
         .text = "s 1.0 _0_ AGT  --- 5 cbr 512 [0 0 0 0] ------- [0:0 3:0 32 0] [0] 0 0\n"
                 "r 1.2 _3_ AGT  --- 5 cbr 532 [13a 3 2 800] ------- [0:0 3:0 30 3] [0] 2 0\n",
         .records = "s 1.0 0 AGT 5 cbr            512 0 0 3 0 0\n"
                    "r 1.2 3 AGT 5 cbr            532 2 0 3 3 0\n",
         .noteLine = std::nullopt,
         .noted = ""},
        {.what = "the run's nodes named by its header line and by a line of positions",
         .format = TraceFormat::oldWireless,
         .text = "M 0.0 nn:6 x:670 y:670 rp:dsdv\n"
                 "M 0.0 nn 7 x 670 y 670 rp dsdv\n"
                 "M 3.0 9 (10.00, 20.00, 0.00), (30.00, 40.00), 5.00\n"
                 "r 1.2 _1_ AGT  --- 5 cbr 532 [13a 1 5 800] ------- [0:0 1:0 30 1] [0] 2 0\n"
                 "r 1.3 _1_ AGT  --- 6 cbr 532 [13a 1 6 800] ------- [0:0 1:0 30 1] [1] 2 0\n"
                 "r 1.4 _1_ AGT  --- 7 cbr 532 [13a 1 9 800] ------- [0:0 1:0 30 1] [2] 2 0\n"
                 "r 1.5 _1_ AGT  --- 8 cbr 532 [13a 1 a 800] ------- [0:0 1:0 30 1] [3] 2 0\n",
         .records = "r 1.2 1 AGT 5 cbr            532 5 0 1 1 0\n"
                    "r 1.3 1 AGT 6 cbr            532 6 0 1 1 1\n"
                    "r 1.4 1 AGT 7 cbr            532 9 0 1 1 2\n"
                    "r 1.5 1 AGT 8 cbr            532 -1 0 1 1 3\n",
         .noteLine = 7,
         .noted = "a"},
        {.what = "new format: nodes named by lines without an IP part count",
         .format = TraceFormat::newWireless,
         .text = "s -t 0.5 -Hs 4 -Hd -1 -Ni 4 -Nl MAC -Nw --- -Ma 0 -Md ffffffff -Ms 4 -Mt 0 \n"
                 "r -t 1.1 -Hs 1 -Hd 1 -Ni 1 -Nl MAC -Nw --- -Ma 0 -Md 1 -Ms 4 -Mt 800 -Is 0.0 -Id 1.0 -It cbr "
                 "-Il 5 -If 0 -Ii 0 -Iv 32 -Pi 0 \n",
         .records = "r 1.1 1 MAC 0 cbr            5 4 0 1 1 0\n",
         .noteLine = std::nullopt,
         .noted = ""},
        {.what = "802.11: every MAC address names a node, broadcast is -1",
         .format = TraceFormat::oldWireless,
         .text = "s 1.0 _10_ MAC  --- 0 ARP 86 [0 ffffffff a 806] ------- [REQUEST 10/10 0/11]\n"
                 "r 1.1 _11_ MAC  --- 0 ARP 86 [0 ffffffff a 806] ------- [REQUEST 10/10 0/11]\n",
         .records = "s 1.0 10 MAC 0 ARP            86 10 10 -1 0 -1\n"
                    "r 1.1 11 MAC 0 ARP            86 10 10 11 0 -1\n",
         .noteLine = std::nullopt,
         .noted = ""},
    };
    for (const Case& c : cases) {
        ConvertNotes notes;
        EXPECT_EQ(convertText(c.text, c.format, {}, "t", 1, &notes), c.records) << c.what;
        EXPECT_EQ(notes.foreignMacLine, c.noteLine) << c.what;
        EXPECT_EQ(notes.foreignMac, c.noted) << c.what;
        // without notes, the same records
        EXPECT_EQ(convertText(c.text, c.format, {}, "t"), c.records) << c.what;
    }
}

TEST(ConvertText, MacAddressesOfAnIntervalNameTheNodesOfTheWholeText) {
    // Cut to an interval, the conversion sees only the lines inside it; whether a MAC
    // address names a node is still told by the whole text (ns2examples/simple_mac.tr and
    // wireless/dsdv_old_mac.tr).
    const std::string text =
        "s 1.0 _0_ AGT  --- 0 tcp 40 [0 0 0 0] ------- [0:0 3:0 32 0] [0 0] 0 0\n"
        "s 2.0 _1_ MAC  --- 0 RTS 44 [62e 2 1 0] \n"
        "r 2.1 _1_ MAC  --- 0 RTS 44 [62e 1 0 0] \n"
        "r 2.2 _1_ MAC  --- 0 tcp 40 [13a 1 8 800] ------- [0:0 3:0 32 1] [0 0] 0 0\n"
        "s 3.0 _2_ AGT  --- 1 tcp 40 [0 0 0 0] ------- [2:0 3:0 32 0] [1 0] 0 0\n";
    struct Case {
        const char* what;
        TimeBounds bounds;
        std::string records;
        std::optional<long> noteLine;
    };
    const Case cases[] = {
        {.what = "a MAC destination above every node of the interval (1), not of the text (3)",
         .bounds = {1.5, 2.05},
         .records = "s 2.0 1 MAC 0 RTS            44 1 1 2 0 -1\n",
         .noteLine = std::nullopt},
        {.what = "a MAC source not logged in the interval",
         .bounds = {2.05, 2.15},
         .records = "r 2.1 1 MAC 0 RTS            44 0 0 1 0 -1\n",
         .noteLine = std::nullopt},
        {.what = "a MAC source above every node of the text: no node, noted",
         .bounds = {2.15, 2.5},
         .records = "r 2.2 1 MAC 0 tcp            40 -1 0 3 1 0\n",
         .noteLine = 4},
    };
    for (const Case& c : cases) {
        ConvertNotes notes;
        EXPECT_EQ(convertText(text, TraceFormat::oldWireless, c.bounds, "t", 1, &notes), c.records) << c.what;
        EXPECT_EQ(notes.foreignMacLine, c.noteLine) << c.what;
    }
}

TEST(ConvertText, ALastLineCutOffBeforeItsIpPartIsPassedOver) {
    // The MAC header announces an IP packet (type 800), but a run stopped in the middle of
    // the line left neither the IP part nor the line feed (ns2examples/grid2_stopped.tr):
    // with notes, the line is passed over and reported as cut off.
    const std::string first = "s 29.031284241 _9_ AGT  --- 410 cbr 512 [0 0 0 0] ------- [9:2 11:0 32 0] [0] 0 2\n";
    const std::string cut = "D 705.926923619 _42_ RTR  CBK 9866 cbr 532 [13a 3 2a 800]";
    const std::string record = "s 29.031284241 9 AGT 410 cbr            512 0 9 11 0 0\n";
    ConvertNotes notes;
    EXPECT_EQ(convertText(first + cut, TraceFormat::oldWireless, {}, "t", 1, &notes), record);
    ASSERT_TRUE(notes.cutLast);
    EXPECT_EQ(notes.cutLast->line, 2);
    EXPECT_EQ(notes.cutLast->fault, "the IP part is missing");
    // without notes it is an error naming the line
    try {
        convertText(first + cut, TraceFormat::oldWireless, {}, "t");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "t, line 2: the IP part is missing");
    }
    // the same line with its line feed, or a frame without an IP packet, stays a line
    // without an IP part
    EXPECT_EQ(convertText(first + cut + "\n", TraceFormat::oldWireless, {}, "t", 1, &notes),
              record + "d 705.926923619 42 RTR 9866 cbr            532 42 42 42 0 -1\n");
    const std::string ack = "s 1.011437033 _2_ MAC  --- 0 ACK 38 [0 9 0 0]";
    EXPECT_EQ(convertText(first + ack, TraceFormat::oldWireless, {}, "t", 1, &notes),
              record + "s 1.011437033 2 MAC 0 ACK            38 0 2 9 0 -1\n");
}

TEST(ConvertNew, RecordsOfRealLines) {
    expectRecords(TraceFormat::newWireless, {
        {"s -t 1.000000000 -Hs 0 -Hd -2 -Ni 0 -Nx 10.00 -Ny 100.00 -Nz 0.00 -Ne -1.000000 -Nl AGT -Nw --- -Ma 0 "
         "-Md 0 -Ms 0 -Mt 0 -Is 0.0 -Id 11.0 -It cbr -Il 512 -If 0 -Ii 0 -Iv 32 -Pn cbr -Pi 0 -Pf 0 -Po 0 \n",
         "s 1.000000000 0 AGT 0 cbr            512 0 0 11 -4 0\n"},
        // sequence number from -Ps; broadcast destination -1; next hop -2 (none yet) names no
        // node: -4, which is no node and none of the marks -1, -2, -3
        {"s -t 1.002264893 -Hs 1 -Hd -2 -Ni 1 -Nx 210.00 -Ny 100.00 -Nz 0.00 -Ne -1.000000 -Nl MAC -Nw --- -Ma 0 "
         "-Md ffffffff -Ms 1 -Mt 800 -Is 1.255 -Id -1.255 -It AODV -Il 106 -If 0 -Ii 0 -Iv 29 -P aodv -Pt 0x2 "
         "-Ph 2 -Pb 1 -Pd 11 -Pds 0 -Ps 0 -Pss 4 -Pc REQUEST \n",
         "s 1.002264893 1 MAC 0 AODV           106 1 1 -1 -4 0\n"},
        // a next hop -1 (broadcast) is -4 too; no -Pi nor -Ps: -1
        {"r -t 0.037421043 -Hs 4 -Hd -1 -Ni 4 -Nx 110.00 -Ny 80.00 -Nz 0.00 -Ne -1.000000 -Nl RTR -Nw --- -Ma 0 "
         "-Md ffffffff -Ms 1 -Mt 800 -Is 4194305.255 -Id 2147483647.255 -It message -Il 32 -If 0 -Ii 0 -Iv 32 \n",
         "r 0.037421043 4 RTR 0 message        32 1 4194305 2147483647 -4 -1\n"},
        {"f -t 0.883955261 -Hs 2 -Hd 4194307 -Ni 2 -Nx 10.00 -Ny 10.00 -Nz 0.00 -Ne -1.000000 -Nl RTR -Nw --- "
         "-Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 2048.0 -Id 4194307.0 -It cbr -Il 256 -If 0 -Ii 3 -Iv 29 -Pn cbr -Pi 0 "
         "-Pf 0 -Po 0 \n",
         "f 0.883955261 2 RTR 3 cbr            256 0 2048 4194307 4194307 0\n"},
        // the placeholder MAC source of Mac/Simple is no node (ns2examples/wireless_flooding.tr)
        {"r -t 0.205225533 -Hs 3 -Hd -2 -Ni 3 -Nx 200.00 -Ny 160.00 -Nz 0.00 -Ne -1.000000 -Nl MAC -Nw --- -Ma 0 "
         "-Md 1000000 -Ms ffff0008 -Mt 0 -Is 1.42 -Id -1.42 -It message -Il 200 -If 0 -Ii 0 -Iv 32 \n",
         "r 0.205225533 3 MAC 0 message        200 -1 1 -1 -4 -1\n"},
        // hexadecimal MAC source
        {"r -t 1.2 -Hs 11 -Hd 11 -Ni 11 -Nl RTR -Nw --- -Ma 13a -Md b -Ms a -Mt 800 -Is 10.0 -Id 11.0 -It cbr "
         "-Il 532 -If 0 -Ii 7 -Iv 30 -Pn cbr -Pi 3 -Pf 1 -Po 0 \n",
         "r 1.2 11 RTR 7 cbr            532 10 10 11 11 3\n"},
        // no -Is: no record
        {"d -t 1.524262333 -Hs 1 -Hd -2 -Ni 1 -Nx 210.00 -Ny 100.00 -Nz 0.00 -Ne -1.000000 -Nl MAC -Nw COL "
         "-Ma 58e -Md 1 -Ms 0 -Mt 0 \n", ""},
        // a reception whose four MAC header fields all begin with 0 (the source's own
        // router-level reception, which the old format does not log): no record
        {"r -t 1.000000000 -Hs 0 -Hd -2 -Ni 0 -Nx 10.00 -Ny 100.00 -Nz 0.00 -Ne -1.000000 -Nl RTR -Nw --- -Ma 0 "
         "-Md 0 -Ms 0 -Mt 0 -Is 0.0 -Id 2.0 -It cbr -Il 512 -If 0 -Ii 0 -Iv 32 -Pn cbr -Pi 0 -Pf 0 -Po 0 \n", ""},
        {"r -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl RTR -Nw --- -Ma 00 -Md 0 -Ms 0 -Mt 0a -Is 0.0 -Id 2.0 -It cbr -Il 512 "
         "-If 0 -Ii 0 -Iv 32 -Pi 0 \n", ""},
        // one field that does not: a record; a send is never left out
        {"r -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl RTR -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 800 -Is 0.0 -Id 2.0 -It cbr -Il 512 "
         "-If 0 -Ii 0 -Iv 32 -Pi 0 \n",
         "r 1.0 0 RTR 0 cbr            512 0 0 2 -4 0\n"},
        {"s -t 1.0 -Hs 0 -Hd 1 -Ni 0 -Nl RTR -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 0.0 -Id 2.0 -It cbr -Il 512 "
         "-If 0 -Ii 0 -Iv 32 -Pi 0 \n",
         "s 1.0 0 RTR 0 cbr            512 0 0 2 1 0\n"},
        // a forward to the broadcast next hop: to no node (-4), not to node 0
        {"f -t 1.2 -Hs 1 -Hd -1 -Ni 1 -Nl RTR -Nw --- -Ma 0 -Md ffffffff -Ms 0 -Mt 800 -Is 0.255 -Id -1.255 "
         "-It AODV -Il 256 -If 0 -Ii 1 -Iv 29 \n",
         "f 1.2 1 RTR 1 AODV           256 0 0 -1 -4 -1\n"},
        {"M 1.00000 11 (2210.00, 100.00, 0.00), (1200.00, 150.00), 40.00\n", ""},
    });
}

TEST(ConvertNew, MissingTagFails) {
    EXPECT_THROW(one(TraceFormat::newWireless, "s -t 1.0 -Ni 0 -Nl AGT -Is 0.0 -Id 1.0 -It cbr -Il 5 -Ms 0 -Hd 1 \n"),
                 Error); // no -Ii
}

TEST(ConvertNew, AnAddressWithoutItsPortIsRefusedNamingItsField) {
    // -Is and -Id are a node and a port joined by a point; the node is the text before the
    // point, so an address without one would take in the fields after it
    const struct {
        const char* source;
        const char* destination;
        const char* error;
    } cases[] = {
        {"1e-400", "0.0", "the -Is field \"1e-400\" is no address: a node and a port joined by a point"},
        {"1.0", "3", "the -Id field \"3\" is no address: a node and a port joined by a point"},
    };
    for (const auto& c : cases) {
        const std::string line = std::string("s -t 1.0 -Hs 1 -Hd 0 -Ni 1 -Nl AGT -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is ") +
                                 c.source + " -Id " + c.destination + " -It cbr -Il 512 -If 0 -Ii 4 -Iv 32 \n";
        try {
            one(TraceFormat::newWireless, line);
            ADD_FAILURE() << "no error: " << line;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST(ConvertMixed, WiredLinesByTheEventMapping) {
    expectRecords(TraceFormat::mixedOld, {
        // enqueue and dequeue at the source, link receive, enqueue and dequeue elsewhere, drop
        {"+ 0.6 1 2 cbr 256 ------- 0 1.0 5.0 0 3\n", "s 0.6 1 AGT 3 cbr            256 0 1 5 0 0\n"},
        {"- 0.6 1 2 cbr 256 ------- 0 1.0 5.0 0 3\n", "s 0.6 1 MAC 3 cbr            256 0 1 5 0 0\n"},
        {"r 0.60241 1 2 cbr 256 ------- 0 1.0 5.0 0 3\n", "r 0.60241 2 MAC 3 cbr            256 1 1 5 0 0\n"},
        {"+ 3.503977 1 0 tcp 60 ---A--- 2 3.0 0.0 0 20\n", "r 3.503977 1 RTR 20 tcp            60 -1 3 0 0 0\n"},
        {"- 3.503977 1 0 tcp 60 ---A--- 2 3.0 0.0 0 20\n", "f 3.503977 1 RTR 20 tcp            60 0 3 0 0 0\n"},
        {"d 1.5 1 0 tcp 60 ---A--- 2 3.0 0.0 4 22\n", "d 1.5 1 RTR 22 tcp            60 0 3 0 0 4\n"},
        // addresses with ":", CR LF line end
        {"+ 1 0 1 cbr 210 ------- 0 0:0 3:1 5 7\r\n", "s 1 0 AGT 7 cbr            210 0 0 3 0 5\n"},
        // 15 blanks: the packet id is the twelfth field
        {"r 2.5 1 2 tcp 1040 ------- 1 0.0 2.1 7 9 a b c d\n", "r 2.5 2 MAC 9 tcp            1040 1 0 2 0 7\n"},
        // a last line without a line end
        {"r 2.5 1 2 tcp 1040 ------- 1 0.0 2.1 7 19", "r 2.5 2 MAC 19 tcp            1040 1 0 2 0 7\n"},
        // 13 blanks: skipped
        {"r 2.5 1 2 tcp 1040 ------- 1 0.0 2.1 7 9 a b\n", ""},
        // an old-format wireless line is converted as in a wireless trace
        {"s 1.000000000 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 11:0 32 0] [0] 0 0\n",
         "s 1.000000000 0 AGT 0 cbr            512 0 0 11 0 0\n"},
        {"r 1.000000000 _0_ RTR  --- 0 cbr 512 [0 0 0 0] ------- [0:0 11:0 32 0] [0] 0 0\n", ""},
    });
    // mixed13: new-format lines and wired lines
    expectRecords(TraceFormat::mixedNew, {
        {"+ 1 0 1 cbr 210 ------- 0 0:0 3:1 5 7\n", "s 1 0 AGT 7 cbr            210 0 0 3 0 5\n"},
        {"s -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 0.0 -Id 11.0 -It cbr -Il 512 "
         "-If 0 -Ii 0 -Iv 32 -Pn cbr -Pi 0 -Pf 0 -Po 0 \n",
         "s 1.0 0 AGT 0 cbr            512 0 0 11 -4 0\n"},
    });
    // a wired line whose addresses have neither ":" nor two "."
    EXPECT_THROW(one(TraceFormat::mixedOld, "+ 1 0 1 cbr 210 ------- 0 0 3 5 7\n"), Error);
}

TEST(ConvertText, IntervalEndsAtTheFirstLaterLine) {
    const std::string text =
        "wireless\n"
        "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n"
        "s 2.0 _0_ AGT  --- 1 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [1] 0 0\n"
        "s x.0 _0_ AGT  --- 2 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [2] 0 0\n"
        "s 3.0 _0_ AGT  --- 3 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [3] 0 0\n"
        "s 5.0 _0_ AGT  --- 4 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [4] 0 0\n"
        "s 2.5 _0_ AGT  --- 5 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [5] 0 0\n";
    std::string all = convertText(text, TraceFormat::oldWireless, {}, "t");
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 6);
    // a line whose time is no number is refused, as the reader of its record refuses it
    // in a whole load
    try {
        convertText(text, TraceFormat::oldWireless, {2.0, 4.0}, "t");
        ADD_FAILURE() << "the time x.0 passed";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "t, line 4: the time field \"x.0\" is not a number");
    }
    std::string timed = text;
    timed.erase(timed.find("s x.0"), timed.find("s 3.0") - timed.find("s x.0"));
    std::string cut = convertText(timed, TraceFormat::oldWireless, {2.0, 4.0}, "t");
    EXPECT_EQ(cut, "s 2.0 0 AGT 1 cbr            512 0 0 1 0 1\n"
                   "s 3.0 0 AGT 3 cbr            512 0 0 1 0 3\n");
    // one end only: an open interval, which ends before the line without a time
    EXPECT_EQ(convertText(text, TraceFormat::oldWireless, {-1, 1.5}, "t"),
              "s 1.0 0 AGT 0 cbr            512 0 0 1 0 0\n");
}

TEST(ConvertText, NewFormatInterval) {
    const std::string text =
        "s -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Ms 0 -Is 0.0 -Id 1.0 -It cbr -Il 5 -Ii 0 -Pi 0 \n"
        "s -t 2.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Ms 0 -Is 0.0 -Id 1.0 -It cbr -Il 5 -Ii 1 -Pi 1 \n"
        "s -t 9.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Ms 0 -Is 0.0 -Id 1.0 -It cbr -Il 5 -Ii 2 -Pi 2 \n";
    EXPECT_EQ(convertText(text, TraceFormat::newWireless, {1.5, 3}, "t"), "s 2.0 0 AGT 1 cbr            5 0 0 1 -4 1\n");
}

TEST(ConvertText, ChunksJoinInOrderAndFaultsNameTheirLine) {
    // a text of several megabytes is converted on several threads; the MAC destination c
    // (12) of the ARP reply is above every node the text names (11 the largest), so it is no
    // node (-1) in every chunk
    const std::string unit =
        "s 1.000000000 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 11:0 32 0] [0] 0 0\n"
        "r 1.000000000 _0_ RTR  --- 0 cbr 512 [0 0 0 0] ------- [0:0 11:0 32 0] [0] 0 0\n"
        "s 1.050025246 _10_ MAC  --- 0 ARP 86 [13a c a 806] ------- [REPLY 10/10 11/11]\n";
    std::string text, expected;
    for (int i = 0; i < 30000; ++i) {
        std::string id = std::to_string(i);
        std::string l = "s 1.5 _1_ AGT  --- " + id + " tcp 40 [0 0 0 0] ------- [1:0 0:1 32 0] [" + id + " 0] 0 0\n";
        text += unit + l;
        expected += "s 1.000000000 0 AGT 0 cbr            512 0 0 11 0 0\n"
                    "s 1.050025246 10 MAC 0 ARP            86 10 10 -1 0 -1\n"
                    "s 1.5 1 AGT " + id + " tcp            40 0 1 0 0 " + id + "\n";
    }
    ASSERT_GT(text.size(), 8u << 20);
    EXPECT_EQ(convertText(text, TraceFormat::oldWireless, {}, "big"), expected);
    // a misfit line late in the text
    const size_t lines = 4 * 30000;
    std::string bad = text + "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0]\n";
    try {
        convertText(bad, TraceFormat::oldWireless, {}, "big.tr");
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("big.tr, line " + std::to_string(lines + 1) + ":"), std::string::npos)
            << e.what();
    }
}
