// SPAK: and ACK: on a wireless trace whose packet types are cbr, AODV, tcp and ack (in this
// order): the type named whole is chosen, so a script reaches the TCP round-trip times.
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zktest;

TEST(ScriptPacketTypes, TcpRoundTripTimesOfAnAodvTrace) {
    RunOptions o;
    o.copies = {fixture("wireless/aodv_old.tr")};
    o.inputs = {{"rtt.zks", "CLOSE PROGRAM WHEN FINISHED: ON\n-\n-\n-\n-\n-\nNETWORK INFORMATION\n"
                            "Network round trip times,SPAK: tcp,ACK: ack,STL: AGT,DTL: AGT\n"}};
    o.timeout = std::chrono::seconds(30);
    RunResult r = runZelkorn({"aodv_old.tr", "-script", "rtt.zks"}, o);
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("Error processing script file"), std::string::npos) << r.out;
    const std::string name = "aodv_old.tr-Simulation RTT  STL_AGT DTL_AGT SPAK_tcp ACK_ack.zkn";
    ASSERT_TRUE(r.hasFile(name)) << r.out;
    const std::string info = r.file(name);
    // TCP data from node 1 to node 0, acknowledged
    EXPECT_NE(info.find("Minimal RTT [s] (source,destination,id): 0.01873 (1,0,2)\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Mean RTT [s]: 0.0465"), std::string::npos) << info;
}
