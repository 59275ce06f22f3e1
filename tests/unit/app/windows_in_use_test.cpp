// The information panels' automatic refresh, a second trace, and an error inside a
// callback, on the real windows.
#include "tests/unit/app/program_windows.h"

namespace zktest {

TEST_F(ProgramWindows, InformationPanelsFollowMainWindowOptions) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    // Switching automatic refresh on prints nothing and sets the matching switch, so later option
    // changes recompute the panels on show without a panel item being clicked.
    EXPECT_EQ(trigger(stats(), "autozminf"), "");
    EXPECT_EQ(s().CHECK[Switch::AutoInfoRefresh], 1);
    for (const char* p : {"wezinfo", "syminfo", "hopnr", "proc"}) {
        EXPECT_EQ(trigger(stats(), p), "") << p;
        EXPECT_TRUE(stats()[p].checked()) << p;
    }
    // The total for the whole trace is kept to show later that narrowing the time interval changes
    // it.
    EXPECT_EQ(stats()["aktlpakd"].string(), "0");
    const std::string all = stats()["lpakd"].string();

    // Typing a node with refresh on recomputes the current-node count, which then leaves zero.
    EXPECT_EQ(type("aktwez", "2"), "");
    EXPECT_NE(stats()["aktlpakd"].string(), "0");
    // Switching the time interval on and typing a start of 1 s must lower the packet total from
    // the kept one.
    EXPECT_EQ(trigger(main(), "timeint"), "");
    EXPECT_EQ(type("starttime", "1"), "");
    EXPECT_NE(stats()["lpakd"].string(), all);
    // Each callback runs through the window function as its control would, and none may print an
    // error.
    for (const char* cb : {"pakcheck", "zamien", "selsizebut", "ackpkt", "sentpkt", "startcheck"})
        EXPECT_EQ(mainCallback(cb), "") << cb;
    for (const char* item : {"liczpakietraz", "directcon", "flowidoption", "timeint"})
        EXPECT_EQ(trigger(main(), item), "") << item;
    EXPECT_EQ(stats()["lpakd"].string(), "0");  // packet-type filter on, no type chosen
}

TEST_F(ProgramWindows, SecondTraceResetsGraphListAndStaysUsable) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    trigger(graphs(), "nwykresy");
    trigger(graphs(), "autozmwyk");
    trigger(graphs(), "suma_pak_odb");
    trigger(graphs(), "suma_pak_wys_3d");
    type("aktwez", "3");

    // A second trace with 534 rows must empty the graph list, go back to one colour and 2-D, and
    // reset the node box.
    open(zktest::fixture("wired_drops.tr"), "wired_drops.tr");
    EXPECT_EQ(s().cols.rows(), 534u);
    EXPECT_EQ(val(s().LICZBAWYK), 0);
    EXPECT_EQ(val(s().COL), 1);
    EXPECT_EQ(val(s().CZY3D), 0);
    EXPECT_EQ(s().WYKRESTAG, std::vector<std::string>{""});
    EXPECT_EQ(view()->graphCount(), 0);
    EXPECT_FALSE(view()->showing3D());
    EXPECT_EQ(main()["aktwez"].string(), "0");

    // Graphs added after the reload must redraw on a node change, both showing node 1.
    EXPECT_EQ(trigger(graphs(), "suma_pak_odb"), "");
    EXPECT_EQ(trigger(graphs(), "suma_pak_wys_net"), "");
    EXPECT_EQ(type("aktwez", "1"), "");
    EXPECT_EQ(val(s().LICZBAWYK), 2);
    EXPECT_EQ(view()->graphCount(), 2);
    EXPECT_NE(s().WYKRESY[0].find("CN:1"), std::string::npos);
}

TEST_F(ProgramWindows, ErrorInsideACallbackLeavesTheWindowsUsable) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    trigger(graphs(), "autozmwyk");
    trigger(graphs(), "suma_pak_odb");
    // An unregistered graph tag makes the refresh after a node change fail, yet the node value is
    // still taken.
    s().WYKRESTAG = {"no_such_graph"};
    EXPECT_EQ(type("aktwez", "2"), "ERROR: Bad option!\nUndefined function 'no_such_graph'.\n");
    EXPECT_EQ(val(s().AKTWEZ), 2);

    // the graph window's own dispatcher prints the text alone
    Control& item = graphs()["suma_pak_odb"];
    testing::internal::CaptureStdout();
    registry().call("graphs", Args{std::string("no_such_graph"), &item, std::monostate{}, &graphs()});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Undefined function 'no_such_graph'.\n");

    // After the failure, adding a graph and changing the node works again.
    EXPECT_EQ(trigger(graphs(), "suma_pak_odb"), "");
    EXPECT_EQ(type("aktwez", "3"), "");
    EXPECT_EQ(view()->graphCount(), 1);
    EXPECT_NE(s().WYKRESY[0].find("CN:3"), std::string::npos);
}

} // namespace zktest
