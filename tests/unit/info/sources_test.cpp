// The panels' sources are a thin adapter over the analysis core's one interface: a core bound
// there answers every source, with the result modes the panels use.
#include "info/sources.h"

#include "tests/support/fake_core.h"

#include <gtest/gtest.h>

using namespace zk;

TEST(PanelSources, AskTheBoundCore) {
    SharedState s;
    zktest::FakeCore core(s);
    core.delays.opoz = {0.5};
    core.delays.id = {4};
    core.rtts.rtt = {0.25};
    core.rtts.ids = {6};
    core.netProc.pt = {0.1};
    core.netProc.wnr = {2};
    core.netProc.nid = {4};
    bindAnalysisCore(&core);
    const IdSamples d = panelSources().wezdel(s);
    const IdSamples r = panelSources().netrtt(s);
    const NetProcSummary p = panelSources().procnetwsp(s);
    panelSources().nethop(s);
    panelSources().typstart(s, "pakr");
    bindAnalysisCore(nullptr);
    EXPECT_EQ(d.values, (std::vector<double>{0.5}));
    EXPECT_EQ(d.ids, (std::vector<double>{4}));
    EXPECT_EQ(r.values, (std::vector<double>{0.25}));
    EXPECT_EQ(p.count, 1u);
    EXPECT_EQ(p.minNode, 2.0);
    EXPECT_EQ(p.maxId, 4.0);
    EXPECT_EQ(core.calls, (std::vector<std::string>{"wezdel 0", "netrtt 0", "procnetwsp 0", "nethop 0", "typstart"}));
}
