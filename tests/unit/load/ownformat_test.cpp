#include "load/derive.h"
#include "load/ownformat.h"
#include "platform/error.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zk;

namespace {

// One record in the own layout.
std::string record(char ev, double t, int node, const std::string& level, int id, const std::string& type, int size,
                   int from, int src, int dst, int next, int seq) {
    std::string ty = type;
    if (ty.size() < 15) ty += std::string(15 - ty.size(), ' ');
    else ty += ' ';
    char buf[256];
    std::snprintf(buf, sizeof buf, "%c %g %d %s %d %s%d %d %d %d %d %d\n", ev, t, node, level.c_str(), id, ty.c_str(),
                  size, from, src, dst, next, seq);
    return buf;
}

TraceColumns parse(const std::string& text) { return parseOwnRecords(text.data(), text.data() + text.size()); }

std::string parseError(const std::string& text) {
    try {
        parse(text);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(OwnFormat, RecordFieldsGoToTheirColumns) {
    std::string text = record('s', 1.5, 3, "AGT", 7, "cbr", 512, 0, 3, 5, 0, 11) +
                       "r 1.75 5 MAC 7 abcdefghijklmno 532 4 3 5 0 -1\r\n" +   // 15-character type, then one blank
                       "\n" +
                       "f 2 4 RTR 8 tcp            40 0 3 5 6 12";          // no line feed at the end
    TraceColumns c = parse(text);
    ASSERT_EQ(c.rows(), 3u);
    EXPECT_EQ(c.C1, (std::vector<char>{'s', 'r', 'f'}));
    EXPECT_EQ(c.C2, (std::vector<double>{1.5, 1.75, 2}));
    EXPECT_EQ(c.C3, (std::vector<int32_t>{3, 5, 4}));
    EXPECT_EQ(c.level(1), "MAC");
    EXPECT_EQ(c.C12, (std::vector<int32_t>{7, 7, 8}));
    EXPECT_EQ(c.type(0), "cbr            ");
    EXPECT_EQ(c.type(1), "abcdefghijklmno");
    EXPECT_EQ(c.C6, (std::vector<int32_t>{512, 532, 40}));
    EXPECT_EQ(c.C4, (std::vector<int32_t>{0, 4, 0}));   // field 8 until the derivation
    EXPECT_EQ(c.C9, (std::vector<double>{3, 3, 3}));
    EXPECT_EQ(c.C10, (std::vector<double>{5, 5, 5}));
    EXPECT_EQ(c.C7, (std::vector<int32_t>{0, 0, 6}));
    EXPECT_EQ(c.C11, (std::vector<int32_t>{11, -1, 12}));
    EXPECT_TRUE(c.C8.empty());

    TraceColumns one;
    parseOwnRecordLine(record('d', 3, 1, "IFQ", 9, "ack", 40, 0, 1, 2, 0, 4), one);
    parseOwnRecordLine("s 4 1 AGT 10 ack            40 0 1 2 0 5", one);
    EXPECT_EQ(one.rows(), 2u);
    EXPECT_EQ(one.types.size(), 1u);
    EXPECT_EQ(one.level(0), "IFQ");
}

TEST(OwnFormat, MisfitRecords) {
    struct Case { std::string text, error; };
    const Case cases[] = {
        {"s 1.5 3 AGT 7 averyveryverylongtype 512 0 3 5 0 11\n", "line 1: the size field"},
        {"s 1.5 3 AG 7 cbr            512 0 3 5 0 11\n", "the level field \"AG\" is not 3 characters long"},
        {"s 1.5 3 AGT 7 cbr   512 0 3 5 0 11\n", "the packet type field"},
        {"s 1.5 3 AGT 7 cbr            512 0 3 5 0\n", "the sequence number field is missing"},
        {"s 1.5 3 AGT 7 cbr            512 0 3 5 0 11 12\n", "more than twelve fields"},
        {record('s', 1, 1, "AGT", 1, "cbr", 1, 0, 1, 2, 0, 1) + "s x 3 AGT\n", "records, line 2: the time field \"x\""},
    };
    for (const Case& k : cases) EXPECT_NE(parseError(k.text).find(k.error), std::string::npos) << parseError(k.text);
}

TEST(OwnFormat, FilePassesOverAFirstLineThatIsNoRecordAndCutsToTheInterval) {
    std::string dir = zktest::makeTempDir();
    std::string body;
    for (int i = 0; i < 6; ++i) body += record('s', i + 0.5, 0, "AGT", i, "cbr", 100, 0, 0, 1, 0, i);
    const std::vector<double> times = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5};
    const std::vector<double> cutTimes = {0.5, 1.5, 2.5, 3.5};
    struct Case {
        const char* what;
        std::string first;              // the first line; the six records follow it
        std::optional<double> event;    // its time when it is read as the first event
        bool warned = false;            // passed over with the reason told (neither marker nor blank)
    };
    // A first line is the first event when it reads as a record by the layout, whatever the
    // format detection's test for a record (one ".", no "_") says of it.
    const Case cases[] = {
        {.what = "the marker line", .first = "zelkornfmt\n", .event = std::nullopt},
        {.what = "the marker word in a record", .first = "s 0.25 0 AGT 9 cbr            100 0 0 1 0 9 zelkornfmt\n", .event = std::nullopt},
        {.what = "a header", .first = "# converted from wl.tr\n", .event = std::nullopt, .warned = true},
        {.what = "an empty line", .first = "\n", .event = std::nullopt},
        {.what = "a record cut short", .first = "s 1.5 0 AGT\n", .event = std::nullopt, .warned = true},
        {.what = "a line of a wired trace", .first = "+ 0.25 0 1 cbr 100 ------- 1 0.0 1.0 9 9\n", .event = std::nullopt,
         .warned = true},
        {.what = "a record", .first = record('s', 0.25, 0, "AGT", 9, "cbr", 100, 0, 0, 1, 0, 9), .event = 0.25},
        {.what = "a receive record", .first = record('r', 0.25, 1, "RTR", 9, "cbr", 100, 0, 0, 1, 0, 9), .event = 0.25},
        {.what = "a record ended by CR LF", .first = "d 0.25 0 IFQ 9 cbr            100 0 0 1 0 9\r\n", .event = 0.25},
        {.what = "a packet type with an underscore", .first = "s 0.25 0 AGT 9 tfrc_ack       40 0 0 2 0 9\n",
         .event = 0.25},
        {.what = "a time without a point", .first = "r 1 2 AGT 9 cbr            512 1 0 2 0 9\n", .event = 1},
        {.what = "a packet type with a point", .first = "s 0.25 0 AGT 9 cbr.x          100 0 0 1 0 9\n", .event = 0.25},
        {.what = "a packet type of 15 characters", .first = "s 0.25 0 AGT 9 CtrMcast_Encap_ 100 0 0 1 0 9\n",
         .event = 0.25},
    };
    for (const Case& c : cases) {
        zktest::writeFile(dir + "/own.tr", c.first + body);
        std::vector<double> whole = times;
        std::vector<double> cut = cutTimes;
        if (c.event) whole.insert(whole.begin(), *c.event);
        if (c.event) cut.insert(cut.begin(), *c.event);
        std::optional<Message> skipped, skippedInCut;
        EXPECT_EQ(readOwnFile(dir + "/own.tr", std::nullopt, nullptr, &skipped).C2, whole) << c.what;
        EXPECT_EQ(readOwnFile(dir + "/own.tr", Interval{0.25, 3.5}, nullptr, &skippedInCut).C2, cut) << c.what;
        EXPECT_EQ(skipped.has_value(), c.warned) << c.what;
        EXPECT_EQ(skippedInCut.has_value(), c.warned) << c.what;
        // the rows name their lines in the file
        EXPECT_EQ(ownLineOfRow(dir + "/own.tr", std::nullopt, 1), c.event ? 2 : 3) << c.what;
    }
    // errors name the file and its own line number
    zktest::writeFile(dir + "/bad.tr", "zelkornfmt\n" + body + "s 1 2\n");
    try {
        readOwnFile(dir + "/bad.tr");
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(dir + "/bad.tr, line 8: "), std::string::npos) << e.what();
    }
}

TEST(WirelessDerivation, NodesAndMarks) {
    // packet 1: sent at node 0 (agent, router, MAC), dropped at its source node 0
    // packet 2: sent at 0, received at 4 from 0, forwarded by 4 to 5 and dropped at 4
    //           (a forwarder); its forward at node 5 keeps its next hop
    std::string text =
        record('s', 1, 0, "AGT", 1, "cbr", 512, 0, 0, 9, 0, 1) +
        record('s', 1, 0, "RTR", 1, "cbr", 532, 0, 0, 9, 4, 1) +
        record('s', 1, 0, "MAC", 1, "cbr", 584, 0, 0, 9, 0, 1) +
        record('d', 1.1, 0, "IFQ", 1, "cbr", 532, 0, 0, 9, 0, 1) +
        record('s', 2, 0, "RTR", 2, "cbr", 532, 0, 0, 9, 4, 2) +
        record('r', 2.1, 4, "RTR", 2, "cbr", 532, 0, 0, 9, 0, 2) +
        record('f', 2.2, 4, "RTR", 2, "cbr", 532, 0, 0, 9, 5, 2) +
        record('d', 2.3, 4, "IFQ", 2, "cbr", 532, 0, 0, 9, 0, 2) +
        record('f', 2.4, 5, "RTR", 2, "cbr", 532, 0, 0, 9, 9, 2);
    TraceColumns c = parse(text);
    EXPECT_EQ(deriveWireless(c), 1);   // MAC-level rows present
    EXPECT_EQ(c.C7, (std::vector<int32_t>{-1, -1, -1, -1, -3, 0, -2, -2, 9}));
    EXPECT_EQ(c.C3[5], 0);   // receive: the transmitting neighbour
    EXPECT_EQ(c.C4[5], 4);   // and the receiving node
    EXPECT_EQ(c.C4[6], 5);   // forward: the next hop, kept under its mark
    EXPECT_EQ(c.C4[8], 9);

    // without MAC-level rows no router send is marked
    TraceColumns plain = parse(record('s', 1, 0, "RTR", 1, "cbr", 532, 0, 0, 9, 4, 1));
    EXPECT_EQ(deriveWireless(plain), 0);
    EXPECT_EQ(plain.C7[0], 4);
}
