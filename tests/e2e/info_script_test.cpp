// Information lines of a script on a real ns-2 trace: the files of the panels they name,
// with their names and contents (values checked against an independent count of the trace).
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zktest;

namespace {

const char* const kTrace = "info_chain.tr";

// Copies the trace fixture into the run, writes the script as run.zks, and gives a 60-second
// timeout; the PRECISION=10 setting is in force for every decimal the tests below compare, such as
// 0.03728173913.
RunResult runScript(const std::string& script, const std::string& trace = std::string("info/") + kTrace) {
    RunOptions o;
    o.config = "PRECISION=10\n";
    o.copies = {fixture(trace)};
    o.inputs = {{"run.zks", script}};
    o.timeout = std::chrono::seconds(60);
    // The program gets only the trace's base name: "wireless/aodv_old.tr" becomes "aodv_old.tr",
    // and a path without '/' makes rfind return npos, so npos + 1 wraps to 0 and the whole string
    // is kept.
    return runZelkorn({trace.substr(trace.rfind('/') + 1), "-script", "run.zks"}, o);
}

// Whether the text holds this line whole.
bool hasLine(const std::string& text, const std::string& line) {
    // Only the end of the line is anchored by the appended newline, so "Dropped packets: 0" does
    // not match "Dropped packets: 03", but the text before the match is not checked.
    return text.find(line + "\n") != std::string::npos;
}

std::string header(const std::string& seventh) {
    // The script opens with six fixed lines, then the section name passed as the seventh; the
    // panel lines appended after it are read within that section.
    return "information panels\nCLOSE PROGRAM WHEN FINISHED: ON\nRESET OPTIONS: ON\n-\n-\n-\n" + seventh + "\n";
}

TEST(InfoScript, EveryPanelWritesItsFile) {
    RunResult r = runScript(header("NETWORK INFORMATION") +
                            "Simulation information,\n"
                            "Node information,CN: 2,\n"
                            "Network delays,\n"
                            "Node pair delays,CN: 0,ON: 3,\n"
                            "Network hop counts,\n"
                            "Node pair hop counts,CN: 0,ON: 3,\n"
                            "Network processing times,\n"
                            "Node processing times,CN: 2,\n"
                            "Network round trip times,SPAK: tcp,ACK: ack,\n"
                            "Node pair round trip times,CN: 0,ON: 3,SPAK: tcp,ACK: ack,\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Output files are named after the trace's base name followed by "-" and the panel title, so
    // kTrace serves both as fixture name and as file prefix.
    const std::string t = kTrace;
    // These totals hang together: all 18 dropped packets and 9760 dropped bytes of the simulation
    // also appear at node 2 below.
    EXPECT_EQ(r.file(t + "-Simulation info.zkn"),
              "Simulation time [s]: 0.54952\n"
              "Number of nodes: 4\n"
              "Number of sending nodes: 3\n"
              "Number of receiving nodes: 2\n"
              "Generated packets: 66\n"
              "Sent packets: 66\n"
              "Forwarded packets: 73\n"
              "Dropped packets: 18\n"
              "Lost packets: 20\n"
              "Minimal packet size [bytes]: 40\n"
              "Maximal packet size [bytes]: 1040\n"
              "Mean packet size [bytes]: 496.8514\n"
              "Sent bytes: 32320\n"
              "Forwarded bytes: 36560\n"
              "Dropped bytes: 9760\n"
              "Nodes dropping packets: 2\n");
    EXPECT_EQ(r.file(t + "-node 2 info.zkn"),
              "Generated packets: 0\n"
              "Sent packets: 0\n"
              "Forwarded packets: 46\n"
              "Received packets: 64\n"
              "Dropped packets: 18\n"
              "Lost packets: 0\n"
              "Sent bytes: 0\n"
              "Forwarded bytes: 20480\n"
              "Received bytes: 30240\n"
              "Dropped bytes: 9760\n"
              "Minimal packet size [bytes]: 40\n"
              "Maximal packet size [bytes]: 1040\n"
              "Mean packet size [bytes]: 461.0909\n");
    EXPECT_EQ(r.file(t + "-Simulation end2end delays.zkn"),
              "Minimal delay [s] (source,destination,id): 0.02096 (3,0,24)\n"
              "Maximal delay [s] (source,destination,id): 0.0696 (0,3,15)\n"
              "Mean delay [s]: 0.03728173913\n");
    // The expected name keeps the space before ".zkn" and must match it exactly.
    EXPECT_EQ(r.file(t + "-Average number of intermediate nodes for the whole network .zkn"),
              "Mean number of intermediate receiving nodes: 1.47826087\n"
              "Mean number of intermediate forwarding nodes: 1.47826087\n");
    // Only the file's existence is checked for this panel and the processing-time panels; their
    // contents are not compared.
    EXPECT_TRUE(r.hasFile(t + "-Delays between node 0 and node 3.zkn"));
    EXPECT_EQ(r.file(t + "-Average number of intermediate nodes between node 0 and node 3.zkn"),
              "Mean number of intermediate receiving nodes: 2\n"
              "Mean number of intermediate forwarding nodes: 2\n");
    EXPECT_TRUE(r.hasFile(t + "-Simulation processing times at intermediate nodes.zkn"));
    EXPECT_TRUE(r.hasFile(t + "-Processing times at node 2.zkn"));
    // Only the first 59 characters are compared: the 57-character minimal RTT line with its
    // newline plus "Ma", the start of the next line; the double space in the name is part of it.
    EXPECT_EQ(r.file(t + "-Simulation RTT  SPAK_tcp ACK_ack.zkn").substr(0, 59),
              "Minimal RTT [s] (source,destination,id): 0.04192 (0,3,0)\nMa");
    EXPECT_TRUE(r.hasFile(t + "-RTT between node 0 and node 3 SPAK_tcp ACK_ack.zkn"));
}

TEST(InfoScript, OptionsNameTheFilesAndNarrowTheValues) {
    RunResult r = runScript(header("NETWORK INFORMATION") +
                            "Simulation information,PT: cbr,ST: 0.1,ET: 0.3,\n"
                            "Network delays,PS: 40,IDx1,\n"
                            "Node pair delays,CN: 1,\n"
                            "Node pair round trip times,CN: 1,ON: 1,\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string t = kTrace;
    // The options given on a panel line are appended to its file name as KEY_value pairs, here
    // PT_cbr ST_0.1 ET_0.3.
    const std::string sim = r.file(t + "-Simulation info PT_cbr ST_0.1 ET_0.3.zkn");
    EXPECT_NE(sim.find("Number of sending nodes: 1\n"), std::string::npos) << sim;
    EXPECT_NE(sim.find("Minimal packet size [bytes]: 400\n"), std::string::npos) << sim;
    // The delay file's name carries PS_40 but not IDx1, which the expected name leaves out.
    EXPECT_TRUE(r.hasFile(t + "-Simulation end2end delays PS_40.zkn")) << r.out;
    // the pair panels switch on only with the start-node filter on and two nodes: no file
    for (const std::string& f : r.files()) {
        EXPECT_EQ(f.find("between node 1"), std::string::npos) << f;
        EXPECT_EQ(f.find("Delays between"), std::string::npos) << f;
    }
}

TEST(InfoScript, WirelessTracesWithAndWithoutMacRows) {
    const std::string script = header("NETWORK INFORMATION") + "Simulation information,\nNetwork delays,\n";
    // without MAC rows the router-level sends count (the agent-level ones are fewer)
    RunResult r = runScript(script, "wireless/aodv_old.tr");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The wireless panel files are prefixed with the wireless trace's base name, not kTrace.
    std::string sim = r.file("aodv_old.tr-Simulation info.zkn");
    // "Nodes dropping packets: " is matched with nothing after it on its line.
    for (const char* line : {"Generated packets: 37", "Sent bytes: 15464", "Forwarded packets: 27",
                             "Forwarded bytes: 12900", "Dropped packets: 0", "Nodes dropping packets: "})
        EXPECT_TRUE(hasLine(sim, line)) << line << "\n" << sim;
    // the delay file of a wireless trace carries the trace levels it was computed with
    EXPECT_TRUE(r.hasFile("aodv_old.tr-Simulation end2end delays STL_AGT DTL_AGT.zkn")) << r.out;

    // with MAC rows the MAC-level sends at the packets' sources count (the relays' 50 MAC sends
    // pass the 50 forwards on)
    r = runScript(script, "wireless/aodv_old_mac.tr");
    // The same script runs on the MAC-level trace, and r is overwritten, so the earlier result's
    // files are no longer checked.
    ASSERT_EQ(r.exitCode, 0) << r.out;
    sim = r.file("aodv_old_mac.tr-Simulation info.zkn");
    // Forwarded packets are 50 here, matching the 50 relay MAC sends that the comment above says
    // are passed on to forwards rather than counted as sends.
    for (const char* line : {"Generated packets: 332", "Sent bytes: 28696", "Lost packets: 0", "Forwarded packets: 50",
                             "Forwarded bytes: 21720", "Dropped packets: 3", "Dropped bytes: 132"})
        EXPECT_TRUE(hasLine(sim, line)) << line << "\n" << sim;
}

} // namespace
