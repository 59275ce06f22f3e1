/*
 * Tests how each drawn graph is recorded in the shared state (the description list WYKRESY, its
 * command tags WYKRESTAG, the count LICZBAWYK and the next colour slot COL) and how odrysuj
 * replays that list. GraphList records descriptions without any window or plot. Redraw registers a
 * counted window command under a fresh tag, so odrysuj's replays can be told apart from direct
 * drawCommand calls. Every graph call runs czyscosie before czyopis, and plot_info is skipped when
 * czyopis reports the description as already shown.
 */
#include "fixture.h"

#include "plot/commands.h"
#include "plot/description.h"
#include "plot/draw.h"
#include "plot/redraw.h"
#include "plot/view.h"
#include "platform/error.h"
#include "state/registry.h"

#include <qcustomplot.h>

using namespace zk;
using zktest::GraphFixture;
using zktest::GraphWindowFixture;

namespace {

// One 2-D graph command as the command families build them, drawing y = node over x.
void drawCommand(SharedState& s, Control* h, const Value& event, Handles& handles) {
    czyscosie(s);
    Description d = czyopis(s, Axis::named("time"), h, event);
    if (!d.alreadyShown) {
        // Three points at x 0, 1 and 2, all at the current node's number, so AKTWEZ 3 gives a flat
        // line at y 3 and a description ending CN:3.
        Drawn drawn = rysuj(s, {0, 1, 2}, {val(s.AKTWEZ), val(s.AKTWEZ), val(s.AKTWEZ)}, handles);
        plot_info(s, d.text, event, drawn.plot, handles);
        xylabel("time [s]", "node", handles);
    }
}

class GraphList : public GraphFixture {
protected:
    GraphList() {
        s.CHECK.set(Switch::SeveralGraphs, 1);   // several graphs
        h = &menuItem("received packets", "zk_test_received");
    }
    // Passes nullptr as the plot to plot_info, so only the list, the count and the colour slot
    // change; the description is returned so tests can read alreadyShown.
    Description draw(double node) {
        s.AKTWEZ = node;
        czyscosie(s);
        Description d = czyopis(s, Axis::named("time"), h, Value{});
        if (!d.alreadyShown) plot_info(s, d.text, Value{}, nullptr, graph);
        return d;
    }
    Control* h;
};

} // namespace

TEST_F(GraphList, SeveralGraphsFillSlotsAndWrapAfterSeven) {
    // After the k-th graph COL is k + 1, and after the seventh it wraps back to 1.
    for (int k = 1; k <= 7; ++k) {
        EXPECT_FALSE(draw(k).alreadyShown);
        EXPECT_EQ(*s.LICZBAWYK, k);
        EXPECT_EQ(*s.COL, k == 7 ? 1 : k + 1);
    }
    EXPECT_EQ(s.WYKRESY.size(), 7u);
    EXPECT_EQ(s.WYKRESY[6], "received packets X:time CN:7");

    // the eighth graph is compared with no entry, takes slot 1 and reuses its colour
    Description eighth = draw(1);
    EXPECT_FALSE(eighth.alreadyShown);
    EXPECT_EQ(s.WYKRESY[0], "received packets X:time CN:1");
    EXPECT_EQ(*s.LICZBAWYK, 7);
    EXPECT_EQ(*s.COL, 2);
    // Slot 1 is 'b' and slot 7 is 'y'; slot 8 lies past the seven slots and throws Error.
    EXPECT_EQ(slotColour(s, 1), 'b');
    EXPECT_EQ(slotColour(s, 7), 'y');
    EXPECT_THROW(slotColour(s, 8), Error);
}

TEST_F(GraphList, SameGraphTwiceIsDrawnOnceAndChangesNothing) {
    draw(1);
    draw(2);
    // Copies taken before the repeat, so the comparison shows the repeat left both lists
    // untouched.
    auto list = s.WYKRESY;
    auto tags = s.WYKRESTAG;
    Description again = draw(1);
    EXPECT_TRUE(again.alreadyShown);
    EXPECT_EQ(s.WYKRESY, list);
    EXPECT_EQ(s.WYKRESTAG, tags);
    // COL stays at 3, where the two earlier graphs left it.
    EXPECT_EQ(*s.COL, 3);
    EXPECT_EQ(*s.LICZBAWYK, 2);

    // single-graph mode never reports the same graph
    s.CHECK.set(Switch::SeveralGraphs, 0);
    EXPECT_FALSE(draw(1).alreadyShown);
    EXPECT_FALSE(draw(1).alreadyShown);
    EXPECT_EQ(s.WYKRESY, (std::vector<std::string>{"received packets X:time CN:1"}));
    EXPECT_EQ(*s.LICZBAWYK, 1);
    EXPECT_EQ(*s.COL, 2);
}

TEST_F(GraphList, ClearingAThreeDGraph) {
    s.CZY3D = 1;
    s.LICZBAWYK = 1;
    s.WYKRESY = {"matrix"};
    s.HIST = 1;
    s.NET = 2;
    czyscosie(s);
    EXPECT_EQ(*s.CZY3D, 0);
    EXPECT_EQ(*s.LICZBAWYK, 0);
    // The list is left holding one empty entry rather than emptied, and HIST and NET keep their
    // values.
    EXPECT_EQ(s.WYKRESY, (std::vector<std::string>{""}));
    EXPECT_EQ(*s.HIST, 1);
    EXPECT_EQ(*s.NET, 2);
    // without a 3-D graph only CZY3D is written
    s.WYKRESY = {"a"};
    s.LICZBAWYK = 1;
    czyscosie(s);
    EXPECT_EQ(s.WYKRESY, (std::vector<std::string>{"a"}));
}

namespace {

class Redraw : public GraphWindowFixture {
protected:
    Redraw() {
        // The static counter gives every fixture its own tag (zk_test_cmd_1, zk_test_cmd_2, …), so
        // no two tests register a command under the same name.
        static int serial = 0;
        tag = "zk_test_cmd_" + std::to_string(++serial);
        registry().addWindowCommand(tag, [this](const CommandCall& c) {
            // Counts only replays made through the registry; direct drawCommand calls in the tests
            // do not raise it.
            ++calls;
            drawCommand(s, c.h, c.event, *c.handles);
        });
        h = &menuItem("received packets", tag);
        s.CHECK.set(Switch::AutoRedraw, 1);   // automatic redraw
    }
    std::string tag;
    int calls = 0;
    Control* h;
};

} // namespace

TEST_F(Redraw, SeveralGraphsBecomeOneWhenTheirDescriptionsMeet) {
    s.CHECK.set(Switch::SeveralGraphs, 1);
    s.AKTWEZ = 1;
    drawCommand(s, h, Value{}, graph);
    s.AKTWEZ = 2;
    drawCommand(s, h, Value{}, graph);
    ASSERT_EQ(*s.LICZBAWYK, 2);
    s.AKTWEZ = 3;
    // With AKTWEZ at 3, both replays describe node 3, so the two descriptions meet and become one
    // graph, even though calls reaches 2.
    odrysuj(s, nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(*s.LICZBAWYK, 1);
    EXPECT_EQ(*s.COL, 2);
    EXPECT_EQ(slotText(s.WYKRESY, 1), "received packets X:time CN:3");
    EXPECT_EQ(s.WYKRESTAG, (std::vector<std::string>{tag}));
    GraphView* v = graphView(graph);
    EXPECT_EQ(v->plot()->plottableCount(), 1);
    EXPECT_EQ(v->legendEntries(), (std::vector<std::string>{"received packets X:time CN:3"}));
}

TEST_F(Redraw, SevenGraphsRedrawnKeepTheirColoursAndTheNextWrapsToSlotOne) {
    s.CHECK.set(Switch::SeveralGraphs, 1);
    for (int k = 1; k <= 7; ++k)   // seven menu items of one command, each its own label
        drawCommand(s, &menuItem("graph " + std::to_string(k), tag), Value{}, graph);
    odrysuj(s, nullptr);
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(*s.LICZBAWYK, 7);
    // Seven graphs use all seven slots, so COL wraps back to 1.
    EXPECT_EQ(*s.COL, 1);
    GraphView* v = graphView(graph);
    ASSERT_EQ(v->plot()->plottableCount(), 7);
    // The pen colours in slot order: blue, magenta, cyan, red, green, black and yellow.
    const char* expected[] = {"#0000ff", "#ff00ff", "#00ffff", "#ff0000", "#00ff00", "#000000", "#ffff00"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(v->plot()->plottable(k)->pen().color().name().toStdString(), expected[k]) << k;
    // the next new graph takes slot 1 and is blue
    s.AKTWEZ = 9;
    drawCommand(s, h, Value{}, graph);
    EXPECT_EQ(slotText(s.WYKRESY, 1), "received packets X:time CN:9");
    // Slot 2 still holds graph 2, whose CN:3 comes from the fixture's AKTWEZ of 3.
    EXPECT_EQ(slotText(s.WYKRESY, 2), "graph 2 X:time CN:3");
    // in place of the graph that had it
    ASSERT_EQ(v->plot()->plottableCount(), 7);
    ASSERT_NE(v->slotGraph(1), nullptr);
    EXPECT_EQ(v->slotGraph(1)->pen().color().name().toStdString(), "#0000ff");
}

TEST_F(Redraw, SingleGraphAndTheCasesThatDrawNothing) {
    drawCommand(s, h, Value{}, graph);
    s.AKTWEZ = 5;
    odrysuj(s, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.WYKRESY, (std::vector<std::string>{"received packets X:time CN:5"}));
    EXPECT_TRUE(graphView(graph)->zoom());

    // automatic redraw off: nothing happens
    s.CHECK.set(Switch::AutoRedraw, 0);
    odrysuj(s, nullptr);
    EXPECT_EQ(calls, 1);

    // several graphs listed while several-graphs mode is off: the axes are cleared only
    s.CHECK.set(Switch::AutoRedraw, 1);
    s.CHECK.set(Switch::SeveralGraphs, 1);
    s.AKTWEZ = 6;
    drawCommand(s, h, Value{}, graph);
    ASSERT_EQ(*s.LICZBAWYK, 2);
    s.CHECK.set(Switch::SeveralGraphs, 0);
    // With two graphs listed and several-graphs mode off, odrysuj clears the axes, calls no
    // command and leaves LICZBAWYK at 2.
    odrysuj(s, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(graphView(graph)->plot()->plottableCount(), 0);
    EXPECT_EQ(*s.LICZBAWYK, 2);
}

TEST(GraphCommands, RegisteredByName) {
    Registry r;
    registerGraphCommands(r);
    for (const char* name : {"laduj_wyk", "nagraj_jpeg", "nagraj_tiff", "kopiuj_do_clip", "odrysuj"})
        EXPECT_TRUE(r.has(name)) << name;
}
