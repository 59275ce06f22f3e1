/*
 * Builds a tag-to-label map from the menu catalogue, turns graph lines that use those labels into
 * a complete script, runs the program on a copy of a trace, and checks each graph's output files.
 * Tests call them in that order: labels() first, then graph lines of the form label plus options,
 * then runGraphScript, then expectPoints once per graph stem. expectPoints reads two files for
 * each stem, "<trace file>-<stem>.zkn" and "<trace file>-STATS-<stem>.zkn", and compares them with
 * points and statistics computed by the reference helpers pulled in through namespace reference.
 */
#pragma once
// What the event-count end-to-end tests share: the menu labels, a script around graph lines,
// the table of 2-D commands with their event kind and value, and the check of a 2-D graph's
// data and statistics files against the reference model's points.
#include "graph_files.h"
#include "tests/support/reference/counts.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace counts_e2e {

using namespace reference;


// Menu labels by command tag, from the menu catalogue.
inline std::map<std::string, std::string> labels() {
    // Each catalogue line is split at tabs: the text before the first tab is the key and the text
    // up to the next tab is the label. When there is no second tab, b is npos, so substr runs to
    // the end of the line. For example "tag\tLabel\textra" maps tag to Label. Lines without a tab
    // are skipped, and a repeated key keeps the last line's label.
    std::map<std::string, std::string> out;
    std::istringstream in(zktest::readFile(zktest::sourcePath("ui/menus.tsv")));
    std::string line;
    while (std::getline(in, line)) {
        const size_t a = line.find('\t');
        if (a == std::string::npos) continue;
        const size_t b = line.find('\t', a + 1);
        out[line.substr(0, a)] = line.substr(a + 1, b - a - 1);
    }
    return out;
}

// The first three lines turn on closing when finished, saving statistics and resetting options.
// The fourth line is either the JPEG option or a "%" line, so both variants have the same number
// of header lines. Two more "%" lines follow, then GRAPHS, then one graph line per entry, each
// ending in a newline.
inline std::string scriptOf(const std::vector<std::string>& lines, bool jpeg) {
    std::string s = "CLOSE PROGRAM WHEN FINISHED: ON\nSAVE GRAPHS STATISTICS: ON\nRESET OPTIONS: ON\n";
    s += jpeg ? "SAVE GRAPHS TO JPEG: ON\n" : "%\n";
    s += "%\n%\nGRAPHS\n";
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Runs the program on a copy of a trace (a path) with one script of graph lines; the files
// it writes are named after the trace's file name.
inline zktest::RunResult runGraphScript(const std::string& tracePath, const std::vector<std::string>& lines,
                                        bool jpeg = false, std::chrono::seconds timeout = std::chrono::seconds(240)) {
    // The trace is copied into the run's directory, and the script is written there as graphs.zks.
    // The program is then called with the trace's bare file name, which is why the output files
    // start with that name.
    zktest::RunOptions o;
    o.copies = {tracePath};
    o.inputs = {{"graphs.zks", scriptOf(lines, jpeg)}};
    o.timeout = timeout;
    // If the path has no '/', find_last_of returns npos and npos + 1 is 0, so the whole path is
    // used as the file name.
    return zktest::runZelkorn({tracePath.substr(tracePath.find_last_of('/') + 1), "-script", "graphs.zks"}, o);
}

// One 2-D command: its catalogue tag, the event kind it counts, whether it takes a current node
// (CN), and what its y axis shows.
struct TwoD {
    const char* tag;
    Kind kind;
    bool node;
    Value value;
};

// Per-node entries (node true) are run once for each chosen node, and network entries once. Every
// Jitter entry is graphed over sequence numbers, and every other entry over time.
inline const std::vector<TwoD> kTwoD = {
    {"suma_pak_odb", Kind::Received, true, Value::Count}, {"suma_bajtow_odb", Kind::Received, true, Value::Bytes},
    {"suma_pak_wys", Kind::Sent, true, Value::Count}, {"suma_bajtow_rys", Kind::Sent, true, Value::Bytes},
    {"suma_pak_fwd", Kind::Forwarded, true, Value::Count}, {"suma_bajtow_fwd", Kind::Forwarded, true, Value::Bytes},
    {"suma_pak_gen", Kind::Generated, true, Value::Count}, {"suma_bajt_gen", Kind::Generated, true, Value::Bytes},
    {"suma_pak_odrz", Kind::Dropped, true, Value::Count}, {"suma_bajt_odrz", Kind::Dropped, true, Value::Bytes},
    {"suma_pak_fwd_net", Kind::Forwarded, false, Value::Count}, {"suma_bajt_fwd_net", Kind::Forwarded, false, Value::Bytes},
    {"suma_pak_gen_net", Kind::Generated, false, Value::Count}, {"suma_bajt_gen_net", Kind::Generated, false, Value::Bytes},
    {"suma_pak_odb_net", Kind::Received, false, Value::Count}, {"suma_bajt_odb_net", Kind::Received, false, Value::Bytes},
    {"suma_pak_odrz_net", Kind::Dropped, false, Value::Count}, {"suma_bajt_odrz_net", Kind::Dropped, false, Value::Bytes},
    {"suma_pak_wys_net", Kind::Sent, false, Value::Count}, {"suma_bajt_wys_net", Kind::Sent, false, Value::Bytes},
    {"seq_pak_fwd", Kind::Forwarded, true, Value::Seq}, {"seq_pak_fwd_net", Kind::Forwarded, false, Value::Seq},
    {"seq_pak_gen", Kind::Generated, true, Value::Seq}, {"seq_pak_gen_net", Kind::Generated, false, Value::Seq},
    {"seq_pak_odb", Kind::Received, true, Value::Seq}, {"seq_pak_odb_net", Kind::Received, false, Value::Seq},
    {"seq_pak_odrz", Kind::Dropped, true, Value::Seq}, {"seq_pak_odrz_net", Kind::Dropped, false, Value::Seq},
    {"seq_pak_wys", Kind::Sent, true, Value::Seq}, {"seq_pak_wys_net", Kind::Sent, false, Value::Seq},
    {"id_pak_fwd", Kind::Forwarded, true, Value::Id}, {"id_pak_fwd_net", Kind::Forwarded, false, Value::Id},
    {"id_pak_gen", Kind::Generated, true, Value::Id}, {"id_pak_gen_net", Kind::Generated, false, Value::Id},
    {"id_pak_odb", Kind::Received, true, Value::Id}, {"id_pak_odb_net", Kind::Received, false, Value::Id},
    {"id_pak_odrz", Kind::Dropped, true, Value::Id}, {"id_pak_odrz_net", Kind::Dropped, false, Value::Id},
    {"id_pak_wys", Kind::Sent, true, Value::Id}, {"id_pak_wys_net", Kind::Sent, false, Value::Id},
    {"jitter_fwd", Kind::Forwarded, true, Value::Jitter}, {"jitter_fwd_net", Kind::Forwarded, false, Value::Jitter},
    {"jitter_gen", Kind::Generated, true, Value::Jitter}, {"jitter_gen_net", Kind::Generated, false, Value::Jitter},
    {"jitter_odb", Kind::Received, true, Value::Jitter}, {"jitter_odb_net", Kind::Received, false, Value::Jitter},
    {"jitter_odrz", Kind::Dropped, true, Value::Jitter}, {"jitter_odrz_net", Kind::Dropped, false, Value::Jitter},
    {"jitter_wys", Kind::Sent, true, Value::Jitter}, {"jitter_wys_net", Kind::Sent, false, Value::Jitter},
};

// The stem of a 2-D graph's files: label, then the description codes with ":" as "_".
inline std::string stem2d(const std::string& label, const TwoD& c, int node) {
    // For example, label "L" with a per-node count at node 2 gives "L X_time CN_2". A Jitter
    // network command gives "L X_seq#", because node is ignored when c.node is false.
    std::string s = label + (c.value == Value::Jitter ? " X_seq#" : " X_time");
    if (c.node) s += " CN_" + std::to_string(node);
    return s;
}

inline void expectPoints(const zktest::RunResult& r, const std::string& plik, const std::string& stem, const Points& want) {
    // Tags every failure below with the stem, so a mismatch names the graph it came from.
    SCOPED_TRACE(stem);
    // The data file must exist. The statistics file is read without a check, so its absence shows
    // up as a wrong number of blocks.
    ASSERT_TRUE(r.hasFile(plik + "-" + stem + ".zkn"));
    const auto rows = numbers(r.file(plik + "-" + stem + ".zkn"));
    const auto blocks = statBlocks(r.file(plik + "-STATS-" + stem + ".zkn"));
    // When the reference has no points, the program is expected to write a single "0" row and one
    // statistics block whose Maximum is 0.
    if (want.x.empty()) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], std::vector<double>{0});
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].at("Maximum"), 0);
        return;
    }
    // The program's points must match the reference in count and order: each row is an (x, y) pair
    // within 1e-9.
    ASSERT_EQ(rows.size(), want.x.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        ASSERT_EQ(rows[k].size(), 2u);
        EXPECT_NEAR(rows[k][0], want.x[k], 1e-9) << "point " << k;
        EXPECT_NEAR(rows[k][1], want.y[k], 1e-9) << "point " << k;
    }
    // There are two statistics blocks, the first for the x axis and the second for the y axis.
    // Each is compared with stats() of the matching reference column within 1e-8.
    ASSERT_EQ(blocks.size(), 2u);
    for (auto& [axis, values] : {std::pair{0, want.x}, std::pair{1, want.y}})
        for (auto& [name, v] : stats(values)) EXPECT_NEAR(blocks[static_cast<size_t>(axis)].at(name), v, 1e-8) << name;
}


} // namespace counts_e2e
