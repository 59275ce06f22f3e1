// The direct-connection code " DC" in graph descriptions after the script's "DC" option
// (start-node filter on, direct connections checked, the mark set): the commands whose
// description never names the direct connection write no " DC" into their file names,
// whatever the option; the others still do.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zktest;

namespace {

// One script line and the name of the graph data file it must produce. what labels the failure
// through SCOPED_TRACE.
struct Case {
    const char* what;
    std::string line;   // the script line
    std::string stem;   // the graph data file it writes, after "sample.tr-"
};

// The script's first line is a title, followed by the option lines and three '-' lines. The GRAPHS
// line opens the section that every command line after it belongs to.
const std::string kHeader =
    "direct-connection code\nRESET OPTIONS: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n-\n-\n-\nGRAPHS\n";

} // namespace

// Both tables run in one script on the bundled trace. The file count at the end therefore also
// rules out a second, " DC"-suffixed file for any line.
TEST(DescriptionDirectConnection, CommandsThatNeverNameItAndThoseThatDo) {
    // sample.tr: TCP 0 -> 4 (acknowledgements back) and CBR 1 -> 5, through nodes 2 and 3
    const std::vector<Case> never = {
        {"node-pair hop count by packet id",
         "Intermediate receiving nodes by packet id between nodes,CN: 0,ON: 4,DC",
         "Intermediate receiving nodes by packet id between nodes X_packet id CN_0 ON_4"},
        {"node-pair forwarding hop count by send time",
         "Intermediate forwarding nodes by send time between nodes,CN: 0,ON: 4,DC",
         "Intermediate forwarding nodes by send time between nodes X_send event time CN_0 ON_4"},
        {"node-pair round-trip time by packet id",
         "Round trip time by packet id between nodes,CN: 0,ON: 4,SPAK: tcp,ACK: ack,DC",
         "Round trip time by packet id between nodes X_sent packet id CN_0 ON_4  SPAK_tcp ACK_ack"},
        {"node-pair round-trip-time histogram",
         "Round trip time frequency distribution between nodes,CN: 0,ON: 4,SPAK: tcp,ACK: ack,DC",
         "Round trip time frequency distribution between nodes X_RTT CN_0 ON_4  SPAK_tcp ACK_ack"},
        {"sent throughput at a node",
         "Throughput of sent bits at node,CN: 0,ON: 4,TIL: 0.5,DC",
         "Throughput of sent bits at node X_time TIL_0.5 CN_0 ON_4"},
        {"forwarded throughput at a node",
         "Throughput of forwarded packets at node,CN: 2,ON: 3,TIL: 0.5,DC",
         "Throughput of forwarded packets at node X_time TIL_0.5 CN_2 ON_3"},
        {"generated throughput at a node",
         "Throughput of generated bits at node,CN: 1,ON: 5,TIL: 0.5,DC",
         "Throughput of generated bits at node X_time TIL_0.5 CN_1 ON_5"},
        {"mean forwarded throughput by packet size at a node",
         "Mean throughput of forwarded bits by packet size at node,CN: 2,ON: 3,TIL: 0.5,DC",
         "Mean throughput of forwarded bits by packet size at node X_packet size TIL_0.5 CN_2 ON_3"},
        {"node-pair matrix of sent packets",
         "Node pair matrix of sent packets,CN: 0,ON: 4,DC",
         "Node pair matrix of sent packets X_source node Y_destination node"},
        {"node-pair matrix of forwarded bytes",
         "Node pair matrix of forwarded bytes,CN: 0,ON: 4,DC",
         "Node pair matrix of forwarded bytes X_forward node Y_receive node"},
        {"processing time by forwarded throughput at a node",
         "Mean processing time by forwarded throughput at node,CN: 2,ON: 3,TIL: 0.5,DC",
         "Mean processing time by forwarded throughput at node X_throughput TIL_0.5 CN_2 ON_3"},
    };
    // Lines whose file stem keeps the trailing " DC" that the script's DC option asks for.
    const std::vector<Case> named = {
        {"node-pair delay: its rows follow the direct connection",
         "End to end delay by packet id between nodes,CN: 0,ON: 4,DC",
         "End to end delay by packet id between nodes X_packet id CN_0 ON_4 DC"},
        {"node-pair matrix of received packets",
         "Node pair matrix of received packets,CN: 0,ON: 4,DC",
         "Node pair matrix of received packets X_receive node Y_forward node DC"},
        {"received throughput at a node",
         "Throughput of received bits at node,CN: 3,ON: 2,TIL: 0.5,DC",
         "Throughput of received bits at node X_time TIL_0.5 CN_3 ON_2 DC"},
        {"minimal forwarded throughput by packet size keeps the script's mark",
         "Minimal throughput of forwarded bits by packet size at node,CN: 2,ON: 3,TIL: 0.5,DC",
         "Minimal throughput of forwarded bits by packet size at node X_packet size TIL_0.5 CN_2 ON_3 DC"},
    };
    // The never table is written first, then the named one. All lines follow the one header, so
    // every line sees the same options.
    std::string script = kHeader;
    for (const auto* cases : {&never, &named})
        for (const Case& c : *cases) script += c.line + "\n";
    // Only sample.tr is copied into the run directory. The script is created there as run.zks, and
    // the program is told to run it against the trace.
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", script}};
    const RunResult r = runZelkorn({"sample.tr", "-script", "run.zks"}, o);
    // A timeout or a non-zero exit means the script stopped partway. Each missing file would then
    // be a consequence, so the test stops before the per-file checks.
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const auto* cases : {&never, &named})
        for (const Case& c : *cases) {
            SCOPED_TRACE(c.what);
            // Each line must have written exactly the stem its table gives, so a " DC" added to a
            // never case, or dropped from a named case, shows up as a missing file.
            EXPECT_TRUE(r.hasFile("sample.tr-" + c.stem + ".zkn")) << r.out;
        }
    // no other graph file: in particular none of the first table under a name with " DC"
    size_t graphs = 0;
    // Counts graph data files by their ".zkn" suffix. The size test keeps compare in range and
    // excludes a file named only ".zkn".
    for (const std::string& f : r.files())
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".zkn") == 0) ++graphs;
    // One file per script line and no more. Any extra file, such as a never case's data also
    // written under a " DC" name, raises the count.
    EXPECT_EQ(graphs, never.size() + named.size());
}
