// Splitting of script lines and options, every option code, the level and packet-type
// rules, and the option reset.
#include "tests/unit/script/fixture.h"

#include "platform/text.h"

using namespace zkscript;
using zk::script::Flag;

TEST(ScriptLines, HeaderFlags) {
    struct Case { const char* line; Flag flag; };
    const Case cases[] = {
        {"SAVE MAT FILE: ON\n", Flag::SaveMat},
        {"% SAVE MAT FILE: ON please", Flag::SaveMat},
        {"SAVE MAT FILE: OFF\n", Flag::None},
        {"save mat file: on\n", Flag::None},
        {"SAVE GRAPHS TO JPEG: ON", Flag::SaveJpeg},
        {"SAVE GRAPHS STATISTICS: ON", Flag::SaveGraphStats},
        {"CLOSE PROGRAM WHEN FINISHED: ON\r\n", Flag::Close},
        {"GRAPHS LEGEND: ON", Flag::Legend},
        {"RESET OPTIONS: ON", Flag::Reset},
        {"RESET OPTIONS:ON", Flag::None},
        // two flags on one line: the first of the table wins, the rest is ignored
        {"RESET OPTIONS: ON SAVE MAT FILE: ON", Flag::SaveMat},
        {"GRAPHS LEGEND: ON CLOSE PROGRAM WHEN FINISHED: ON", Flag::Close},
        {"", Flag::None},
    };
    for (auto& c : cases) EXPECT_EQ(zk::script::headerFlag(c.line), c.flag) << c.line;
}

// Splits one script line into a label and its options. The label is everything before the first
// comma, blanks included, and each further comma starts a new option, so a trailing comma yields
// one empty option. The line end is stripped as LF, CR LF, any run of CRs before LF, or a trailing
// CR alone. A CR inside the text is kept, as the "A,CN: 3\rB" case shows.
TEST(ScriptLines, SectionLineSplitting) {
    struct Case { const char* line; const char* label; std::vector<std::string> options; };
    const Case cases[] = {
        {"Packets received,CN: 3\n", "Packets received", {"CN: 3"}},
        {"Packets received,CN: 3\r\n", "Packets received", {"CN: 3"}},
        {"Packets received,CN: 3", "Packets received", {"CN: 3"}},        // last line, no line end
        {"Packets received,\n", "Packets received", {""}},                // trailing comma
        {"Packets received,CN: 3,\n", "Packets received", {"CN: 3", ""}},
        {"Packets received,,TM\n", "Packets received", {"", "TM"}},       // empty option
        {" packets received ,TM\n", " packets received ", {"TM"}},       // label taken exactly
        {"x,", "x", {""}},
        {",TM\n", "", {"TM"}},
        {"A,CN: 3\rB\n", "A", {"CN: 3\rB"}},                              // a lone CR stays
        {"Packets received,CN: 3\r\r\n", "Packets received", {"CN: 3"}},  // CR CR LF
        {"Packets received,CN: 3\r", "Packets received", {"CN: 3"}},     // a file without LF
        {"Packets received,\r\r\n", "Packets received", {""}},
    };
    for (auto& c : cases) {
        auto sl = zk::script::splitSectionLine(c.line);
        EXPECT_EQ(sl.label, c.label) << c.line;
        EXPECT_EQ(sl.options, c.options) << c.line;
    }
    // Any line without a comma throws, including empty and line-end-only lines. The engine reports
    // this as an error of that line in its check pass, before any command runs.
    for (const char* bad : {"\n", "x", "", "\r\n", "\r\r\n", "\r", "Packets received\n", "ab"})
        EXPECT_THROW(zk::script::splitSectionLine(bad), Error) << bad;
}

// The code is the text up to the first blank, and every further blank starts a new value. For
// example, "CN:  3" gives code "CN:" with values {"", "3"}, while "CN:" alone gives no values at
// all.
TEST(ScriptLines, OptionSplitting) {
    struct Case { const char* text; const char* code; std::vector<std::string> values; };
    const Case cases[] = {
        {"CN: 3", "CN:", {"3"}},
        {"CN:  3", "CN:", {"", "3"}},        // two blanks: the first value is empty
        {" CN: 3", "", {"CN:", "3"}},        // a blank after the comma: empty code
        {"CN:", "CN:", {}},                  // no blank: no values
        {"CN: ", "CN:", {""}},
        {"TM", "TM", {}},
        {"PT: tcp cbr", "PT:", {"tcp", "cbr"}},
        {"", "", {}},
    };
    for (auto& c : cases) {
        auto o = zk::script::splitOption(c.text);
        EXPECT_EQ(o.code, c.code) << c.text;
        EXPECT_EQ(o.values, c.values) << c.text;
    }
}

namespace {

// A wired trace (format 1) with three packet types, each padded to 15 characters. The selection
// lists are strings of "|"-joined entries in which "-" marks an unselected item and "+" a selected
// one.
struct Options : ScriptFixture {
    Options() {
        s.TRACEFORMAT = 1;
        s.PAKIETY = {padRight("tcp", 15), padRight("ack", 15), padRight("cbr", 15)};
        // Built from PAKIETY, so that ListSelection can compare whole list strings, padding
        // included.
        s.pole = "-" + s.PAKIETY[0] + "|-" + s.PAKIETY[1] + "|-" + s.PAKIETY[2];
        s.rozpak = "-40|-400|-1040";
        s.cols.C2 = {0.1, 50.0, 100.0};
    }
    // Applies an option text as the engine does.
    void apply(const std::string& text) {
        auto o = script::splitOption(text);
        script::applyOption(s, main, graph, o.code, o.values);
    }
};

} // namespace

// Each value option stores its number in the state and writes it back into its edit control. ON:,
// ST:/ET: and FID: also turn on their filter switch or check item.
TEST_F(Options, NodesTimesAndFlowId) {
    apply("CN: 3");
    EXPECT_EQ(s.AKTWEZ, 3);
    EXPECT_EQ(main["aktwez"].string(), "3");

    apply("ON: 2 7");                     // further values are ignored
    EXPECT_EQ(s.STARTWEZ, 2);
    EXPECT_EQ(s.CHECK[Switch::StartNodeFilter], 1);
    EXPECT_EQ(main["startwez"].string(), "2");

    apply("ST: 1.5");
    apply("ET: 9");
    EXPECT_EQ(s.TSTART, 1.5);
    EXPECT_EQ(s.TEND, 9);
    // Setting either time marks the time-interval item.
    EXPECT_TRUE(main["timeint"].checked());
    EXPECT_EQ(main["starttime"].string(), "1.5");
    EXPECT_EQ(main["endtime"].string(), "9");

    apply("FID: 2");
    EXPECT_EQ(s.FLOWID, 2);
    EXPECT_TRUE(main["flowidoption"].checked());
    EXPECT_EQ(main["flowid"].string(), "2");
}

// Every case must throw before any field or switch changes, and the message quotes the refused
// value exactly.
TEST_F(Options, NodeTimeAndFlowValuesThatAreNoNumberAreErrors) {
    // such a value would stand for node 0 in some statistics and for no value in others
    struct Case { const char* what; const char* text; const char* message; };
    const Case cases[] = {
        {.what = "empty first value", .text = "CN:  3", .message = "Option CN: needs a number, not \"\"."},
        {.what = "blank after the code", .text = "CN: ", .message = "Option CN: needs a number, not \"\"."},
        {.what = "a word", .text = "CN: x", .message = "Option CN: needs a number, not \"x\"."},
        {.what = "not a number", .text = "CN: nan", .message = "Option CN: needs a number, not \"nan\"."},
        {.what = "two numbers run together", .text = "CN: 1x", .message = "Option CN: needs a number, not \"1x\"."},
        {.what = "start node", .text = "ON: x", .message = "Option ON: needs a number, not \"x\"."},
        {.what = "start time", .text = "ST: NaN", .message = "Option ST: needs a number, not \"NaN\"."},
        {.what = "start time of infinity", .text = "ST: inf", .message = "Option ST: needs a number, not \"inf\"."},
        {.what = "start time past the range of a number", .text = "ST: 1e309",
         .message = "Option ST: needs a number, not \"1e309\"."},
        {.what = "node past the range of a number", .text = "CN: -1e400",
         .message = "Option CN: needs a number, not \"-1e400\"."},
        {.what = "end time", .text = "ET: x", .message = "Option ET: needs a number, not \"x\"."},
        {.what = "flow id", .text = "FID: x", .message = "Option FID: needs a number, not \"x\"."},
    };
    // The fields are restored before each case, so every case starts from the same values and a
    // change left by one case cannot hide in the next.
    for (const Case& c : cases) {
        s.AKTWEZ = 4;
        s.STARTWEZ = 5;
        s.TSTART = 1;
        s.TEND = 2;
        s.FLOWID = 3;
        s.CHECK.setAllOff();
        // ADD_FAILURE records the miss but lets the unchanged-state checks below still run.
        try {
            apply(c.text);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
        // nothing changed
        EXPECT_EQ(s.AKTWEZ, 4) << c.what;
        EXPECT_EQ(s.STARTWEZ, 5) << c.what;
        EXPECT_EQ(s.TSTART, 1) << c.what;
        EXPECT_EQ(s.TEND, 2) << c.what;
        EXPECT_EQ(s.FLOWID, 3) << c.what;
        EXPECT_EQ(s.CHECK[Switch::StartNodeFilter], 0) << c.what;
    }
    // numbers in every written form still count
    apply("CN: 1e1");
    // "1e1" reads as 10, so exponent forms are accepted for node values.
    EXPECT_EQ(s.AKTWEZ, 10);
    apply("ST: -0.5");
    EXPECT_EQ(s.TSTART, -0.5);
}

// Each listed code throws when it has no value at all, because it must read one.
TEST_F(Options, MissingValuesAreErrors) {
    for (const char* text : {"CN:", "ON:", "TIL:", "ST:", "ET:", "HISTINT:", "SPAK:", "ACK:", "FID:"})
        EXPECT_THROW(apply(text), Error) << text;
    // FID: on a wireless trace does nothing, not even read its value
    s.TRACEFORMAT = 2;
    s.FLOWID = -1;
    s.TRACELEVEL = {"AGT"};
    EXPECT_NO_THROW(apply("FID:"));
    EXPECT_NO_THROW(apply("FID: 3"));
    EXPECT_EQ(s.FLOWID, -1);
    EXPECT_FALSE(main["flowidoption"].checked());
    // one level: no value needed
    EXPECT_NO_THROW(apply("STL:"));
    // With two levels, STL: has to pick one, so an empty value becomes an error.
    s.TRACELEVEL = {"AGT", "MAC"};
    EXPECT_THROW(apply("STL:"), Error);
    // level options on a wired trace do nothing
    s.TRACEFORMAT = 1;
    EXPECT_NO_THROW(apply("DTL:"));
}

// Flag codes take no value. DC sets s.DC together with StartNodeFilter, TM sets Turbo and IDx1
// sets CountOnce, and each also checks its menu item. The graph codes check their own graph items.
TEST_F(Options, FlagsAndCheckMarks) {
    apply("TM");
    apply("DC");
    apply("IDx1");
    for (const char* t : {"MARKPOINTS", "MINORGRID", "MAJORGRID", "LSX", "LSY", "LSZ"}) apply(t);
    EXPECT_EQ(s.CHECK, zktest::switchesOn({Switch::StartNodeFilter, Switch::CountOnce, Switch::Turbo}));
    EXPECT_EQ(s.DC, 1);
    for (const char* t : {"turbo", "directcon", "liczpakietraz"}) EXPECT_TRUE(main[t].checked()) << t;
    // both grids may be on
    for (const char* t : {"markgraph", "addminorgrid", "addmajorgrid", "logscalex", "logscaley", "logscalez"})
        EXPECT_TRUE(graph[t].checked()) << t;
    // codes are exact, case included; unknown codes do nothing
    EXPECT_FALSE(script::knownCode("tm"));
    EXPECT_FALSE(script::knownCode("CN"));
    EXPECT_FALSE(script::knownCode(""));
    EXPECT_TRUE(script::knownCode("HISTEDGES:"));
    auto before = s.CHECK;
    EXPECT_NO_THROW(apply("tm"));
    EXPECT_EQ(s.CHECK, before);
}

// PS: puts "+" on each entry whose whole text equals a value, sets the packet-size switch, and
// copies the list string into the psize control.
TEST_F(Options, ListSelection) {
    apply("PS: 40");                      // 40 does not mark 400 or 1040
    EXPECT_EQ(s.rozpak, "+40|-400|-1040");
    EXPECT_EQ(s.CHECK[Switch::PacketSizeFilter], 1);
    EXPECT_EQ(main["psize"].string(), s.rozpak);
    apply("PS: 40 1040");                 // items already "+" stay "+"
    EXPECT_EQ(s.rozpak, "+40|-400|+1040");

    // Padded type names match a value once the padding is ignored, so "tcp" marks the first entry.
    apply("PT: tcp cbr");
    EXPECT_EQ(s.pole, "+" + s.PAKIETY[0] + "|-" + s.PAKIETY[1] + "|+" + s.PAKIETY[2]);
    EXPECT_EQ(s.CHECK[Switch::PacketTypeFilter], 1);
    EXPECT_EQ(main["listapak"].items().size(), 3u);

    s.CHECK.setAllOff();
    std::string pole = s.pole;
    apply("PT: udp");                     // names nothing: the flag is set all the same
    apply("PT:");
    EXPECT_EQ(s.pole, pole);
    EXPECT_EQ(s.CHECK[Switch::PacketTypeFilter], 1);
    apply("PT: tc");                      // a prefix marks nothing
    EXPECT_EQ(s.pole, pole);
}

// TIL: accepts positive intervals down to 0.00001. A refused value leaves BANDI at its last
// accepted setting.
TEST_F(Options, ThroughputIntervalAndBins) {
    apply("TIL: 0.5");
    EXPECT_EQ(s.BANDI, 0.5);
    EXPECT_EQ(main["bandinterval"].string(), "0.5");
    apply("TIL: 0.00001");                // 100 s / 0.00001 = 10,000,000 intervals
    EXPECT_EQ(s.BANDI, 0.00001);
    for (const char* bad : {"TIL: 0", "TIL: -1", "TIL: x", "TIL: ", "TIL: 0.000001"})
        EXPECT_THROW(apply(bad), Error) << bad;
    EXPECT_EQ(s.BANDI, 0.00001);

    apply("HISTINT: 20");
    EXPECT_EQ(s.NUMDELINT, 20);
    EXPECT_EQ(main["numdelint"].string(), "20");
    // HISTINT: takes a whole number from 1 to 1000000. Fractions, zero and larger counts are
    // refused.
    for (const char* bad : {"HISTINT: 0", "HISTINT: 2.5", "HISTINT: 1000001", "HISTINT: x", "HISTINT: "})
        EXPECT_THROW(apply(bad), Error) << bad;
    apply("HISTINT: 1000000");
    EXPECT_EQ(s.NUMDELINT, 1000000);
}

// HISTEDGES: replaces the edges with a nondecreasing list of finite, non-negative numbers and
// checks usehistint. The edit control shows the edges joined by two blanks.
TEST_F(Options, HistogramEdges) {
    s.HISTINTERVALS = {0, 1, 2, 3, 4};
    apply("HISTEDGES: 0 0.1 0.5");
    EXPECT_EQ(s.HISTINTERVALS, (std::vector<double>{0, 0.1, 0.5}));
    EXPECT_TRUE(graph["usehistint"].checked());
    EXPECT_EQ(main["histintervals"].string(), "0  0.1  0.5");
    apply("HISTEDGES:");                  // no values: keeps the edges
    EXPECT_EQ(s.HISTINTERVALS, (std::vector<double>{0, 0.1, 0.5}));
    apply("HISTEDGES: 0 0.5 0.5 2");      // equal neighbours pass
    EXPECT_EQ(s.HISTINTERVALS.size(), 4u);
    // Each bad list throws without touching the edges set earlier, so the four edges remain.
    for (const char* bad : {"HISTEDGES: 2 1", "HISTEDGES: -1 3", "HISTEDGES: 1 x", "HISTEDGES: 1  2", "HISTEDGES: 1 1e309",
                            "HISTEDGES: 1 inf"})
        EXPECT_THROW(apply(bad), Error) << bad;
    EXPECT_EQ(s.HISTINTERVALS.size(), 4u);
    apply("HISTINT: 5");                  // options act in the order written
    EXPECT_FALSE(graph["usehistint"].checked());
}

// levelValue gives the 1-based place of the value among the levels, matched case-sensitively. A
// list of one level gives 1 whatever the value, an empty list gives nothing, and a value not in a
// longer list gives nothing too.
TEST(ScriptLevels, PopupValue) {
    struct Case { std::vector<std::string> levels; std::string value; std::optional<double> want; };
    const std::vector<std::string> all = {"AGT", "RTR", "MAC"};
    const Case cases[] = {
        {all, "AGT", 1.0}, {all, "RTR", 2.0}, {all, "MAC", 3.0}, {all, "agt", std::nullopt},
        {{"AGT", "MAC"}, "AGT", 1.0}, {{"AGT", "MAC"}, "MAC", 2.0}, {{"AGT", "MAC"}, "RTR", std::nullopt},
        {{"RTR", "MAC"}, "RTR", 1.0}, {{"RTR", "MAC"}, "MAC", 2.0},
        {{"AGT", "RTR"}, "RTR", 2.0},
        {{"RTR"}, "AGT", 1.0}, {{""}, "x", 1.0},
        {{}, "AGT", std::nullopt},
    };
    for (auto& c : cases)
        EXPECT_EQ(zk::script::levelValue(c.levels, {c.value}), c.want) << c.value << " of " << c.levels.size();
}

// packetTypeValue first looks for an entry whose whole name, padding aside, equals the value.
// Failing that, it scans in order: an entry whose name begins the value wins, an entry name longer
// than the value throws, and the last entry is the fallback. For example, "udp" against {tcp, ack}
// meets neither rule and returns 2.
TEST(ScriptPacketTypes, PopupValue) {
    auto t = [](const char* n) { return zk::padRight(n, 15); };
    using V = std::vector<std::string>;
    EXPECT_EQ(zk::script::packetTypeValue({t("tcp"), t("ack")}, {"ack"}), 2);
    EXPECT_EQ(zk::script::packetTypeValue({t("tcp"), t("ack")}, {"tcp"}), 1);
    EXPECT_EQ(zk::script::packetTypeValue({t("tcp"), t("ack")}, {"tcpx"}), 1);   // begins with the name
    EXPECT_EQ(zk::script::packetTypeValue({t("tcp"), t("ack")}, {"udp"}), 2);    // none: the last entry
    // no name equals the value and the first entry's name is longer than the value: error
    // before the second is reached
    EXPECT_THROW(zk::script::packetTypeValue({t("cbr_long"), t("ack")}, {"ac"}), Error);
    // An empty value list throws.
    EXPECT_THROW(zk::script::packetTypeValue({t("tcp")}, V{}), Error);
    // A 16-character value begins with the 15-character name, which fills the whole field, so the
    // answer is 1.
    EXPECT_EQ(zk::script::packetTypeValue({std::string(15, 'x')}, {std::string(16, 'x')}), 1);
    // No types at all gives no value rather than an error.
    EXPECT_EQ(zk::script::packetTypeValue({}, {"tcp"}), std::nullopt);
    // a type whose whole name equals the value is chosen before the rule above applies
    const std::vector<std::string> aodv = {t("cbr"), t("AODV"), t("tcp"), t("ack")};
    EXPECT_EQ(zk::script::packetTypeValue(aodv, {"tcp"}), 3);
    EXPECT_EQ(zk::script::packetTypeValue(aodv, {"ack"}), 4);
    EXPECT_EQ(zk::script::packetTypeValue(aodv, {"AODV"}), 2);
    EXPECT_THROW(zk::script::packetTypeValue(aodv, {"tc"}), Error);     // no whole name: the old rule
    EXPECT_EQ(zk::script::packetTypeValue(aodv, {"cbrx"}), 1);
    EXPECT_EQ(zk::script::packetTypeValue({std::string(15, 'x')}, {std::string(15, 'x')}), 1);
}

// SPAK: and ACK: store the packetTypeValue of their value in the sentpkt and ackpkt popups. "ab"
// throws because the padded "tcp" is longer, and the popup keeps its 3.
TEST_F(Options, PacketTypePopups) {
    apply("SPAK: ack");
    EXPECT_EQ(main["sentpkt"].value1(), 2);
    apply("ACK: cbr");
    EXPECT_EQ(main["ackpkt"].value1(), 3);
    EXPECT_THROW(apply("ACK: ab"), Error);
    EXPECT_EQ(main["ackpkt"].value1(), 3);
}

// resetOptions turns every switch off, clears DC, turns each "+" in both lists back to "-" and
// writes the lists to their controls. It also unchecks the filter items and the marker and grid
// items.
TEST_F(Options, Reset) {
    s.AKTWEZ = 3;
    s.BANDI = 2;
    s.HISTINTERVALS = {1, 2};
    for (const char* t : {"PT: tcp", "PS: 400", "TM", "DC", "IDx1", "ST: 1", "FID: 1", "HISTEDGES: 1 2",
                          "MARKPOINTS", "MINORGRID", "MAJORGRID", "LSX", "SPAK: ack"})
        apply(t);
    script::resetOptions(s, main, graph);
    EXPECT_EQ(s.CHECK, zktest::switchesOn({}));
    EXPECT_EQ(s.DC, 0);
    EXPECT_EQ(s.pole.find('+'), std::string::npos);
    EXPECT_EQ(s.rozpak, "-40|-400|-1040");
    EXPECT_EQ(main["listapak"].string(), s.pole);
    EXPECT_EQ(main["psize"].string(), s.rozpak);
    for (const char* t : {"flowidoption", "timeint", "directcon", "liczpakietraz", "turbo"})
        EXPECT_FALSE(main[t].checked()) << t;
    for (const char* t : {"usehistint", "markgraph", "addminorgrid", "addmajorgrid"})
        EXPECT_FALSE(graph[t].checked()) << t;
    // what the reset keeps
    EXPECT_TRUE(graph["logscalex"].checked());
    EXPECT_EQ(s.AKTWEZ, 3);
    EXPECT_EQ(s.TSTART, 1);
    EXPECT_EQ(s.FLOWID, 1);
    EXPECT_EQ(s.BANDI, 2);
    EXPECT_EQ(s.HISTINTERVALS, (std::vector<double>{1, 2}));
    EXPECT_EQ(main["sentpkt"].value1(), 2);
    EXPECT_EQ(main["starttime"].string(), "1");
}
