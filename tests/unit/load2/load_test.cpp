// Wireless and mixed traces through the open command: detection, conversion into
// own-format records read by the own-format reader, the address step, the kept file.
#include "load/convert.h"
#include "load/ip.h"
#include "load/open.h"
#include "platform/text.h"
#include "tests/support/run.h"
#include "tests/unit/load/load_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zk;
using zktest::FakeWindows;

namespace {

// Each type name is padded to 15 characters, so the expected vector compares directly with
// s.PAKIETY, which holds the names at that width, e.g. "cbr" followed by 12 blanks.
std::vector<std::string> padded(std::initializer_list<const char*> types) {
    std::vector<std::string> out;
    for (const char* t : types) out.push_back(padRight(t, 15));
    return out;
}

// Each test gets a fresh SharedState, FakeWindows bound to it, and its own temporary folder ending
// in "/", so dir + name is a full path.
struct WirelessLoad : ::testing::Test {
    SharedState s;
    FakeWindows w{s};
    std::string dir = zktest::makeTempDir() + "/";

    // FWDLENGTH is set after startState so the start values do not undo it; format detection is
    // left as startState sets it.
    void SetUp() override {
        zktest::startState(s);
        s.FWDLENGTH = 4;
        registerLoad2Commands(registry());
    }
    // The converter is cleared so that one set by a test does not reach the next test.
    void TearDown() override { setTraceConverter(nullptr); }

    // Overwriting lets a loop copy the same fixture again over the earlier, possibly converted,
    // copy.
    void copy(const std::string& name) {
        std::filesystem::copy_file(zktest::fixture("wireless/" + name), dir + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The load's console messages are returned so tests can look for "ERROR" or a detection line.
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
        {"aodv_new_mac.tr", 432, 12, padded({"cbr", "AODV", "tcp", "ack"}),
         "-40|-44|-48|-98|-102|-106|-512|-532|-590|-1040|-1098", {"AGT", "RTR", "MAC"}, 1},
        {"dsdv_old_mac.tr", 274, 4, padded({"message", "cbr", "tcp", "ARP", "RTS", "CTS", "ACK", "ack"}),
         "-28|-32|-38|-40|-44|-60|-86|-90|-118|-512|-532|-1040|-1060|-1118", {"AGT", "RTR", "MAC"}, 1},
        {"dsdv_new.tr", 117, 4, padded({"message", "cbr", "tcp", "ack"}), "-32|-40|-60|-512|-532|-1040|-1060",
         {"AGT", "RTR"}, 0},
    };
    // The cases load one after another into the same state, so each check also shows that nothing
    // from the previous trace is left.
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
        // Both lists are sorted, so only which levels appear is checked, not their order.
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
