// The counts of a wireless trace with MAC rows on a small ns-2 run (wireless/mac_relays.tr,
// made by mac_relays.tcl): every hop writes a MAC send of the packet it passes on, and only the
// one at the packet's source sends the packet. Figures by packet id from the trace lines:
// node 0 sends CBR packets 0, 95, 149 and 150 to node 2 by way of node 1; its MAC sends 95
// twice (the first frame collides at node 1); node 1's MAC sends 95, 149 and 150 on; node 1
// drops packet 0 and node 2 receives the other three. Node 2 drops 37 of the CBR packets it
// sends itself to the unreachable node 5 before they have a MAC header ([0 0 0 0]); TCP from
// node 4 reaches node 3 in one hop, one segment (packet 65) sent twice by node 4's MAC.
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zktest;

namespace {

const std::string kTrace = "mac_relays.tr";

RunResult runScript(const std::string& body) {
    RunOptions o;
    o.config = "PRECISION=10\n";
    o.copies = {fixture("wireless/" + kTrace)};
    o.inputs = {{"run.zks", "mac counts\nCLOSE PROGRAM WHEN FINISHED: ON\nRESET OPTIONS: ON\n-\n-\n-\n" + body}};
    return runZelkorn({kTrace, "-script", "run.zks"}, o);
}

// A file of the run and the lines it must hold, each whole.
struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
};

void expectLines(const RunResult& r, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ASSERT_TRUE(r.hasFile(kTrace + c.file)) << c.what << ": " << c.file << "\n" << r.out;
        const std::string text = "\n" + r.file(kTrace + c.file);
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << c.what << ": " << line << "\n" << text;
    }
}

} // namespace

TEST(WirelessMacCounts, SourceWithOneRelay) {
    const RunResult r = runScript("GRAPHS\n"
                                  "Node pair matrix of generated packets,PT: cbr,\n"
                                  "Node pair matrix of sent packets,PT: cbr,\n"
                                  "Node pair matrix of lost packets,PT: cbr,\n"
                                  "Node pair matrix of lost bytes,PT: cbr,\n"
                                  "Node pair matrix of lost packets,PT: cbr,DC,\n"
                                  "End to end delay by packet id in network,PT: cbr,STL: MAC,DTL: MAC,\n"
                                  "Cumulative count of generated packets in network,PT: cbr,\n"
                                  "Cumulative count of sent packets at node,CN: 1,PT: cbr,\n"
                                  "NETWORK INFORMATION\n"
                                  "Simulation information,PT: cbr,\n"
                                  "Node information,CN: 1,PT: cbr,\n"
                                  "Node information,CN: 0,ON: 2,PT: cbr,\n"
                                  "Network delays,PT: cbr,STL: MAC,DTL: MAC,\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<Case> cases = {
        {.what = "five MAC sends leave node 0; three packets arrive",
         .file = "-Simulation info PT_cbr.zkn",
         .lines = {"Generated packets: 5", "Sent packets: 5", "Lost packets: 2", "Sent bytes: 2950"}},
        {.what = "the relay generates and sends nothing of its own",
         .file = "-node 1 info PT_cbr.zkn",
         .lines = {"Generated packets: 0", "Sent packets: 0", "Sent bytes: 0", "Maximal packet size [bytes]: 532"}},
        {.what = "the pair from the source to the destination",
         .file = "-node 0 info ON_2 PT_cbr.zkn",
         .lines = {"Generated packets: 5", "Sent packets: 5", "Lost packets: 2"}},
        {.what = "generated matrix: node 0's sends only",
         .file = "-Node pair matrix of generated packets X_source node Y_destination node PT_cbr.zkn",
         .lines = {"0.0000000000 2.0000000000 5.0000000000", "1.0000000000 2.0000000000 0.0000000000"}},
        {.what = "sent matrix: node 0's sends only",
         .file = "-Node pair matrix of sent packets X_source node Y_destination node PT_cbr.zkn",
         .lines = {"0.0000000000 2.0000000000 5.0000000000", "1.0000000000 2.0000000000 0.0000000000"}},
        {.what = "lost matrix: the sends less the MAC-level arrivals, as the panels count them",
         .file = "-Node pair matrix of lost packets X_send node Y_receive node PT_cbr.zkn",
         .lines = {"0.0000000000 2.0000000000 2.0000000000", "1.0000000000 2.0000000000 0.0000000000"}},
        {.what = "lost bytes: five frames of 590 bytes sent, three of 532 received",
         .file = "-Node pair matrix of lost bytes X_send node Y_receive node PT_cbr.zkn",
         .lines = {"0.0000000000 2.0000000000 1354.0000000000", "1.0000000000 2.0000000000 0.0000000000"}},
        {.what = "lost per hop: node 1's two unmarked forwards all arrive at MAC level",
         .file = "-Node pair matrix of lost packets X_forward node Y_receive node PT_cbr DC.zkn",
         .lines = {"1.0000000000 2.0000000000 0.0000000000"}},
        {.what = "a delay from each MAC send at the source, none from the relay's",
         .file = "-End to end delay by packet id in network X_packet id PT_cbr  STL_MAC DTL_MAC.zkn",
         .lines = {"95.0000000000 0.0479936670", "95.0000000000 0.0421483330", "149.0000000000 0.0106426670",
                   "150.0000000000 0.0108426670"}},
        {.what = "the packets generated are node 0's MAC sends",
         .file = "-Cumulative count of generated packets in network X_time PT_cbr.zkn",
         .lines = {"1.0178213330 1.0000000000", "1.2508723330 2.0000000000", "1.2567176670 3.0000000000",
                   "1.5008723330 4.0000000000", "1.7508923330 5.0000000000"}},
        {.what = "the relay sends no packet: an empty graph",
         .file = "-Cumulative count of sent packets at node X_time CN_1 PT_cbr.zkn",
         .lines = {"0"}},
        {.what = "the shortest delay runs from node 0",
         .file = "-Simulation end2end delays PT_cbr STL_MAC DTL_MAC.zkn",
         .lines = {"Minimal delay [s] (source,destination,id): 0.010642667 (0,2,149)",
                   "Mean delay [s]: 0.0279068335"}},
    };
    expectLines(r, cases);
    EXPECT_EQ(r.file(kTrace + "-End to end delay by packet id in network X_packet id PT_cbr  STL_MAC DTL_MAC.zkn")
                  .find("0.0047206670"),
              std::string::npos)
        << "a delay from node 1's MAC send";
}

TEST(WirelessMacCounts, RetransmissionsAtTheSourceAndDropsBeforeTheMacHeader) {
    const RunResult r = runScript("NETWORK INFORMATION\n"
                                  "Node information,CN: 2,ON: 2,PT: cbr,\n"
                                  "Node information,CN: 4,PT: tcp,\n"
                                  "Simulation information,PT: tcp,\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::vector<Case> cases = {
        {.what = "node 2's own packets dropped at its route queue, MAC source 0",
         .file = "-node 2 info ON_2 PT_cbr.zkn",
         .lines = {"Dropped packets: 37", "Dropped bytes: 19684", "Minimal packet size [bytes]: 532",
                   "Maximal packet size [bytes]: 532"}},
        {.what = "23 segments, one of them sent twice by node 4's MAC",
         .file = "-node 4 info PT_tcp.zkn",
         .lines = {"Generated packets: 24", "Sent packets: 24"}},
        {.what = "the retransmission counts as a send of its own, and as lost",
         .file = "-Simulation info PT_tcp.zkn",
         .lines = {"Generated packets: 24", "Sent packets: 24", "Lost packets: 1"}},
    };
    expectLines(r, cases);
}
