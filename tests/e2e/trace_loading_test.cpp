// How the loader reads the less usual lines of ns-2 traces, through the real program in
// batch mode (docs/traces.md): a next hop of none or broadcast names no node; the source's
// own router-level reception of the new format is left out as the old format does not log
// it; a trace cut off in its last line loads without that line; a converted file's first line
// skipped is reported unless it is the marker line; the converted file kept with REMOVE TEMP
// FILE=OFF opens again with every file the same.
#include "counts_e2e.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace counts_e2e;

namespace {

zktest::RunResult batch(const std::string& trace, const std::vector<std::string>& lines,
                        const std::map<std::string, std::string>& inputs, const std::vector<std::string>& copies = {}) {
    zktest::RunOptions o;
    o.config = "PRECISION=10\n";
    o.inputs = inputs;
    o.inputs["run.zks"] = scriptOf(lines, false);
    o.copies = copies;
    o.timeout = std::chrono::seconds(60);
    return zktest::runZelkorn({trace, "-script", "run.zks"}, o);
}

} // namespace

TEST(TraceLoading, NextHopOfNoneOrBroadcastNamesNoNode) {
    // An AODV broadcast in the new format: a router-level send at node 0 with -Hd -1, its
    // reception at node 1 and a forward at node 1 with -Hd -1 again. The send counts as a
    // send (it is no drop at the source) and the forward goes to no node, node 0 included.
    const std::string trace =
        "s -t 1.0 -Hs 0 -Hd -1 -Ni 0 -Nl RTR -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 0.255 -Id -1.255 -It AODV "
        "-Il 256 -If 0 -Ii 1 -Iv 30 \n"
        "r -t 1.1 -Hs 1 -Hd -1 -Ni 1 -Nl RTR -Nw --- -Ma 0 -Md ffffffff -Ms 0 -Mt 800 -Is 0.255 -Id -1.255 -It AODV "
        "-Il 256 -If 0 -Ii 1 -Iv 30 \n"
        "f -t 1.2 -Hs 1 -Hd -1 -Ni 1 -Nl RTR -Nw --- -Ma 0 -Md ffffffff -Ms 0 -Mt 800 -Is 0.255 -Id -1.255 -It AODV "
        "-Il 256 -If 0 -Ii 1 -Iv 29 \n";
    const auto label = labels();
    const auto r = batch("bc.tr",
                         {label.at("bandwidths_net") + ",TIL: 1", label.at("bandwidthf_pak") + ",CN: 1,ON: 0,TIL: 1"},
                         {{"bc.tr", trace}});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    Points sent;   // 256 bytes in the interval ending at 1 s
    sent.x = {1};
    sent.y = {2048};
    expectPoints(r, "bc.tr", label.at("bandwidths_net") + " X_time TIL_1", sent);
    expectPoints(r, "bc.tr", label.at("bandwidthf_pak") + " X_time TIL_1 CN_1 ON_0", {});
}

TEST(TraceLoading, BothWirelessFormatsGiveTheSameMeasures) {
    // One network (three nodes in a row, AODV, CBR from node 0 to node 2 over node 1) traced
    // without MAC rows in both formats: every graph and panel comes out the same, the new
    // format's receptions at the source itself (all MAC header fields 0) being left out as
    // the old format does not log them.
    const auto label = labels();
    const std::vector<std::string> graphs = {
        label.at("id_hop_net") + ",", label.at("events_hop_net") + ",", label.at("fid_hop_net") + ",",
        label.at("id_delay_net") + ",", label.at("bandwidthr_net") + ",TIL: 0.25",
        label.at("bandwidthf_pak") + ",CN: 1,TIL: 0.25",
    };
    std::vector<std::string> lines = graphs;
    lines.push_back("NETWORK INFORMATION");
    for (const char* panel : {"Simulation information,", "Network delays,", "Network hop counts,",
                              "Network processing times,", "Node information,CN: 1,"})
        lines.push_back(panel);
    std::map<std::string, std::map<std::string, std::string>> files;   // format -> file (without the trace's name) -> text
    for (const char* format : {"old", "new"}) {
        const std::string name = std::string("aodv3_") + format + ".tr";
        const auto r = batch(name, lines, {}, {zktest::fixture("wireless/" + name)});
        ASSERT_EQ(r.exitCode, 0) << r.out;
        for (const std::string& f : r.files())
            if (f.starts_with(name + "-")) files[format][f.substr(name.size())] = r.file(f);
    }
    EXPECT_EQ(files["old"].size(), graphs.size() * 2 + 5);
    for (const auto& [f, text] : files["old"]) {
        ASSERT_TRUE(files["new"].count(f)) << f;
        EXPECT_EQ(files["new"][f], text) << f;
    }
    // CBR packets cross one intermediate node; AODV and TCP packets none
    EXPECT_NE(files["new"]["-Average number of intermediate nodes for the whole network .zkn"].find(
                  "Mean number of intermediate receiving nodes: 0.3928571429\n"),
              std::string::npos);
}

TEST(TraceLoading, ATraceCutOffInItsLastLineLoadsWithAWarning) {
    // what a simulation stopped while it wrote leaves: the last line without its end
    std::string trace = zktest::readFile(zktest::fixture("wired_drops.tr"));
    const size_t lines = static_cast<size_t>(std::count(trace.begin(), trace.end(), '\n'));
    trace += "r 9.5 2 3 tcp 10";
    const auto label = labels();
    const auto r = batch("cut.tr", {label.at("suma_pak_odb_net") + ","}, {{"cut.tr", trace}});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("WARNING: " + r.dir + "/cut.tr, line " + std::to_string(lines + 1) +
                         ": the last line is cut off (the flags field is missing) and has been skipped.\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    EXPECT_TRUE(r.hasFile("cut.tr-" + label.at("suma_pak_odb_net") + " X_time.zkn")) << r.out;
}

TEST(TraceLoading, AnOwnFormatFirstLineSkippedIsReportedUnlessItIsTheMarkerLine) {
    // a converted file kept without its marker line begins with a record: one damaged there is
    // passed over, as a marker line is, but with a warning naming the file, the line and why
    const std::string records = "s 1.5 0 AGT 1 cbr            512 0 0 2 0 1\n"
                                "r 2.5 2 AGT 1 cbr            512 1 0 2 0 1\n"
                                "s 3.5 0 AGT 2 cbr            512 0 0 2 0 2\n";
    struct Case {
        const char* what;
        const char* first;     // the file's first line
        const char* warning;   // the end of the console's warning; none: no warning at all
    };
    const Case cases[] = {
        {.what = "a record cut short", .first = "s 1.0 0 AGT\n",
         .warning = "/own.tr, line 1: the first line is neither the format marker line (\"zelkornfmt\") nor a record "
                    "(the packet id field is missing) and has been skipped.\n"},
        {.what = "the marker line", .first = "zelkornfmt\n", .warning = nullptr},
        {.what = "a first record", .first = "s 0.5 0 AGT 0 cbr            512 0 0 2 0 0\n", .warning = nullptr},
    };
    const auto label = labels();
    for (const Case& c : cases) {
        const auto r = batch("own.tr", {label.at("suma_pak_odb_net") + ","}, {{"own.tr", c.first + records}});
        ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        if (c.warning) {
            EXPECT_NE(r.out.find("WARNING: " + r.dir + c.warning), std::string::npos) << c.what << "\n" << r.out;
        } else {
            EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << c.what << "\n" << r.out;
        }
    }
}

TEST(TraceLoading, AKeptConvertedTraceOpensAgainWithEveryFileTheSame) {
    // The wireless conversions write no marker line: the kept file begins with its first
    // event, which it keeps when it is opened as an own-format trace. Every graph of the menus
    // and every panel, with a node, a start node and counted options, writes the same files
    // for the kept file as for the trace.
    std::vector<std::string> graphs, panels;
    std::istringstream menus(zktest::readFile(zktest::sourcePath("ui/menus.tsv")));
    for (std::string row; std::getline(menus, row);) {
        std::vector<std::string> cell;
        std::istringstream in(row);
        for (std::string c; std::getline(in, c, '\t');) cell.push_back(c);
        if (cell.size() < 4) continue;
        const std::string menu = cell[3].substr(0, cell[3].find('/'));
        if (cell[2] == "graphs" && (menu == "wykresy2d" || menu == "wykresy3d" || menu == "histograms"))
            graphs.push_back(cell[1] + ",CN: 1,ON: 0,TIL: 0.5,HISTINT: 20");
        if (cell[2] == "stats" && cell[0] != "zapisuj_info" && cell[0] != "autozminf")
            panels.push_back(cell[1] + ",CN: 1,ON: 0");
    }
    ASSERT_GT(graphs.size(), 200u);
    ASSERT_EQ(panels.size(), 10u);
    std::string script = "CLOSE PROGRAM WHEN FINISHED: ON\nSAVE GRAPHS STATISTICS: ON\n%\n%\n%\n%\nGRAPHS\n";
    for (const std::string& l : graphs) script += l + "\n";
    script += "NETWORK INFORMATION\n";
    for (const std::string& l : panels) script += l + "\n";

    // ns-2 writes packet types with "_" (rap_data, tfrc_ack, ...): a first event of such a
    // type is the kept file's first record as any other is
    std::string rapFirst = zktest::readFile(zktest::fixture("wireless/aodv_old_mac.tr"));
    const size_t firstSend = rapFirst.find(" cbr ", rapFirst.find("\ns "));
    ASSERT_LT(firstSend, rapFirst.find('\n', rapFirst.find("\ns ") + 1));
    rapFirst.replace(firstSend, 5, " rap_data ");
    struct Case {
        std::string trace;
        std::string text;
        std::string firstType;   // of the kept file's first record
    };
    const Case cases[] = {
        {"aodv_old_mac.tr", zktest::readFile(zktest::fixture("wireless/aodv_old_mac.tr")), "cbr"},
        {"aodv3_new.tr", zktest::readFile(zktest::fixture("wireless/aodv3_new.tr")), "cbr"},
        {"rap_first.tr", rapFirst, "rap_data"},
    };
    for (const Case& c : cases) {
        const std::string& trace = c.trace;
        SCOPED_TRACE(trace);
        zktest::RunOptions o;
        o.config = "PRECISION=10\nREMOVE TEMP FILE=OFF\n";
        o.inputs[trace] = c.text;
        o.inputs["run.zks"] = script;
        o.timeout = std::chrono::seconds(300);
        const zktest::RunResult r = zktest::runZelkorn({trace, "-script", "run.zks"}, o);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        const std::string kept = r.file("temp");
        ASSERT_EQ(kept.substr(0, 2), "s ") << "the kept file begins with a record";
        ASSERT_EQ(kept.substr(kept.find(" AGT 0 ") + 7, c.firstType.size() + 1), c.firstType + " ");

        zktest::RunOptions again = o;
        again.inputs.erase(trace);
        again.inputs["kept.tr"] = kept;
        const zktest::RunResult k = zktest::runZelkorn({"kept.tr", "-script", "run.zks"}, again);
        ASSERT_EQ(k.exitCode, 0) << k.out;
        EXPECT_NE(k.out.find("Zelkorn format detected\n"), std::string::npos) << k.out;
        size_t compared = 0;
        for (const std::string& f : r.files()) {
            if (!f.starts_with(trace + "-")) continue;
            const std::string same = "kept.tr-" + f.substr(trace.size() + 1);
            ASSERT_TRUE(k.hasFile(same)) << same;
            EXPECT_EQ(k.file(same), r.file(f)) << f;
            ++compared;
        }
        EXPECT_GT(compared, 2 * graphs.size()) << "graph data and statistics files, and information files";
    }
}
