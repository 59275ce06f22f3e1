// The node-number copy of a trace with IP addresses replaces the address fields of each line
// whole, by the completed address list, and nothing else: the list's line "0.0 7.0" turns the
// address 0.0 into node 7.0, while the same digits in a time (200.000000000, 200.0), a
// position (100.00, 0.00) or a longer address (0.1.0.0) stay as they are.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zktest;

TEST(AddressFields, TheCopyReplacesWholeAddressFieldsOnly) {
    struct Case {
        const char* what;
        const char* line;   // the line of the copy
    };
    const Case cases[] = {
        {.what = "new format: -Is 0.0 becomes 7.0; the time, the positions and the energy keep their digits",
         .line = "s -t 200.000000000 -Hs 7 -Hd -2 -Ni 7 -Nx 100.00 -Ny 80.00 -Nz 0.00 -Ne -1.000000 -Nl AGT -Nw --- "
                 "-Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 7.0 -Id 5.0 -It cbr -Il 40 -If 0 -Ii 1 -Iv 32 -Pn cbr -Pi 0 -Pf 0 -Po 0"},
        {.what = "wired enqueue: the addresses 0.1.0.0 and 1.0.3.0 whole, the time 200.0 kept",
         .line = "+ 200.0 1 2 cbr 256 ------- 0 1.0 5.0 0 2"},
        {.what = "wired dequeue", .line = "- 200.0 1 2 cbr 256 ------- 0 1.0 5.0 0 2"},
        {.what = "wired reception", .line = "r 200.00241 1 2 cbr 256 ------- 0 1.0 5.0 0 2"},
        {.what = "new format reception: 2048.0 and 4194307.0 replaced, the next hop -2 kept",
         .line = "r -t 200.002409600 -Hs 2 -Hd -2 -Ni 2 -Nx 10.00 -Ny 10.00 -Nz 0.00 -Ne -1.000000 -Nl RTR -Nw --- "
                 "-Ma 0 -Md 0 -Ms 0 -Mt 0 -Is 1.0 -Id 5.0 -It cbr -Il 256 -If 0 -Ii 2 -Iv 31 -Pn cbr -Pi 0 -Pf 0 -Po 0"},
    };
    RunOptions o;
    o.config = "PRECISION=10\n";
    o.copies = {fixture("handwritten/address_fields.tr"), fixture("handwritten/address_fields.tr.ip")};
    o.inputs = {{"run.zks", "address fields\nCLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\nNETWORK INFORMATION\n"
                            "Simulation information,\n"}};
    const RunResult r = runZelkorn({"address_fields.tr", "-script", "run.zks"}, o);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    ASSERT_NE(r.out.find("Converting IPs to nodes numbers ..."), std::string::npos) << r.out;
    std::istringstream copy(r.file("address_fields_no_ip.tr"));
    std::string line;
    for (const Case& c : cases) {
        ASSERT_TRUE(std::getline(copy, line)) << c.what << ": the copy ends before";
        EXPECT_EQ(line, c.line) << c.what;
    }
    EXPECT_FALSE(std::getline(copy, line)) << "a line more in the copy: " << line;
    // the copy is the trace loaded: node 7 makes eight nodes
    EXPECT_NE(r.file("address_fields_no_ip.tr-Simulation info.zkn").find("\nNumber of nodes: 8\n"), std::string::npos);
}
