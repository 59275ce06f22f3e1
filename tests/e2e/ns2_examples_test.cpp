// Traces of the ns-2 example scripts (tests/fixtures/ns2examples) opened from the command
// line of the real program: the statistics window counts the real nodes only. A run is
// ended by ZELKORN_EXIT_AFTER_START and leaves its windows' controls in ZELKORN_CONTROLS_DUMP.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zktest;

TEST(Ns2Examples, PlaceholderMacSourcesLeaveTheNodeCount) {
    struct Case {
        const char* what;
        const char* trace;
        const char* nodes;
        const char* nodeRange;
    };
    const Case cases[] = {
        {.what = "old format, Mac/Simple", .trace = "chan_interference.tr", .nodes = "3", .nodeRange = "0-2"},
        {.what = "new format, Mac/Simple", .trace = "wireless_flooding.tr", .nodes = "24", .nodeRange = "0-23"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", "controls.txt"}};
        o.config = "PRECISION=10\n";
        o.copies = {fixture(std::string("ns2examples/") + c.trace)};
        o.timeout = std::chrono::seconds(30);
        RunResult r = runZelkorn({c.trace}, o);
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << c.what << "\n" << r.out;
        auto dump = controlsDump(r, "controls.txt");
        EXPECT_EQ(dump["stats.lnod"].string, c.nodes) << c.what;
        EXPECT_EQ(dump["zelkorn.nodran"].string, c.nodeRange) << c.what;
    }
}

TEST(Ns2Examples, TracesOfEveryStyleLoadWithTheirRealNodes) {
    // Multicast groups, the MAC headers of Mac/Simple and the 16-field lines of satellite
    // links name no node: the node count is that of the simulation's nodes, with one note
    // naming the first line of a group or of a foreign MAC address. The relays of a trace at
    // agent level are nodes, although no line logs them; MAC frames without an IP part
    // before the first packet do not hide the new format; a last line cut off is left out.
    struct Case {
        const char* what;
        const char* trace;
        const char* nodes;
        const char* console;   // the console after the configuration lines
        const char* config = "PRECISION=10\n";
    };
    const Case cases[] = {
        {.what = "wired multicast (ex/mcast.tcl)", .trace = "mcast_groups.tr", .nodes = "4",
         .console = "wired format detected\n"
                    "NOTE: DIR/mcast_groups.tr, line 1: the destination is a multicast group; group destinations "
                    "are read as no node (-1).\n"},
        {.what = "wireless multicast, PUMA (ex/puma.tcl)", .trace = "puma_group.tr", .nodes = "3",
         .console = "wireless format detected\n"
                    "NOTE: DIR/puma_group.tr, line 1: the destination is a multicast group; group destinations "
                    "are read as no node (-1).\n"},
        {.what = "Mac/Simple (ex/wireless-simple-mac.tcl)", .trace = "simple_mac.tr", .nodes = "2",
         .console = "wireless format detected\nHexadecimal nodes numbers detected\n"
                    "NOTE: DIR/simple_mac.tr, line 6: the MAC address ffff0608 names no node of the trace; such MAC "
                    "addresses are read as no node (-1).\n"},
        {.what = "satellite links, 16 fields (ex/sat-repeater.tcl)", .trace = "sat_repeater.tr", .nodes = "3",
         .console = "wired format detected\n"},
        {.what = "satellite links with HDLC frames (ex/hdlc/arq.tcl)", .trace = "hdlc_arq.tr", .nodes = "7",
         .console = "wired format detected\n"},
        {.what = "50 nodes at agent level, relays up to node 49 (test-suite-wireless-shadowing, dsdv)",
         .trace = "shadowing_dsdv.tr", .nodes = "50",
         .console = "wireless format detected\nHexadecimal nodes numbers detected\n"},
        {.what = "802.15.4 in the new format, the first IP part past the lines examined (ex/wpan)",
         .trace = "wpan_newtrace.tr", .nodes = "21",
         .console = "new trace format detected\nHexadecimal nodes numbers detected\n",
         .config = "PRECISION=10\nMAXIMAL NUMBER OF LINES=100\n"},
        {.what = "a run stopped in the middle of its last line (ex/grid2.tcl)", .trace = "grid2_stopped.tr",
         .nodes = "18",
         .console = "wireless format detected\nWARNING: DIR/grid2_stopped.tr, line 21: the last line is cut off (the "
                    "IP part is missing) and has been skipped.\n"},
        {.what = "1,000 energy lines before the first event, detection reading 2,000 lines (test-suite-wireless-tdma, "
                 "dsr)",
         .trace = "energy_lines_then_new_format.tr", .nodes = "21", .console = "new trace format detected\n",
         .config = "PRECISION=10\nMAXIMAL NUMBER OF LINES=2000\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", "controls.txt"}};
        o.config = c.config;
        o.copies = {fixture(std::string("ns2examples/") + c.trace)};
        o.timeout = std::chrono::seconds(30);
        RunResult r = runZelkorn({c.trace}, o);
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        std::string want = c.console;
        for (size_t at = want.find("DIR"); at != std::string::npos; at = want.find("DIR")) want.replace(at, 3, r.dir);
        EXPECT_TRUE(r.out.ends_with(want)) << c.what << "\n" << r.out;
        auto dump = controlsDump(r, "controls.txt");
        EXPECT_EQ(dump["stats.lnod"].string, c.nodes) << c.what;
        EXPECT_EQ(dump["zelkorn.nodran"].string, "0-" + std::to_string(std::stoi(c.nodes) - 1)) << c.what;
        // no address list was asked for
        EXPECT_FALSE(r.hasFile(std::string(c.trace) + ".ip")) << c.what;
    }
}

TEST(Ns2Examples, ARelayThatNoLineLogsIsTheNodeItsReceptionsCameFrom) {
    // Node 37 passes packets from 13 on to 14 but logs no line of its own; the receptions
    // at 14 carry its MAC address, 25. With direct connections, the node-pair matrix of
    // received packets counts them from 37, and every reception of the trace has the node
    // it came from.
    RunOptions o;
    o.config = "PRECISION=10\n";
    o.copies = {fixture("ns2examples/shadowing_dsdv.tr")};
    o.inputs = {{"run.zks", "CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\nGRAPHS\n"
                            "Node pair matrix of received packets,DC\n"}};
    o.timeout = std::chrono::seconds(60);
    RunResult r = runZelkorn({"shadowing_dsdv.tr", "-script", "run.zks"}, o);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("NOTE"), std::string::npos) << r.out;
    const std::string matrix = r.file("shadowing_dsdv.tr-Node pair matrix of received packets X_receive node "
                                      "Y_forward node DC.zkn");
    EXPECT_NE(matrix.find("\n14.0000000000 37.0000000000 3.0000000000\n"), std::string::npos);
    std::istringstream cells(matrix);
    double x = 0, y = 0, count = 0, receptions = 0;
    size_t n = 0;
    while (cells >> x >> y >> count) {
        receptions += count;
        ++n;
    }
    EXPECT_EQ(n, 50u * 50u);
    const std::string trace = readFile(fixture("ns2examples/shadowing_dsdv.tr"));
    size_t lines = 0;
    for (size_t at = 0; (at = trace.find("\nr ", at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(receptions, static_cast<double>(lines));
}

TEST(Ns2Examples, LinesOutsideTheFormatsAreRefusedAndEnergyLinesAloneHoldNoEvents) {
    struct Case {
        const char* what;
        const char* trace;
        const char* console;
    };
    const Case cases[] = {
        {.what = "old-format lines with an energy block: refused, naming the first",
         .trace = "energy_block.tr",
         .console = "ERROR: Cannot read the file!\nDIR/energy_block.tr, line 8: the line holds an energy block "
                    "([energy ...]); lines with energy fields are not read\n"},
        {.what = "energy lines only, no interval given: the file is named",
         .trace = "energy_only.tr", .console = "ERROR: The file DIR/energy_only.tr holds no trace events!\n"},
        // lines of other MAC layers: refused for what they lack, not for a field taken for a
        // MAC address
        {.what = "S-MAC: a MAC header of three fields (test-suite-smac, unicast1)", .trace = "smac_unicast.tr",
         .console = "ERROR: Cannot read the file!\nDIR/smac_unicast.tr, line 1: the line has no MAC header of four "
                    "fields ([duration destination source type])\n"},
        {.what = "802.11Ext: a PHY line without a MAC header (test-suite-wireless-lan-newnode-80211Ext)",
         .trace = "ext80211_unicast.tr",
         .console = "ERROR: Cannot read the file!\nDIR/ext80211_unicast.tr, line 3: the line has no MAC header of "
                    "four fields ([duration destination source type])\n"},
        // detection reads 1,000 lines by default, all energy lines here: the trace is read
        // as old-format, and the first new-format line says why
        {.what = "new-format events past the lines detection reads (test-suite-wireless-tdma, dsr)",
         .trace = "energy_lines_then_new_format.tr",
         .console = "Maximal number of lines (1000) has been processed!\nERROR: Cannot read the file!\n"
                    "DIR/energy_lines_then_new_format.tr, line 1001: the line is a new-format line (an event letter, "
                    "then \" -t \"), but format detection examined lines 2 to 1000 (never the first one) and met no "
                    "event line in them, so it found no format and the trace was read as old-format; raise MAXIMAL "
                    "NUMBER OF LINES in zelkorn.cfg above this line's number\n"},
        // the only event line is the first, which detection does not examine: the refusal
        // names the three lines it did examine, and no limit can help
        {.what = "one new-format event line, then energy lines (test-suite-wireless-tdma, dsr)",
         .trace = "one_event_then_energy.tr",
         .console = "ERROR: Cannot read the file!\n"
                    "DIR/one_event_then_energy.tr, line 1: the line is a new-format line (an event letter, then "
                    "\" -t \"), but format detection examined lines 2 to 4 (never the first one) and met no event "
                    "line in them, so it found no format and the trace was read as old-format\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
        o.config = "PRECISION=10\n";
        o.copies = {fixture(std::string("ns2examples/") + c.trace)};
        o.timeout = std::chrono::seconds(30);
        RunResult r = runZelkorn({c.trace}, o);
        std::string want = c.console;
        want.replace(want.find("DIR"), 3, r.dir);
        EXPECT_TRUE(r.out.ends_with(want)) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("No data!"), std::string::npos) << c.what;
        EXPECT_EQ(r.out.find("IP addresses detected"), std::string::npos) << c.what;
        EXPECT_FALSE(r.hasFile(std::string(c.trace) + ".ip")) << c.what;
    }
}

TEST(Ns2Examples, FormatDetectionCountsTheEndOfTheFileTowardItsLimit) {
    // The energy lines and the first event line of the tdma dsr run, cut to traces about
    // MAXIMAL NUMBER OF LINES=100 long. Detection counts the first line (never examined),
    // each line it examines and the end of the file: a trace of 99 lines reaches the limit
    // on its last pass. A refusal names the lines examined, and the remedy of a larger limit
    // only for a line past them.
    const std::string all = readFile(fixture("ns2examples/energy_lines_then_new_format.tr"));
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(all.substr(at, nl + 1 - at));
    const std::string event = lines[1000];   // line 1001: the first event line
    const auto energy = [&](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += lines[static_cast<size_t>(i)];
        return text;
    };
    const std::string limit = "Maximal number of lines (100) has been processed!\n";
    const std::string isNew = "the line is a new-format line (an event letter, then \" -t \"), but format detection ";
    const std::string noFormat = " (never the first one) and met no event line in them, so it found no format and the "
                                 "trace was read as old-format";
    struct Case {
        const char* what;
        std::string trace;
        std::string console;   // the end of the console; DIR stands for the run's folder
    };
    const Case cases[] = {
        {.what = "98 lines, the event line first: below the limit", .trace = event + energy(97),
         .console = "ERROR: Cannot read the file!\nDIR/t.tr, line 1: " + isNew + "examined lines 2 to 98" + noFormat + "\n"},
        {.what = "99 lines, the event line first: the end of the file reaches the limit", .trace = event + energy(98),
         .console = limit + "ERROR: Cannot read the file!\nDIR/t.tr, line 1: " + isNew + "examined lines 2 to 99" +
                    noFormat + "\n"},
        {.what = "100 lines, the event line last: examined, and found", .trace = energy(99) + event,
         .console = limit + "new trace format detected\n"},
        {.what = "101 lines, the event line last: past the lines examined", .trace = energy(100) + event,
         .console = limit + "ERROR: Cannot read the file!\nDIR/t.tr, line 101: " + isNew + "examined lines 2 to 100" +
                    noFormat + "; raise MAXIMAL NUMBER OF LINES in zelkorn.cfg above this line's number\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
        o.config = "PRECISION=10\nMAXIMAL NUMBER OF LINES=100\n";
        o.inputs = {{"t.tr", c.trace}};
        o.timeout = std::chrono::seconds(30);
        RunResult r = runZelkorn({"t.tr"}, o);
        std::string want = c.console;
        if (size_t dir = want.find("DIR"); dir != std::string::npos) want.replace(dir, 3, r.dir);
        EXPECT_TRUE(r.out.ends_with(want)) << c.what << "\n" << r.out;
    }
}
