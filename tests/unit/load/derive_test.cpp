#include "load/derive.h"
#include "load/trace.h"
#include "load/wired.h"
#include "platform/text.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

TraceColumns wired(const std::string& text) {
    return readWired(text.data(), text.data() + text.size(), ReadSource{"t", 1});
}

std::string line(char ev, int from, int to, int fid, int id) {
    return std::string(1, ev) + " 1 " + std::to_string(from) + " " + std::to_string(to) + " cbr 500 ------- " +
           std::to_string(fid) + " 0.0 3.0 0 " + std::to_string(id) + "\n";
}

} // namespace

TEST(WiredDerivation, DropMarksOnHandMadeCases) {
    std::string text =
        line('+', 0, 1, 7, 1) + line('-', 0, 1, 7, 1) + line('r', 0, 1, 7, 1) +   // packet 1 reaches node 1
        line('+', 1, 2, 7, 1) + line('-', 1, 2, 7, 1) + line('-', 1, 2, 7, 1) +   // two dequeues on the hop
        line('r', 1, 2, 7, 1) + line('r', 2, 1, 7, 1) +                           // a loop: back at node 1 from 2
        line('d', 1, 2, 7, 1) +                                                   // dropped at node 1
        line('+', 0, 1, 8, 2) + line('d', 0, 1, 8, 2) +                           // packet 2: dropped on enqueue at its source
        line('+', 3, 4, 9, 3) + line('r', 3, 4, 9, 3);                           // packet 3: no drop
    TraceColumns c = wired(text);
    std::vector<double> fid = deriveWired(c);
    EXPECT_EQ(fid, (std::vector<double>{7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 9, 9}));
    // the drop of packet 1 names the node it came from last (2, the later receive); the
    // last dequeue on the drop's hop gets -2, the earlier one keeps the flow id; packet 2
    // never arrived over a link (-1) and has no dequeue (no -2)
    EXPECT_EQ(c.C8, (std::vector<int32_t>{7, 7, 7, 7, 7, -2, 7, 7, 2, 8, -1, 9, 9}));

    TraceColumns none = wired(line('+', 0, 1, 5, 1) + line('r', 0, 1, 5, 1));
    EXPECT_EQ(deriveWired(none), (std::vector<double>{5, 5}));
    EXPECT_EQ(none.C8, (std::vector<int32_t>{5, 5}));
}

// The fixture made by ns-2 (wired_drops.tcl): drops at a full queue (after a receive at
// the dropping node) and on a lossy link (after the packet's dequeue). The marks agree with
// a plain scan over all rows.
TEST(WiredDerivation, SimulatorTraceAgreesWithAPlainScan) {
    TraceColumns c = readWiredFile(zktest::fixture("wired_drops.tr"));
    TraceColumns raw = c;
    deriveWired(c);
    std::vector<int32_t> want = raw.C8;
    int drops = 0, dequeueMarks = 0, previousHops = 0;
    for (size_t d = 0; d < raw.rows(); ++d) {
        if (raw.C1[d] != 'd') continue;
        ++drops;
        want[d] = -1;
        for (size_t r = 0; r < raw.rows(); ++r)
            if (raw.C1[r] == 'r' && raw.C4[r] == raw.C3[d] && raw.C12[r] == raw.C12[d]) want[d] = raw.C3[r];
        previousHops += want[d] != -1;
    }
    for (size_t d = 0; d < raw.rows(); ++d) {
        if (raw.C1[d] != 'd') continue;
        long last = -1;
        for (size_t r = 0; r < raw.rows(); ++r)
            if (raw.C1[r] == '-' && raw.C3[r] == raw.C3[d] && raw.C4[r] == raw.C4[d] && raw.C12[r] == raw.C12[d])
                last = static_cast<long>(r);
        if (last >= 0) want[static_cast<size_t>(last)] = -2, ++dequeueMarks;
    }
    EXPECT_EQ(c.C8, want);
    EXPECT_EQ(drops, 22);
    EXPECT_GT(dequeueMarks, 0);
    EXPECT_GT(previousHops, 0);
    EXPECT_LT(previousHops, drops);
}

TEST(NodeCountAndLists, LiczStale) {
    LoadedTrace t;
    t.cols = wired(
        "r 1 0 1 cbr 1000 ------- 1 0.0 7.1 0 1\n"
        "r 1 0 1 ack 40 ------- 1 -1.255 3.9 0 2\n"
        "r 1 0 1 cbr 1000 ------- 1 2.3 4.0 0 3\n"
        "r 1 0 1 cbr 512 ------- 1 2.3 4.0 0 3\n");
    licz_stale(t);
    EXPECT_EQ(t.cols.C9, (std::vector<double>{0, -1, 2, 2}));   // toward zero: -1.255 is node -1
    EXPECT_EQ(t.cols.C10, (std::vector<double>{7, 3, 4, 4}));
    EXPECT_EQ(t.LNOD, 8);
    EXPECT_EQ(t.PAKIETY, (std::vector<std::string>{"cbr            ", "ack            "}));
    EXPECT_EQ(t.pole, "-cbr            |-ack            ");
    EXPECT_EQ(t.PAKROZ, (std::vector<double>{40, 512, 1000}));
    EXPECT_EQ(t.rozpak, "-40|-512|-1000");

    LoadedTrace one;
    one.cols = wired("r 1 0 1 cbr 1000 ------- 1 0.0 7.1 0 1\n");
    licz_stale(one);
    EXPECT_EQ(one.pole, "-cbr            ");
    EXPECT_EQ(one.rozpak, "-1000");
}

TEST(NodeCountAndLists, GroupDestinationsAreNoNodes) {
    // ns-2 writes a wired multicast group as 2^30 + g; the wireless multicast of PUMA writes
    // 0xE000000. A destination from 0xE000000 on is no node: -1, and the node count comes
    // from the other nodes; the first row of a group is kept for the load's note. The
    // broadcast addresses in that range (2147483647, 4294967295) are -1 too, without a note.
    struct Case {
        const char* what;
        std::vector<double> destinations;
        std::vector<double> read;
        double lnod;
        std::optional<size_t> firstGroup;
    };
    const Case cases[] = {
        {.what = "two wired groups", .destinations = {3, 1073741824, 1073741825, 2},
         .read = {3, -1, -1, 2}, .lnod = 4, .firstGroup = 1},
        {.what = "the PUMA group, and the largest number that is no group yet",
         .destinations = {234881023, 234881024}, .read = {234881023, -1}, .lnod = 234881024, .firstGroup = 1},
        {.what = "broadcast addresses: no node, no group", .destinations = {2147483647, 4294967295, 1},
         .read = {-1, -1, 1}, .lnod = 2, .firstGroup = std::nullopt},
        {.what = "no group", .destinations = {0, 1}, .read = {0, 1}, .lnod = 2, .firstGroup = std::nullopt},
    };
    for (const Case& c : cases) {
        for (bool wiredLayout : {true, false}) {
            LoadedTrace t;
            std::string text;
            for (double d : c.destinations)
                text += "r 1 0 1 cbr 1000 ------- 1 0.0 " + num2str(d) + ".0 0 1\n";
            t.cols = wired(text);
            t.TRACEFORMAT = wiredLayout ? 1 : 2;
            licz_stale(t);
            EXPECT_EQ(t.cols.C10, c.read) << c.what;
            EXPECT_EQ(t.LNOD, c.lnod) << c.what;
            EXPECT_EQ(t.firstGroupRow, c.firstGroup) << c.what;
        }
    }
}
