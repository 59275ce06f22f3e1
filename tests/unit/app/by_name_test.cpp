// Every own function of the program can be found by its name in the registry and called with
// a list of arguments and a number of results, as the window functions, the redraw, the
// script engine and the command line call them.
#include "program_windows.h"

#include "plot/draw.h"
#include "platform/error.h"
#include "platform/layout.h"
#include "platform/text.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

using namespace zk;
using zktest::ProgramWindows;

namespace {

// The own functions by name; each is a row of the registry.
const char* const kOwnFunctions =
    "afterload autoform bandf_pt bandf_ptn bandfmax_pt bandfmax_ptn bandfmin_pt bandfmin_ptn bandr_delay "
    "bandr_delay_net bandr_jit bandr_jitn bandr_pt bandr_ptn bandrmax_delay bandrmax_delay_net bandrmax_jit "
    "bandrmax_jitn bandrmax_pt bandrmax_ptn bandrmin_delay bandrmin_delay_net bandrmin_jit bandrmin_jitn "
    "bandrmin_pt bandrmin_ptn bands_delay bands_delay_net bands_jit bands_jitn bandsavg_rtt bandsavg_rttn "
    "bandsmax_delay bandsmax_delay_net bandsmax_jit bandsmax_jitn bandsmax_rtt bandsmax_rttn bandsmin_delay "
    "bandsmin_delay_net bandsmin_jit bandsmin_jitn bandsmin_rtt bandsmin_rttn bandwidth bandwidthd "
    "bandwidthd_net bandwidthd_pak bandwidthd_pak_net bandwidthf bandwidthf_net bandwidthf_pak "
    "bandwidthf_pak_net bandwidthg bandwidthg_net bandwidthg_pak bandwidthg_pak_net bandwidthr_net "
    "bandwidthr_pak bandwidthr_pak_net bandwidths bandwidths_net bandwidths_pak bandwidths_pak_net bledy "
    "check_info czyopis czyscosie dystemp eventf_proc eventf_procnet eventr_delay eventr_delay_net eventr_hop "
    "eventr_hop_net eventr_proc eventr_procnet eventr_rtt eventr_rttnet events_delay events_delay_net "
    "events_hop events_hop_net events_rtt events_rttnet feventr_hop feventr_hop_net fevents_hop "
    "fevents_hop_net fid_hop fid_hop_net graphs hop_nr hop_nr_txt hopnet_nr hopnet_nr_txt id_delay "
    "id_delay_net id_hop id_hop_net id_pak_fwd id_pak_fwd_net id_pak_gen id_pak_gen_net id_pak_odb "
    "id_pak_odb_net id_pak_odrz id_pak_odrz_net id_pak_wys id_pak_wys_net id_proc id_procnet id_rtt "
    "id_rttnet jit_cdf jit_hist jitter_fwd jitter_fwd_net jitter_gen jitter_gen_net jitter_id jitter_id_net "
    "jitter_odb jitter_odb_net jitter_odrz jitter_odrz_net jitter_r jitter_r_net jitter_s jitter_s_net "
    "jitter_wys jitter_wys_net konfig kopiuj_do_clip laduj_wyk licz_stale nagraj_jpeg nagraj_tiff net_rtt "
    "net_rtt_txt netdel nethop netjit_cdf netjit_hist netrtt netrtt_cdf netrtt_hist odrysuj osieoff "
    "otworz_plik plot_info podaj_ip proc proc_cdf proc_hist proc_txt procnet procnet_cdf procnet_hist "
    "procnet_txt procnetwsp procwsp rtt_cdf rtt_hist rysuj send_mac_0 seq_pak_fwd seq_pak_fwd_net "
    "seq_pak_gen seq_pak_gen_net seq_pak_odb seq_pak_odb_net seq_pak_odrz seq_pak_odrz_net seq_pak_wys "
    "seq_pak_wys_net size_banddbit size_banddnbit size_banddnpak size_banddpak size_bandfbit size_bandfnbit "
    "size_bandfnpak size_bandfpak size_bandgbit size_bandgnbit size_bandgnpak size_bandgpak size_bandrbit "
    "size_bandrnbit size_bandrnpak size_bandrpak size_bandsbit size_bandsnbit size_bandsnpak size_bandspak "
    "size_del_avg size_del_max size_del_min size_deln_avg size_deln_max size_deln_min size_proc_avg "
    "size_proc_max size_proc_min size_procn_avg size_procn_max size_procn_min size_rtt_avg size_rtt_max "
    "size_rtt_min size_rttn_avg size_rttn_max size_rttn_min skrypt smax_banddbit smax_banddnbit "
    "smax_banddnpak smax_banddpak smax_bandfbit smax_bandfnbit smax_bandfnpak smax_bandfpak smax_bandgbit "
    "smax_bandgnbit smax_bandgnpak smax_bandgpak smax_bandrbit smax_bandrnbit smax_bandrnpak smax_bandrpak "
    "smax_bandsbit smax_bandsnbit smax_bandsnpak smax_bandspak smin_banddbit smin_banddnbit smin_banddnpak "
    "smin_banddpak smin_bandfbit smin_bandfnbit smin_bandfnpak smin_bandfpak smin_bandgbit smin_bandgnbit "
    "smin_bandgnpak smin_bandgpak smin_bandrbit smin_bandrnbit smin_bandrnpak smin_bandrpak smin_bandsbit "
    "smin_bandsnbit smin_bandsnpak smin_bandspak stats suma_bajt_fwd_3d suma_bajt_fwd_net suma_bajt_gen "
    "suma_bajt_gen_3d suma_bajt_gen_net suma_bajt_lost_3d suma_bajt_odb_3d suma_bajt_odb_net suma_bajt_odrz "
    "suma_bajt_odrz_3d suma_bajt_odrz_net suma_bajt_wys_3d suma_bajt_wys_net suma_bajtow_fwd suma_bajtow_odb "
    "suma_bajtow_rys suma_pak_fwd suma_pak_fwd_3d suma_pak_fwd_net suma_pak_gen suma_pak_gen_3d "
    "suma_pak_gen_net suma_pak_lost_3d suma_pak_odb suma_pak_odb_3d suma_pak_odb_net suma_pak_odrz "
    "suma_pak_odrz_3d suma_pak_odrz_net suma_pak_wys suma_pak_wys_3d suma_pak_wys_net sym_delay "
    "sym_delay_cdf sym_delay_hist sym_delay_txt sym_info sym_info1 typstart usun_czas usun_linie_wired "
    "usunpowt wez_delay wez_delay_cdf wez_delay_hist wez_delay_txt wez_info wez_info1 wez_rtt wez_rtt_txt "
    "wezdel wezhop wezrtt wykrespusty xylabel zamien_ip zapisz_info zapisz_plik zapisz_wykres "
    "zapisz_wykres_jpg zelkorn zmien_kolumny";

// The text of the error a call raises; empty when it raises none.
std::string errorOf(const std::string& name, const Args& args) {
    // Only the program's own Error is caught and turned into its text, so any other exception
    // still escapes and fails the test. The results of the call are dropped, and an empty string
    // means the call went through, so callers can compare against a message or against "".
    try {
        registry().call(name, args);
    } catch (const Error& e) {
        return e.what();
    }
    return {};
}

// The windows open with a handle record stored with them.
std::vector<QWidget*> windowsWithRecords() {
    // Keeps each top-level widget that has no parent and has a handle record stored with it.
    // Comparing the list before and after a call picks out the window that call opened.
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget() && handlesOf(w)) out.push_back(w);
    return out;
}

// Returns what run printed to standard output, so cases can compare console text exactly. The same
// helper also keeps console noise out of the test log where the text does not matter.
std::string capture(const std::function<void()>& run) {
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

} // namespace

// registerAllCommands has to run first, because the registry is only filled by it.
TEST(ByName, EveryOwnFunctionIsInTheRegistry) {
    registerAllCommands();
    std::istringstream names(kOwnFunctions);
    size_t count = 0;
    // Extraction splits the list at whitespace, so each name is checked on its own. Streaming the
    // name into the expectation shows which name is missing when one fails.
    for (std::string name; names >> name; ++count) EXPECT_TRUE(registry().has(name)) << name;
    // Pins the length of the list at 318 words, so a name dropped from it is noticed as well as a
    // name missing from the registry.
    EXPECT_EQ(count, 318u);
}

// All cases below share the one loaded trace and the one shared state and run in order. A value a
// case sets stays set for the cases after it, which is why some cases put CZY3D, LNOD, TSTART or
// PLIKSKRYPT back when they finish.
TEST_F(ProgramWindows, TheOwnFunctionsCalledByName) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    // The sample trace has six nodes. licz_stale below must derive the same count again, and the
    // matrix case puts LNOD back to this value.
    ASSERT_EQ(s().LNOD, 6.0);
    // g is the graph window's record, passed wherever a function takes the window's handles.
    Handles* g = &graphs();
    // The bandwidth control stands for the menu item that asked for the graph.
    Control* item = &graphs()["bandwidth"];
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // Each lambda captures g, item and the fixture's dir by reference, and these stay alive for
    // the whole loop.
    const std::vector<Case> cases = {
        {"bledy prints the message of its number, given as a number or as a word; others print nothing",
         [&] {
             // A whole number picks the message, and the message goes to standard output with the
             // ERROR prefix.
             EXPECT_EQ(capture([] { registry().call("bledy", Args{3.0}); }), "ERROR: Cannot open the file!\n");
             // The number may come as text, and "14" picks its message just as 14.0 would.
             EXPECT_EQ(capture([] { registry().call("bledy", Args{std::string("14")}); }),
                       "ERROR: Cannot save graph data!\n");
             // 17 has no message, and 2.5 is no whole number, so both print nothing rather than
             // raising an error.
             EXPECT_EQ(capture([] { registry().call("bledy", Args{17.0}); }), "");
             EXPECT_EQ(capture([] { registry().call("bledy", Args{2.5}); }), "");
         }},
        {"konfig reads the configuration file it is given",
         [&] {
             // The ofstream is a temporary, so the file is closed and flushed at the end of this
             // statement, before konfig reads it.
             std::ofstream(dir + "own.cfg") << "PRECISION=4\nSPLIT=300\n";
             registry().call("konfig", Args{dir + "own.cfg"});
             // The PRECISION line sets PREC, and the SPLIT line sets PODZIAL.
             EXPECT_EQ(s().PREC, 4.0);
             EXPECT_EQ(s().PODZIAL, 300.0);
         }},
        {"czyopis builds the description of a graph per interval and lists the graph",
         [&] {
             // NET, AKTWEZ and HIST choose the wording of the description. AKTWEZ 3 shows up as
             // "CN:3" in the expected text.
             s().NET = 0;
             s().AKTWEZ = 3;
             s().HIST = 0;
             // The arguments are the interval words as Texts, the menu item, an empty placeholder
             // and the graph record, and two results are asked for. The second word, 0.25, appears
             // after "TIL:" in the description.
             const Results r = registry().call("czyopis", Args{Texts{"time", "0.25"}, item, std::monostate{}, g}, 2);
             ASSERT_EQ(r.size(), 2u);
             EXPECT_EQ(std::get<double>(r[0]), 0.0);
             EXPECT_EQ(std::get<std::string>(r[1]), "Throughput of received bits at node X:time TIL:0.25 CN:3");
             // czyopis also records the graph's tag in WYKRESTAG, as its first entry here.
             EXPECT_EQ(s().WYKRESTAG.at(0), "bandwidth");
         }},
        {"czyopis with a description of its own puts no label in front",
         [&] {
             // The fifth argument is a description of the caller's own, and it comes back
             // unchanged, with no label in front.
             const Results r = registry().call("czyopis", Args{std::string("time"), item, std::monostate{}, g,
                                                               std::string("from a file")}, 2);
             EXPECT_EQ(std::get<std::string>(r.at(1)), "from a file");
         }},
        {"czyscosie takes a 3-D graph away",
         [&] {
             // A 3-D graph on show is set up as CZY3D 1 with one graph counted.
             s().CZY3D = 1;
             s().LICZBAWYK = 1;
             registry().call("czyscosie", Args{});
             EXPECT_EQ(s().CZY3D, 0.0);
             EXPECT_EQ(s().LICZBAWYK, 0.0);
         }},
        {"dystemp gives the distinct values and their cumulative frequencies, column after column",
         [&] {
             // For {3,1,3,7} the distinct values are 1, 3 and 7. Their cumulative counts over four
             // values give 1/4 = 0.25, 3/4 = 0.75 and 4/4 = 1, and the result holds the values
             // column first, then the frequencies.
             const Results r = registry().call("dystemp", Args{std::vector<double>{3, 1, 3, 7}}, 1);
             EXPECT_EQ(std::get<std::vector<double>>(r.at(0)), (std::vector<double>{1, 3, 7, 0.25, 0.75, 1}));
         }},
        {"licz_stale derives the node count and the lists from the loaded columns again",
         [&] {
             // The lists are copied before they are cleared, so the ones licz_stale rebuilds can
             // be compared with what the load produced.
             const std::vector<std::string> types = s().PAKIETY;
             const std::vector<double> sizes = s().PAKROZ;
             s().LNOD = 0;
             s().PAKIETY.clear();
             s().PAKROZ.clear();
             registry().call("licz_stale", Args{});
             EXPECT_EQ(s().LNOD, 6.0);
             EXPECT_EQ(s().PAKIETY, types);
             EXPECT_EQ(s().PAKROZ, sizes);
         }},
        {"rysuj draws a curve and gives the graph with the values drawn; plot_info and xylabel finish it",
         [&] {
             // A 2-D, non-histogram state makes rysuj draw a plain curve.
             s().CZY3D = 0;
             s().HIST = 0;
             // x is {1,2,3} and y is {4,5,6}. Of the three results, the first is the plot and the
             // third is the y values drawn.
             const Results r = registry().call("rysuj", Args{std::vector<double>{1, 2, 3}, std::vector<double>{4, 5, 6}, g}, 3);
             ASSERT_EQ(r.size(), 3u);
             const PlotHandle plot = std::get<PlotHandle>(r[0]);
             EXPECT_NE(plot, nullptr);
             EXPECT_EQ(std::get<std::vector<double>>(r[2]), (std::vector<double>{4, 5, 6}));
             // zoomon is cleared first, so that plot_info switching it on can be seen.
             graphs()["zoomon"].setChecked(false);
             registry().call("plot_info", Args{std::string("a graph"), std::monostate{}, plot, g});
             EXPECT_TRUE(graphs()["zoomon"].checked());
             // xylabel puts both texts into the graph window's label boxes.
             registry().call("xylabel", Args{std::string("time [sec]"), std::string("bits"), -1.0, g});
             EXPECT_EQ(graphs()["xlabel"].string(), "time [sec]");
             EXPECT_EQ(graphs()["ylabel"].string(), "bits");
         }},
        {"wykrespusty draws the empty graph",
         [&] {
             const Results r = registry().call("wykrespusty", Args{g}, 1);
             EXPECT_NE(std::get<PlotHandle>(r.at(0)), nullptr);
         }},
        {"osieoff hides and shows the label boxes; any other value changes nothing",
         [&] {
             // 0 hides the label boxes, 1 shows them, and 7 leaves them as they were, which is
             // still hidden here.
             registry().call("osieoff", Args{g, 0.0});
             EXPECT_FALSE(graphs()["xlabel"].visible());
             registry().call("osieoff", Args{g, 7.0});
             EXPECT_FALSE(graphs()["xlabel"].visible());
             registry().call("osieoff", Args{g, 1.0});
             EXPECT_TRUE(graphs()["xlabel"].visible());
         }},
        {"zapisz_wykres writes the graph data file of two columns",
         [&] {
             // PREC 2 writes two decimals. zapisuj_wyk on makes the file be written, and
             // zapisz_stat_wyk is off.
             s().CZY3D = 0;
             s().PREC = 2;
             graphs()["zapisuj_wyk"].setChecked(true);
             graphs()["zapisz_stat_wyk"].setChecked(false);
             // capture only keeps the function's console output out of the test log.
             capture([&] { registry().call("zapisz_wykres", Args{std::vector<double>{1, 2, 3, 4}, std::string("two points"), g}); });
             // {1,2,3,4} is read as two columns of two values: x holds 1,2 and y holds 3,4, so the
             // rows are "1.00 3.00" and "2.00 4.00". The file is named after the trace, a dash and
             // the title, with .zkn.
             EXPECT_EQ(zktest::readFile(dir + "sample.tr-two points.zkn"), "1.00 3.00\n2.00 4.00\n");
         }},
        {"zapisz_wykres writes a node-pair matrix given column after column",
         [&] {
             // With CZY3D 1 and LNOD 2, the four values form a 2x2 node-pair matrix filled column
             // after column. So (0,0)=1, (1,0)=2, (0,1)=3 and (1,1)=4, each written as "row column
             // value", and PREC 0 writes no decimals.
             s().CZY3D = 1;
             s().PREC = 0;
             s().LNOD = 2;
             capture([&] { registry().call("zapisz_wykres", Args{std::vector<double>{1, 2, 3, 4}, std::string("pairs"), g}); });
             EXPECT_EQ(zktest::readFile(dir + "sample.tr-pairs.zkn"), "0 0 1\n0 1 3\n1 0 2\n1 1 4\n");
             // The 2-D state and the six nodes of the trace are put back for the cases after this
             // one.
             s().CZY3D = 0;
             s().LNOD = 6;
         }},
        {"usun_linie_wired writes the normalised copy of a wired trace, given its words as texts",
         [&] {
             // The arguments are the trace's name, the directory and the name of the copy.
             registry().call("usun_linie_wired", Args{std::string("sample.tr"), dir, std::string("norm.tr")});
             const std::string norm = zktest::readFile(dir + "norm.tr");
             // In the copy the packet type column is padded with spaces, unlike in the trace.
             EXPECT_TRUE(norm.starts_with("+ 0.1 1 2 cbr            500 ------- 2 1.0 5.0 0 0\n")) << norm.substr(0, 80);
             // Counts the lines of the copy by its line ends.
             EXPECT_EQ(std::count(norm.begin(), norm.end(), '\n'), 5079);
         }},
        {"usun_czas cuts the trace to the interval into temp",
         [&] {
             // Both ends of the interval are kept. The events at 0.1 and at 0.11 are all in the
             // expected file.
             s().TSTART = 0.1;
             s().TEND = 0.11;
             // The cut trace is written to the file temp in dir. The next case reads that file, so
             // these two cases must stay in this order.
             registry().call("usun_czas", Args{dir + "sample.tr", dir});
             EXPECT_EQ(zktest::readFile(dir + "temp"),
                       "+ 0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n- 0.1 1 2 cbr 500 ------- 2 1.0 5.0 0 0\n"
                       "+ 0.11 1 2 cbr 500 ------- 2 1.0 5.0 1 1\n- 0.11 1 2 cbr 500 ------- 2 1.0 5.0 1 1\n");
             // -1 is put back into both times for the cases after this one.
             s().TSTART = -1;
             s().TEND = -1;
         }},
        {"zmien_kolumny leaves the columns of a wired trace as the load finished them",
         [&] {
             // FID and C8 are copied, so the columns can be compared after zmien_kolumny has run
             // on temp.
             const std::vector<double> fid = s().FID;
             const std::vector<int32_t> marks = s().cols.C8;
             registry().call("zmien_kolumny", Args{std::string("temp"), dir});
             EXPECT_EQ(s().FID, fid);
             EXPECT_EQ(s().cols.C8, marks);
             // zmien_kolumny leaves temp in place.
             EXPECT_TRUE(std::filesystem::exists(dir + "temp"));
         }},
        {"zapisz_wykres_jpg saves the picture of a graph drawn by a script",
         [&] {
             // A script file name, together with savejpeg 1, is the state in which
             // zapisz_wykres_jpg saves a picture. The name is cleared afterwards.
             s().PLIKSKRYPT = "run.zks";
             s().savejpeg = 1;
             graphs()["zapisuj_wyk"].setChecked(true);
             registry().call("zapisz_wykres_jpg", Args{std::string("a picture"), g});
             // The picture is named like the data file, with .jpg.
             EXPECT_TRUE(std::filesystem::exists(dir + "sample.tr-a picture.jpg"));
             s().PLIKSKRYPT.clear();
         }},
    };
    for (const Case& c : cases) {
        // Each failure is tagged with the text of the case it came from.
        SCOPED_TRACE(c.what);
        c.run();
    }
}

TEST(ByName, ArgumentsThatDoNotFitAreRefused) {
    registerAllCommands();
    // the registry's rule on the number of inputs holds for every function
    EXPECT_EQ(errorOf("dystemp", Args{1.0, 2.0}), "Too many input arguments.");
    EXPECT_EQ(errorOf("czyscosie", Args{1.0}), "Too many input arguments.");
    EXPECT_EQ(errorOf("usun_czas", Args{std::string("t.tr"), std::string("./"), std::string("x")}),
              "Too many input arguments.");
    // graph data that are neither the empty graph nor two columns, a matrix that is not square
    SharedState& s = shared();
    // The state is copied, so it can be put back at the end for the tests that run after this one
    // in the same process.
    const SharedState before = s;
    s.CZY3D = 0;
    // Three values are neither the single value 0 nor two columns of equal length. An empty
    // handles argument is enough here, because the check comes first.
    EXPECT_EQ(errorOf("zapisz_wykres", Args{std::vector<double>{1, 2, 3}, std::string("x"), std::monostate{}}),
              "Graph data are the single value 0 or two columns of equal length.");
    s.CZY3D = 1;
    // In 3-D mode three values cannot be an n by n matrix.
    EXPECT_EQ(errorOf("zapisz_wykres", Args{std::vector<double>{1, 2, 3}, std::string("x"), std::monostate{}}),
              "A node-pair matrix must be square.");
    // no trace loaded: licz_stale has nothing to count
    s = SharedState{};
    EXPECT_EQ(errorOf("licz_stale", Args{}), "No trace events are loaded.");
    s = before;
}

// graphs and stats with no argument open a new window of their layout, its record built by
// tag and stored with it; the window is their result. The windows of the start stay the
// program's.
TEST_F(ProgramWindows, GraphsAndStatsWithNoArgumentOpenANewWindow) {
    struct Case {
        const char* window;
        QWidget* started;
        Handles* startedRecord;
        const char* item;   // an item of the layout, wired to the window function
        const char* tag;    // a control of the layout
    };
    // started and startedRecord are the windows and records built at start. item is a menu item of
    // the layout, and tag is a control that must be in the new record.
    const Case cases[] = {
        {"graphs", s().gfig, s().ghandles, "markgraph", "bandwidth"},
        {"stats", s().sfig, s().shandles, "autozminf", "lnod"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // With no arguments and one result asked for, the result is the new window's figure
        // control.
        const Results r = registry().call(c.window, Args{}, 1);
        ASSERT_EQ(r.size(), 1u);
        Control* figure = std::get<Control*>(r[0]);
        // The figure control's object is the window widget itself.
        auto* window = qobject_cast<QWidget*>(figure->object());
        ASSERT_NE(window, nullptr);
        EXPECT_NE(window, c.started);
        EXPECT_TRUE(window->isVisible());
        Handles* record = handlesOf(window);
        ASSERT_NE(record, nullptr);
        EXPECT_NE(record, c.startedRecord);
        EXPECT_EQ(record->window(), c.window);
        // The figure1 entry of the new record is the same control that was returned.
        EXPECT_EQ(&(*record)["figure1"], figure);
        EXPECT_TRUE(record->has(c.tag));
        // its items call the window function with its own record
        const bool checked = (*record)[c.item].checked();
        const bool started = (*c.startedRecord)[c.item].checked();
        // Firing the item in the new record flips the mark there only. The record built at start
        // keeps its mark, because the item runs the window function with its own record.
        trigger(*record, c.item);
        EXPECT_NE((*record)[c.item].checked(), checked);
        EXPECT_EQ((*c.startedRecord)[c.item].checked(), started);
        // the start's windows stay the program's
        EXPECT_EQ(s().gfig, cases[0].started);
        EXPECT_EQ(s().shandles, cases[1].startedRecord);
        // asked for no result: a new window all the same
        delete window;
        const std::vector<QWidget*> open = windowsWithRecords();
        // With zero results asked for, the call returns nothing but still opens a window.
        EXPECT_TRUE(registry().call(c.window, Args{}, 0).empty());
        const std::vector<QWidget*> after = windowsWithRecords();
        // Exactly one window is new. It is found by comparing the two lists, checked for its
        // window name and deleted.
        ASSERT_EQ(after.size(), open.size() + 1);
        for (QWidget* w : after)
            if (std::find(open.begin(), open.end(), w) == open.end()) {
                EXPECT_EQ(handlesOf(w)->window(), c.window);
                delete w;
            }
    }
}
