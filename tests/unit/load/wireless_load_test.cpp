// Wireless and mixed traces through the open command: detection, conversion into
// own-format records read by the own-format reader, the address step, the kept file.
#include "load/commands.h"
#include "load/convert.h"
#include "load/convert_load.h"
#include "load/ip.h"
#include "load/open.h"
#include "load_support.h"
#include "platform/text.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace zk;
using zktest::FakeWindows;

namespace {

std::vector<std::string> padded(std::initializer_list<const char*> types) {
    std::vector<std::string> out;
    for (const char* t : types) out.push_back(padRight(t, 15));
    return out;
}

struct WirelessLoad : ::testing::Test {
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

    void copy(const std::string& name) {
        std::filesystem::copy_file(zktest::fixture("wireless/" + name), dir + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string open(const std::string& name) {
        testing::internal::CaptureStdout();
        otworz_plik(s, w.main, dir + name);
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(WirelessLoad, EveryAdHocFixture) {
    struct Case {
        const char* file;
        size_t rows;
        double lnod;
        std::vector<std::string> types;
        const char* sizes;
        std::vector<std::string> levels;
        double mac;
    };
    const Case cases[] = {
        {"aodv_old_mac.tr", 984, 12, padded({"cbr", "AODV", "ARP", "RTS", "CTS", "ACK", "tcp", "ack"}),
         "-28|-38|-40|-44|-48|-86|-98|-102|-106|-512|-532|-590|-1040|-1098", {"AGT", "RTR", "MAC"}, 1},
        {"aodv_old.tr", 161, 5, padded({"cbr", "AODV", "tcp", "ack"}), "-40|-44|-48|-512|-532|-1040",
         {"AGT", "RTR"}, 0},
        // the new-format traces without the source's own router-level receptions (all MAC
        // header fields 0), as the old format logs none
        {"aodv_new_mac.tr", 406, 12, padded({"cbr", "AODV", "tcp", "ack"}),
         "-40|-44|-48|-98|-102|-106|-512|-532|-590|-1040|-1098", {"AGT", "RTR", "MAC"}, 1},
        {"dsdv_old_mac.tr", 274, 4, padded({"message", "cbr", "tcp", "ARP", "RTS", "CTS", "ACK", "ack"}),
         "-28|-32|-38|-40|-44|-60|-86|-90|-118|-512|-532|-1040|-1060|-1118", {"AGT", "RTR", "MAC"}, 1},
        {"dsdv_new.tr", 87, 4, padded({"message", "cbr", "tcp", "ack"}), "-32|-40|-60|-512|-532|-1040|-1060",
         {"AGT", "RTR"}, 0},
    };
    for (const Case& c : cases) {
        copy(c.file);
        std::string out = open(c.file);
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << c.file << "\n" << out;
        EXPECT_EQ(s.plik, c.file);
        EXPECT_EQ(s.TRACEFORMAT, 2) << c.file;
        EXPECT_EQ(s.cols.rows(), c.rows) << c.file;
        EXPECT_EQ(s.LNOD, c.lnod) << c.file;
        EXPECT_EQ(s.PAKIETY, c.types) << c.file;
        EXPECT_EQ(s.rozpak, c.sizes) << c.file;
        std::vector<std::string> levels = s.TRACELEVEL;
        std::sort(levels.begin(), levels.end());
        std::vector<std::string> want = c.levels;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(levels, want) << c.file;
        EXPECT_EQ(s.MAC, c.mac) << c.file;
        // the converted file is not left behind
        EXPECT_FALSE(std::filesystem::exists(dir + "temp")) << c.file;
    }
}

TEST_F(WirelessLoad, MixedTracesThroughTheAddressList) {
    for (std::string name : {"mixed_old", "mixed_new"}) {
        copy(name + ".tr");
        // no list yet: it is written, and nothing is loaded
        const std::string before = s.plik;
        const size_t rows = s.cols.rows();
        std::string out = open(name + ".tr");
        EXPECT_NE(out.find("File " + dir + name + ".tr.ip does not exist! Creating the file ...\n"), std::string::npos)
            << out;
        EXPECT_NE(out.find("IPs have been saved in " + dir + name + ".tr.ip.\n"), std::string::npos) << out;
        EXPECT_EQ(s.plik, before);
        EXPECT_EQ(s.cols.rows(), rows);
        // the completed list: the node-number copy is loaded
        copy(name + ".tr.ip");
        out = open(name + ".tr");
        EXPECT_NE(out.find("Trace file without IPs has been created: " + dir + name + "_no_ip.tr\nLoading the file...\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        EXPECT_EQ(s.plik, name + "_no_ip.tr");
        EXPECT_EQ(s.TRACEFORMAT, 2);
        EXPECT_EQ(s.LNOD, 6) << name;  // wired 0 and 1, base station 2, mobile nodes 3 to 5
        EXPECT_EQ(s.PAKIETY, padded({"message", "tcp", "cbr", "ack"})) << name;
        EXPECT_EQ(s.rozpak, "-32|-40|-44|-60|-256|-1040|-1060") << name;
        EXPECT_EQ(s.MAC, 1) << name;  // the wired link receives are MAC-level rows
        EXPECT_EQ(s.cols.rows(), 278u);   // the same rows in both formats
        EXPECT_EQ(w.graph["figure1"].string(), "Graphs  " + dir + name + "_no_ip.tr");
    }
}

namespace {

// Every column, the tables of texts and what the load derives from them.
void expectSameTrace(const SharedState& a, const SharedState& b, const std::string& what) {
    SCOPED_TRACE(what);
    const TraceColumns& x = a.cols;
    const TraceColumns& y = b.cols;
    EXPECT_EQ(x.rows(), y.rows());
    EXPECT_EQ(x.C1, y.C1);
    EXPECT_EQ(x.C2, y.C2);
    EXPECT_EQ(x.C3, y.C3);
    EXPECT_EQ(x.C4, y.C4);
    EXPECT_EQ(x.C5, y.C5);
    EXPECT_EQ(x.types, y.types);
    EXPECT_EQ(x.C6, y.C6);
    EXPECT_EQ(x.C7, y.C7);
    EXPECT_EQ(x.C8, y.C8);
    EXPECT_EQ(x.C9, y.C9);
    EXPECT_EQ(x.C10, y.C10);
    EXPECT_EQ(x.C11, y.C11);
    EXPECT_EQ(x.C12, y.C12);
    EXPECT_EQ(x.C13, y.C13);
    EXPECT_EQ(x.levels, y.levels);
    EXPECT_EQ(a.TRACEFORMAT, b.TRACEFORMAT);
    EXPECT_EQ(a.MAC, b.MAC);
    EXPECT_EQ(a.LNOD, b.LNOD);
    EXPECT_EQ(a.PAKIETY, b.PAKIETY);
    EXPECT_EQ(a.rozpak, b.rozpak);
    EXPECT_EQ(a.TRACELEVEL, b.TRACELEVEL);
}

} // namespace

TEST_F(WirelessLoad, KeptConvertedFileOpensAgainWhole) {
    // The converted file kept with REMOVE TEMP FILE=OFF, opened again as an own-format
    // trace, gives the columns of the trace it came from, whole and cut to an interval. The
    // wireless conversions write no marker line, so it begins with a record; a mixed
    // conversion's begins with the marker line.
    s.DELTEMP = 0;
    struct Case {
        const char* what;
        const char* trace;
        const char* begins;   // the kept file
    };
    const Case cases[] = {
        {.what = "old format", .trace = "aodv_old.tr", .begins = "s 1.000000000 0 AGT 0 cbr            512 "},
        {.what = "old format with MAC-level rows", .trace = "aodv_old_mac.tr",
         .begins = "s 1.000000000 0 AGT 0 cbr            512 "},
        {.what = "new format with MAC-level rows", .trace = "aodv_new_mac.tr",
         .begins = "s 1.000000000 0 AGT 0 cbr            512 "},
        {.what = "mixed, through the address list", .trace = "mixed_old.tr",
         .begins = "zelkornfmt\nf 0.036400876 3 RTR 0 message        32 0 3 -1 0 -1\n"},
    };
    copy("mixed_old.tr.ip");
    std::filesystem::copy_file(dir + "mixed_old.tr.ip", dir + "mixed_old.tr-ST_0 ET_3.ip");
    for (const Case& c : cases) {
        for (const auto& [start, end] : {std::pair{-1.0, -1.0}, std::pair{0.0, 3.0}}) {
            const std::string what = std::string(c.what) + (start == -1 ? ", whole" : ", from 0 to 3 s");
            copy(c.trace);
            s.TSTART = start;
            s.TEND = end;
            s.PLIKINT = start == -1 ? 0 : 1;
            std::string out = open(c.trace);
            EXPECT_EQ(out.find("ERROR"), std::string::npos) << what << "\n" << out;
            EXPECT_EQ(out.find("does not exist"), std::string::npos) << what << "\n" << out;
            ASSERT_FALSE(s.cols.empty()) << what;
            const SharedState loaded = s;
            // the whole trace is kept; the interval is cut from it by the next load
            if (start != -1) {
                s.TSTART = s.TEND = -1;
                s.PLIKINT = 0;
                open(c.trace);
            }
            const std::string kept = zktest::readFile(dir + "temp");
            EXPECT_TRUE(kept.starts_with(c.begins)) << what << "\n" << kept.substr(0, 100);
            std::filesystem::rename(dir + "temp", dir + "kept.tr");
            s.TSTART = start;
            s.TEND = end;
            s.PLIKINT = start == -1 ? 0 : 1;
            out = open("kept.tr");
            EXPECT_EQ(out, "Zelkorn format detected\n") << what;
            EXPECT_EQ(s.plik, "kept.tr") << what;
            expectSameTrace(loaded, s, what);
        }
    }
}

TEST_F(WirelessLoad, DetectionOffFollowsTheFirstLine) {
    s.AUTOFORMAT = 0;
    s.DELTEMP = 0;
    // a "hex" marker line: HEX is set and the kept file begins with the marker line
    std::string trace = zktest::readFile(zktest::fixture("wireless/aodv_new_mac.tr"));
    zktest::writeFile(dir + "h.tr", "-t hex\n" + trace);
    EXPECT_EQ(open("h.tr"), "");
    EXPECT_EQ(s.HEX, 1);
    EXPECT_EQ(s.USUNPLIK, 0);
    EXPECT_EQ(s.cols.rows(), 406u);
    EXPECT_TRUE(zktest::readFile(dir + "temp").starts_with("zelkornfmt\ns 1.000000000 0 AGT 0 cbr "));
    // a first line holding the own-format word: an own-format file whatever the setting
    s.AUTOFORMAT = 1;
    EXPECT_EQ(open("temp"), "Zelkorn format detected\n");
    EXPECT_EQ(s.cols.rows(), 406u);
    EXPECT_EQ(s.plik, "temp");
}

TEST_F(WirelessLoad, IntervalAndFailures) {
    copy("dsdv_new.tr");
    // a start with two times: only the events from 1 to 2 s
    s.TSTART = 1;
    s.TEND = 2;
    s.PLIKINT = 1;
    open("dsdv_new.tr");
    ASSERT_FALSE(s.cols.empty());
    EXPECT_GE(s.cols.C2.front(), 1);
    EXPECT_LE(s.cols.C2.back(), 2);
    EXPECT_LT(s.cols.rows(), 117u);
    const size_t cut = s.cols.rows();
    // an interval without events: message 1, nothing changes
    s.TSTART = 50;
    s.TEND = 60;
    EXPECT_EQ(open("dsdv_new.tr"), "new trace format detected\nERROR: No data! Choose another time interval.\n");
    EXPECT_EQ(s.cols.rows(), cut);
    // a line that does not fit its format: message 7 and the line named
    zktest::writeFile(dir + "bad.tr", "x\n"
                                      "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n"
                                      "s 1.1 _0_ AGT  --- 1 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0]\n");
    s.TSTART = -1;
    s.TEND = -1;
    std::string out = open("bad.tr");
    EXPECT_NE(out.find("ERROR: Cannot read the file!\n" + dir + "bad.tr, line 3: "), std::string::npos) << out;
    EXPECT_EQ(s.cols.rows(), cut);
    EXPECT_EQ(s.plik, "dsdv_new.tr");
}

TEST(ConvertForLoad, MixedMarkerFlagsAndKeptFile) {
    SharedState s;
    s.DELTEMP = 0;
    s.HEX = 0;
    s.USUNPLIK = 1;
    std::string dir = zktest::makeTempDir() + "/";
    zktest::writeFile(dir + "m.tr", "mixed12 hex\n"
                                    "+ 0.6 1 2 cbr 256 ------- 0 1.0 5.0 0 3\n"
                                    "s 1.1 _10_ MAC  --- 0 cbr 512 [0 ffffffff a 800] ------- [10:0 1:0 32 0] [0] 0 0\n");
    TraceColumns c = convertForLoad(s, ConvertJob{TraceFormat::mixedOld, dir, "m.tr", "mixed12 hex\n", {}});
    EXPECT_EQ(c.rows(), 2u);
    EXPECT_EQ(s.HEX, 1);
    EXPECT_EQ(s.USUNPLIK, 0);
    EXPECT_EQ(zktest::readFile(dir + "temp"), "zelkornfmt\n"
                                              "s 0.6 1 AGT 3 cbr            256 0 1 5 0 0\n"
                                              "s 1.1 10 MAC 0 cbr            512 10 10 1 0 0\n");
    // the kept file never replaces the trace it was made from
    zktest::writeFile(dir + "temp", "mixed13\n+ 0.6 1 2 cbr 256 ------- 0 1.0 5.0 0 3\n");
    convertForLoad(s, ConvertJob{TraceFormat::mixedNew, dir, "temp", "mixed13\n", {}});
    EXPECT_EQ(zktest::readFile(dir + "temp"), "mixed13\n+ 0.6 1 2 cbr 256 ------- 0 1.0 5.0 0 3\n");
}

TEST_F(WirelessLoad, KeptConvertedFileNeverWritesThroughALink) {
    s.DELTEMP = 0;
    copy("aodv_old.tr");
    const std::string trace = zktest::readFile(dir + "aodv_old.tr");
    const std::string records = convertFile(dir + "aodv_old.tr", TraceFormat::oldWireless, {});
    zktest::writeFile(dir + "other.txt", "someone else's file\n");
    struct Case {
        const char* what;
        std::function<void()> makeTemp;
        const char* untouched;   // the file "temp" led to, which keeps its text
    };
    const Case cases[] = {
        {.what = "temp a symbolic link to the trace",
         .makeTemp = [&] { std::filesystem::create_symlink("aodv_old.tr", dir + "temp"); }, .untouched = "aodv_old.tr"},
        {.what = "temp a hard link to the trace",
         .makeTemp = [&] { std::filesystem::create_hard_link(dir + "aodv_old.tr", dir + "temp"); },
         .untouched = "aodv_old.tr"},
        {.what = "temp a symbolic link to another file",
         .makeTemp = [&] { std::filesystem::create_symlink(dir + "other.txt", dir + "temp"); }, .untouched = "other.txt"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir + "temp");
        const std::string before = zktest::readFile(dir + c.untouched);
        c.makeTemp();
        open("aodv_old.tr");
        EXPECT_EQ(s.cols.rows(), 161u) << c.what;
        EXPECT_EQ(zktest::readFile(dir + "aodv_old.tr"), trace) << c.what;
        EXPECT_EQ(zktest::readFile(dir + c.untouched), before) << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink(dir + "temp")) << c.what;
        EXPECT_EQ(std::filesystem::hard_link_count(dir + "temp"), 1u) << c.what;
        EXPECT_EQ(zktest::readFile(dir + "temp"), records) << c.what;
    }
    // nothing else is left beside them
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"aodv_old.tr", "other.txt", "temp"}));
}
