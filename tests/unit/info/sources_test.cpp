// The summary panels' sources are a thin adapter over the analysis core's one interface: a
// core bound there answers them.
#include "info/sources.h"

#include "tests/support/fake_core.h"

#include <gtest/gtest.h>

using namespace zk;

TEST(PanelSources, AskTheBoundCore) {
    SharedState s;
    zktest::FakeCore core(s);
    bindAnalysisCore(&core);
    panelSources().typstart(s, "pakr");
    panelSources().sendMac0(s);
    bindAnalysisCore(nullptr);
    EXPECT_EQ(core.calls, (std::vector<std::string>{"typstart", "send_mac_0"}));
}
