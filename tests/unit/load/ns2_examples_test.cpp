// Traces written by the example scripts that come with ns-2 (tests/fixtures/ns2examples):
// MAC layers other than 802.11, whose placeholder MAC sources are no nodes, and the
// three-field MAC header of S-MAC; a record that does not fit names the trace's own line.
#include "load/commands.h"
#include "load/ip.h"
#include "load/open.h"
#include "load_support.h"
#include "platform/text.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zk;
using zktest::FakeWindows;

namespace {

struct ExampleTraces : ::testing::Test {
    SharedState s;
    FakeWindows w{s};
    std::string dir = zktest::makeTempDir() + "/";

    void SetUp() override {
        zktest::startState(s);
        s.FWDLENGTH = 4;
        registerLoadCommands(registry());
        s.AUTOFORMAT = 1;   // the format detection on
    }
    void TearDown() override { setTraceConverter(nullptr); }

    void copy(const std::string& fixture) {
        const std::string name = std::filesystem::path(fixture).filename();
        std::filesystem::copy_file(zktest::fixture(fixture), dir + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string open(const std::string& name) {
        testing::internal::CaptureStdout();
        otworz_plik(s, w.main, dir + name);
        return testing::internal::GetCapturedStdout();
    }
};

// The fixture with the first `from` of its line `line` (from 1) replaced by `to`.
std::string withLineEdited(const std::string& fixture, int line, const std::string& from, const std::string& to) {
    std::string text = zktest::readFile(zktest::fixture(fixture));
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    size_t hit = text.find(from, at);
    EXPECT_LT(hit, text.find('\n', at)) << fixture << " line " << line << " holds no " << from;
    return text.replace(hit, from.size(), to);
}

template <class T>
size_t countOf(const std::vector<T>& column, T v) {
    return static_cast<size_t>(std::count(column.begin(), column.end(), v));
}

} // namespace

TEST_F(ExampleTraces, PlaceholderMacSourcesAreNoNodes) {
    // Mac/Simple writes ffff0008 as the MAC source of every frame: as a node it would be
    // 4294901768. It names no node, so it is read as -1 with a note naming the first line
    // that holds it: the node count is that of the real nodes and the transmitting
    // neighbour of every receive row is unknown (-1).
    struct Case {
        const char* what;
        const char* file;
        const char* detected;
        int noteLine;
        size_t rows, receives;
        double lnod;
    };
    const Case cases[] = {
        {.what = "old format, three nodes (edu/chan-interference)", .file = "ns2examples/chan_interference.tr",
         .detected = "wireless format detected\nHexadecimal nodes numbers detected\n", .noteLine = 5, .rows = 30,
         .receives = 7, .lnod = 3},
        {.what = "new format, 24 nodes (ex/wireless-flooding)", .file = "ns2examples/wireless_flooding.tr",
         .detected = "new trace format detected\nHexadecimal nodes numbers detected\n", .noteLine = 3, .rows = 572,
         .receives = 130, .lnod = 24},
    };
    for (const Case& c : cases) {
        copy(c.file);
        const std::string name = std::filesystem::path(c.file).filename();
        std::string out = open(name);
        EXPECT_EQ(out, c.detected + std::string("NOTE: ") + dir + name + ", line " + std::to_string(c.noteLine) +
                           ": the MAC address ffff0008 names no node of the trace; such MAC addresses are read as "
                           "no node (-1).\n")
            << c.what;
        EXPECT_EQ(s.TRACEFORMAT, 2) << c.what;
        ASSERT_EQ(s.cols.rows(), c.rows) << c.what;
        EXPECT_EQ(s.LNOD, c.lnod) << c.what;
        size_t receives = 0;
        for (size_t r = 0; r < s.cols.rows(); ++r)
            if (s.cols.C1[r] == 'r') {
                ++receives;
                EXPECT_EQ(s.cols.C3[r], -1) << c.what << ", row " << r;
            }
        EXPECT_EQ(receives, c.receives) << c.what;
        // the broadcast destination of these messages is -1 too, and no node is above the count
        EXPECT_EQ(countOf(s.cols.C10, -1.0), c.rows) << c.what;
        for (const auto* col : {&s.cols.C3, &s.cols.C4})
            EXPECT_LT(*std::max_element(col->begin(), col->end()), c.lnod) << c.what;
    }
}

TEST_F(ExampleTraces, RecordFaultsNameTheTraceLine) {
    // One line of a real trace is spoiled so that its record does not read; the error
    // names the trace and that line, not the record's place among the converted records.
    struct Case {
        const char* what;
        const char* file;
        int line;
        const char* from;
        const char* to;
        double start = -1, end = -1;
        const char* named;   // the file the error names
        const char* record;  // the start of the record the error quotes
    };
    const Case cases[] = {
        {.what = "old format", .file = "ns2examples/chan_interference.tr", .line = 7, .from = " 500 ",
         .to = " 5x0 ", .named = "chan_interference.tr", .record = "d 0.107725590 1 MAC 1 message        5x0 "},
        {.what = "old format cut to 0.3 .. 1 s: lines before the start give no record",
         .file = "ns2examples/chan_interference.tr", .line = 23, .from = " 500 ", .to = " 5x0 ", .start = 0.3,
         .end = 1, .named = "chan_interference.tr", .record = "s 0.353825000 2 MAC 5 message        5x0 "},
        {.what = "new format", .file = "ns2examples/wireless_flooding.tr", .line = 21, .from = "-Il 200",
         .to = "-Il 2x0", .named = "wireless_flooding.tr", .record = "s 0.207975533 3 MAC 1 message        2x0 "},
        {.what = "mixed, wired line, through the node-number copy", .file = "wireless/mixed_old.tr", .line = 12,
         .from = " 256 ", .to = " 2x6 ", .named = "mixed_old_no_ip.tr", .record = "s 0.6 1 MAC 3 cbr            2x6 "},
    };
    for (const Case& c : cases) {
        const std::string name = std::filesystem::path(c.file).filename();
        zktest::writeFile(dir + name, withLineEdited(c.file, c.line, c.from, c.to));
        if (name == "mixed_old.tr") copy("wireless/mixed_old.tr.ip");
        s.TSTART = c.start;
        s.TEND = c.end;
        s.PLIKINT = c.start == -1 ? 0 : 1;
        w.main["timeint"].setChecked(c.start != -1);
        const size_t before = s.cols.rows();
        std::string out = open(name);
        std::string size = c.to;
        std::erase(size, ' ');
        if (size.starts_with("-Il")) size = size.substr(3);
        const std::string want = "ERROR: Cannot read the file!\n" + dir + c.named + ", line " + std::to_string(c.line) +
                                 ": the size field \"" + size + "\" is not a number (converted record: \"" + c.record;
        EXPECT_NE(out.find(want), std::string::npos) << c.what << "\n" << out;
        EXPECT_EQ(out.find("(converted),"), std::string::npos) << c.what;
        EXPECT_EQ(s.cols.rows(), before) << c.what;   // nothing was loaded
    }
}

TEST_F(ExampleTraces, SmacHeadersLeaveTheDetectionGoing) {
    // S-MAC writes a MAC header of three fields, so the address fields of the detection
    // lie before the blanks it counts from: empty texts, no addresses. The detection goes
    // on, and a wired-cum-wireless trace behind such lines is still found mixed and
    // carrying IP addresses.
    struct Case {
        const char* what;
        const char* file;
        const char* detected;
    };
    const Case cases[] = {
        {.what = "two nodes with S-MAC (test-suite-smac, unicast1)", .file = "ns2examples/smac_unicast.tr",
         .detected = "wireless format detected\n"},
        {.what = "wired-cum-wireless with S-MAC, hierarchical addresses", .file = "ns2examples/mixed_smac.tr",
         .detected = "wired-wireless format detected\n"
                     "IP addresses detected. Conversion to nodes numbers needed (see help).\n"},
    };
    for (const Case& c : cases) {
        copy(c.file);
        std::string out = open(std::filesystem::path(c.file).filename());
        EXPECT_TRUE(out.starts_with(c.detected)) << c.what << "\n" << out;
        EXPECT_EQ(out.find("Cannot detect file format!"), std::string::npos) << c.what << "\n" << out;
    }
}

TEST_F(ExampleTraces, GroupsAndForeignMacAddressesAreNoNodes) {
    // Multicast group destinations (ex/mcast.tcl: 2^30 + g in a wired trace; ex/puma.tcl:
    // 0xE000000 in a wireless one) and the MAC header fields of Mac/Simple
    // (ex/wireless-simple-mac.tcl) name no node: -1, the node count from the real nodes, and
    // one note naming the first line of each kind.
    struct Case {
        const char* what;
        const char* file;
        double lnod;
        std::string note;            // after "NOTE: " and the file's path
        size_t groupRows;            // event lines whose destination is a group
        size_t noMacRows;            // receptions whose MAC source is 8, 608 or ffff0608
    };
    const Case cases[] = {
        {.what = "wired multicast", .file = "ns2examples/mcast_groups.tr", .lnod = 4,
         .note = ", line 1: the destination is a multicast group; group destinations are read as no node (-1).",
         .groupRows = 81, .noMacRows = 0},
        {.what = "PUMA multicast, old wireless format", .file = "ns2examples/puma_group.tr", .lnod = 3,
         .note = ", line 1: the destination is a multicast group; group destinations are read as no node (-1).",
         .groupRows = 379, .noMacRows = 0},
        {.what = "Mac/Simple, two nodes", .file = "ns2examples/simple_mac.tr", .lnod = 2,
         .note = ", line 6: the MAC address ffff0608 names no node of the trace; such MAC addresses are read as no "
                 "node (-1).",
         .groupRows = 0, .noMacRows = 12},
    };
    for (const Case& c : cases) {
        copy(c.file);
        const std::string name = std::filesystem::path(c.file).filename();
        const std::string text = zktest::readFile(dir + name);
        std::string out = open(name);
        EXPECT_NE(out.find("NOTE: " + dir + name + c.note + "\n"), std::string::npos) << c.what << "\n" << out;
        EXPECT_EQ(out.find("IP addresses"), std::string::npos) << c.what << "\n" << out;
        ASSERT_GT(s.cols.rows(), 0u) << c.what;
        EXPECT_EQ(s.LNOD, c.lnod) << c.what;
        for (const auto* col : {&s.cols.C9, &s.cols.C10})
            EXPECT_LT(*std::max_element(col->begin(), col->end()), c.lnod) << c.what;
        for (const auto* col : {&s.cols.C3, &s.cols.C4})
            EXPECT_LT(*std::max_element(col->begin(), col->end()), c.lnod) << c.what;
        size_t groups = 0, noMac = 0;
        for (size_t r = 0; r < s.cols.rows(); ++r) {
            groups += s.cols.C10[r] == -1;
            noMac += s.cols.C1[r] == 'r' && s.cols.C3[r] == -1;
        }
        if (c.groupRows) {
            EXPECT_EQ(groups, c.groupRows) << c.what;
        }
        EXPECT_EQ(noMac, c.noMacRows) << c.what;
    }
}
