// The windows' own callbacks: what each validates and stores, and which refresh (check_info,
// with its scope) and redraw (odrysuj) it asks for under which condition. The refresh, the
// redraw, zapisz_info and the drawing area are recording fakes.
#include "app/callbacks.h"
#include "app/zelkorn.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/layout.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/terminal.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <new>
#include <regex>

using namespace zk;

namespace {

using Log = std::vector<std::string>;

// Console text with the memory a message says is available written "N".
std::string withoutFigures(const std::string& out) {
    // Replaces the memory figures in a message with N, so the expected text does not depend on the
    // machine.
    return std::regex_replace(out, std::regex("[0-9]+ bytes \\([0-9.]+ [MG]B\\) are available"), "N");
}

// Builds records for three windows named zelkorn, graphs and stats, which the tests reach as main,
// graph and stats.
class Callbacks : public ::testing::Test, public zktest::Windows {
protected:
    // Collects the entries written by the recording commands and axis operations. Each helper
    // clears it before the callback runs, so it holds only what that one callback did.
    Log log;

    Callbacks() : Windows("zelkorn", "graphs", "stats") {}

    // Each test starts from a fresh state with the initial values and 10 histogram bins. The
    // registry is emptied and refilled with the three recorders and the window functions.
    void SetUp() override {
        shared() = SharedState{};
        SharedState& s = shared();
        setInitialState(s);
        s.NUMDELINT = 10;
        attach(s);
        Registry& r = registry();
        r.clear();
        // Logs the integer of the second argument, which is the scope of the refresh. So
        // "check_info 0" and "check_info 2" can be told apart.
        r.add({"check_info", 2, 0, [this](const Args& a, int) -> Results {
                   log.push_back("check_info " + std::to_string(static_cast<int>(std::get<double>(a[1]))));
                   return {};
               }});
        // Logs the tag of the control and the name of the window that asked for the redraw, or "?"
        // when an argument is not one. names() strips these two for tests that only check that a
        // redraw came.
        r.add({"odrysuj", -3, 0, [this](const Args& a, int) -> Results {
                   Control* h = argControl(a, 0);
                   Handles* hs = argHandles(a, 1);
                   log.push_back("odrysuj " + (h ? h->tag() : "?") + "@" + (hs ? hs->window() : "?"));
                   return {};
               }});
        r.add({"zapisz_info", 1, 0, [this](const Args&, int) -> Results {
                   log.push_back("zapisz_info");
                   return {};
               }});
        // Adds the window functions, including graphs, stats and zelkorn, which dispatch to the
        // callbacks tested here.
        registerWindowFunctions(r);
        using zktest::addControls;
        // Only the controls these callbacks read or write are created, each with the kind it has
        // in the real layout.
        addControls(main, Kind::Edit, {"aktwez", "startwez", "bandinterval", "starttime", "endtime", "numdelint",
                                       "histintervals", "flowid"});
        addControls(main, Kind::CheckBox, {"pakcheck", "startcheck", "psizetxt"});
        addControls(main, Kind::ListBox, {"listapak", "psize"});
        addControls(main, Kind::Button, {"selsizebut", "zamien"});
        zktest::addSelectionOptions(main);
        main.add("turbo", Kind::Item);
        main.add("figure1", Kind::Figure);
        addControls(graph, Kind::Item, {"nwykresy", "autozmwyk", "usehistint", "markgraph", "addminorgrid",
                                        "addmajorgrid", "zoomon", "legenda", "zapisuj_wyk", "zapisz_stat_wyk",
                                        "logscalex", "logscaley", "logscalez"});
        addControls(graph, Kind::Edit, {"xlabel", "ylabel", "zlabel", "tytul"});
        graph.add("figure1", Kind::Figure);
        addControls(stats, Kind::Item, {"zapisuj_info", "autozminf"});
        stats.add("figure1", Kind::Figure);
        // The axis operations are replaced by recorders, so grid, zoom, legend and label calls
        // show up in the log in the order they are made.
        AxesOps& ops = axesOps();
        ops.hold = [this](bool on) { log.push_back(on ? "hold on" : "hold off"); };
        ops.minorGrid = [this] { log.push_back("grid minor"); };
        ops.majorGrid = [this] { log.push_back("grid major"); };
        ops.gridOff = [this] { log.push_back("grid off"); };
        ops.zoom = [this](bool on) { log.push_back(on ? "zoom on" : "zoom off"); };
        // Logs the number of WYKRESY entries at the moment the legend is drawn.
        ops.legend = [this] { log.push_back("legend " + std::to_string(shared().WYKRESY.size())); };
        ops.legendOff = [this] { log.push_back("legend off"); };
        ops.label = [this](char axis, const std::string& t) { log.push_back(std::string("label ") + axis + " " + t); };
    }
    void TearDown() override {
        // The recorders capture this, so the axis operations, the registry and the state are all
        // reset before the fixture goes away.
        axesOps() = AxesOps{};
        registry().clear();
        shared() = SharedState{};
    }

    // Runs a main-window callback as the control's action does: with the control that fired
    // and the main window's record.
    Log mainCb(const std::string& name, const std::string& tag) {
        log.clear();
        // Runs the callback as the control's action does: with the control that fired and the main
        // window's record.
        mainCallbacks().at(name)(CommandCall{&main[tag], {}, &main, {}});
        return log;
    }
    // Types text into a box and runs its callback.
    Log type(const std::string& tag, const std::string& cb, const std::string& text) {
        main[tag].setString(text);
        return mainCb(cb, tag);
    }
    Log graphCb(const std::string& name) {
        log.clear();
        // For graph and stats items the callback's name is also the item's tag, so find gives the
        // control that fired.
        graphCallbacks().at(name)(CommandCall{graph.find(name), {}, &graph, {}});
        return log;
    }
    Log statsCb(const std::string& name) {
        log.clear();
        statsCallbacks().at(name)(CommandCall{stats.find(name), {}, &stats, {}});
        return log;
    }
    // The event times in C2 bound the time boxes, and the last time is the upper bound of the
    // throughput interval. An empty C2 means no trace is loaded.
    void loadTimes(std::vector<double> t) { shared().cols.C2 = std::move(t); }
};

// A full refresh: check_info with scope 2, followed by a redraw.
const Log kAll = {"check_info 2", "odrysuj"};

Log names(const Log& l) {  // the log without the odrysuj arguments
    Log out;
    // rfind with position 0 tests only whether the entry starts with "odrysuj".
    for (auto& e : l) out.push_back(e.rfind("odrysuj", 0) == 0 ? "odrysuj" : e);
    return out;
}

} // namespace

TEST_F(Callbacks, CurrentNodeRoundsChecksTheRangeAndShowsTheStoredNode) {
    SharedState& s = shared();
    s.LNOD = 5;
    s.PREC = 10;
    struct Case { const char* text; bool accepted; double stored; const char* shown; };
    // With LNOD 5 the nodes are 0 to 4. Texts are rounded half away from zero: 2.5 gives 3, 3.5
    // gives 4, and -0.4 gives 0. -0.5 gives -1 and is refused. A refusal keeps the last accepted
    // node, which is 4 after the third case, and shows it in the box.
    const Case cases[] = {
        {"2.5", true, 3, "3"}, {"-0.4", true, 0, "0"}, {"4", true, 4, "4"}, {"5", false, 4, "4"},
        {"-1", false, 4, "4"}, {"a", false, 4, "4"}, {"1 2", false, 4, "4"}, {"", false, 4, "4"},
        {"3.5", true, 4, "4"}, {"-0.5", false, 4, "4"}};
    // An accepted node refreshes with scope 0 and redraws, with aktwez in the main window as the
    // source.
    const Log refreshed = {"check_info 0", "odrysuj aktwez@zelkorn"};
    for (auto& c : cases) {
        Log l = type("aktwez", "edit4_Callback", c.text);
        EXPECT_EQ(s.AKTWEZ, c.stored) << c.text;
        EXPECT_EQ(main["aktwez"].string(), c.shown) << c.text;
        EXPECT_EQ(l, c.accepted ? refreshed : Log{}) << c.text;
    }
}

TEST_F(Callbacks, NodeChangesRedrawOnlyWithoutA3DGraph) {
    SharedState& s = shared();
    s.LNOD = 5;
    s.CZY3D = 1;
    // With a 3-D graph on show, a node change refreshes the panels but does not redraw.
    EXPECT_EQ(type("aktwez", "edit4_Callback", "1"), (Log{"check_info 0"}));
    // the start node refreshes the panels only with the start-node filter on
    EXPECT_EQ(type("startwez", "startwez_Callback", "2"), Log{});
    EXPECT_EQ(s.STARTWEZ, 2);
    s.CHECK.set(Switch::StartNodeFilter, 1);
    EXPECT_EQ(type("startwez", "startwez_Callback", "3"), (Log{"check_info 0"}));
    s.CZY3D = 0;
    // The start-node filter decides the refresh, and the 3-D flag decides the redraw. The two are
    // independent of each other, as the four calls show.
    EXPECT_EQ(names(type("startwez", "startwez_Callback", "4")), (Log{"check_info 0", "odrysuj"}));
    s.CHECK.set(Switch::StartNodeFilter, 0);
    EXPECT_EQ(names(type("startwez", "startwez_Callback", "1")), (Log{"odrysuj"}));
    // no trace: no node count, every node refused
    s.LNOD.reset();
    EXPECT_EQ(type("aktwez", "edit4_Callback", "0"), Log{});
    EXPECT_EQ(s.AKTWEZ, 1);
}

TEST_F(Callbacks, CheckBoxesToggleTheirElementAndRefreshEverything) {
    SharedState& s = shared();
    // Both callbacks run with the pakcheck control. Which switch is toggled is decided by the
    // callback, not by the control.
    for (auto [cb, w] : {std::pair{"pakcheck_Callback", Switch::PacketTypeFilter},
                         std::pair{"psizetxt_Callback", Switch::PacketSizeFilter}}) {
        EXPECT_EQ(names(mainCb(cb, "pakcheck")), kAll) << cb;
        EXPECT_EQ(s.CHECK[w], 1) << cb;
        mainCb(cb, "pakcheck");
        EXPECT_EQ(s.CHECK[w], 0) << cb;
        // Toggling only swaps 0 and 1, so any other value is left unchanged.
        s.CHECK.set(w, 2);  // a value other than 0 and 1 stays
        mainCb(cb, "pakcheck");
        EXPECT_EQ(s.CHECK[w], 2) << cb;
    }
}

TEST_F(Callbacks, StartNodeFilterClearsDirectConnectionWhenSwitchedOff) {
    SharedState& s = shared();
    main["directcon"].setChecked(true);
    // Switching the filter on keeps directcon as it was.
    EXPECT_EQ(names(mainCb("startcheck_Callback", "startcheck")), (Log{"check_info 0", "odrysuj"}));
    EXPECT_EQ(s.CHECK[Switch::StartNodeFilter], 1);
    EXPECT_TRUE(main["directcon"].checked());
    s.CZY3D = 1;
    // Switching the filter off clears directcon. With CZY3D 1 there is no redraw.
    EXPECT_EQ(mainCb("startcheck_Callback", "startcheck"), (Log{"check_info 0"}));
    EXPECT_EQ(s.CHECK[Switch::StartNodeFilter], 0);
    EXPECT_FALSE(main["directcon"].checked());
    // direct connection cannot be toggled while the filter is off
    EXPECT_EQ(mainCb("directcon", "directcon"), Log{});
    EXPECT_FALSE(main["directcon"].checked());
    s.CHECK.set(Switch::StartNodeFilter, 1);
    EXPECT_EQ(names(mainCb("directcon", "directcon")), (Log{"check_info 0", "odrysuj"}));
    EXPECT_TRUE(main["directcon"].checked());
}

TEST_F(Callbacks, MenuMarksToggleAndMirrorTheirCheckElement) {
    SharedState& s = shared();
    // These two marks only flip their own check mark, each way with a full refresh.
    for (const char* item : {"timeint", "flowidoption"}) {
        EXPECT_EQ(names(mainCb(item, item)), kAll);
        EXPECT_TRUE(main[item].checked());
        mainCb(item, item);
        EXPECT_FALSE(main[item].checked());
    }
    // These items also copy their new mark into the matching CHECK switch.
    for (auto [cb, item, w] : {std::tuple{"liczpakietraz", "liczpakietraz", Switch::CountOnce},
                               std::tuple{"turbo_Callback", "turbo", Switch::Turbo}}) {
        EXPECT_EQ(names(mainCb(cb, item)), kAll);
        EXPECT_TRUE(main[item].checked());
        EXPECT_EQ(s.CHECK[w], 1);
        mainCb(cb, item);
        EXPECT_FALSE(main[item].checked());
        EXPECT_EQ(s.CHECK[w], 0);
    }
    // Each of these menu items asks for a full refresh.
    for (const char* p : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"})
        EXPECT_EQ(names(mainCb(std::string(p) + "_Callback", p)), kAll) << p;
}

TEST_F(Callbacks, ListClicksFlipOnlyTheClickedItem) {
    SharedState& s = shared();
    // rozpak holds one +/- mark per size, separated by "|", in the order of PAKROZ. The list value
    // is the clicked item counted from 1.
    s.PAKROZ = {40, 400, 1040};
    s.rozpak = "-40|-400|-1040";
    main["psize"].setString(s.rozpak);
    main["psize"].setValue(1);
    // With the size filter off the click is stored but not refreshed: "-40" becomes "+40".
    EXPECT_EQ(mainCb("psize_Callback", "psize"), Log{});  // size filter off: no refresh
    EXPECT_EQ(s.rozpak, "+40|-400|-1040");
    EXPECT_EQ(main["psize"].string(), s.rozpak);
    s.CHECK.set(Switch::PacketSizeFilter, 1);
    // With the filter on, the same item flips back and everything is refreshed.
    EXPECT_EQ(names(mainCb("psize_Callback", "psize")), kAll);
    EXPECT_EQ(s.rozpak, "-40|-400|-1040");

    // The type entries are kept with their padding spaces. Clicking item 2 flips "ack" only.
    s.PAKIETY = {"tcp            ", "ack            "};
    s.pole = "+tcp            |+ack            ";
    main["listapak"].setString(s.pole);
    main["listapak"].setValue(2);
    EXPECT_EQ(mainCb("listapak_Callback", "listapak"), Log{});
    EXPECT_EQ(s.pole, "+tcp            |-ack            ");
    s.CHECK.set(Switch::PacketTypeFilter, 1);
    EXPECT_EQ(names(mainCb("listapak_Callback", "listapak")), kAll);
    EXPECT_EQ(s.pole, "+tcp            |+ack            ");
}

TEST_F(Callbacks, SelectAllSizesAlternatesWhateverTheMarks) {
    SharedState& s = shared();
    s.rozpak = "+40|-400|-1040";
    // The first press marks every size "+", even though the marks were mixed, and sets SELSIZE 1.
    // The next press marks every size "-" and sets SELSIZE 0.
    EXPECT_EQ(names(mainCb("selsizebut_Callback", "selsizebut")), kAll);
    EXPECT_EQ(s.rozpak, "+40|+400|+1040");
    EXPECT_EQ(s.SELSIZE, 1);
    EXPECT_EQ(main["psize"].string(), s.rozpak);
    EXPECT_EQ(names(mainCb("selsizebut_Callback", "selsizebut")), kAll);
    EXPECT_EQ(s.rozpak, "-40|-400|-1040");
    EXPECT_EQ(s.SELSIZE, 0);
}

TEST_F(Callbacks, ThroughputIntervalRedrawsOnlyASingleBandwidthGraph) {
    SharedState& s = shared();
    loadTimes({0, 50, 100});
    s.BANDI = 1;
    // With events from 0 to 100, an interval must lie above 0 and below 100. Each refusal keeps 1
    // and puts "1" back into the box.
    for (const char* bad : {"0", "100", "-1", "x", "0.5 0.7"}) {
        EXPECT_EQ(type("bandinterval", "bandinterval_Callback", bad), Log{}) << bad;
        EXPECT_EQ(s.BANDI, 1) << bad;
        EXPECT_EQ(main["bandinterval"].string(), "1") << bad;
    }
    // 0.001 is accepted without a redraw, because no graph is counted.
    EXPECT_EQ(type("bandinterval", "bandinterval_Callback", "0.001"), Log{});  // nothing on show
    EXPECT_EQ(s.BANDI, 0.001);
    s.LICZBAWYK = 1;
    s.WYKRESTAG = {"bandwidth"};
    // A redraw comes only with exactly one 2-D graph on show, tagged "bandwidth". The three calls
    // after this one each break one of these conditions.
    EXPECT_EQ(names(type("bandinterval", "bandinterval_Callback", "99.9")), Log{"odrysuj"});
    EXPECT_EQ(s.BANDI, 99.9);
    s.WYKRESTAG = {"bandwidths"};
    EXPECT_EQ(type("bandinterval", "bandinterval_Callback", "2"), Log{});
    s.WYKRESTAG = {"bandwidth"};
    s.CZY3D = 1;
    EXPECT_EQ(type("bandinterval", "bandinterval_Callback", "3"), Log{});
    s.CZY3D = 0;
    s.LICZBAWYK = 2;
    EXPECT_EQ(type("bandinterval", "bandinterval_Callback", "4"), Log{});
}

TEST_F(Callbacks, ThroughputIntervalRefusesMoreThanTenMillionIntervals) {
    // a tiny interval would make the throughput grid of the coming graphs exhaust memory
    SharedState& s = shared();
    loadTimes({0, 50, 100});
    s.BANDI = 1;
    struct Case { const char* what; const char* text; double bandi; const char* console; };
    // The trace spans 100 seconds. 100 / 9e-6 is about 11.1 million intervals and is refused,
    // while 100 / 1e-5 is exactly 10 million and is accepted.
    const Case cases[] = {
        {.what = "just over the limit", .text = "9e-6", .bandi = 1,
         .console = "ERROR: The throughput interval \"9e-6\" gives more than 10000000 intervals over the trace.\n"},
        {.what = "far below", .text = "1e-300", .bandi = 1,
         .console = "ERROR: The throughput interval \"1e-300\" gives more than 10000000 intervals over the trace.\n"},
        {.what = "exactly the limit", .text = "1e-5", .bandi = 1e-5, .console = ""},
    };
    for (const Case& c : cases) {
        // Interval and box are reset before each case, so a refusal can be seen as 1 staying in
        // place.
        s.BANDI = 1;
        main["bandinterval"].setString("1");
        testing::internal::CaptureStdout();
        EXPECT_EQ(type("bandinterval", "bandinterval_Callback", c.text), Log{}) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.what;
        EXPECT_EQ(s.BANDI, c.bandi) << c.what;
        if (c.bandi == 1) {
            EXPECT_EQ(main["bandinterval"].string(), "1") << c.what;
        }
    }
}

TEST_F(Callbacks, BinCountRefusesMoreThanAMillionBins) {
    // a huge count would make the coming histogram exhaust memory (or overflow the bin index)
    SharedState& s = shared();
    struct Case { const char* what; const char* text; double bins; const char* console; };
    // The cap is 1000000 bins. A line end pasted with the text is written as \x0d\x0a in the
    // message. inf is not a count, so it gets the general refusal. 1000000.5 is rounded down to
    // the limit and accepted.
    const Case cases[] = {
        {.what = "just over the limit", .text = "1000001", .bins = 10,
         .console = "ERROR: The number of histogram bins 1000001 is more than 1000000.\n"},
        {.what = "beyond a machine integer", .text = "3e9", .bins = 10,
         .console = "ERROR: The number of histogram bins 3e9 is more than 1000000.\n"},
        {.what = "pasted with its line end, which the message shows", .text = "3e9\r\n", .bins = 10,
         .console = "ERROR: The number of histogram bins 3e9\\x0d\\x0a is more than 1000000.\n"},
        {.what = "infinite: not a count", .text = "inf", .bins = 10,
         .console = "ERROR: Histogram bins \"inf\" refused: a number of bins from 1 to 1000000 is accepted.\n"},
        {.what = "exactly the limit", .text = "1000000", .bins = 1000000, .console = ""},
        {.what = "rounded down to the limit", .text = "1000000.5", .bins = 1000000, .console = ""},
    };
    for (const Case& c : cases) {
        s.NUMDELINT = 10;
        main["numdelint"].setString("10");
        testing::internal::CaptureStdout();
        type("numdelint", "numdelint_Callback", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.what;
        EXPECT_EQ(s.NUMDELINT, c.bins) << c.what;
        if (c.bins == 10) {
            EXPECT_EQ(main["numdelint"].string(), "10") << c.what;
        }
    }
}

TEST_F(Callbacks, TimeBoxes) {
    SharedState& s = shared();
    // before any load every text is taken, a non-number leaving no value
    EXPECT_EQ(type("starttime", "starttime_Callback", "abc"), Log{});
    EXPECT_FALSE(s.TSTART.has_value());
    EXPECT_EQ(main["starttime"].string(), "abc");
    type("endtime", "endtime_Callback", "-5");
    EXPECT_EQ(s.TEND, -5);
    main["timeint"].setChecked(true);
    // With the time interval switched on, an accepted time refreshes everything.
    EXPECT_EQ(names(type("starttime", "starttime_Callback", "7")), kAll);
    // after a load: 0 <= start < end, end > start
    main["timeint"].setChecked(false);
    loadTimes({0, 10});
    s.TSTART = 0;
    s.TEND = 10;
    // After a load from 0 to 10, a start of 10 is not below the end of 10. The box is reset to the
    // start in effect, 0.
    EXPECT_EQ(type("starttime", "starttime_Callback", "10"), Log{});
    EXPECT_EQ(main["starttime"].string(), "0");
    EXPECT_EQ(type("starttime", "starttime_Callback", "9.5"), Log{});  // accepted; time interval off
    EXPECT_EQ(s.TSTART, 9.5);
    for (const char* bad : {"-1", "1 2", "q"}) {
        type("starttime", "starttime_Callback", bad);
        EXPECT_EQ(s.TSTART, 9.5) << bad;
        EXPECT_EQ(main["starttime"].string(), "9.5") << bad;
    }
    // The end must lie above the start of 9.5, so 0 is refused. 12 is accepted, even though it is
    // past the last event.
    type("endtime", "endtime_Callback", "0");
    EXPECT_EQ(s.TEND, 10);
    EXPECT_EQ(main["endtime"].string(), "10");
    main["timeint"].setChecked(true);
    EXPECT_EQ(names(type("endtime", "endtime_Callback", "12")), kAll);
    EXPECT_EQ(s.TEND, 12);
}

TEST_F(Callbacks, BinCountAndBinEdges) {
    SharedState& s = shared();
    // 3.7 is rounded down to 3 bins, and the histogram is redrawn without a panel refresh. 0.5 is
    // rounded down to 0 and is refused.
    EXPECT_EQ(names(type("numdelint", "numdelint_Callback", "3.7")), Log{"odrysuj"});
    EXPECT_EQ(s.NUMDELINT, 3);
    for (const char* bad : {"0", "-2", "0.5", "x", "4 5"}) {
        EXPECT_EQ(type("numdelint", "numdelint_Callback", bad), Log{}) << bad;
        EXPECT_EQ(s.NUMDELINT, 3) << bad;
        EXPECT_EQ(main["numdelint"].string(), "3") << bad;
    }
    // Edges must be at least 0 and must not decrease, so a repeated edge such as 0.5 0.5 is
    // accepted. With usehistint off they are stored without a redraw.
    EXPECT_EQ(type("histintervals", "histintervals_Callback", "0 0.5 0.5 2"), Log{});  // edges not in use
    EXPECT_EQ(s.HISTINTERVALS, (std::vector<double>{0, 0.5, 0.5, 2}));
    graph["usehistint"].setChecked(true);
    EXPECT_EQ(names(type("histintervals", "histintervals_Callback", "1 2")), Log{"odrysuj"});
    // Edges that decrease, edges below 0, an empty text and words are each refused. The box shows
    // the edges in effect.
    for (const char* bad : {"2 1", "-1 3", "", "a b"}) {
        EXPECT_EQ(type("histintervals", "histintervals_Callback", bad), Log{}) << bad;
        EXPECT_EQ(s.HISTINTERVALS, (std::vector<double>{1, 2})) << bad;
        EXPECT_EQ(main["histintervals"].string(), "1 2") << "the box shows the edges in effect";
    }
}

TEST_F(Callbacks, EveryRefusalSaysWhatTheBoxAcceptsAndShowsTheValueInEffect) {
    SharedState& s = shared();
    std::string pastedPage;
    while (pastedPage.size() < 5000) pastedPage += "0123456789";
    // With 6 nodes, the accepted range is 0 to 5. The start and end times 0.1 and 4.5 bound each
    // other, and 4.5 is also the last event time. FID {1,2,1} gives the flow range 1 to 2.
    s.LNOD = 6;
    s.PREC = 10;
    s.AKTWEZ = 2;
    s.STARTWEZ = 0;
    loadTimes({0.1, 2, 4.5});
    s.TSTART = 0.1;
    s.TEND = 4.5;
    s.BANDI = 1;
    s.NUMDELINT = 10;
    s.FID = {1, 2, 1};
    s.FLOWID = 1;
    s.HISTINTERVALS = {0, 0.5};
    struct Case {
        const char* what;
        const char* tag;
        const char* callback;
        const char* text;
        const char* console;
        const char* shown;
    };
    // Each message quotes the text with control and non-ASCII bytes written as \x escapes, then
    // says what the box accepts. The box goes back to the value in effect.
    const Case cases[] = {
        {.what = "a current node that is no number", .tag = "aktwez", .callback = "edit4_Callback", .text = "abc",
         .console = "ERROR: Current node \"abc\" refused: a node number from 0 to 5 is accepted.\n", .shown = "2"},
        {.what = "a current node past the last", .tag = "aktwez", .callback = "edit4_Callback", .text = "99",
         .console = "ERROR: Current node \"99\" refused: a node number from 0 to 5 is accepted.\n", .shown = "2"},
        // a pasted text is shown as every message shows a value of outside input
        {.what = "a pasted escape sequence and right-to-left override", .tag = "aktwez",
         .callback = "edit4_Callback", .text = "4\x1b[2J\xe2\x80\xaex",
         .console = "ERROR: Current node \"4\\x1b[2J\\xe2\\x80\\xaex\" refused: a node number from 0 to 5 is "
                    "accepted.\n",
         .shown = "2"},
        {.what = "a pasted page, by its first 100 bytes", .tag = "startwez", .callback = "startwez_Callback",
         .text = pastedPage.c_str(),
         .console = "ERROR: Start node \"0123456789012345678901234567890123456789012345678901234567890123456789"
                    "012345678901234567890123456789\"... refused: a node number from 0 to 5 is accepted.\n",
         .shown = "0"},
        {.what = "a start node below 0", .tag = "startwez", .callback = "startwez_Callback", .text = "-3",
         .console = "ERROR: Start node \"-3\" refused: a node number from 0 to 5 is accepted.\n", .shown = "0"},
        {.what = "a start time below 0", .tag = "starttime", .callback = "starttime_Callback", .text = "-5",
         .console = "ERROR: Start time \"-5\" refused: a time of at least 0 and below the end time 4.5 is "
                    "accepted.\n",
         .shown = "0.1"},
        {.what = "an end time before the start", .tag = "endtime", .callback = "endtime_Callback", .text = "0",
         .console = "ERROR: End time \"0\" refused: a time of at least 0 and above the start time 0.1 is "
                    "accepted.\n",
         .shown = "4.5"},
        {.what = "no bins", .tag = "numdelint", .callback = "numdelint_Callback", .text = "0",
         .console = "ERROR: Histogram bins \"0\" refused: a number of bins from 1 to 1000000 is accepted.\n",
         .shown = "10"},
        {.what = "bin edges out of order", .tag = "histintervals", .callback = "histintervals_Callback",
         .text = "2 1",
         .console = "ERROR: Histogram bin edges \"2 1\" refused: edges of at least 0 in ascending order are "
                    "accepted.\n",
         .shown = "0 0.5"},
        {.what = "a flow id the trace does not have", .tag = "flowid", .callback = "flowid_Callback", .text = "7",
         .console = "ERROR: Flow id \"7\" refused: a flow id from 1 to 2 is accepted.\n", .shown = "1"},
        {.what = "a throughput interval of 0", .tag = "bandinterval", .callback = "bandinterval_Callback",
         .text = "0",
         .console = "ERROR: Throughput interval \"0\" refused: an interval above 0 and below the last event time "
                    "4.5 is accepted.\n",
         .shown = "1"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(type(c.tag, c.callback, c.text), Log{}) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.what;
        EXPECT_EQ(main[c.tag].string(), c.shown) << c.what;
    }
    // None of the refusals changed the stored node or the stored edges.
    EXPECT_EQ(s.AKTWEZ, 2);
    EXPECT_EQ(s.HISTINTERVALS, (std::vector<double>{0, 0.5}));

    // the bin count in effect is a whole number: the box shows it rounded down
    type("numdelint", "numdelint_Callback", "3.7");
    EXPECT_EQ(main["numdelint"].string(), "3");
    // a wireless trace has the one flow id -1; before any load nothing is accepted
    s.FID = {-1};
    testing::internal::CaptureStdout();
    type("flowid", "flowid_Callback", "0");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Flow id \"0\" refused: only the flow id -1 is accepted.\n");
    // With no node count, the message gives the missing trace as its reason instead of a range.
    s.LNOD.reset();
    testing::internal::CaptureStdout();
    type("aktwez", "edit4_Callback", "1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Current node \"1\" refused: no trace is loaded.\n");
}

TEST_F(Callbacks, FlowIdWithinTheTraceFlows) {
    SharedState& s = shared();
    // Flow ids 0 to 3 are accepted, fractions included, such as 2.5. With flowidoption off the id
    // is stored without a refresh.
    s.FID = {0, 3, 1, 2};
    s.FLOWID = 0;
    EXPECT_EQ(type("flowid", "flowid_Callback", "3"), Log{});  // filter off: no refresh
    EXPECT_EQ(s.FLOWID, 3);
    main["flowidoption"].setChecked(true);
    EXPECT_EQ(names(type("flowid", "flowid_Callback", "2.5")), kAll);
    EXPECT_EQ(s.FLOWID, 2.5);
    EXPECT_EQ(type("flowid", "flowid_Callback", "4"), Log{});
    EXPECT_EQ(main["flowid"].string(), "2.5");
    // With the single flow id -1, 0 is refused and -1 is accepted.
    s.FID = {-1};  // wireless trace
    EXPECT_EQ(type("flowid", "flowid_Callback", "0"), Log{});
    EXPECT_EQ(names(type("flowid", "flowid_Callback", "-1")), kAll);
}

TEST_F(Callbacks, SwapExchangesTheNodesAndRedrawsEvenWith3D) {
    SharedState& s = shared();
    s.AKTWEZ = 1;
    s.STARTWEZ = 4;
    s.CZY3D = 1;
    // The swap always refreshes with scope 2 and redraws, even with a 3-D graph on show. The two
    // boxes then show the exchanged nodes.
    EXPECT_EQ(mainCb("zamien_Callback", "zamien"), (Log{"check_info 2", "odrysuj zamien@zelkorn"}));
    EXPECT_EQ(s.AKTWEZ, 4);
    EXPECT_EQ(s.STARTWEZ, 1);
    EXPECT_EQ(main["aktwez"].string(), "4");
    EXPECT_EQ(main["startwez"].string(), "1");
}

TEST_F(Callbacks, WithoutAHandleRecordACallbackFails) {
    // A default CommandCall carries no record, and the callback throws rather than running without
    // one.
    EXPECT_THROW(mainCallbacks().at("timeint")(CommandCall{}), std::exception);
}

TEST_F(Callbacks, FlagItemsDecideByTheirCheckElement) {
    SharedState& s = shared();
    // The item decides by its CHECK switch, not by its mark. The switch is 0 while the mark is on,
    // so the first click turns both on and holds the axes.
    graph["nwykresy"].setChecked(true);  // a script set CHECK to zeros, the mark still on
    EXPECT_EQ(graphCb("nwykresy"), Log{"hold on"});
    EXPECT_TRUE(graph["nwykresy"].checked());
    EXPECT_EQ(s.CHECK[Switch::SeveralGraphs], 1);
    EXPECT_EQ(graphCb("nwykresy"), Log{"hold off"});
    EXPECT_FALSE(graph["nwykresy"].checked());
    EXPECT_EQ(s.CHECK[Switch::SeveralGraphs], 0);
    EXPECT_EQ(graphCb("autozmwyk"), Log{});
    EXPECT_EQ(s.CHECK[Switch::AutoRedraw], 1);
    EXPECT_TRUE(graph["autozmwyk"].checked());
    // autozminf stores its switch and mark but asks for no refresh.
    EXPECT_EQ(statsCb("autozminf"), Log{});  // the panels are not refreshed now
    EXPECT_EQ(s.CHECK[Switch::AutoInfoRefresh], 1);
    EXPECT_TRUE(stats["autozminf"].checked());
    // A switch value other than 0 and 1 leaves the mark alone.
    s.CHECK.set(Switch::AutoInfoRefresh, 3);  // any other value changes nothing
    statsCb("autozminf");
    EXPECT_TRUE(stats["autozminf"].checked());
}

TEST_F(Callbacks, MarkItemsAndTheirRedraws) {
    // Each of these marks flips and redraws both ways, with the item and the graphs window as the
    // source.
    for (const char* t : {"usehistint", "logscalex", "logscaley", "logscalez"}) {
        EXPECT_EQ(graphCb(t), Log{std::string("odrysuj ") + t + "@graphs"});
        EXPECT_TRUE(graph[t].checked());
        EXPECT_EQ(names(graphCb(t)), Log{"odrysuj"});
        EXPECT_FALSE(graph[t].checked());
    }
    // The save marks redraw only when switched on, so the graphs write their files. Switching them
    // off does nothing more.
    for (const char* t : {"zapisuj_wyk", "zapisz_stat_wyk"}) {
        EXPECT_EQ(names(graphCb(t)), Log{"odrysuj"});  // switched on: the graphs write their files
        EXPECT_EQ(graphCb(t), Log{});
    }
    EXPECT_EQ(graphCb("markgraph"), Log{});
    EXPECT_TRUE(graph["markgraph"].checked());
    // zapisuj_info writes the info file when switched on, and does nothing when switched off.
    EXPECT_EQ(statsCb("zapisuj_info"), Log{"zapisz_info"});
    EXPECT_EQ(statsCb("zapisuj_info"), Log{});
    EXPECT_FALSE(stats["zapisuj_info"].checked());
}

TEST_F(Callbacks, GridsExcludeEachOther) {
    EXPECT_EQ(graphCb("addminorgrid"), Log{"grid minor"});
    // Major on clears the minor mark, turns the grid off, then draws the major grid.
    EXPECT_EQ(graphCb("addmajorgrid"), (Log{"grid off", "grid major"}));
    EXPECT_FALSE(graph["addminorgrid"].checked());
    EXPECT_TRUE(graph["addmajorgrid"].checked());
    // minor on while major on: major mark off, its lines stay until the next drawing
    EXPECT_EQ(graphCb("addminorgrid"), Log{"grid minor"});
    EXPECT_FALSE(graph["addmajorgrid"].checked());
    // With neither mark left, minor off turns the grid off, and major on later draws only the
    // major grid.
    EXPECT_EQ(graphCb("addminorgrid"), Log{"grid off"});
    EXPECT_EQ(graphCb("addmajorgrid"), Log{"grid major"});
    EXPECT_EQ(graphCb("addmajorgrid"), Log{"grid off"});
}

TEST_F(Callbacks, ZoomAndLegendNeedA2DGraphOnShow) {
    SharedState& s = shared();
    // With no graph counted, zoom and legend stay off and nothing is drawn.
    EXPECT_EQ(graphCb("zoomon"), Log{});
    EXPECT_FALSE(graph["zoomon"].checked());
    EXPECT_EQ(graphCb("legenda"), Log{});
    EXPECT_FALSE(graph["legenda"].checked());
    s.LICZBAWYK = 1;
    s.CZY3D = 1;
    EXPECT_EQ(graphCb("zoomon"), Log{});
    s.CZY3D = 0;
    s.WYKRESY = {"graph one", "graph two"};
    EXPECT_EQ(graphCb("zoomon"), Log{"zoom on"});
    // The legend counts the two WYKRESY entries. Zoom is applied again after it, because the zoom
    // mark is still on.
    EXPECT_EQ(graphCb("legenda"), (Log{"legend 2", "zoom on"}));
    EXPECT_EQ(graphCb("legenda"), (Log{"legend off", "zoom on"}));  // zoom stays on
    EXPECT_EQ(graphCb("zoomon"), Log{"zoom off"});
    s.LICZBAWYK = 0;
    graph["legenda"].setChecked(true);
    // The legend is switched off even with no graph counted.
    EXPECT_EQ(graphCb("legenda"), Log{"legend off"});  // switching off needs no graph
}

TEST_F(Callbacks, LabelBoxesAndCloseRequests) {
    graph["xlabel"].setString("time [s]");
    // The label box's text goes to the axis named by the letter, and the title uses "t".
    EXPECT_EQ(graphCb("xlabel_Callback"), Log{"label x time [s]"});
    graph["tytul"].setString("T");
    EXPECT_EQ(graphCb("tytul_Callback"), Log{"label t T"});
    // A close request in either window logs nothing.
    EXPECT_EQ(graphCb("figure1_CloseRequestFcn"), Log{});
    EXPECT_EQ(statsCb("figure1_CloseRequestFcn"), Log{});
}

TEST_F(Callbacks, WindowFunctionsRunOwnCallbacksFirstThenCommandsAndPrintErrors) {
    // Three commands are registered under window-command names: one raising an Error, one running
    // out of memory, and one sharing the name of an own callback.
    registry().addWindowCommand("failing_graph", [](const CommandCall&) { throw Error("graph failed"); });
    registry().addWindowCommand("short_graph", [](const CommandCall&) { throw std::bad_alloc(); });
    registry().addWindowCommand("nwykresy", [this](const CommandCall&) { log.push_back("registry nwykresy"); });
    Control& matrixItem = graph.add("short_graph", Kind::Item);
    matrixItem.setLabel("Node pair matrix of received packets");
    log.clear();
    // The own callback for nwykresy runs, and the registered command of the same name does not.
    registry().call("graphs", Args{std::string("nwykresy"), &graph["nwykresy"], std::monostate{}, &graph});
    EXPECT_EQ(log, Log{"hold on"});
    testing::internal::CaptureStdout();
    registry().call("graphs", Args{std::string("failing_graph"), &graph["nwykresy"], std::monostate{}, &graph});
    registry().call("stats", Args{std::string("no_such_command"), &stats["autozminf"], std::monostate{}, &stats});
    // memory that runs out is named for the menu item's graph, or for the command called without one
    registry().call("graphs", Args{std::string("short_graph"), &matrixItem, std::monostate{}, &graph});
    registry().call("stats", Args{std::string("short_graph"), std::monostate{}, std::monostate{}, &stats});
    std::string out = withoutFigures(testing::internal::GetCapturedStdout());
    EXPECT_EQ(out, "graph failed\nUndefined function 'no_such_command'.\n"
                   "There is not enough memory for \"Node pair matrix of received packets\": memory ran out; N.\n"
                   "There is not enough memory for the command short_graph: memory ran out; N.\n");
    // the main window's dispatcher: own callbacks first; OPLIK back to 0 on every call
    shared().OPLIK = 1;
    log.clear();
    registry().call("zelkorn", Args{std::string("timeint"), &main["timeint"], std::monostate{}, &main});
    EXPECT_EQ(names(log), kAll);
    EXPECT_EQ(shared().OPLIK, 0);
    EXPECT_EQ(shared().FWDLENGTH, 4);
}

TEST_F(Callbacks, MainDispatcherReportsAFailedCallbackWithBadOptionAndTheErrorText) {
    // message 6 waits for a key where standard input is a terminal: here it is none
    const zktest::InputFromNull noTerminal;
    // The redraw raises an error, so turbo_Callback fails after it has already toggled its state.
    registry().add({"odrysuj", -3, 0, [](const Args&, int) -> Results { throw Error("redraw failed"); }});
    registry().addWindowCommand("short_callback", [](const CommandCall&) { throw std::bad_alloc(); });
    testing::internal::CaptureStdout();
    registry().call("zelkorn", Args{std::string("turbo_Callback"), &main["turbo"], std::monostate{}, &main});
    registry().call("zelkorn", Args{std::string("no_such_callback"), &main["turbo"], std::monostate{}, &main});
    registry().call("zelkorn", Args{std::string("short_callback"), &main["turbo"], std::monostate{}, &main});
    std::string out = withoutFigures(testing::internal::GetCapturedStdout());
    // Each failure in the main window prints "ERROR: Bad option!" before the error text, including
    // the text for an unknown name or for memory running out.
    EXPECT_EQ(out, "ERROR: Bad option!\nredraw failed\nERROR: Bad option!\nUndefined function 'no_such_callback'.\n"
                   "ERROR: Bad option!\nThere is not enough memory for the command short_callback: memory ran out; N.\n");
    // the state stays as the failed callback left it
    EXPECT_TRUE(main["turbo"].checked());
    EXPECT_EQ(shared().CHECK[Switch::Turbo], 1);
}
