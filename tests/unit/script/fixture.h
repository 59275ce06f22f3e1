#pragma once
// Model-only windows, a private registry with recording fake commands, and a way to run
// a script text through the engine with the console captured.
#include "app/script/engine.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/run.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zkscript {

using namespace zk;

struct Call {
    std::string name;
    std::string window;            // window of the handle record passed
    Opt aktwez;                    // AKTWEZ when the command ran
    Switches check;                // CHECK when the command ran
    bool itemChecked = false;      // the menu item's mark after the call
};

struct ScriptFixture : ::testing::Test, zktest::World {
    Registry reg;
    std::vector<Call> calls;
    int matSaves = 0;
    std::string out;               // console of the last run

    ScriptFixture() {
        using zktest::addControls;
        using zktest::addSelectionOptions;
        addControls(main, Kind::Edit, {"aktwez", "startwez", "bandinterval", "flowid", "starttime", "endtime",
                                       "numdelint", "histintervals"});
        addControls(main, Kind::ListBox, {"listapak", "psize"});
        addSelectionOptions(main);
        main.add("turbo", Kind::Item);
        addControls(graph, Kind::Item, {"usehistint", "markgraph", "addminorgrid", "addmajorgrid", "logscalex",
                                        "logscaley", "logscalez", "zapisuj_wyk", "zapisz_stat_wyk"});
        addControls(stats, Kind::Item, {"zapisuj_info", "autozminf"});

        item(main, "zapisz", "Save parsed trace", "zapisz_plik");
        item(graph, "suma_pak_odb", "Packets received", "suma_pak_odb");
        item(graph, "bandwidth", "Throughput received", "bandwidth");
        item(graph, "failing", "Failing graph", "failing");
        item(graph, "nwykresy", "Several graphs", "nwykresy");   // a window's own toggle
        item(graph, "kopiuj_do_clip", "Copy to clipboard", "kopiuj_do_clip").setEnabled(false);
        item(stats, "syminfo", "Simulation information", "sym_info");
        item(stats, "wezinfo", "Node information", "wez_info");
        item(stats, "failinginfo", "Failing information", "failing");
        Control& menu = graph.add("wykresy2d", Kind::Menu);
        menu.setLabel("2D graphs");

        for (const char* name : {"suma_pak_odb", "bandwidth", "kopiuj_do_clip"})
            reg.addWindowCommand(name, [this, name](const CommandCall& c) { record(name, c); });
        reg.addWindowCommand("failing", [](const CommandCall&) { throw Error("the graph failed"); });
        // information toggles switch their own mark, as the panels do
        for (const char* name : {"sym_info", "wez_info"})
            reg.addWindowCommand(name, [this, name](const CommandCall& c) {
                c.h->setChecked(!c.h->checked());
                record(name, c);
            });
        reg.addWindowCommand("zapisz_plik", [this](const CommandCall& c) {
            EXPECT_EQ(c.further.size(), 1u);
            ++matSaves;
        }, 0);
    }

    Control& item(Handles& h, const std::string& tag, const std::string& label, const std::string& cb) {
        Control& c = h.add(tag, Kind::Item);
        c.setLabel(label);
        c.setCallback(cb);
        return c;
    }

    void record(const std::string& name, const CommandCall& c) {
        calls.push_back({name, c.handles ? c.handles->window() : "", s.AKTWEZ, s.CHECK,
                         c.h && c.h->checked()});
    }

    // Writes the text as a script file and runs it.
    script::Outcome run(const std::string& text) {
        std::string dir = zktest::makeTempDir();
        s.PLIKSKRYPT = dir + "/run.zks";
        zktest::writeFile(s.PLIKSKRYPT, text);
        return runFile();
    }

    script::Outcome runFile() {
        ::testing::internal::CaptureStdout();
        script::Outcome o = script::runScript(s, main, reg);
        out = ::testing::internal::GetCapturedStdout();
        return o;
    }

    std::vector<std::string> callNames() const {
        std::vector<std::string> v;
        for (auto& c : calls) v.push_back(c.name + "@" + c.window);
        return v;
    }
};

// Six header lines that set nothing, then line 7.
inline std::string header(const std::string& line7, const std::vector<std::string>& flags = {}) {
    std::string h;
    for (int i = 0; i < 6; ++i) h += (i < static_cast<int>(flags.size()) ? flags[static_cast<size_t>(i)] : "-") + "\n";
    return h + line7 + "\n";
}

} // namespace zkscript
