// Packet types are chosen by their whole name. tfrc_tcp.tr (made by tfrc_tcp.tcl) holds the
// types tcp, ack, tcpFriend and tcpFriendCtl: "tcp" begins both TFRC names, and "tcpFriend"
// begins "tcpFriendCtl", yet each selection takes its own packets alone. The figures are
// those of the trace itself: 138 tcp, 125 tcpFriend and 33 tcpFriendCtl packets leave their
// source; 21 tcp and 10 tcpFriend packets are dropped.
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zktest;

TEST(PacketTypeNames, EachTypeSelectsItsOwnPacketsAlone) {
    struct Case {
        const char* what;
        const char* line;                  // the information line of the script
        const char* file;                  // the information file it writes
        std::vector<const char*> figures;  // lines the file must hold
    };
    const Case cases[] = {
        {.what = "tcp, not the TFRC types whose names begin with it",
         .line = "Simulation information,PT: tcp",
         .file = "tfrc_tcp.tr-Simulation info PT_tcp.zkn",
         .figures = {"Generated packets: 138\n", "Dropped packets: 21\n", "Number of sending nodes: 1\n"}},
        {.what = "tcpFriend, not tcpFriendCtl",
         .line = "Simulation information,PT: tcpFriend",
         .file = "tfrc_tcp.tr-Simulation info PT_tcpFriend.zkn",
         .figures = {"Generated packets: 125\n", "Dropped packets: 10\n"}},
        {.what = "tcpFriendCtl, the longest name",
         .line = "Simulation information,PT: tcpFriendCtl",
         .file = "tfrc_tcp.tr-Simulation info PT_tcpFriendCtl.zkn",
         .figures = {"Generated packets: 33\n", "Dropped packets: 0\n"}},
        {.what = "round-trip data of type tcp: the TFRC data acknowledged by tcpFriendCtl is no tcp",
         .line = "Network round trip times,SPAK: tcp,ACK: tcpFriendCtl",
         .file = "tfrc_tcp.tr-Simulation RTT  SPAK_tcp ACK_tcpFriendCtl.zkn",
         .figures = {"Minimal RTT [s] (source,destination,id): N/A\n", "Mean RTT [s]: N/A\n"}},
        {.what = "round-trip data of type tcpFriend",
         .line = "Network round trip times,SPAK: tcpFriend,ACK: tcpFriendCtl",
         .file = "tfrc_tcp.tr-Simulation RTT  SPAK_tcpFriend ACK_tcpFriendCtl.zkn",
         .figures = {"Minimal RTT [s] (source,destination,id): 0.03555 (1,5,151)\n"}},
    };
    std::string script = "packet types\nCLOSE PROGRAM WHEN FINISHED: ON\nRESET OPTIONS: ON\n-\n-\n-\nNETWORK INFORMATION\n";
    for (const Case& c : cases) script += std::string(c.line) + "\n";
    RunOptions o;
    o.copies = {fixture("tcp/tfrc_tcp.tr")};
    o.inputs = {{"types.zks", script}};
    RunResult r = runZelkorn({"tfrc_tcp.tr", "-script", "types.zks"}, o);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const Case& c : cases) {
        ASSERT_TRUE(r.hasFile(c.file)) << c.what << "\n" << r.out;
        const std::string info = r.file(c.file);
        for (const char* figure : c.figures) EXPECT_NE(info.find(figure), std::string::npos) << c.what << "\n" << info;
    }
}
