// Every event-count command on a real wired ns-2 trace (the bundled sample: TCP and CBR over
// a dumbbell with drops at the bottleneck), run through a script; the graph data and
// statistics files are checked against a reference computed here from the trace's lines.
#include "counts_e2e.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace reference;
using namespace counts_e2e;

// Builds one script in which each network command appears once and each per-node command appears
// once for every node in nodes. Every resulting graph is then checked against series() for the
// same kind, node and value.
TEST(CountsWired, EveryTwoDimensionalCommand) {
    const auto lines = readWired(zktest::sourcePath("examples/sample.tr"));
    const auto label = labels();
    // node 2 is the bottleneck router (forwards and drops), node 0 a TCP source, node 4 its
    // sink
    const std::vector<int> nodes = {0, 2, 4};
    std::vector<std::string> script;
    for (const TwoD& c : kTwoD) {
        if (!c.node) {
            // A network command is the label followed by a bare comma, meaning no options.
            script.push_back(label.at(c.tag) + ",");
            continue;
        }
        for (int n : nodes) script.push_back(label.at(c.tag) + ",CN: " + std::to_string(n));
    }
    const auto r = counts_e2e::runGraphScript(zktest::sourcePath("examples/sample.tr"), script, false);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const TwoD& c : kTwoD) {
        if (!c.node) {
            // The 0 passed for the node is unused, because stem2d adds no CN suffix to network
            // commands.
            expectPoints(r, "sample.tr", stem2d(label.at(c.tag), c, 0), series(lines, c.kind, -1, c.value));
            continue;
        }
        for (int n : nodes) expectPoints(r, "sample.tr", stem2d(label.at(c.tag), c, n), series(lines, c.kind, n, c.value));
    }
}

namespace {

// One node-pair command: its catalogue tag, the matrix it computes, whether it counts bytes, and
// the axis part of its file stem.
struct ThreeD {
    const char* tag;
    Pair kind;
    bool bytes;
    const char* axes;
};

// Runs the matrices through a script (option text after each label) and checks each data
// file, statistics file and, with jpeg, image against the reference cells.
void checkMatrices(const std::vector<ThreeD>& cases, const std::string& options, const std::string& codes,
                   bool direct, bool jpeg) {
    const auto lines = readWired(zktest::sourcePath("examples/sample.tr"));
    const auto label = labels();
    std::vector<std::string> script;
    for (const ThreeD& c : cases) script.push_back(label.at(c.tag) + "," + options);
    const auto r = counts_e2e::runGraphScript(zktest::sourcePath("examples/sample.tr"), script, jpeg);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const ThreeD& c : cases) {
        // The stem is the label, then the axis text, then the option codes, for example " DC".
        const std::string stem = label.at(c.tag) + c.axes + codes;
        SCOPED_TRACE(stem);
        ASSERT_TRUE(r.hasFile("sample.tr-" + stem + ".zkn"));
        const auto rows = numbers(r.file("sample.tr-" + stem + ".zkn"));
        ASSERT_EQ(rows.size(), 36u);   // six nodes
        const Cells want = pairs(lines, c.kind, c.bytes, direct);
        double total = 0;
        for (size_t k = 0; k < rows.size(); ++k) {
            ASSERT_EQ(rows[k].size(), 3u);
            // Rows come in row-major order over a 6 by 6 grid: row k is cell (k / 6, k % 6), so k
            // = 14 is (2, 2). A cell missing from the reference must be 0.
            EXPECT_EQ(rows[k][0], static_cast<double>(k / 6));
            EXPECT_EQ(rows[k][1], static_cast<double>(k % 6));
            const auto it = want.find({static_cast<int>(k / 6), static_cast<int>(k % 6)});
            EXPECT_NEAR(rows[k][2], it == want.end() ? 0 : it->second, 1e-9) << "cell " << k / 6 << "," << k % 6;
            total += rows[k][2];
        }
        const auto blocks = statBlocks(r.file("sample.tr-STATS-" + stem + ".zkn"));
        // There are three statistics blocks, and the third is the value axis. Its average covers
        // all 36 cells, zeros included.
        ASSERT_EQ(blocks.size(), 3u);
        EXPECT_NEAR(blocks[2].at("Average"), total / 36, 1e-8);
        if (!jpeg) continue;
        // A JPEG run also needs a non-empty matrix and an image file of more than 1000 bytes.
        EXPECT_GT(total, 0);
        const std::string jpg = r.file("sample.tr-" + stem + ".jpg");
        ASSERT_GT(jpg.size(), 1000u);
        // 0xFF 0xD8 is the JPEG start-of-image marker.
        EXPECT_EQ(static_cast<unsigned char>(jpg[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(jpg[1]), 0xD8);
    }
}

} // namespace

// Runs all twelve matrices, six for packets and six for bytes, without options, and saves them as
// JPEG images.
TEST(CountsWired, EveryNodePairMatrixDrawnAndSavedAsJpeg) {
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
    // With empty options, each graph line is just the label followed by a comma, and the stems get
    // no code suffix.
    checkMatrices(cases, "", "", false, true);
}

// With the DC option, the received, dropped and lost matrices are checked against the per-hop
// cells that pairs() computes with direct set to true.
TEST(CountsWired, DirectConnectionMatricesCountPerHop) {
    const std::vector<ThreeD> cases = {
        {"suma_pak_odb_3d", Pair::Received, false, " X_receive node Y_forward node"},
        {"suma_pak_odrz_3d", Pair::Dropped, false, " X_receive and drop node Y_forward node"},
        {"suma_pak_lost_3d", Pair::Lost, false, " X_forward node Y_receive node"},
        {"suma_bajt_odb_3d", Pair::Received, true, " X_receive node Y_forward node"},
        {"suma_bajt_odrz_3d", Pair::Dropped, true, " X_receive and drop node Y_forward node"},
        {"suma_bajt_lost_3d", Pair::Lost, true, " X_forward node Y_receive node"},
    };
    checkMatrices(cases, "DC", " DC", true, false);
}

// Each case pairs a script line carrying the start-node option (ON) with the expected points,
// built by pick from the wired rows that match a predicate.
TEST(CountsWired, StartNodeFilter) {
    const auto lines = readWired(zktest::sourcePath("examples/sample.tr"));
    const auto label = labels();
    // pick gives y as a running count for Count, and as the packet id otherwise.
    auto pick = [&](auto keep, Value v) {
        Points p;
        double n = 0;
        for (const Line& l : lines)
            if (keep(l)) {
                p.x.push_back(l.t);
                p.y.push_back(v == Value::Count ? ++n : l.id);
            }
        return p;
    };
    struct Case {
        std::string line, stem;
        Points want;
    };
    const std::vector<Case> cases = {
        // packets from node 0 received at their destination 4
        {label.at("suma_pak_odb") + ",CN: 4,ON: 0", label.at("suma_pak_odb") + " X_time CN_4 ON_0",
         pick([](const Line& l) { return l.ev == 'r' && l.to == 4 && l.src == 0 && l.dst == 4; }, Value::Count)},
        // with direct connection: received at 4 straight from 3
        {label.at("suma_pak_odb") + ",CN: 4,ON: 3,DC", label.at("suma_pak_odb") + " X_time CN_4 ON_3 DC",
         pick([](const Line& l) { return l.ev == 'r' && l.to == 4 && l.from == 3; }, Value::Count)},
        // drops at 2 of packets from node 1
        {label.at("id_pak_odrz") + ",CN: 2,ON: 1", label.at("id_pak_odrz") + " X_time CN_2 ON_1",
         pick([](const Line& l) { return l.ev == 'd' && l.from == 2 && l.src == 1; }, Value::Id)},
        // the same node twice: nothing
        {label.at("suma_pak_odrz") + ",CN: 2,ON: 2", label.at("suma_pak_odrz") + " X_time CN_2 ON_2", Points{}},
    };
    std::vector<std::string> script;
    for (const Case& c : cases) script.push_back(c.line);
    // The four cases run in a single program run, without JPEG.
    const auto r = counts_e2e::runGraphScript(zktest::sourcePath("examples/sample.tr"), script);
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const Case& c : cases) {
        // The size limit is checked only for non-empty cases. The empty case must show up as the
        // program's single "0" row through expectPoints.
        if (!c.want.x.empty()) {
            EXPECT_LT(c.want.x.size(), 2000u);   // narrower than the whole trace
        }
        expectPoints(r, "sample.tr", c.stem, c.want);
    }
}
