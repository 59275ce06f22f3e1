// The throughput commands on real wireless ns-2 traces (AODV in the old format and DSDV in
// the new one without MAC-level rows, AODV in the new format with them, DSR in the old
// format, whose deliveries are logged by the router and then by the agent), run through a
// script; every command's files against the reference model (tests/support/reference/throughput.h).
#include "throughput_e2e.h"

#include <gtest/gtest.h>

using namespace reference;
using namespace counts_e2e;
using namespace throughput_e2e;

namespace {

struct Fixture {
    const char* file;
    bool newFormat;
};

std::string base(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

class ThroughputWireless : public ::testing::TestWithParam<Fixture> {};

} // namespace

TEST_P(ThroughputWireless, EveryCommandAtEveryNode) {
    const Fixture f = GetParam();
    const std::string path = zktest::fixture(f.file);
    const std::string plik = base(path);
    bool mac = false;
    const auto rows = readWireless(path, f.newFormat, mac);
    ASSERT_FALSE(rows.empty());
    int lastNode = 0;
    for (const WRow& r : rows) lastNode = std::max({lastNode, r.c3, r.src});
    const auto label = labels();
    const std::vector<double> intervals = {0.25, 0.1};

    std::vector<std::string> script;
    for (double d : intervals)
        for (const Command& c : kCommands)
            for (int n = 0; n <= (c.node ? lastNode : 0); ++n) script.push_back(line(label.at(c.tag), c, d, n));
    const auto r = counts_e2e::runGraphScript(path, script, false);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;

    for (double d : intervals)
        for (const Command& c : kCommands)
            for (int n = 0; n <= (c.node ? lastNode : 0); ++n)
                expectPoints(r, plik, stem(label.at(c.tag), c, d, n),
                             perInterval(timedRows(rows, mac, c.kind, c.node ? n : -1), d, unitOf(c, false)));
}

INSTANTIATE_TEST_SUITE_P(Traces, ThroughputWireless,
                         ::testing::Values(Fixture{"wireless/aodv_old.tr", false}, Fixture{"wireless/dsdv_new.tr", true},
                                           Fixture{"wireless/aodv_new_mac.tr", true}, Fixture{"wireless/dsr_old.tr", false}),
                         [](const auto& info) {
                             std::string n = base(info.param.file);
                             return n.substr(0, n.find('.'));
                         });

TEST(ThroughputWirelessReceived, AgentCopyOfARouterReceptionCountsOnceInTheNetwork) {
    // DSR logs each delivery at the destination twice, on consecutive lines: the router's
    // reception (with the source route, larger) and the agent's
    const std::string path = zktest::fixture("wireless/dsr_old.tr");
    bool mac = true;
    const auto rows = readWireless(path, false, mac);
    ASSERT_FALSE(mac);
    std::vector<Timed> everyLevel;   // receptions at the destination, whatever the level
    size_t copies = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const WRow& w = rows[i];
        if (w.ev == 'r' && w.c4 == w.dst && (w.level == 'R' || w.level == 'A')) everyLevel.push_back({w.t, w.size, w.id});
        copies += i > 0 && w.ev == 'r' && w.level == 'A' && rows[i - 1].ev == 'r' && rows[i - 1].level == 'R' &&
                  rows[i - 1].c4 == w.c4 && rows[i - 1].id == w.id;
    }
    ASSERT_GT(copies, 5u);
    const auto once = timedRows(rows, false, Kind::Received, -1);
    ASSERT_EQ(once.size() + copies, everyLevel.size());

    const auto label = labels();
    const double d = 0.25;
    // at a node without the start-node filter both lines count
    const int sink = 3;
    const std::vector<std::string> script = {
        line(label.at("bandwidthr_pak_net"), kCommands[3], d, 0),
        line(label.at("bandwidthr_net"), kCommands[2], d, 0),
        line(label.at("bandwidthr_pak"), kCommands[1], d, sink),
    };
    const auto r = counts_e2e::runGraphScript(path, script);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectPoints(r, "dsr_old.tr", stem(label.at("bandwidthr_pak_net"), kCommands[3], d, 0),
                 perInterval(once, d, Unit::Packets));
    expectPoints(r, "dsr_old.tr", stem(label.at("bandwidthr_net"), kCommands[2], d, 0), perInterval(once, d, Unit::Bits));
    std::vector<Timed> atSink;
    for (const WRow& w : rows)
        if (w.ev == 'r' && w.c4 == sink) atSink.push_back({w.t, w.size, w.id});
    expectPoints(r, "dsr_old.tr", stem(label.at("bandwidthr_pak"), kCommands[1], d, sink), perInterval(atSink, d, Unit::Packets));
    EXPECT_GT(atSink.size(), 0u);
}

TEST(ThroughputWirelessReceived, StartNodeFilterCountsTheAgentCopyOnceAtTheNode) {
    // with the start-node filter the node's receptions are de-duplicated as well: of the CBR
    // packets from node 0 delivered at node 3, the agent's line after the router's is left out
    const std::string path = zktest::fixture("wireless/dsr_old.tr");
    bool mac = true;
    const auto rows = readWireless(path, false, mac);
    ASSERT_FALSE(mac);
    std::vector<Timed> want, both;
    for (size_t i = 0; i < rows.size(); ++i) {
        const WRow& w = rows[i];
        if (!(w.ev == 'r' && w.c4 == 3 && w.src == 0 && w.dst == 3)) continue;
        both.push_back({w.t, w.size, w.id});
        const bool copy = w.level == 'A' && i > 0 && rows[i - 1].ev == 'r' && rows[i - 1].level == 'R' &&
                          rows[i - 1].c4 == w.c4 && rows[i - 1].id == w.id;
        if (w.level == 'R' || (w.level == 'A' && !copy)) want.push_back({w.t, w.size, w.id});
    }
    ASSERT_LT(want.size(), both.size());
    const auto label = labels();
    const double d = 0.25;
    const auto r = counts_e2e::runGraphScript(path, {line(label.at("bandwidth"), kCommands[0], d, 3, "ON: 0")});
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    expectPoints(r, "dsr_old.tr", stem(label.at("bandwidth"), kCommands[0], d, 3, " ON_0"), perInterval(want, d, Unit::Bits));
}
