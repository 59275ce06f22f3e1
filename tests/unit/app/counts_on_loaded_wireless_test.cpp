// Every event-count command on real wireless ns-2 traces (old format without MAC-level rows,
// new format without and with them), loaded by the program's converter and reader, against
// the reference computed from the trace's own lines.
#include "graphs/counts/commands.h"
#include "load/convert.h"
#include "load/derive.h"
#include "load/ownformat.h"
#include "load/trace.h"
#include "platform/controls.h"

#include "tests/support/reference/counts.h"
#include "tests/support/run.h"
#include "tests/support/world.h"
#include "tests/unit/graphs/fake_graph.h"

#include <gtest/gtest.h>

using namespace zk;
using zktest::FakeGraph;

namespace {

// The trace converted, read and derived as the loader does, in the shared test world.
struct Loaded : zktest::World {
    // Order matters: the selection options are added and chosen before the trace loads, then the
    // converted records are parsed into columns, the MAC flag is derived from them, and only the
    // finished trace is moved into the state.
    explicit Loaded(const std::string& path, TraceFormat kind) {
        zktest::addSelectionOptions(main);
        zktest::selectFirstEntries(main);
        const std::string records = convertFile(path, kind, {});
        LoadedTrace t;
        t.cols = parseOwnRecords(records.data(), records.data() + records.size());
        t.MAC = deriveWireless(t.cols);
        t.TRACEFORMAT = 2;
        licz_stale(t);
        commitTrace(s, std::move(t));
        // Set after commitTrace, so every run starts at node 0 whatever the commit leaves there.
        s.AKTWEZ = 0;
        s.STARTWEZ = 0;
    }
};

// Maps each event one to one; the return after the switch is reached only by a value outside the
// enumerators.
reference::Kind kindOf(Event e) {
    switch (e) {
    case Event::Received: return reference::Kind::Received;
    case Event::Sent: return reference::Kind::Sent;
    case Event::Forwarded: return reference::Kind::Forwarded;
    case Event::Generated: return reference::Kind::Generated;
    case Event::Dropped: return reference::Kind::Dropped;
    }
    return reference::Kind::Received;
}

reference::Value valueOf(Value2D v) {
    switch (v) {
    case Value2D::Count: return reference::Value::Count;
    case Value2D::Bytes: return reference::Value::Bytes;
    case Value2D::Seq: return reference::Value::Seq;
    case Value2D::Id: return reference::Value::Id;
    case Value2D::Jitter: return reference::Value::Jitter;
    }
    return reference::Value::Count;
}

// Relies on PairKind and reference::Pair sharing the same numbering; reordering either one would
// pair the wrong kinds without any error.
reference::Pair pairOf(PairKind k) {
    return static_cast<reference::Pair>(static_cast<int>(k));
}

struct Fixture {
    const char* file;
    TraceFormat kind;
};

class CountsWirelessTrace : public ::testing::TestWithParam<Fixture> {};

} // namespace

TEST_P(CountsWirelessTrace, EveryCommandAgainstTheTraceLines) {
    const std::string path = zktest::fixture(GetParam().file);
    Loaded t(path, GetParam().kind);
    bool mac = false;
    // The reference parses the trace lines itself; the flag picks the new-format reader, and mac
    // is set when MAC-level rows are found.
    const auto rows = reference::readWireless(path, GetParam().kind == TraceFormat::newWireless, mac);
    // Equal row counts show that the converter and reader kept every trace line.
    ASSERT_EQ(rows.size(), t.s.cols.rows());
    ASSERT_EQ(mac, val(t.s.MAC) == 1);
    CoreOnState core(t.s);
    const int lnod = static_cast<int>(val(t.s.LNOD));
    size_t drawn = 0, graphs = 0;

    for (const CountCommand& c : countCommands()) {
        // Node-scoped commands run once per node, 0 to LNOD-1, so five nodes give five runs; other
        // commands run once and pass -1 to the reference as the node.
        const int last = c.scope == Scope::Node ? lnod - 1 : 0;
        for (int n = 0; n <= last; ++n) {
            SCOPED_TRACE(std::string(c.tag) + " node " + std::to_string(n));
            // The node is chosen before the graph is built and the command runs.
            t.s.AKTWEZ = n;
            FakeGraph g(t.s);
            runCountCommand(t.s, g, core, c, CommandCall{});
            const auto want = reference::wirelessSeries(rows, mac, kindOf(c.event), c.scope == Scope::Node ? n : -1,
                                                         valueOf(c.value));
            ++graphs;
            // When the reference has no points, the command must leave an empty graph rather than
            // a plot with no data.
            if (want.x.empty()) {
                EXPECT_EQ(g.saved.shape, GraphData::Shape::Empty);
                continue;
            }
            ++drawn;
            ASSERT_EQ(g.saved.x.size(), want.x.size());
            for (size_t k = 0; k < want.x.size(); ++k) {
                EXPECT_NEAR(g.saved.x[k], want.x[k], 1e-9);
                EXPECT_NEAR(g.saved.y[k], want.y[k], 1e-9);
            }
        }
    }
    // most graphs of the trace have points
    EXPECT_GT(drawn * 2, graphs) << drawn << " of " << graphs;
    // Pair commands fill an LNOD by LNOD matrix; any cell the reference does not list must hold 0.
    for (const PairCommand& c : pairCommands()) {
        SCOPED_TRACE(c.tag);
        FakeGraph g(t.s);
        runPairCommand(t.s, g, core, c, CommandCall{});
        const auto want = reference::wirelessPairs(rows, mac, pairOf(c.kind), c.bytes);
        const Matrix& m = g.saved.cells;
        ASSERT_EQ(m.n, static_cast<size_t>(lnod));
        for (size_t r = 0; r < m.n; ++r)
            for (size_t col = 0; col < m.n; ++col) {
                auto it = want.find({static_cast<int>(r), static_cast<int>(col)});
                EXPECT_EQ(m(r, col), it == want.end() ? 0 : it->second) << "cell " << r << "," << col;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, CountsWirelessTrace,
                         ::testing::Values(Fixture{"wireless/aodv_old.tr", TraceFormat::oldWireless},
                                           Fixture{"wireless/dsdv_new.tr", TraceFormat::newWireless},
                                           Fixture{"wireless/aodv_new_mac.tr", TraceFormat::newWireless}),
                         [](const auto& info) {
                             // Names each run after the file, so "wireless/aodv_old.tr" gives
                             // "aodv_old".
                             std::string n = info.param.file;
                             n = n.substr(n.find('/') + 1);
                             return n.substr(0, n.find('.'));
                         });
