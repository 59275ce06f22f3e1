// Script runs that draw graphs on the bundled sample trace: the files each graph line leaves,
// the header flags that add statistics files and images, and the option reset.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zktest;

namespace {

RunResult runScript(const std::string& script) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", script}};
    return runZelkorn({"sample.tr", "-script", "run.zks"}, o);
}

std::string header(const std::vector<std::string>& flags) {
    std::string h;
    for (size_t i = 0; i < 6; ++i) h += (i < flags.size() ? flags[i] : "-") + "\n";
    return h + "GRAPHS\n";
}

std::vector<std::string> written(const RunResult& r) {
    std::vector<std::string> out;
    for (auto& f : r.files())
        if (f != "sample.tr" && f != "run.zks") out.push_back(f);
    return out;
}

const std::string kDrops = "Cumulative count of dropped packets at node";
const std::string kStem = "sample.tr-" + kDrops + " X_time CN_2";

} // namespace

TEST(ScriptGraphs, EachLineLeavesItsFiles) {
    auto r = runScript(header({"CLOSE PROGRAM WHEN FINISHED: ON", "SAVE GRAPHS STATISTICS: ON",
                               "SAVE GRAPHS TO JPEG: ON", "RESET OPTIONS: ON"}) +
                       kDrops + ",CN: 2,PT: tcp\r\n" +
                       "% the reset dropped the packet-type filter\r\n" +
                       kDrops + ",\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> want;
    for (const char* opt : {"", " PT_tcp"})
        for (const char* kind : {"zkn", "jpg"}) want.push_back(kStem + opt + "." + kind);
    for (const char* opt : {"", " PT_tcp"})
        want.push_back("sample.tr-STATS-" + kDrops + " X_time CN_2" + opt + ".zkn");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(written(r), want) << r.out;
}

TEST(ScriptGraphs, OptionsCarryOverWithoutTheReset) {
    auto r = runScript(header({"CLOSE PROGRAM WHEN FINISHED: ON"}) + kDrops + ",CN: 2,PT: tcp\n" + kDrops + ",");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // the same graph twice: one data file, no statistics file, no image
    EXPECT_EQ(written(r), std::vector<std::string>{kStem + " PT_tcp.zkn"}) << r.out;
}
