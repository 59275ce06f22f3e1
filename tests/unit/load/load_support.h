#pragma once
// Windows without widgets for the load tests: the shared test windows with every control the
// load touches, recording stand-ins of check_info, skrypt and cla, and a temp folder.
#include "load/commands.h"
#include "load/open.h"
#include "platform/controls.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/run.h"
#include "tests/support/stand_ins.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zktest {

// calls: the check_info and skrypt calls, in order; the graph framework's cla is answered
// without a record.
struct FakeWindows : Windows, StandIns {
    StandIns graphFramework;
    StandIns panelValues;   // the information panels' values emptied by a load

    explicit FakeWindows(zk::SharedState& s) {
        using zk::Kind;
        main.add("timeint", Kind::Item);
        addControls(main, Kind::ListBox, {"listapak", "psize"});
        addControls(main, Kind::Popup, {"sentpkt", "ackpkt", "stracelevel", "dtracelevel"});
        addControls(main, Kind::Text, {"nazwa_pliku", "nodran", "czasmin", "czasmax", "fidtxt"});
        addControls(main, Kind::Edit, {"aktwez", "startwez", "bandinterval", "starttime", "endtime", "flowid"});
        addControls(main, Kind::Button, {"zamien", "selsizebut"});
        main.add("zapisz", Kind::Menu);
        graph.add("figure1", Kind::Figure);
        addControls(graph, Kind::Menu, {"wykresy2d", "wykresy3d", "histograms"});
        stats.add("figure1", Kind::Figure);
        stats.add("lnod", Kind::Text);
        stats.add("info", Kind::Menu);
        attach(s);
        add(zk::registry(), {"check_info", "skrypt"});
        graphFramework.add(zk::registry(), {"cla"});
        panelValues.add(zk::registry(), {"empty_info"});
    }
};

// The shared state as start-up leaves it before a load, with the format detection off: the
// reader chooses by the trace's first lines. Tests of the detection register the load's
// commands and turn it on (AUTOFORMAT 1).
inline void startState(zk::SharedState& s) {
    zk::setInitialState(s);
    s.TSTART = -1;
    s.TEND = -1;
    s.PLIKINT = 0;
    s.OPLIK = 1;
    s.AUTOFORMAT = 0;
}

// The loader in the start-up state, opening traces of a folder of its own.
template <class Base>
struct LoadingIn : Base {
    zk::SharedState s;
    FakeWindows w{s};
    std::string dir = makeTempDir() + "/";

    void SetUp() override {
        startState(s);
        s.FWDLENGTH = 4;
        zk::registerLoadCommands(zk::registry());
    }
    void TearDown() override { zk::setTraceConverter(nullptr); }

    // Opens the trace of that name in the folder: what the load printed.
    std::string open(const std::string& name) {
        testing::internal::CaptureStdout();
        zk::otworz_plik(s, w.main, dir + name);
        return testing::internal::GetCapturedStdout();
    }
};
} // namespace zktest
