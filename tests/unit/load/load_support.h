#pragma once
// Windows without widgets for the load tests: the handle records of the three windows with
// every control the load touches, fakes of check_info and skrypt, and a temp folder.
#include "platform/controls.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zktest {

struct FakeWindows {
    zk::Handles main{"main"}, graph{"graph"}, stats{"stats"};
    std::vector<std::string> calls;   // check_info and skrypt calls, in order

    explicit FakeWindows(zk::SharedState& s) {
        using zk::Kind;
        main.add("timeint", Kind::Item);
        for (auto t : {"listapak", "psize"}) main.add(t, Kind::ListBox);
        for (auto t : {"sentpkt", "ackpkt", "stracelevel", "dtracelevel"}) main.add(t, Kind::Popup);
        for (auto t : {"nazwa_pliku", "nodran", "czasmin", "czasmax", "fidtxt"}) main.add(t, Kind::Text);
        for (auto t : {"aktwez", "startwez", "bandinterval", "starttime", "endtime", "flowid"}) main.add(t, Kind::Edit);
        for (auto t : {"zamien", "selsizebut"}) main.add(t, Kind::Button);
        main.add("zapisz", Kind::Menu);
        graph.add("figure1", Kind::Figure);
        for (auto t : {"wykresy2d", "wykresy3d", "histograms"}) graph.add(t, Kind::Menu);
        stats.add("figure1", Kind::Figure);
        stats.add("lnod", Kind::Text);
        stats.add("info", Kind::Menu);
        s.fhandles = &main;
        s.ghandles = &graph;
        s.shandles = &stats;
        zk::Registry& r = zk::registry();
        r.add(zk::Command{"check_info", 2, 0, [this](const zk::Args& a, int) -> zk::Results {
            calls.push_back("check_info " + std::to_string(static_cast<int>(std::get<double>(a[1]))));
            return {};
        }});
        r.add(zk::Command{"skrypt", 1, 0, [this](const zk::Args&, int) -> zk::Results {
            calls.push_back("skrypt");
            return {};
        }});
    }
};

// The shared state as start-up leaves it before a load.
inline void startState(zk::SharedState& s) {
    s.CHECK.assign(8, 0);
    s.TSTART = -1;
    s.TEND = -1;
    s.PLIKINT = 0;
    s.OPLIK = 1;
    s.TILNUM = 6;
    s.FID = {-1};
}

} // namespace zktest
