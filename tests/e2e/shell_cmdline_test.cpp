// The command-line forms of the real program: what it prints, its exit status, and whether
// the windows opened. A windowed run is ended by ZELKORN_EXIT_AFTER_START (a close request to
// the main window once the event loop runs) and leaves its windows' controls in the file
// named by ZELKORN_CONTROLS_DUMP.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace zktest;

namespace {

const char* const kDump = "controls.txt";

RunOptions windowedOptions() {
    RunOptions o;
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
    o.config = "PRECISION=10\n";
    o.copies = {sourcePath("examples/sample.tr")};
    o.timeout = std::chrono::seconds(30);
    return o;
}

RunResult run(const std::vector<std::string>& words) { return runZelkorn(words, windowedOptions()); }

bool windowsOpened(const RunResult& r) { return r.hasFile(kDump); }

// window.tag -> state, from the dump
std::map<std::string, ControlState> controls(const RunResult& r) { return controlsDump(r, kDump); }

} // namespace

TEST(ShellCommandLine, NoWordsOpensTheWindowsWithDataMenusDisabledAndEndsWhenTheMainWindowCloses) {
    RunOptions o = windowedOptions();
    o.config.reset();  // no configuration file: its message, then the defaults
    RunResult r = runZelkorn({}, o);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("ERROR: Configuration file does not exist!\n"), std::string::npos) << r.out;
    ASSERT_TRUE(windowsOpened(r)) << r.out;
    auto c = controls(r);
    for (const char* off : {"graphs.wykresy2d", "graphs.wykresy3d", "graphs.histograms", "graphs.kopiuj_do_clip",
                            "stats.info", "zelkorn.zapisz", "zelkorn.aktwez", "zelkorn.listapak"})
        EXPECT_EQ(c[off].enabled, "0") << off;
    EXPECT_EQ(c["zelkorn.numdelint"].string, "10");
    EXPECT_EQ(c["graphs.axes1"].kind, "axes");
    EXPECT_EQ(c["stats.frame1"].visible, "0");
    EXPECT_EQ(c["graphs.suma_pak_odb"].kind, "item");
    EXPECT_EQ(c["graphs.figure1"].string, "Graphs");
    EXPECT_EQ(c["stats.figure1"].string, "Network information");
}

TEST(ShellCommandLine, WindowedStartStaysUntilTheMainWindowIsClosed) {
    RunOptions o = windowedOptions();
    o.env.erase("ZELKORN_EXIT_AFTER_START");
    // a program that ends on its own fails at once; one still starting when the time is up
    // (a busy machine) gets a longer time
    RunResult r;
    for (int seconds : {3, 15, 60}) {
        o.timeout = std::chrono::seconds(seconds);
        r = runZelkorn({}, o);
        if (!r.timedOut || windowsOpened(r)) break;
    }
    EXPECT_TRUE(r.timedOut) << r.out;
    EXPECT_TRUE(windowsOpened(r));
}

TEST(ShellCommandLine, WindowedForms) {
    // the two script runs cannot run their script, and without a display they end at once
    struct Form { std::vector<std::string> words; int status; };
    const std::vector<Form> forms = {
        {{"sample.tr"}, 0},
        {{"sample.tr", "1", "2"}, 0},
        {{"sample.tr", "0", "1e1"}, 0},
        {{"sample.tr", "-script", "missing.txt"}, 1},
        {{"data.mat", "-script", "run.txt"}, 1},
        {{"data.mat"}, 0}};
    for (auto& [words, status] : forms) {
        RunResult r = run(words);
        SCOPED_TRACE(words.front() + " " + (words.size() > 1 ? words[1] : ""));
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, status) << r.out;
        EXPECT_TRUE(windowsOpened(r)) << r.out;
        EXPECT_EQ(r.out.find("ERROR: Bad option!"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("ERROR: Start time"), std::string::npos) << r.out;
    }
}

TEST(ShellCommandLine, RefusedFormsPrintTheirMessageAndOpenNoWindow) {
    // a saved state opens whole: named with times or -ip it is refused, naming the file and why
    const std::string kMatTimes =
        "with a time interval: a file whose name holds \".mat\" is a saved state, which opens whole.\n";
    const std::string kMatIp =
        "with -ip: a file whose name holds \".mat\" is a saved state, which holds no addresses to list.\n";
    struct Case { std::vector<std::string> words; std::string out; };
    const Case cases[] = {
        {{"sample.tr", "5", "5"}, "ERROR: Start time >= End time!\n"},
        {{"sample.tr", "10", "2"}, "ERROR: Start time >= End time!\n"},
        {{"sample.tr", "-1", "3"}, "ERROR: Start time < 0!\n"},
        {{"sample.tr", "-3", "-1"}, "ERROR: Start time < 0!\n"},
        {{"sample.tr", "a", "3"}, "ERROR: Time is not a number!\n"},
        {{"sample.tr", "1", "inf"}, "ERROR: Time is not a number!\n"},
        {{"sample.tr", "1 2", "3"}, "ERROR: Time is not a number!\n"},
        {{"sample.tr", "-ip", "4", "2"}, "ERROR: Start time >= End time!\n"},
        {{"sample.tr", "-ip", "x", "2"}, "ERROR: Time is not a number!\n"},
        {{"data.mat", "0", "5"}, "ERROR: Cannot open the file!\nCannot open data.mat " + kMatTimes},
        {{"run.mat.tr", "0", "5"}, "ERROR: Cannot open the file!\nCannot open run.mat.tr " + kMatTimes},
        {{"data.mat", "-ip"}, "ERROR: Cannot open the file!\nCannot open data.mat " + kMatIp},
        {{"data.mat", "-ip", "0", "5"}, "ERROR: Cannot open the file!\nCannot open data.mat " + kMatIp},
        {{"sample.tr", "-x"}, "ERROR: Bad option!\n"},
    };
    for (auto& c : cases) {
        RunResult r = run(c.words);
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        EXPECT_FALSE(r.timedOut);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_FALSE(windowsOpened(r));
    }
}

// Started from cron or over ssh, with no display and no window platform named: a script run
// needs no window on screen and runs offscreen; a window start says why it cannot open its
// windows. Neither ends in the platform's abort.
TEST(ShellCommandLine, StartsWithoutADisplay) {
    const std::string script = "-\n-\n-\n-\n-\n-\nGRAPHS\nCumulative count of received packets at node,CN: 5\n";
    const std::string noDisplay = "ERROR: Cannot open the windows without a display (DISPLAY and WAYLAND_DISPLAY are "
                                  "not set)! A script run (zelkorn FILE -script SCRIPT) needs none.\n";
    const std::string noPlatform = "ERROR: Cannot open the windows: the window platform could not start!\n";
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::map<std::string, std::string> env{};   // a display named that nobody serves
        int status;
        std::string out;                            // the console's end
        bool ran = false;                           // the windows opened (offscreen) and the script wrote its file
    };
    const Case cases[] = {
        {.what = "a script run", .words = {"sample.tr", "-script", "run.zks"}, .status = 0, .out = "", .ran = true},
        {.what = "a window start", .words = {}, .status = 1, .out = noDisplay},
        {.what = "a window start with a trace", .words = {"sample.tr"}, .status = 1, .out = noDisplay},
        {.what = "a window start on a display out of reach", .words = {"sample.tr"}, .env = {{"DISPLAY", ":479"}},
         .status = 1, .out = noPlatform},
        {.what = "a script run on a display out of reach", .words = {"sample.tr", "-script", "run.zks"},
         .env = {{"DISPLAY", ":479"}}, .status = 1, .out = noPlatform},
    };
    for (const Case& c : cases) {
        RunOptions o = windowedOptions();
        o.inputs = {{"run.zks", script}};
        o.unset = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};
        for (auto& [k, v] : c.env) std::erase(o.unset, k);
        o.env.insert(c.env.begin(), c.env.end());
        RunResult r = runZelkorn(c.words, o);
        EXPECT_FALSE(r.timedOut) << c.what << "\n" << r.out;
        EXPECT_EQ(r.exitCode, c.status) << c.what << "\n" << r.out;
        EXPECT_TRUE(r.out.ends_with(c.out)) << c.what << "\n" << r.out;
        EXPECT_EQ(r.hasFile("sample.tr-Cumulative count of received packets at node X_time CN_5.zkn"), c.ran)
            << c.what << "\n" << r.out;
        EXPECT_EQ(windowsOpened(r), c.ran) << c.what;
    }
}

TEST(ShellCommandLine, ConsoleModeReadsTheConfigurationAndOpensNoWindow) {
    RunOptions o = windowedOptions();
    o.config.reset();
    for (auto words : {std::vector<std::string>{"sample.tr", "-ip"},
                       std::vector<std::string>{"sample.tr", "-ip", "0", "5"}}) {
        RunResult r = runZelkorn(words, o);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.rfind("ERROR: Configuration file does not exist!\n", 0), 0u) << "configuration first: " << r.out;
        EXPECT_FALSE(windowsOpened(r));
    }
}

TEST(ShellCommandLine, FourOrMoreWordsCallAFunctionByName) {
    // the first word names a main-window callback or, failing that, a function of the
    // registry; the other words are its text arguments
    struct Case { std::vector<std::string> words; std::string error; };
    const Case cases[] = {
        {{"a", "b", "c", "d"}, "Undefined function 'a'."},
        // a main-window callback run without its window's record fails
        {{"timeint", "x", "y", "z"}, "The callback needs the window's handle record."},
        // found in the registry, and held to its number of inputs
        {{"podaj_ip", "sample.tr", "a", "b"}, "Too many input arguments."},
        {{"zapisz_wykres", "x", "y", "z"}, "Graph data are the single value 0 or two columns of equal length."},
        {{"otworz_plik", "x", "y", "z", "w"}, "The main window is not open"},
        // a start with windows asked by name
        {{"zelkorn", "sample.tr", "0", "5"}, "A call by name from the command line opens no window."},
    };
    for (auto& c : cases) {
        RunResult r = run(c.words);
        SCOPED_TRACE(c.words[0]);
        EXPECT_FALSE(r.timedOut);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_EQ(r.out, "ERROR: Bad option!\n" + c.error + "\n");
        EXPECT_FALSE(windowsOpened(r));
    }
}

// A function called by name that reports a failure and returns, as a window function's
// dispatcher, a file writer or a nested start do, ends the run with status 1 like one whose
// error ends the call.
TEST(ShellCommandLine, ACallByNameThatReportsAFailureEndsWithStatusOne) {
    struct Case { const char* what; std::vector<std::string> words; std::string out; };
    const Case cases[] = {
        {.what = "a start whose time is no number", .words = {"zelkorn", "t.tr", "nan", "inf"},
         .out = "ERROR: Time is not a number!\n"},
        {.what = "the graph window's dispatcher", .words = {"graphs", "nosuch", "a", "b"},
         .out = "Undefined function 'nosuch'.\n"},
        {.what = "the statistics window's dispatcher", .words = {"stats", "nosuch", "a", "b"},
         .out = "Undefined function 'nosuch'.\n"},
        {.what = "the saved-state writer", .words = {"zapisz_plik", "a", "b", "c", "d"},
         .out = "ERROR: Cannot save the file!\nThe name  has no \".\" to put \".mat\" in place of its extension.\n"},
        {.what = "an address list of a missing trace", .words = {"zelkorn", "none.tr", "-ip", "0", "5"},
         .out = "Cannot open none.tr: No such file or directory.\nERROR: Cannot read the file!\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.words);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_FALSE(windowsOpened(r)) << c.what;
    }
}

TEST(ShellCommandLine, AFunctionCalledByNameDoesItsWork) {
    // zelkorn called by name with the words of the address-list form and a time interval
    RunResult r = run({"zelkorn", "sample.tr", "-ip", "0", "5"});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("IPs have been saved in sample.tr-ST_0 ET_5.ip.\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.hasFile("sample.tr-ST_0 ET_5.ip"));
    EXPECT_FALSE(windowsOpened(r));
    // the redraw with no graph listed: nothing to do, nothing printed
    r = run({"odrysuj", "x", "y", "z"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "");
    // without a configuration file the defaults are set and the work is done: no failure
    RunOptions o = windowedOptions();
    o.config.reset();
    r = runZelkorn({"zelkorn", "sample.tr", "-ip", "0", "5"}, o);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(r.hasFile("sample.tr-ST_0 ET_5.ip"));
}
