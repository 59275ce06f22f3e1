#pragma once
// The shared test world with the information panels' controls in the statistics window and
// the main window's selection options, for the information panel tests; the panels' sources
// can be replaced and are put back afterwards.
#include "info/panels.h"
#include "info/sources.h"
#include "platform/controls.h"
#include "state/state.h"
#include "tests/support/world.h"

#include <string>

namespace zk::test {

struct World : zktest::World {
    PanelSources saved;

    World() {
        saved = panelSources();
        s.CHECK.setAllOff();
        s.PREC = 10;
        s.DELAY = 0;
        s.RTT = 0;
        s.DCONLY = 0;
        s.AKTWEZ = 0;
        s.STARTWEZ = 0;
        s.TSTART = -1;
        s.TEND = -1;
        for (const Panel& p : panels()) {
            stats.add(p.item, Kind::Item).setChecked(false);
            for (const auto& t : p.controls)
                if (!stats.has(t)) stats.add(t, t.rfind("frame", 0) == 0 ? Kind::Frame : Kind::Text).setVisible(false);
            for (const auto& [label, value] : p.fields) stats[label].setString(label + ":");
        }
        zktest::addControls(stats, Kind::Item, {"zapisuj_info", "autozminf"});
        zktest::addSelectionOptions(main);
        zktest::addControls(main, Kind::Edit, {"starttime", "endtime"});
        zktest::selectFirstEntries(main);
    }
    ~World() { panelSources() = saved; }

    // Every selection keeps every row; the send-row mask is every "s" row.
    void selectAll() {
        panelSources().typstart = panelSources().typstartNet = [](SharedState& st, const std::string&) {
            return RowMask(st.cols.rows(), 1);
        };
        panelSources().sendMac0 = [](SharedState& st) {
            RowMask m(st.cols.rows(), 0);
            for (size_t r = 0; r < m.size(); ++r) m[r] = st.cols.C1[r] == 's';
            return m;
        };
    }

    // Every measure gives one sample: delay and round-trip time 0.5 s of packet 1, one
    // intermediate node, processing time 0.5 s at node 1.
    void oneSampleMeasures() {
        auto one = [](SharedState&) { return IdSamples{{0.5}, {1}}; };
        PanelSources& p = panelSources();
        p.netdel = p.wezdel = p.netrtt = p.wezrtt = one;
        p.nethop = p.wezhop = [](SharedState&) { return HopCounts{{1}, {1}}; };
        p.procwsp = [](SharedState&) { return ProcSamples{{0.5}, {1}, {1}}; };
        p.procnetwsp = [](SharedState&) {
            NetProcSummary n;
            n.add(0.5, 1, 1);
            return n;
        };
    }

    std::string text(const std::string& tag) const { return stats[tag].string(); }
};

// Appends trace rows to the columns. Wired: event time from to type size flow src dst id seq;
// wireless: event time node next level type size src dst id seq (C3 and C4 as the own
// format keeps them).
struct Trace {
    TraceColumns& c;
    explicit Trace(TraceColumns& cols) : c(cols) {}
    Trace& wired(char e, double t, int from, int to, const std::string& type, int size, int c8,
                 double src, double dst, int id, int seq = -1) {
        zktest::appendEvent(c, 1, {.e = e, .t = t, .from = from, .to = to, .type = type, .size = size,
                                   .c8 = c8, .src = src, .dst = dst, .seq = seq, .id = id});
        return *this;
    }
    Trace& wireless(char e, double t, int from, int to, int next, const std::string& level,
                    const std::string& type, int size, double src, double dst, int id, int seq = -1) {
        zktest::appendEvent(c, 2, {.e = e, .t = t, .from = from, .to = to, .type = type, .size = size,
                                   .c7 = next, .src = src, .dst = dst, .seq = seq, .id = id, .level = level});
        return *this;
    }
};

} // namespace zk::test
