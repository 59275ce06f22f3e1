// Every event-count command on real wireless ns-2 traces (AODV in the old format without
// MAC-level rows, DSDV in the new format without them, AODV in the new format with them),
// run through a script; graph data and statistics files checked against a reference
// computed here from the trace's lines.
#include "counts_e2e.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace reference;
using namespace counts_e2e;

namespace {

// One trace to run: its path under the fixtures directory, and whether readWireless must parse it
// as the new wireless format (true) or the old one (false).
struct Fixture {
    const char* file;
    bool newFormat;
};

// Parametrised over Fixture. Each instance runs every command on one trace.
class CountsWireless : public ::testing::TestWithParam<Fixture> {};

// Keeps what follows the last '/'. With no '/', find_last_of gives npos, and npos + 1 wraps to 0,
// so the whole path comes back. For example, "wireless/aodv_old.tr" gives "aodv_old.tr".
std::string base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

} // namespace

TEST_P(CountsWireless, EveryCommand) {
    const Fixture f = GetParam();
    const std::string path = zktest::fixture(f.file);
    // The program prefixes each file it writes with the trace's bare file name and a '-', so every
    // expected file name is built from this.
    const std::string plik = base(path);
    // Filled in by readWireless from the trace. It is then passed unchanged to every reference
    // computation, so the reference counts the rows the same way for the whole test.
    bool mac = false;
    const auto rows = readWireless(path, f.newFormat, mac);
    // An empty parse would make every reference empty and every comparison pass vacuously, so the
    // test stops here instead.
    ASSERT_FALSE(rows.empty());
    int lastNode = 0;
    // The highest node number named in any row, taken over both c3 and src. The per-node commands
    // and the matrix size check below cover nodes 0 to this value.
    for (const WRow& r : rows) lastNode = std::max({lastNode, r.c3, r.src});
    // Maps each command tag to the menu label the script must write. at() throws on a tag that is
    // missing, which fails the test.
    const auto label = labels();

    // One node-pair matrix command. The reference counts it through a Pair kind, either in packets
    // or in bytes when bytes is true. The axes suffix is appended to the label to give the data
    // file's stem.
    struct ThreeD {
        const char* tag;
        Pair kind;
        bool bytes;
        const char* axes;
    };
    // The axes texts must match, character for character, what the program appends to the label,
    // including the leading blank. Otherwise hasFile below fails.
    const std::vector<ThreeD> matrices = {
        {"suma_pak_wys_3d", Pair::Sent, false, " X_source node Y_destination node"},
        {"suma_pak_gen_3d", Pair::Generated, false, " X_source node Y_destination node"},
        {"suma_pak_fwd_3d", Pair::Forwarded, false, " X_forward node Y_receive node"},
        {"suma_pak_odb_3d", Pair::Received, false, " X_receive node Y_send node"},
        {"suma_pak_odrz_3d", Pair::Dropped, false, " X_receive and drop node Y_send node"},
        {"suma_pak_lost_3d", Pair::Lost, false, " X_send node Y_receive node"},
        {"suma_bajt_wys_3d", Pair::Sent, true, " X_source node Y_destination node"},
        {"suma_bajt_fwd_3d", Pair::Forwarded, true, " X_forward node Y_receive node"},
        {"suma_bajt_odb_3d", Pair::Received, true, " X_receive node Y_send node"},
        {"suma_bajt_lost_3d", Pair::Lost, true, " X_send node Y_receive node"},
    };

    // Every command goes into one script, so a single program run writes all the files checked
    // afterwards.
    std::vector<std::string> script;
    for (const TwoD& c : kTwoD) {
        // Network-wide commands take no option after the comma. Per-node commands get one script
        // line per node, 0 to lastNode, each with its "CN: n" option.
        if (!c.node) script.push_back(label.at(c.tag) + ",");
        else
            for (int n = 0; n <= lastNode; ++n) script.push_back(label.at(c.tag) + ",CN: " + std::to_string(n));
    }
    for (const ThreeD& m : matrices) script.push_back(label.at(m.tag) + ",");
    const auto r = counts_e2e::runGraphScript(path, script, false);
    // The timeout is checked before the exit code, so a hung run reports as a timeout and not as a
    // meaningless exit code.
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;

    for (const TwoD& c : kTwoD) {
        if (!c.node) {
            // Node -1 asks wirelessSeries for the network-wide series. Node 0 here only fills the
            // node slot of the file stem for a command that has none.
            expectPoints(r, plik, stem2d(label.at(c.tag), c, 0), wirelessSeries(rows, mac, c.kind, -1, c.value));
            continue;
        }
        for (int n = 0; n <= lastNode; ++n)
            expectPoints(r, plik, stem2d(label.at(c.tag), c, n), wirelessSeries(rows, mac, c.kind, n, c.value));
    }
    for (const ThreeD& m : matrices) {
        const std::string stem = label.at(m.tag) + m.axes;
        SCOPED_TRACE(stem);
        ASSERT_TRUE(r.hasFile(plik + "-" + stem + ".zkn"));
        const auto lines = numbers(r.file(plik + "-" + stem + ".zkn"));
        // A matrix file holds one line per cell, so its line count must be a perfect square. n is
        // the rounded square root, and the next assertion rejects any non-square count. For
        // example, 36 lines give n = 6.
        const size_t n = static_cast<size_t>(std::lround(std::sqrt(static_cast<double>(lines.size()))));
        ASSERT_EQ(n * n, lines.size());
        // The matrix must have a row and a column for every node seen in the trace, so n must
        // exceed lastNode.
        ASSERT_GT(n, static_cast<size_t>(lastNode));
        // Keyed by (row node, column node). Cells the reference never counted are missing from the
        // map and are expected to be written as 0.
        const Cells want = wirelessPairs(rows, mac, m.kind, m.bytes);
        for (size_t k = 0; k < lines.size(); ++k) {
            const auto it = want.find({static_cast<int>(k / n), static_cast<int>(k % n)});
            EXPECT_NEAR(lines[k][2], it == want.end() ? 0 : it->second, 1e-9) << "cell " << k / n << "," << k % n;
        }
    }
}

// Runs the test on three traces: old-format AODV, new-format DSDV, and new-format AODV with MAC
// rows.
INSTANTIATE_TEST_SUITE_P(Traces, CountsWireless,
                         ::testing::Values(Fixture{"wireless/aodv_old.tr", false}, Fixture{"wireless/dsdv_new.tr", true},
                                           Fixture{"wireless/aodv_new_mac.tr", true}),
                         [](const auto& info) {
                             // Test names must be identifiers, so the directory and everything
                             // from the first '.' are dropped. "wireless/aodv_new_mac.tr" becomes
                             // "aodv_new_mac".
                             std::string n = base(info.param.file);
                             return n.substr(0, n.find('.'));
                         });
