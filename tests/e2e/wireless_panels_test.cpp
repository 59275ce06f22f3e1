// The information panels on real wireless ns-2 traces, run through a script, against values
// counted independently from the converted records of the same traces: DSDV in the old
// format with MAC rows and packets dropped at their source (node 0), and the new-format
// wired-cum-wireless trace (read through its address list) with forwards, intermediate
// receptions and a queue drop at the base station.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace zktest;

namespace {

std::string header() {
    return "wireless panels\nCLOSE PROGRAM WHEN FINISHED: ON\nRESET OPTIONS: ON\n-\n-\n-\nNETWORK INFORMATION\n";
}

// The script's graph section before its information section.
std::string graphsThenPanels(const std::string& graphs) {
    return "wireless panels\nCLOSE PROGRAM WHEN FINISHED: ON\nRESET OPTIONS: ON\n-\n-\n-\nGRAPHS\n" + graphs +
           "NETWORK INFORMATION\n";
}

RunResult runScript(const std::vector<std::string>& traces, const std::string& body,
                    const std::string& head = header()) {
    RunOptions o;
    o.config = "PRECISION=10\n";
    for (const std::string& t : traces) o.copies.push_back(fixture(t));
    o.inputs = {{"run.zks", head + body}};
    o.timeout = std::chrono::seconds(60);
    const std::string& first = traces.front();
    return runZelkorn({first.substr(first.rfind('/') + 1), "-script", "run.zks"}, o);
}

} // namespace

TEST(WirelessPanels, DsdvOldFormatWithMacRowsAndSourceDrops) {
    RunResult r = runScript({"wireless/dsdv_old_mac.tr"}, "Simulation information,\n"
                                                         "Node information,CN: 0,ON: 1,\n"
                                                         "Node information,CN: 1,ON: 0,\n"
                                                         "Node information,CN: 0,ON: 0,\n"
                                                         "Network delays,\n"
                                                         "Node pair delays,CN: 0,ON: 1,\n"
                                                         "Network hop counts,\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string t = "dsdv_old_mac.tr";
    // the MAC-level sends count; the three packets dropped at their source (from the
    // interface queue) never had a MAC-level send, so they take nothing out of "Sent"
    EXPECT_EQ(r.file(t + "-Simulation info.zkn"), "Simulation time [s]: 1.595319457\n"
                                                  "Number of nodes: 4\n"
                                                  "Number of sending nodes: 4\n"
                                                  "Number of receiving nodes: 3\n"
                                                  "Generated packets: 99\n"
                                                  "Sent packets: 99\n"
                                                  "Forwarded packets: 0\n"
                                                  "Dropped packets: 3\n"
                                                  "Lost packets: 12\n"
                                                  "Minimal packet size [bytes]: 28\n"
                                                  "Maximal packet size [bytes]: 1118\n"
                                                  "Mean packet size [bytes]: 159.7647\n"
                                                  "Sent bytes: 15976\n"
                                                  "Forwarded bytes: 0\n"
                                                  "Dropped bytes: 1596\n"
                                                  "Nodes dropping packets: 0\n");
    EXPECT_EQ(r.file(t + "-node 0 info ON_1.zkn"), "Generated packets: 47\n"
                                                   "Sent packets: 47\n"
                                                   "Forwarded packets: 0\n"
                                                   "Received packets: 23\n"
                                                   "Dropped packets: 0\n"
                                                   "Lost packets: 1\n"
                                                   "Sent bytes: 2792\n"
                                                   "Forwarded bytes: 0\n"
                                                   "Received bytes: 11172\n"
                                                   "Dropped bytes: 0\n"
                                                   "Minimal packet size [bytes]: 28\n"
                                                   "Maximal packet size [bytes]: 1060\n"
                                                   "Mean packet size [bytes]: 199.4857\n");
    EXPECT_EQ(r.file(t + "-node 1 info ON_0.zkn"), "Generated packets: 47\n"
                                                   "Sent packets: 47\n"
                                                   "Forwarded packets: 0\n"
                                                   "Received packets: 46\n"
                                                   "Dropped packets: 0\n"
                                                   "Lost packets: 24\n"
                                                   "Sent bytes: 12738\n"
                                                   "Forwarded bytes: 0\n"
                                                   "Received bytes: 2052\n"
                                                   "Dropped bytes: 0\n"
                                                   "Minimal packet size [bytes]: 28\n"
                                                   "Maximal packet size [bytes]: 1118\n"
                                                   "Mean packet size [bytes]: 159.0323\n");
    // the start node equal to the current node: only the drops at the source remain
    EXPECT_EQ(r.file(t + "-node 0 info ON_0.zkn"), "Generated packets: 0\n"
                                                   "Sent packets: 0\n"
                                                   "Forwarded packets: 0\n"
                                                   "Received packets: 0\n"
                                                   "Dropped packets: 3\n"
                                                   "Lost packets: 0\n"
                                                   "Sent bytes: 0\n"
                                                   "Forwarded bytes: 0\n"
                                                   "Received bytes: 0\n"
                                                   "Dropped bytes: 1596\n"
                                                   "Minimal packet size [bytes]: 532\n"
                                                   "Maximal packet size [bytes]: 532\n"
                                                   "Mean packet size [bytes]: 532\n");
    EXPECT_EQ(r.file(t + "-Simulation end2end delays STL_AGT DTL_AGT.zkn"),
              "Minimal delay [s] (source,destination,id): 0.002026 (0,1,17)\n"
              "Maximal delay [s] (source,destination,id): 0.071246667 (1,0,22)\n"
              "Mean delay [s]: 0.0200845\n");
    EXPECT_EQ(r.file(t + "-Delays between node 0 and node 1 STL_AGT DTL_AGT.zkn"),
              "Minimal delay [s] (id): 0.002026 (17)\n"
              "Maximal delay [s] (id): 0.013978667 (27)\n"
              "Mean delay [s]: 0.004550787818\n");
    // no forward row in the trace: the network hop counts have nothing to show
    EXPECT_EQ(r.file(t + "-Average number of intermediate nodes for the whole network .zkn"),
              "Mean number of intermediate receiving nodes: N/A\n"
              "Mean number of intermediate forwarding nodes: N/A\n");
}

TEST(WirelessPanels, MixedNewFormatThroughItsAddressList) {
    RunResult r = runScript({"wireless/mixed_new.tr", "wireless/mixed_new.tr.ip"},
                            "Simulation information,\n"
                            "Node information,CN: 1,\n"
                            "Network delays,\n"
                            "Network hop counts,\n"
                            "Network processing times,\n"
                            "Simulation information,PT: cbr,IDx1,ST: 1.2,ET: 1.5,\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string t = "mixed_new_no_ip.tr";
    EXPECT_EQ(r.file(t + "-Simulation info.zkn"), "Simulation time [s]: 3.20241\n"
                                                  "Number of nodes: 6\n"
                                                  "Number of sending nodes: 3\n"
                                                  "Number of receiving nodes: 3\n"
                                                  "Generated packets: 28\n"
                                                  "Sent packets: 28\n"
                                                  "Forwarded packets: 75\n"
                                                  "Dropped packets: 1\n"
                                                  "Lost packets: 17\n"
                                                  "Minimal packet size [bytes]: 40\n"
                                                  "Maximal packet size [bytes]: 1060\n"
                                                  "Mean packet size [bytes]: 352.1798\n"
                                                  "Sent bytes: 4792\n"
                                                  "Forwarded bytes: 37096\n"
                                                  "Dropped bytes: 256\n"
                                                  "Nodes dropping packets: 2\n");
    EXPECT_EQ(r.file(t + "-node 1 info.zkn"), "Generated packets: 17\n"
                                              "Sent packets: 17\n"
                                              "Forwarded packets: 22\n"
                                              "Received packets: 22\n"
                                              "Dropped packets: 0\n"
                                              "Lost packets: 0\n"
                                              "Sent bytes: 4352\n"
                                              "Forwarded bytes: 11100\n"
                                              "Received bytes: 11100\n"
                                              "Dropped bytes: 0\n"
                                              "Minimal packet size [bytes]: 40\n"
                                              "Maximal packet size [bytes]: 1060\n"
                                              "Mean packet size [bytes]: 435.2787\n");
    EXPECT_EQ(r.file(t + "-Simulation end2end delays STL_AGT DTL_AGT.zkn"),
              "Minimal delay [s] (source,destination,id): 0.005729132 (0,3,42)\n"
              "Maximal delay [s] (source,destination,id): 0.093126331 (1,5,4)\n"
              "Mean delay [s]: 0.01153535293\n");
    EXPECT_EQ(r.file(t + "-Average number of intermediate nodes for the whole network .zkn"),
              "Mean number of intermediate receiving nodes: 1\n"
              "Mean number of intermediate forwarding nodes: 3\n");
    EXPECT_EQ(r.file(t + "-Simulation processing times at intermediate nodes.zkn"),
              "Minimal processing time [s] (node,id): 0 (1,20)\n"
              "Maximal processing time [s] (node,id): 0.081545261 (2,4)\n"
              "Mean processing time [s]: 0.002811978\n");
    // the CBR packets between 1.2 s and 1.5 s, each id once
    EXPECT_EQ(r.file(t + "-Simulation info PT_cbr ST_1.2 ET_1.5 IDx1.zkn"), "Simulation time [s]: 0.20241\n"
                                                                            "Number of nodes: 6\n"
                                                                            "Number of sending nodes: 1\n"
                                                                            "Number of receiving nodes: 1\n"
                                                                            "Generated packets: 2\n"
                                                                            "Sent packets: 2\n"
                                                                            "Forwarded packets: 2\n"
                                                                            "Dropped packets: 0\n"
                                                                            "Lost packets: 2\n"
                                                                            "Minimal packet size [bytes]: 256\n"
                                                                            "Maximal packet size [bytes]: 256\n"
                                                                            "Mean packet size [bytes]: 256\n"
                                                                            "Sent bytes: 512\n"
                                                                            "Forwarded bytes: 512\n"
                                                                            "Dropped bytes: 0\n"
                                                                            "Nodes dropping packets: \n");
}

// AODV without MAC rows, a chain of three nodes whose last node moves out of range: node 0
// sends 21 CBR packets at router level, node 2 receives 18 of them, and node 0 then drops 65
// packets that never had a route, so never a router-level send (the sends counted as
// generated). Those drops take nothing from the packets and bytes sent, nor from the lost
// packets, which agree with the node-pair matrix of lost packets.
TEST(WirelessPanels, DropsAtTheSourceTakeOutOnlyPacketsThatWereSent) {
    RunResult r = runScript({"wireless/source_drops.tr"},
                            "Simulation information,PT: cbr,\n"
                            "Node information,CN: 0,PT: cbr,\n"
                            "Node information,CN: 0,PT: cbr,ON: 2,\n",
                            graphsThenPanels("Node pair matrix of lost packets,PT: cbr,\n"));
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string t = "source_drops.tr";
    EXPECT_EQ(r.file(t + "-Simulation info PT_cbr.zkn"), "Simulation time [s]: 2.98\n"
                                                         "Number of nodes: 3\n"
                                                         "Number of sending nodes: 1\n"
                                                         "Number of receiving nodes: 1\n"
                                                         "Generated packets: 21\n"
                                                         "Sent packets: 21\n"
                                                         "Forwarded packets: 17\n"
                                                         "Dropped packets: 69\n"
                                                         "Lost packets: 3\n"
                                                         "Minimal packet size [bytes]: 512\n"
                                                         "Maximal packet size [bytes]: 532\n"
                                                         "Mean packet size [bytes]: 522\n"
                                                         "Sent bytes: 11172\n"
                                                         "Forwarded bytes: 9044\n"
                                                         "Dropped bytes: 36708\n"
                                                         "Nodes dropping packets: 0  1\n");
    // the lost packets from node 0 to node 2 in the matrix
    EXPECT_NE(r.file(t + "-Node pair matrix of lost packets X_send node Y_receive node PT_cbr.zkn")
                  .find("0.0000000000 2.0000000000 3.0000000000\n"),
              std::string::npos);
    // the node panel leaves out the sends of packets dropped at their source and takes
    // nothing else away: the same 21 packets sent, 3 of them lost on the way to node 2
    const std::string nodeCounts = "Generated packets: 21\nSent packets: 21\n";
    EXPECT_EQ(r.file(t + "-node 0 info PT_cbr.zkn").substr(0, nodeCounts.size()), nodeCounts);
    EXPECT_EQ(r.file(t + "-node 0 info ON_2 PT_cbr.zkn").substr(0, nodeCounts.size()), nodeCounts);
    EXPECT_NE(r.file(t + "-node 0 info ON_2 PT_cbr.zkn").find("Lost packets: 3\nSent bytes: 11172\n"), std::string::npos);
}

// Node panels of the old-format AODV trace with hexadecimal MAC addresses and MAC rows: the
// start-node filter with and without direct connections, and counting each id once.
TEST(WirelessPanels, AodvNodePairsWithDirectConnections) {
    RunResult r = runScript({"wireless/aodv_old_mac.tr"}, "Node information,CN: 1,ON: 0,DC,\n"
                                                          "Node information,CN: 1,ON: 2,DC,IDx1,\n"
                                                          "Node information,CN: 10,ON: 11,\n"
                                                          "Node information,CN: 10,ON: 11,DC,\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string t = "aodv_old_mac.tr";
    struct Case {
        std::string file;
        std::vector<long> counts;  // generated, sent, forwarded, received, dropped, lost
        std::vector<long> bytes;   // sent, forwarded, received, dropped
        std::string sizes;         // minimal, maximal, mean
    };
    const std::vector<Case> cases = {
        // the three collided RTS frames at node 1 came from node 0 (MAC source 0); node 1's MAC
        // send of node 11's route reply to node 0 (102 bytes) passes a forward on: no send of its
        {"-node 1 info ON_0 DC.zkn", {57, 57, 1, 70, 3, 0}, {12968, 44, 4764, 132}, "28 1098 138.875"},
        {"-node 1 info ON_2 DC IDx1.zkn", {8, 8, 4, 1, 0, 0}, {382, 2128, 164, 0}, "28 532 167.125"},
        // node 10's MAC sends of node 0's four CBR packets (590 bytes each) are no sends of its
        {"-node 10 info ON_11.zkn", {8, 8, 4, 2, 0, 1}, {382, 2128, 72, 0}, "28 532 184.4286"},
        {"-node 10 info ON_11 DC.zkn", {8, 8, 4, 3, 0, 0}, {382, 2128, 116, 0}, "28 532 175.0667"},
    };
    const char* const countNames[] = {"Generated packets", "Sent packets",    "Forwarded packets",
                                      "Received packets",  "Dropped packets", "Lost packets"};
    const char* const byteNames[] = {"Sent bytes", "Forwarded bytes", "Received bytes", "Dropped bytes"};
    for (const Case& c : cases) {
        std::string want;
        for (size_t i = 0; i < 6; ++i) want += std::string(countNames[i]) + ": " + std::to_string(c.counts[i]) + "\n";
        for (size_t i = 0; i < 4; ++i) want += std::string(byteNames[i]) + ": " + std::to_string(c.bytes[i]) + "\n";
        std::istringstream sizes(c.sizes);
        std::string mn, mx, mean;
        sizes >> mn >> mx >> mean;
        want += "Minimal packet size [bytes]: " + mn + "\nMaximal packet size [bytes]: " + mx +
                "\nMean packet size [bytes]: " + mean + "\n";
        EXPECT_EQ(r.file(t + c.file), want) << c.file;
    }
}
