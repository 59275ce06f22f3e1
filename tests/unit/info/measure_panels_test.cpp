// The delay, hop, processing-time and round-trip-time panels on samples given by a stand-in
// analysis core: the result modes asked, value texts, "N/A", first positions of ties, mode
// flags on every exit path.
#include "world.h"

#include "platform/error.h"

#include <gtest/gtest.h>

using namespace zk;
using namespace zk::test;

namespace {

// Four wired rows. The simulation panels format a sample's packet as (source,destination,id),
// looked up from these rows by packet id.
struct MeasurePanels : ::testing::Test {
    World w;
    void SetUp() override {
        w.selectAll();
        // packets 17 (0 -> 3), 18 (1 -> 2), 1203 (0 -> 5), 250 (4 -> 6)
        Trace(w.s.cols)
            .wired('+', 0.0, 0, 1, "tcp", 40, 1, 0, 3, 17)
            .wired('+', 0.1, 1, 2, "tcp", 40, 1, 1, 2, 18)
            .wired('+', 0.2, 0, 3, "tcp", 40, 1, 0, 5, 1203)
            .wired('r', 0.3, 2, 4, "tcp", 40, 1, 4, 6, 250);
        w.s.TRACEFORMAT = 1;
    }
};

// Every measure panel but the two summary panels asks the core exactly once, with result mode 0,
// in panels() order.
TEST_F(MeasurePanels, AskTheCoreInTheResultModesOfTheirValues) {
    for (const Panel& p : panels())
        if (p.item != "syminfo" && p.item != "wezinfo") p.run(w.s, w.stats);
    EXPECT_EQ(w.core.calls, (std::vector<std::string>{"netdel 0", "wezdel 0", "nethop 0", "wezhop 0", "procnetwsp 0",
                                                      "procwsp 0", "netrtt 0", "wezrtt 0"}));
}

TEST_F(MeasurePanels, DelayTextsNameTheFirstExtremes) {
    w.s.PREC = 4;
    // Ties name the first occurrence. The minimum 0.0123456 comes first with id 17 (0 to 3), not
    // 18, and the maximum first with 1203. The average is 1.0246912/4 = 0.2561728, shown to PREC 4
    // significant digits as 0.2562.
    w.core.delays = {.values = {0.0123456, 0.5, 0.0123456, 0.5}, .id = {17, 1203, 18, 250}};
    // DELAY must be 1 while the core is asked and is reset to 0 afterwards.
    w.core.asked = [&](const std::string&) { EXPECT_EQ(val(w.s.DELAY), 1); };
    sym_delay(w.s, w.stats);
    EXPECT_EQ(w.text("mindinfo"), "0.01235 (0,3,17)");
    EXPECT_EQ(w.text("maxdinfo"), "0.5 (0,5,1203)");
    EXPECT_EQ(w.text("avgdinfo"), "0.2562");
    EXPECT_EQ(val(w.s.DELAY), 0);

    w.core.delays = {.values = {0.0123456}, .id = {17}};
    wez_delay(w.s, w.stats);
    // The node panel's texts carry only the packet id, with no node pair.
    EXPECT_EQ(w.text("aktmindinfo"), "0.01235 (17)");
    EXPECT_EQ(w.text("aktmaxdinfo"), "0.01235 (17)");
    EXPECT_EQ(w.text("aktavgdinfo"), "0.01235");
}

// With no samples from the core, every value reads N/A.
TEST_F(MeasurePanels, NoSampleShowsNA) {
    for (const Panel& p : panels())
        if (p.item != "syminfo" && p.item != "wezinfo") p.run(w.s, w.stats);
    for (const char* t : {"mindinfo", "maxdinfo", "avgdinfo", "aktmindinfo", "aktmaxdinfo", "aktavgdinfo",
                          "avgnethopr", "avgnethopf", "avghopr", "avghopf", "minprocnet", "maxprocnet", "avgprocnet",
                          "minproc", "maxproc", "avgproc", "minrtt", "maxrtt", "avgrtt", "aktminrtt", "aktmaxrtt",
                          "aktavgrtt"})
        EXPECT_EQ(w.text(t), "N/A") << t;
    // packets delivered directly: 0 intermediate nodes, not "N/A"
    w.core.hops = {.hopsReceived = {0, 0}, .hopsForwarded = {0, 0}};
    hop_nr(w.s, w.stats);
    EXPECT_EQ(w.text("avghopr"), "0");
    EXPECT_EQ(w.text("avghopf"), "0");
}

TEST_F(MeasurePanels, HopAverages) {
    w.s.PREC = 4;
    // Received hops average 5/3 = 1.6667, which shows as 1.667 at PREC 4 and 1.7 at PREC 2.
    w.core.hops = {.hopsReceived = {1, 2, 2}, .hopsForwarded = {2, 2, 2}};
    hopnet_nr(w.s, w.stats);
    EXPECT_EQ(w.text("avgnethopr"), "1.667");
    EXPECT_EQ(w.text("avgnethopf"), "2");
    w.s.PREC = 2;
    hopnet_nr(w.s, w.stats);
    EXPECT_EQ(w.text("avgnethopr"), "1.7");
}

TEST_F(MeasurePanels, ProcessingTimeTexts) {
    w.s.PREC = 3;
    // an equal minimum later (0.001234 at node 7): the first one is named
    w.core.netProc = {.values = {0.002, 0.001234, 0.001234, 0.0341}, .node = {5, 4, 7, 2}, .id = {251, 250, 252, 9}};
    procnet(w.s, w.stats);
    EXPECT_EQ(w.text("minprocnet"), "0.00123 (4,250)");
    EXPECT_EQ(w.text("maxprocnet"), "0.0341 (2,9)");
    EXPECT_EQ(w.text("avgprocnet"), "0.00964");

    w.s.DCONLY = 0;
    w.core.nodeProc = {.values = {0.0123456}, .id = {250}};
    // the measure marks node processing and may leave it so
    w.core.asked = [&](const std::string&) { w.s.DCONLY = 1; };
    proc(w.s, w.stats);
    EXPECT_EQ(w.text("minproc"), "0.0123 (250)");
    EXPECT_EQ(w.text("avgproc"), "0.0123");
    EXPECT_EQ(val(w.s.DCONLY), 0);
}

TEST_F(MeasurePanels, RttTextsAndModes) {
    w.s.PREC = 4;
    w.s.NET = 0;
    // The minimum 0.1 is tied between ids 17 and 18, and the first, 17 (0 to 3), is named.
    w.core.rtts = {.values = {0.2468, 0.1, 0.1}, .id = {1203, 17, 18}};
    w.core.asked = [&](const std::string&) {
        EXPECT_EQ(val(w.s.RTT), 1);
        EXPECT_EQ(val(w.s.NET), 1);
    };
    net_rtt(w.s, w.stats);
    EXPECT_EQ(w.text("maxrtt"), "0.2468 (0,5,1203)");
    EXPECT_EQ(w.text("minrtt"), "0.1 (0,3,17)");
    EXPECT_EQ(val(w.s.RTT), 0);
    EXPECT_EQ(val(w.s.NET), 0);

    // The pair panel asks with NET 0 even though NET was 1, and leaves it 0.
    w.s.NET = 1;   // a network graph drawn before: the pair panel still computes in node mode
    w.core.rtts = {.values = {0.10449}, .id = {1203}};
    w.core.asked = [&](const std::string&) { EXPECT_EQ(val(w.s.NET), 0); };
    w.s.PREC = 2;
    wez_rtt(w.s, w.stats);
    EXPECT_EQ(w.text("aktmaxrtt"), "0.1 (1203)");
    EXPECT_EQ(w.text("aktavgrtt"), "0.1");
    EXPECT_EQ(val(w.s.NET), 0);
    EXPECT_EQ(val(w.s.RTT), 0);
}

// Every core call throws, and the procwsp call first sets DCONLY. Each panel must still reset
// DELAY, RTT, NET and DCONLY to 0 on the error path.
TEST_F(MeasurePanels, ModeFlagsAreRestoredWhenAMeasureFails) {
    w.core.asked = [&](const std::string& call) {
        if (call.rfind("procwsp", 0) == 0) w.s.DCONLY = 1;
        throw Error("measure failed");
    };
    EXPECT_THROW(sym_delay(w.s, w.stats), Error);
    EXPECT_THROW(net_rtt(w.s, w.stats), Error);
    EXPECT_THROW(proc(w.s, w.stats), Error);
    EXPECT_EQ(val(w.s.DELAY), 0);
    EXPECT_EQ(val(w.s.RTT), 0);
    EXPECT_EQ(val(w.s.NET), 0);
    EXPECT_EQ(val(w.s.DCONLY), 0);
}

} // namespace
