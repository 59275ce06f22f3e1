// Information lines of a script on the bundled sample trace: each writes the files of the
// panels on show and leaves its panel as it was.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <string>

using namespace zktest;

namespace {

// The value of the line "LABEL: value" of an information file.
std::string field(const std::string& file, const std::string& label) {
    size_t p = file.find(label + ": ");
    if (p == std::string::npos) return "(none)";
    p += label.size() + 2;
    return file.substr(p, file.find('\n', p) - p);
}

} // namespace

TEST(ScriptInformation, LinesWriteTheirFilesAndLeaveThePanels) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", "-\n-\n-\n-\n-\n-\nNETWORK INFORMATION\n"
                            "Simulation information,\n"
                            "% drops at the bottleneck node 2 from 1 s to 4 s\n"
                            "Node information,CN: 2,ST: 1,ET: 4\n"}};
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", "controls.tsv"}};
    auto r = runZelkorn({"sample.tr", "-script", "run.zks"}, o);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("Error processing"), std::string::npos) << r.out;

    // the sample network has six nodes; its 51 drops all happen at node 2, 39 of them
    // between 1 s and 4 s (lines "d" of the trace)
    std::string sim = r.file("sample.tr-Simulation info.zkn");
    EXPECT_EQ(field(sim, "Number of nodes"), "6") << sim;
    EXPECT_EQ(field(sim, "Dropped packets"), "51") << sim;
    std::string node = r.file("sample.tr-node 2 info ST_1 ET_4.zkn");
    EXPECT_EQ(field(node, "Dropped packets"), "39") << node;

    // both panels were off before their line and are off after it; the script left the
    // information files switched on
    auto c = controlsDump(r, "controls.tsv");
    EXPECT_EQ(c["stats.syminfo"].checked, "off");
    EXPECT_EQ(c["stats.wezinfo"].checked, "off");
    EXPECT_EQ(c["stats.zapisuj_info"].checked, "on");
    EXPECT_EQ(c["graphs.zapisuj_wyk"].checked, "on");
}
