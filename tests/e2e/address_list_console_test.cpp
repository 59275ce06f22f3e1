// The console mode "zelkorn FILE -ip [T1 T2]": the address list file of a trace, written
// without opening a window.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zktest;

namespace {

RunOptions ipOptions(const std::string& config = "PRECISION=10\n") {
    RunOptions o;
    o.config = config;
    o.copies = {fixture("wireless/mixed_old.tr")};
    o.timeout = std::chrono::seconds(30);
    return o;
}

// The addresses of a completed list (its first words).
std::string addressesOf(const std::string& list) {
    std::istringstream in(list);
    std::string out, address, node;
    while (in >> address >> node) out += address + "\n";
    return out;
}

const std::string detected =
    "wired-wireless format detected\n"
    "IP addresses detected. Conversion to nodes numbers needed (see help).\n";

} // namespace

TEST(AddressListConsole, WritesTheSortedListAndNoWindow) {
    RunResult r = runZelkorn({"mixed_old.tr", "-ip"}, ipOptions());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, detected + "Saving IPs to text file ...\nIPs have been saved in mixed_old.tr.ip.\n");
    EXPECT_EQ(r.file("mixed_old.tr.ip"), addressesOf(readFile(fixture("wireless/mixed_old.tr.ip"))));
    EXPECT_EQ(r.files(), (std::vector<std::string>{"mixed_old.tr", "mixed_old.tr.ip", "zelkorn.cfg"}));
}

TEST(AddressListConsole, IntervalNamesTheListAndLimitsTheScan) {
    RunResult r = runZelkorn({"mixed_old.tr", "-ip", "0.5", "1"}, ipOptions());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string name = "mixed_old.tr-ST_0.5 ET_1.ip";
    EXPECT_NE(r.out.find("IPs have been saved in " + name + ".\n"), std::string::npos) << r.out;
    // from 0.5 s to 1 s: the first TCP segment, the CBR flow and one routing message
    EXPECT_EQ(r.file(name), "0.1.0.0\n0:0\n1.0.3.0\n2048:0\n2147483647:255\n4194305:0\n4194307\n4194307:0\n"
                            "4194307:255\n");
}

TEST(AddressListConsole, DetectionOffReadsTheMarkerLine) {
    RunOptions o = ipOptions("AUTOMATIC FORMAT DETECTION=OFF\n");
    o.copies.clear();
    o.inputs["m.tr"] = "mixed12\n" + readFile(fixture("wireless/mixed_old.tr"));
    RunResult r = runZelkorn({"m.tr", "-ip"}, o);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "Saving IPs to text file ...\nIPs have been saved in m.tr.ip.\n");
    EXPECT_EQ(r.file("m.tr.ip"), addressesOf(readFile(fixture("wireless/mixed_old.tr.ip"))));
}

TEST(AddressListConsole, FailuresEndWithAnErrorStatus) {
    // a trace that is not there
    RunResult missing = runZelkorn({"none.tr", "-ip"}, ipOptions());
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.out.ends_with("ERROR: Cannot read the file!\n")) << missing.out;
    // a line too short for the place its addresses are cut from
    RunOptions o = ipOptions();
    o.inputs["w.tr"] = "x\n+ 0.1 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.2 0 0\n+ 0.2 1 2 cbr\n";
    RunResult bad = runZelkorn({"w.tr", "-ip"}, o);
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.out.find("w.tr, line 3: "), std::string::npos) << bad.out;
    EXPECT_TRUE(bad.out.ends_with("ERROR: Cannot read the file!\n")) << bad.out;
    EXPECT_FALSE(bad.hasFile("w.tr.ip"));
    // an own-format file: nothing to list, nothing written
    o.inputs = {{"z.tr", "zelkornfmt\ns 1.5 0 AGT 0 cbr            512 0 0 1 0 0\n"}};
    RunResult own = runZelkorn({"z.tr", "-ip"}, o);
    EXPECT_EQ(own.exitCode, 0);
    EXPECT_EQ(own.out, "Zelkorn format detected\n");
    EXPECT_FALSE(own.hasFile("z.tr.ip"));
}
