/*
 * Tests how a graph's description is built. descriptionCodes turns the shared state and the axis
 * into a string of space-led codes. czyopis puts a menu item's label in front of them and records
 * the graph's tag, label and list state in SharedState. fileStem turns a description into a file
 * name. The table test runs every row on the fixture's one state s and its main and graph control
 * records, so each row's changes are undone before the next row runs.
 */
#include "fixture.h"

#include "plot/description.h"

#include <functional>

using namespace zk;
using zktest::GraphFixture;

namespace {

// One table row: setup changes the fixture, the shared state and the main window's controls. codes
// is the string expected from descriptionCodes, in which each code is led by a space; it is empty
// when NET is unset.
struct CodeCase {
    const char* name;
    std::function<void(GraphFixture&, SharedState&, Handles& main)> setup;
    Axis axis;
    std::string codes;
};

class Codes : public GraphFixture {};

} // namespace

TEST_F(Codes, EachCodeInItsPlace) {
    // The rows show the codes in one order: X, Y, TIL, CN, ON, PT, ST, ET, DC, FID, IDx1, the log
    // switches and TM, then after a line feed STL, DTL, SPAK, ACK and PS. NET 1 or 2 drops CN, and
    // TIL of 1/3 is written as 0.333333.
    const std::vector<CodeCase> cases = {
        {"node mode", [](auto&, auto&, auto&) {}, Axis::named("time"), " X:time CN:3"},
        {"network mode", [](auto&, SharedState& s, auto&) { s.NET = 1; }, Axis::named("time"), " X:time"},
        {"network receive mode", [](auto&, SharedState& s, auto&) { s.NET = 2; }, Axis::named("time"), " X:time"},
        {"unset NET: no axis part", [](auto&, SharedState& s, auto&) { s.NET.reset(); }, Axis::named("time"), ""},
        {"interval", [](auto&, auto&, auto&) {}, Axis::perInterval("time", 0.25), " X:time TIL:0.25 CN:3"},
        {"interval with TILNUM digits", [](auto&, SharedState& s, auto&) { s.NET = 1; },
         Axis::perInterval("time", 1.0 / 3), " X:time TIL:0.333333"},
        {"3-D", [](auto&, SharedState& s, auto&) { s.CZY3D = 1; s.CHECK.set(Switch::StartNodeFilter, 1); },
         Axis::pair("source node", "destination node"), " X:source node Y:destination node"},
        {"start node", [](auto&, SharedState& s, auto&) { s.CHECK.set(Switch::StartNodeFilter, 1); }, Axis::named("time"), " X:time CN:3 ON:1"},
        {"start node not in network mode", [](auto&, SharedState& s, auto&) { s.CHECK.set(Switch::StartNodeFilter, 1); s.NET = 1; },
         Axis::named("time"), " X:time"},
        {"start-node tag request", [](auto&, SharedState& s, auto&) { s.HIST = 3; s.NET = 1; s.CZY3D = 1; },
         Axis::pair("a", "b"), " X:a Y:b ON:1"},
        {"packet types in trace order, own item decides",
         [](auto&, SharedState& s, auto&) {
             // The names in PAKIETY carry padding spaces, and pole marks each one with + or -. PT
             // lists the + names in PAKIETY's order with the padding trimmed, so tcp and ack
             // appear but cbr does not.
             s.CHECK.set(Switch::PacketTypeFilter, 1);
             s.PAKIETY = {"tcp            ", "cbr            ", "ack            "};
             s.pole = "+tcp|-cbr|+ack";
         },
         Axis::named("time"), " X:time CN:3 PT:tcp ack"},
        {"no packet type selected",
         [](auto&, SharedState& s, auto&) {
             // With its only type marked -, PT still stands in the codes and reads PT:empty.
             s.CHECK.set(Switch::PacketTypeFilter, 1);
             s.PAKIETY = {"tcp"};
             s.pole = "-tcp";
         },
         Axis::named("time"), " X:time CN:3 PT:empty"},
        {"time interval", [](auto&, SharedState& s, Handles& m) { m["timeint"].setChecked(true); s.TSTART = 10; s.TEND = 20.5; },
         Axis::named("time"), " X:time CN:3 ST:10 ET:20.5"},
        {"direct connection needs DC", [](auto&, SharedState& s, Handles& m) { m["directcon"].setChecked(true); s.DC = 1; },
         Axis::named("time"), " X:time CN:3 DC"},
        {"direct connection without DC", [](auto&, auto&, Handles& m) { m["directcon"].setChecked(true); },
         Axis::named("time"), " X:time CN:3"},
        {"direct connection not with NET 1",
         [](auto&, SharedState& s, Handles& m) { m["directcon"].setChecked(true); s.DC = 1; s.NET = 1; },
         Axis::named("time"), " X:time"},
        {"processing times at a node", [](auto&, SharedState& s, auto&) { s.CHECK.set(Switch::StartNodeFilter, 1); s.DCONLY = 1; },
         Axis::named("id"), " X:id CN:3 ON:1 DC"},
        {"flow id on a wired trace", [](auto&, SharedState& s, Handles& m) { m["flowidoption"].setChecked(true); s.FLOWID = 2; },
         Axis::named("time"), " X:time CN:3 FID:2"},
        {"never a flow id on a wireless trace",
         [](auto&, SharedState& s, Handles& m) { m["flowidoption"].setChecked(true); s.FLOWID = 2; s.TRACEFORMAT = 2; },
         Axis::named("time"), " X:time CN:3"},
        {"count once", [](auto&, SharedState& s, Handles& m) { m["liczpakietraz"].setChecked(true); s.IDCOUNT = 1; },
         Axis::named("time"), " X:time CN:3 IDx1"},
        {"log axes of a 2-D graph",
         [](GraphFixture& f, auto&, auto&) { f.check("logscalex"); f.check("logscaley"); f.check("logscalez"); },
         Axis::named("time"), " X:time CN:3 LSX LSY"},
        {"log z of a 3-D graph",
         [](GraphFixture& f, SharedState& s, auto&) { s.CZY3D = 1; f.check("logscalex"); f.check("logscalez"); },
         Axis::pair("a", "b"), " X:a Y:b LSZ"},
        {"turbo with delays", [](auto&, SharedState& s, auto&) { s.CHECK.set(Switch::Turbo, 1); s.DELAY = 1; },
         Axis::named("time"), " X:time CN:3 TM"},
        {"wired trace never gets trace levels", [](auto&, SharedState& s, auto&) { s.DELAY = 1; },
         Axis::named("time"), " X:time CN:3"},
        {"trace levels of a wireless trace",
         [](auto&, SharedState& s, Handles& m) {
             // stracelevel 1 picks AGT and dtracelevel 2 picks RTR, so both values count
             // TRACELEVEL from 1; on this wireless trace they follow a line feed.
             s.TRACEFORMAT = 2;
             s.DELAY = 1;
             s.TRACELEVEL = {"AGT", "RTR", "MAC"};
             m["stracelevel"].setValue(1);
             m["dtracelevel"].setValue(2);
         },
         Axis::named("time"), " X:time CN:3\n STL:AGT DTL:RTR"},
        {"round trips: one line feed, before STL",
         [](auto&, SharedState& s, Handles& m) {
             // With RTT on, sentpkt 1 and ackpkt 2 name tcp and ack, and PS lists only the sizes
             // marked +, here 1040; one line feed stands before STL for all of them.
             s.TRACEFORMAT = 2;
             s.RTT = 1;
             s.CHECK.set(Switch::PacketTypeFilter, 1);
             s.CHECK.set(Switch::PacketSizeFilter, 1);
             s.TRACELEVEL = {"AGT", "RTR"};
             s.PAKIETY = {"tcp ", "ack "};
             s.pole = "+tcp |+ack ";
             s.PAKROZ = {40, 1040};
             s.rozpak = "-40|+1040";
             m["sentpkt"].setValue(1);
             m["ackpkt"].setValue(2);
         },
         Axis::named("time"), " X:time CN:3\n STL:AGT DTL:AGT SPAK:tcp ACK:ack PS:1040"},
        {"wired round trips with sizes: line feed before SPAK",
         [](auto&, SharedState& s, Handles& m) {
             // A wired trace writes no trace levels, so the line feed moves before SPAK; its one
             // size is marked -, so PS reads empty.
             s.RTT = 1;
             s.CHECK.set(Switch::PacketSizeFilter, 1);
             s.PAKIETY = {"tcp", "ack"};
             s.PAKROZ = {40};
             s.rozpak = "-40";
             m["sentpkt"].setValue(1);
             m["ackpkt"].setValue(2);
         },
         Axis::named("time"), " X:time CN:3\n SPAK:tcp ACK:ack PS:empty"},
        {"sizes alone", [](auto&, SharedState& s, auto&) { s.CHECK.set(Switch::PacketSizeFilter, 1); s.PAKROZ = {40, 1000}; s.rozpak = "+40|+1000"; },
         Axis::named("time"), " X:time CN:3\n PS:40 1000"},
    };
    // Every row shares the fixture's one state, so anything a setup can change is saved first and
    // restored afterwards; otherwise a NET value or a checked box from one row would leak into the
    // codes of the next.
    for (const CodeCase& c : cases) {
        GraphFixture& f = *this;
        SharedState saved = s;
        // The controls live in the main and graph records, apart from s, so each control's checked
        // flag and value are recorded through its pointer and written back after the row.
        struct Mark { Control* c; bool on; std::vector<double> value; };
        std::vector<Mark> marks;
        for (auto* record : {&main, &graph})
            for (auto& [tag, ctl] : record->all()) marks.push_back({ctl.get(), ctl->checked(), ctl->value()});
        c.setup(f, s, main);
        EXPECT_EQ(descriptionCodes(s, c.axis), c.codes) << c.name;
        s = saved;
        for (auto& m : marks) {
            m.c->setChecked(m.on);
            m.c->setValue(m.value);
        }
    }
}

TEST_F(Codes, FreshCallPutsTheLabelInFrontAndRestartsTheList) {
    Control& h = menuItem("received packets", "suma_pak_odb");
    // Value{} is no redraw, so this is a fresh call: the label goes in front of the codes and the
    // graph lists restart with this graph alone.
    Description d = czyopis(s, Axis::named("time"), &h, Value{});
    EXPECT_FALSE(d.alreadyShown);
    EXPECT_EQ(d.text, "received packets X:time CN:3");
    EXPECT_EQ(s.WYKRESTAG, (std::vector<std::string>{"suma_pak_odb"}));
    EXPECT_EQ(s.WYKRESLAB, (std::vector<std::string>{"received packets"}));
    // The restarted list of graphs holds one empty entry, and COL becomes 2 for this 2-D graph.
    EXPECT_EQ(s.WYKRESY, (std::vector<std::string>{""}));
    EXPECT_EQ(*s.COL, 2);

    // a 3-D graph restarts the list with COL 1 and LICZBAWYK 1, also in several-graphs mode
    s.CHECK.set(Switch::SeveralGraphs, 1);
    s.CZY3D = 1;
    // Two graphs are already listed; the restart drops them, so WYKRESTAG below holds only the new
    // tag.
    s.WYKRESY = {"a", "b"};
    Control& h3 = menuItem("sent matrix", "suma_pak_wys_3d");
    d = czyopis(s, Axis::pair("source node", "destination node"), &h3, Value{});
    EXPECT_FALSE(d.alreadyShown);
    EXPECT_EQ(d.text, "sent matrix X:source node Y:destination node");
    EXPECT_EQ(*s.COL, 1);
    EXPECT_EQ(*s.LICZBAWYK, 1);
    EXPECT_EQ(s.WYKRESTAG, (std::vector<std::string>{"suma_pak_wys_3d"}));
}

TEST_F(Codes, AGivenDescriptionReplacesEverything) {
    Control& h = menuItem("load", "laduj_wyk");
    // A description passed in becomes the whole text in place of the label and the axis codes,
    // while the tag is still recorded.
    Description d = czyopis(s, Axis::pair("", ""), &h, Value{}, "trace.tr-delay X:time");
    EXPECT_EQ(d.text, "trace.tr-delay X:time");
    EXPECT_EQ(s.WYKRESTAG, (std::vector<std::string>{"laduj_wyk"}));
    // a redraw puts the label in front of it
    d = czyopis(s, Axis::pair("", ""), &h, RedrawEvent{"load", std::nullopt}, "trace.tr-delay X:time");
    // On a redraw the label is joined to the given text with no space, giving loadtrace.tr-delay
    // X:time.
    EXPECT_EQ(d.text, "loadtrace.tr-delay X:time");
}

// Colons become underscores. A line feed becomes a space, or with the second argument true is
// dropped, and trailing spaces are trimmed. Slashes, control characters and DEL become underscores
// while dots stay, so ../../etc/passwd stays inside one file name.
TEST(FileStem, ColonsLineFeedsAndUnsafeCharacters) {
    EXPECT_EQ(fileStem("delay X:time CN:3\n STL:AGT  "), "delay X_time CN_3  STL_AGT");
    EXPECT_EQ(fileStem("delay X:a Y:b\n STL:AGT", true), "delay X_a Y_b STL_AGT");
    EXPECT_EQ(fileStem("sent PT:../../etc/passwd X:t"), "sent PT_.._.._etc_passwd X_t");
    EXPECT_EQ(fileStem(std::string("a\x01" "b\tc\x7f")), "a_b_c_");
}
