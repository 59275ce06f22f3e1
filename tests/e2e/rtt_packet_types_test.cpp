// The packet types of round-trip times (SPAK:, ACK:) in a script: after a load both are the
// trace's first packet type, the same for both (cbr on the bundled trace, which begins with
// a CBR packet), and a type once set stays for the following lines, the option reset
// notwithstanding.
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zktest;

TEST(RttPacketTypes, FirstTypeOfTheTraceUntilALineSetsThem) {
    struct Case {
        const char* what;
        const char* line;   // the script line, in the order of the cases
        const char* file;   // the graph data file it writes
        bool empty;         // the empty graph: no CBR packet is acknowledged by a CBR packet
    };
    const Case cases[] = {
        {.what = "after the load: cbr and cbr", .line = "Round trip time by packet id in network,",
         .file = "sample.tr-Round trip time by packet id in network X_sent packet id  SPAK_cbr ACK_cbr.zkn", .empty = true},
        {.what = "set by the line", .line = "Round trip time by packet id in network,SPAK: tcp,ACK: ack,",
         .file = "sample.tr-Round trip time by packet id in network X_sent packet id  SPAK_tcp ACK_ack.zkn", .empty = false},
        {.what = "kept by the next line, after the option reset", .line = "Round trip time by send time in network,",
         .file = "sample.tr-Round trip time by send time in network X_send event time  SPAK_tcp ACK_ack.zkn",
         .empty = false},
    };
    std::string script = "rtt types\nCLOSE PROGRAM WHEN FINISHED: ON\nRESET OPTIONS: ON\n%\n%\n%\nGRAPHS\n";
    for (const Case& c : cases) script += std::string(c.line) + "\n";
    RunOptions o;
    o.config = "PRECISION=10\n";
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", script}};
    const RunResult r = runZelkorn({"sample.tr", "-script", "run.zks"}, o);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(r.hasFile(c.file)) << c.file;
        EXPECT_EQ(r.file(c.file) == "0\n", c.empty) << r.file(c.file).substr(0, 200);
    }
}
