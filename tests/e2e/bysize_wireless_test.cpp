// The graphs by packet size on real wireless ns-2 traces (AODV in the old format without
// MAC-level rows, DSDV in the new format without them, AODV in the new format with them),
// run through scripts: every throughput command at every node and over the network, the
// count-once option, the drops at their source with the start-node filter on the current
// node, and the network's end-to-end delays by size. Graph data files checked against a
// reference computed here from the trace's lines.
#include "bysize_e2e.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace bysize_e2e;
using counts_e2e::labels;
using reference::WRow;

namespace {

struct Fixture {
    const char* file;
    bool newFormat;
};

class BySizeWireless : public ::testing::TestWithParam<Fixture> {};

std::string base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

} // namespace

TEST_P(BySizeWireless, EveryThroughputCommand) {
    const Fixture f = GetParam();
    const std::string path = zktest::fixture(f.file);
    const std::string plik = base(path);
    bool mac = false;
    const auto rows = reference::readWireless(path, f.newFormat, mac);
    ASSERT_FALSE(rows.empty());
    int lastNode = 0;
    for (const WRow& r : rows) lastNode = std::max({lastNode, r.c3, r.src});
    const auto label = labels();
    auto select = [&](Kind k, int n) { return timedRows(rows, mac, k, n); };

    std::vector<std::string> script;
    for (const ThroughputTag& c : throughputTags()) {
        if (!c.node) {
            script.push_back(label.at(c.tag) + ",TIL: 0.25");
            if (c.packets) script.push_back(label.at(c.tag) + ",TIL: 0.25,IDx1");
            continue;
        }
        for (int n = 0; n <= lastNode; ++n) script.push_back(label.at(c.tag) + ",CN: " + std::to_string(n) + ",TIL: 0.25");
    }
    // drops at their source: the start-node filter on the current node
    std::vector<int> dropNodes;
    for (const WRow& r : rows)
        if (r.ev == 'd' && std::find(dropNodes.begin(), dropNodes.end(), r.c3) == dropNodes.end()) dropNodes.push_back(r.c3);
    for (int n : dropNodes)
        script.push_back(label.at("smax_banddbit") + ",CN: " + std::to_string(n) + ",ON: " + std::to_string(n) + ",TIL: 0.25");

    const auto r = counts_e2e::runGraphScript(path, script, false);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;

    for (const ThroughputTag& c : throughputTags()) {
        const std::string stem = label.at(c.tag) + " X_packet size TIL_0.25";
        const Unit u = c.packets ? Unit::Packets : Unit::Bits;
        if (!c.node) {
            expectBySize(r, plik, stem, {}, throughputBySize(select(c.kind, -1), 0.25, u, c.red));
            if (!c.packets) continue;
            const bool distinct = countsOnce(c.kind);
            expectBySize(r, plik, stem + (distinct ? " IDx1" : ""), {},
                         throughputBySize(select(c.kind, -1), 0.25, distinct ? Unit::DistinctIds : u, c.red));
            continue;
        }
        for (int n = 0; n <= lastNode; ++n)
            expectBySize(r, plik, stem + " CN_" + std::to_string(n), {},
                         throughputBySize(select(c.kind, n), 0.25, u, c.red));
    }
    for (int n : dropNodes) {
        std::vector<Sized> atSource;
        for (const WRow& w : rows)
            if (w.ev == 'd' && w.c3 == n && w.c4 == n && w.c7 == -1) atSource.push_back({w.t, w.size, w.id});
        expectBySize(r, plik, label.at("smax_banddbit") + " X_packet size TIL_0.25 CN_" + std::to_string(n) + " ON_" +
                                  std::to_string(n),
                     {}, throughputBySize(atSource, 0.25, Unit::Bits, Reduce::Max));
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, BySizeWireless,
                         ::testing::Values(Fixture{"wireless/aodv_old.tr", false}, Fixture{"wireless/dsdv_new.tr", true},
                                           Fixture{"wireless/aodv_new_mac.tr", true}),
                         [](const auto& info) {
                             std::string n = base(info.param.file);
                             return n.substr(0, n.find('.'));
                         });

// End-to-end delays by packet size in the network, between agents and between routers: the
// sends at the source level (not those of packets dropped at their source) with the first
// reception of their packet id at its destination at the destination level; the size of the
// send row.
TEST_P(BySizeWireless, NetworkDelays) {
    const Fixture f = GetParam();
    const std::string path = zktest::fixture(f.file);
    const std::string plik = base(path);
    const auto label = labels();
    const std::vector<std::string> levels = {"AGT", "RTR"};
    std::vector<std::string> script;
    for (const std::string& lv : levels)
        for (const char* tag : {"size_deln_avg", "size_deln_min", "size_deln_max"})
            script.push_back(label.at(tag) + ",STL: " + lv + ",DTL: " + lv);
    const auto r = counts_e2e::runGraphScript(path, script);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const reference::Trace tr = reference::wirelessTrace(path, f.newFormat);
    for (const std::string& lv : levels) {
        const reference::Delays d = reference::networkDelays(tr, {.stl = lv[0], .dtl = lv[0]});
        if (lv == "AGT") {
            ASSERT_FALSE(d.values.empty());
        }
        const std::pair<const char*, Reduce> reds[] = {{"size_deln_avg", Reduce::Mean}, {"size_deln_min", Reduce::Min},
                                                    {"size_deln_max", Reduce::Max}};
        for (auto& [tag, red] : reds)
            expectBySize(r, plik, label.at(tag) + " X_packet size  STL_" + lv + " DTL_" + lv, {},
                         statBySize(d.values, d.size, red));
    }
}
