// The engine's run: sections, the check and execute passes, calls through the registry,
// the error path, warnings and the end of a run.
#include "platform/files.h"
#include "tests/support/error_of.h"
#include "tests/unit/script/fixture.h"

using namespace zkscript;
using V = std::vector<std::string>;

namespace {
const char* kLine = "Error processing script file: line ";
}

TEST_F(ScriptFixture, StartSetsTheSavingMarksAndClearsCheck) {
    s.CHECK = zktest::switchesOn({Switch::PacketTypeFilter, Switch::StartNodeFilter, Switch::SeveralGraphs,
                                  Switch::AutoRedraw, Switch::AutoInfoRefresh, Switch::CountOnce,
                                  Switch::PacketSizeFilter, Switch::Turbo});
    stats["autozminf"].setChecked(true);
    graph["logscalex"].setChecked(true);
    auto o = run(header("GRAPHS") + "Packets received,\n");
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(stats["zapisuj_info"].checked());
    EXPECT_FALSE(stats["autozminf"].checked());
    EXPECT_TRUE(graph["zapisuj_wyk"].checked());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].check, zktest::switchesOn({}));
    EXPECT_TRUE(graph["logscalex"].checked());
    EXPECT_EQ(s.PLIKSKRYPT, "");
}

TEST_F(ScriptFixture, Sections) {
    struct Case { std::string text; V calls; };
    const std::string g = "Packets received,\n", i = "Simulation information,\n";
    const Case cases[] = {
        {header("GRAPHS") + g + "NETWORK INFORMATION\n" + i,
         {"suma_pak_odb@graph", "sym_info@stats", "sym_info@stats"}},
        {header("NETWORK INFORMATION") + i, {"sym_info@stats", "sym_info@stats"}},
        // a comment holding the words ends the graph section
        {header("GRAPHS") + g + "% NETWORK INFORMATION below\n" + i,
         {"suma_pak_odb@graph", "sym_info@stats", "sym_info@stats"}},
        // in the information section "GRAPHS" means nothing: the line is a label like any
        {header("NETWORK INFORMATION") + "% GRAPHS\n" + i, {"sym_info@stats", "sym_info@stats"}},
        // a flag on line 7 that holds "GRAPHS" opens the graph section
        {header("SAVE GRAPHS TO JPEG: ON") + g, {"suma_pak_odb@graph"}},
        // neither word on line 7 and nothing else to run: no section, nothing runs
        {header("-"), {}},
        {header("-", {"SAVE GRAPHS TO JPEG: OFF", "GRAPHS LEGEND: ON", "Graphs of run 3"}) +
             "% GRAPHS\n%Packets received,\n\n  \r\n",
         {}},
        // fewer than seven lines: no section
        {"SAVE MAT FILE: ON\n", {}},
        {"", {}},
        // comments are skipped, also an empty comment
        {header("GRAPHS") + "%\n% Packets received,\n" + g, {"suma_pak_odb@graph"}},
    };
    for (auto& c : cases) {
        calls.clear();
        auto o = run(c.text);
        EXPECT_TRUE(o.ok) << c.text << out;
        EXPECT_EQ(callNames(), c.calls) << c.text;
    }
}

// Line 7 opens no section, yet the file asks for commands: the script is malformed, an error
// of line 7 that the check pass finds before any command runs.
TEST_F(ScriptFixture, ScriptThatOpensNoSectionButHasMoreToRun) {
    const std::string g = "Packets received,\n";
    struct Case { const char* what; std::string text; std::string holds; };
    const Case cases[] = {
        {.what = "a header typed short", .text = "title\nGRAPHS\n" + g, .holds = "line 2 holds \"GRAPHS\""},
        {.what = "a header typed short, more lines than seven",
         .text = "-\n-\n-\n-\nNETWORK INFORMATION \r\n" + g + g + g,
         .holds = "line 5 holds \"NETWORK INFORMATION \""},
        {.what = "a header typed long", .text = header("-") + "GRAPHS\n" + g, .holds = "line 8 holds \"GRAPHS\""},
        {.what = "line 7 in lower case", .text = header("graphs") + "% first\n\n" + g,
         .holds = "line 10 holds \"Packets received,\""},
        {.what = "a lone option line", .text = header("-") + ",CN: 3\n", .holds = "line 8 holds \",CN: 3\""},
    };
    for (const Case& c : cases) {
        calls.clear();
        auto o = run(c.text);
        EXPECT_TRUE(o.ran) << c.what;
        EXPECT_FALSE(o.ok) << c.what;
        EXPECT_TRUE(calls.empty()) << c.what;
        EXPECT_EQ(out, "The script opens no section: line 7 must hold GRAPHS or NETWORK INFORMATION, yet " + c.holds +
                           ".\n" + kLine + "7 !\n")
            << c.what;
    }
}

// A graph label under NETWORK INFORMATION, or a panel's under GRAPHS, is skipped with a warning
// that names its line and the section it belongs to; its options are not applied.
TEST_F(ScriptFixture, LabelsOfTheOtherSectionAreSkippedWithAWarning) {
    struct Case { const char* what; std::string text; V calls; std::string out; };
    const Case cases[] = {
        {.what = "a graph under NETWORK INFORMATION",
         .text = header("NETWORK INFORMATION") + "Packets received,CN: 4\nSimulation information,\n",
         .calls = {"sym_info@stats", "sym_info@stats"},
         .out = "WARNING: menu label of the GRAPHS section in script file: line 8: \"Packets received\"\n"},
        {.what = "a panel under GRAPHS",
         .text = header("GRAPHS") + "Packets received,\n% panel\nNode information,CN: 4\n",
         .calls = {"suma_pak_odb@graph"},
         .out = "WARNING: menu label of the NETWORK INFORMATION section in script file: line 10: "
                "\"Node information\"\n"},
    };
    for (const Case& c : cases) {
        calls.clear();
        s.AKTWEZ = 1;
        auto o = run(c.text);
        EXPECT_TRUE(o.ok) << c.what << out;
        EXPECT_EQ(callNames(), c.calls) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
        EXPECT_EQ(s.AKTWEZ, 1) << c.what;
    }
}

TEST_F(ScriptFixture, HeaderFlagsActInBothPasses) {
    auto o = run(header("GRAPHS", {"SAVE MAT FILE: ON", "SAVE GRAPHS STATISTICS: ON", "GRAPHS LEGEND: ON",
                                   "SAVE GRAPHS TO JPEG: OFF", "CLOSE PROGRAM WHEN FINISHED: ON"}) +
                 "Packets received,\n");
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.close);
    EXPECT_EQ(matSaves, 2);                          // check pass and execute pass
    EXPECT_TRUE(graph["zapisz_stat_wyk"].checked());
    EXPECT_EQ(s.legenda, 1);                         // kept after the run
    EXPECT_EQ(s.savejpeg, 0);                        // back to 0 after the run

    s.legenda.reset();
    o = run(header("GRAPHS") + "Packets received,\n");
    EXPECT_FALSE(o.close);
    EXPECT_EQ(s.legenda, 0);
}

TEST_F(ScriptFixture, OptionsApplyInOrderBeforeTheirCommand) {
    auto o = run(header("GRAPHS") + "Packets received,CN: 2,DC\r\n"
                                    "Throughput received,CN: 4\r\n"
                                    "Packets received,CN: 5");    // last line without line end
    ASSERT_TRUE(o.ok) << out;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].aktwez, 2);
    EXPECT_EQ(calls[0].check[Switch::StartNodeFilter], 1);
    EXPECT_EQ(calls[1].aktwez, 4);
    EXPECT_EQ(calls[1].check[Switch::StartNodeFilter], 1);   // no reset flag: options stay
    EXPECT_EQ(calls[2].aktwez, 5);
    EXPECT_EQ(out, "");

    // two blanks: an empty node value is an error of its line, and its command does not run
    calls.clear();
    o = run(header("GRAPHS") + "Packets received,CN: 2\nPackets received,CN:  5\n");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(out, "Option CN: needs a number, not \"\".\nError processing script file: line 9 !\n");

    calls.clear();
    o = run(header("GRAPHS") + "Packets received,CN: 3");
    EXPECT_EQ(calls.at(0).aktwez, 3);                // the last character still belongs to the option
}

TEST_F(ScriptFixture, ResetAfterEverySectionLine) {
    auto o = run(header("GRAPHS", {"RESET OPTIONS: ON"}) + "Packets received,DC,TM\n"
                 "% a comment is not followed by a reset\n"
                 "No such label,TM\n"
                 "Throughput received,\n"
                 "NETWORK INFORMATION\n"
                 "Simulation information,IDx1\n");
    ASSERT_TRUE(o.ok) << out;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].check, zktest::switchesOn({Switch::StartNodeFilter, Switch::Turbo}));
    EXPECT_EQ(calls[1].check, zktest::switchesOn({}));   // the unknown label's TM was not applied
    EXPECT_EQ(calls[2].check[Switch::CountOnce], 1);
    EXPECT_EQ(s.CHECK, zktest::switchesOn({}));
    EXPECT_FALSE(main["liczpakietraz"].checked());
    EXPECT_EQ(out, "WARNING: unknown menu label in script file: line 10: \"No such label\"\n");
}

TEST_F(ScriptFixture, WarningsForUnknownLabelsAndCodes) {
    // each warning quotes the label or the option text it refused, blanks included, and at
    // most the first hundred characters of it
    const std::string longLabel(150, 'x');
    auto o = run(header("GRAPHS") + "Packets recieved,CN: 1\n"
                 "Packets received,tm,CN: 2, CN: 3,,\n" + longLabel + ",\n");
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(out, "WARNING: unknown menu label in script file: line 8: \"Packets recieved\"\n"
                   "WARNING: unknown option in script file: line 9: \"tm\"\n"
                   "WARNING: unknown option in script file: line 9: \" CN: 3\"\n"
                   "WARNING: unknown menu label in script file: line 10: \"" + std::string(100, 'x') + "\"...\n");
    EXPECT_EQ(callNames(), V{"suma_pak_odb@graph"});
    EXPECT_EQ(calls[0].aktwez, 2);
}

TEST_F(ScriptFixture, InformationLinesLeaveThePanelAsItWas) {
    stats["wezinfo"].setChecked(true);
    auto o = run(header("NETWORK INFORMATION") + "Simulation information,\nNode information,\n");
    ASSERT_TRUE(o.ok);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(calls[0].itemChecked);               // off panel: the first call computes it
    EXPECT_FALSE(calls[1].itemChecked);
    EXPECT_FALSE(calls[2].itemChecked);              // on panel: the second call computes it
    EXPECT_TRUE(calls[3].itemChecked);
    EXPECT_FALSE(stats["syminfo"].checked());
    EXPECT_TRUE(stats["wezinfo"].checked());
}

TEST_F(ScriptFixture, DisabledItemsStillRun) {
    auto o = run(header("GRAPHS") + "Copy to clipboard,\n");
    EXPECT_TRUE(o.ok) << out;
    EXPECT_EQ(callNames(), V{"kopiuj_do_clip@graph"});
}

TEST_F(ScriptFixture, ErrorsStopTheRunWithTheLineNumber) {
    item(graph, "twice", "Twice", "bandwidth");
    item(stats, "twice", "Twice", "bandwidth");
    struct Case { std::string name, text; long line; size_t callsBefore; std::string error; };
    const V flags = {"SAVE MAT FILE: ON", "CLOSE PROGRAM WHEN FINISHED: ON"};
    const std::string graphs = header("GRAPHS", flags), info = header("NETWORK INFORMATION", flags);
    const std::string ok = "Packets received,\n";
    const Case cases[] = {
        // check pass: nothing runs
        {"empty line", graphs + ok + ok + ok + ok + "\n" + ok, 12, 0, ""},
        {"no comma", graphs + ok + "Packets received\n", 9, 0, ""},
        {"label of two items", graphs + ok + "Twice,\n", 9, 0, "More than one menu item"},
        // execute pass: the earlier lines ran
        {"command fails", graphs + ok + "Failing graph,\n" + ok, 9, 1, "the graph failed"},
        {"window toggle", graphs + ok + ok + "Several graphs,\n", 10, 2, "Undefined function 'nwykresy'"},
        {"submenu", graphs + "2D graphs,\n", 8, 0, "runs no command"},
        {"missing value", graphs + ok + "Packets received,CN:\n", 9, 1, "CN: needs a value"},
        {"information line", graphs + ok + "NETWORK INFORMATION\n" + "Failing information,\n", 10, 1, ""},
        {"bad interval", info + "Simulation information,TIL: 0\n", 8, 0, "TIL:"},
    };
    for (auto& c : cases) {
        calls.clear();
        matSaves = 0;
        auto o = run(c.text);
        EXPECT_TRUE(o.ran) << c.name;
        EXPECT_FALSE(o.ok) << c.name;
        EXPECT_FALSE(o.close) << c.name;
        EXPECT_EQ(calls.size(), c.callsBefore) << c.name;
        EXPECT_NE(out.find(std::string(kLine) + std::to_string(c.line) + " !\n"), std::string::npos)
            << c.name << ": " << out;
        EXPECT_NE(out.find(c.error), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(s.PLIKSKRYPT, "") << c.name;
        EXPECT_GE(matSaves, 1) << c.name;            // the check pass had written the saved state
    }
}

TEST_F(ScriptFixture, MissingScriptFile) {
    s.PLIKSKRYPT = zktest::makeTempDir() + "/none.zks";
    std::string name = s.PLIKSKRYPT;
    auto o = runFile();
    EXPECT_FALSE(o.ran);
    EXPECT_EQ(out, "ERROR: Script file not found!\n");
    EXPECT_EQ(s.PLIKSKRYPT, name);                   // the next load tries again
    EXPECT_TRUE(calls.empty());
}

TEST_F(ScriptFixture, UnreadableScriptFileFailsAtLineZero) {
    s.PLIKSKRYPT = zktest::makeTempDir();            // a directory
    auto o = runFile();
    EXPECT_TRUE(o.ran);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(out.find(std::string(kLine) + "0 !"), std::string::npos) << out;
    EXPECT_EQ(s.PLIKSKRYPT, "");
}

// A script run by a load other than the batch run's first (a load that comes after the first
// one failed runs it too) is guarded while it runs: a file its commands write under its name
// is refused, and the script keeps its text.
TEST_F(ScriptFixture, AFileNamedAsTheScriptIsNotWrittenWhileItRuns) {
    std::string refusal;
    item(graph, "overscript", "Graph written over the script", "overscript");
    reg.addWindowCommand("overscript", [&](const CommandCall&) {
        refusal = zktest::errorOf([&] {
            NewFile f(s.PLIKSKRYPT);
            f.write("graph data\n");
            f.commit();
        });
    });
    const std::string path = zktest::makeTempDir() + "/run.zks";
    const std::string text = header("GRAPHS") + "Graph written over the script,\n";
    zktest::writeFile(path, text);
    s.PLIKSKRYPT = path;
    EXPECT_TRUE(runFile().ok) << out;
    EXPECT_EQ(refusal, "Cannot write " + path + ": it is the same file as the script " + path +
                           ", which is being run; the script is left as it is.");
    EXPECT_EQ(zktest::readFile(path), text);
}
