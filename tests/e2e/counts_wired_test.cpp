// Every event-count command on a real wired ns-2 trace (the bundled sample: TCP and CBR over
// a dumbbell with drops at the bottleneck), run through a script; the graph data and
// statistics files are checked against a reference computed here from the trace's lines.
#include "counts_reference.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace counts_ref;

namespace {

// Menu labels by command tag, from the menu catalogue.
std::map<std::string, std::string> labels() {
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

std::string scriptOf(const std::vector<std::string>& lines, bool jpeg) {
    std::string s = "CLOSE PROGRAM WHEN FINISHED: ON\nSAVE GRAPHS STATISTICS: ON\nRESET OPTIONS: ON\n";
    s += jpeg ? "SAVE GRAPHS TO JPEG: ON\n" : "%\n";
    s += "%\n%\nGRAPHS\n";
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

struct TwoD {
    const char* tag;
    Kind kind;
    bool node;
    Value value;
};

const std::vector<TwoD> kTwoD = {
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
std::string stem2d(const std::string& label, const TwoD& c, int node) {
    std::string s = label + (c.value == Value::Jitter ? " X_seq#" : " X_time");
    if (c.node) s += " CN_" + std::to_string(node);
    return s;
}

void expectPoints(const zktest::RunResult& r, const std::string& stem, const Points& want) {
    SCOPED_TRACE(stem);
    ASSERT_TRUE(r.hasFile("sample.tr-" + stem + ".zkn"));
    const auto rows = numbers(r.file("sample.tr-" + stem + ".zkn"));
    const auto blocks = statBlocks(r.file("sample.tr-STATS-" + stem + ".zkn"));
    if (want.x.empty()) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], std::vector<double>{0});
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].at("Maximum"), 0);
        return;
    }
    ASSERT_EQ(rows.size(), want.x.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        ASSERT_EQ(rows[k].size(), 2u);
        EXPECT_NEAR(rows[k][0], want.x[k], 1e-9) << "point " << k;
        EXPECT_NEAR(rows[k][1], want.y[k], 1e-9) << "point " << k;
    }
    ASSERT_EQ(blocks.size(), 2u);
    for (auto& [axis, values] : {std::pair{0, want.x}, std::pair{1, want.y}})
        for (auto& [name, v] : stats(values)) EXPECT_NEAR(blocks[static_cast<size_t>(axis)].at(name), v, 1e-8) << name;
}

} // namespace

TEST(CountsWired, EveryTwoDimensionalCommand) {
    const auto lines = readWired(zktest::sourcePath("examples/sample.tr"));
    const auto label = labels();
    // node 2 is the bottleneck router (forwards and drops), node 0 a TCP source, node 4 its
    // sink
    const std::vector<int> nodes = {0, 2, 4};
    std::vector<std::string> script;
    for (const TwoD& c : kTwoD) {
        if (!c.node) {
            script.push_back(label.at(c.tag) + ",");
            continue;
        }
        for (int n : nodes) script.push_back(label.at(c.tag) + ",CN: " + std::to_string(n));
    }
    zktest::RunOptions o;
    o.copies = {zktest::sourcePath("examples/sample.tr")};
    o.inputs = {{"counts.txt", scriptOf(script, false)}};
    o.timeout = std::chrono::seconds(120);
    const auto r = zktest::runZelkorn({"sample.tr", "-script", "counts.txt"}, o);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const TwoD& c : kTwoD) {
        if (!c.node) {
            expectPoints(r, stem2d(label.at(c.tag), c, 0), series(lines, c.kind, -1, c.value));
            continue;
        }
        for (int n : nodes) expectPoints(r, stem2d(label.at(c.tag), c, n), series(lines, c.kind, n, c.value));
    }
}

TEST(CountsWired, EveryNodePairMatrixDrawnAndSavedAsJpeg) {
    struct ThreeD {
        const char* tag;
        Pair kind;
        bool bytes;
        const char* axes;
    };
    const std::vector<ThreeD> cases = {
        {"suma_pak_wys_3d", Pair::Sent, false, " X_source node Y_destination node"},
        {"suma_pak_gen_3d", Pair::Generated, false, " X_source node Y_destination node"},
        {"suma_pak_fwd_3d", Pair::Forwarded, false, " X_forward node Y_receive node"},
        {"suma_pak_odb_3d", Pair::Received, false, " X_receive node Y_send node"},
        {"suma_pak_odrz_3d", Pair::Dropped, false, " X_receive and drop node Y_send node"},
        {"suma_pak_lost_3d", Pair::Lost, false, " X_send node Y_receive node"},
        {"suma_bajt_wys_3d", Pair::Sent, true, " X_source node Y_destination node"},
        {"suma_bajt_gen_3d", Pair::Generated, true, " X_source node Y_destination node"},
        {"suma_bajt_fwd_3d", Pair::Forwarded, true, " X_forward node Y_receive node"},
        {"suma_bajt_odb_3d", Pair::Received, true, " X_receive node Y_send node"},
        {"suma_bajt_odrz_3d", Pair::Dropped, true, " X_receive and drop node Y_send node"},
        {"suma_bajt_lost_3d", Pair::Lost, true, " X_send node Y_receive node"},
    };
    const auto lines = readWired(zktest::sourcePath("examples/sample.tr"));
    const auto label = labels();
    std::vector<std::string> script;
    for (const ThreeD& c : cases) script.push_back(label.at(c.tag) + ",");
    zktest::RunOptions o;
    o.copies = {zktest::sourcePath("examples/sample.tr")};
    o.inputs = {{"counts.txt", scriptOf(script, true)}};
    o.timeout = std::chrono::seconds(120);
    const auto r = zktest::runZelkorn({"sample.tr", "-script", "counts.txt"}, o);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const ThreeD& c : cases) {
        const std::string stem = label.at(c.tag) + c.axes;
        SCOPED_TRACE(stem);
        ASSERT_TRUE(r.hasFile("sample.tr-" + stem + ".zkn"));
        const auto rows = numbers(r.file("sample.tr-" + stem + ".zkn"));
        ASSERT_EQ(rows.size(), 36u);   // six nodes
        const Cells want = pairs(lines, c.kind, c.bytes);
        double total = 0;
        for (size_t k = 0; k < rows.size(); ++k) {
            ASSERT_EQ(rows[k].size(), 3u);
            EXPECT_EQ(rows[k][0], static_cast<double>(k / 6));
            EXPECT_EQ(rows[k][1], static_cast<double>(k % 6));
            const auto it = want.find({static_cast<int>(k / 6), static_cast<int>(k % 6)});
            EXPECT_NEAR(rows[k][2], it == want.end() ? 0 : it->second, 1e-9) << "cell " << k / 6 << "," << k % 6;
            total += rows[k][2];
        }
        EXPECT_GT(total, 0);
        const auto blocks = statBlocks(r.file("sample.tr-STATS-" + stem + ".zkn"));
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_NEAR(blocks[2].at("Average"), total / 36, 1e-8);
        // the JPEG of the matrix
        const std::string jpg = r.file("sample.tr-" + stem + ".jpg");
        ASSERT_GT(jpg.size(), 1000u);
        EXPECT_EQ(static_cast<unsigned char>(jpg[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(jpg[1]), 0xD8);
    }
}
