#pragma once
// A statistics window and a main window without widgets, a shared state of their own and
// hand-built trace columns, for the information panel tests.
#include "info/panels.h"
#include "info/sources.h"
#include "platform/controls.h"
#include "state/state.h"

#include <map>
#include <string>

namespace zk::test {

struct World {
    SharedState s;
    Handles stats{"stats"};
    Handles main{"main"};
    PanelSources saved;

    World() {
        saved = panelSources();
        s.CHECK.assign(8, 0);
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
        stats.add("zapisuj_info", Kind::Item);
        stats.add("autozminf", Kind::Item);
        for (const char* t : {"timeint", "directcon", "flowidoption", "liczpakietraz"}) main.add(t, Kind::Item);
        for (const char* t : {"starttime", "endtime"}) main.add(t, Kind::Edit);
        for (const char* t : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"}) main.add(t, Kind::Popup).setValue(1);
        s.shandles = &stats;
        s.fhandles = &main;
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

// Appends trace rows. Wired: event time from to type size flow src dst seq id.
struct Trace {
    TraceColumns& c;
    explicit Trace(TraceColumns& cols) : c(cols) {}
    uint16_t typeIndex(const std::string& type) {
        for (size_t i = 0; i < c.types.size(); ++i)
            if (c.types[i].rfind(type, 0) == 0) return static_cast<uint16_t>(i);
        c.types.push_back(type + std::string(15 - type.size(), ' '));
        return static_cast<uint16_t>(c.types.size() - 1);
    }
    uint8_t levelIndex(const std::string& level) {
        for (size_t i = 0; i < c.levels.size(); ++i)
            if (c.levels[i] == level) return static_cast<uint8_t>(i);
        c.levels.push_back(level);
        return static_cast<uint8_t>(c.levels.size() - 1);
    }
    Trace& wired(char e, double t, int from, int to, const std::string& type, int size, int c8,
                 double src, double dst, int id, int seq = -1) {
        c.C1.push_back(e); c.C2.push_back(t); c.C3.push_back(from); c.C4.push_back(to);
        c.C5.push_back(typeIndex(type)); c.C6.push_back(size); c.C7.push_back(0); c.C8.push_back(c8);
        c.C9.push_back(src); c.C10.push_back(dst); c.C11.push_back(seq); c.C12.push_back(id);
        return *this;
    }
    // Wireless: event time node next level type size src dst id (C3 and C4 as the own format keeps them).
    Trace& wireless(char e, double t, int from, int to, int next, const std::string& level,
                    const std::string& type, int size, double src, double dst, int id, int seq = -1) {
        c.C1.push_back(e); c.C2.push_back(t); c.C3.push_back(from); c.C4.push_back(to);
        c.C5.push_back(typeIndex(type)); c.C6.push_back(size); c.C7.push_back(next);
        c.C9.push_back(src); c.C10.push_back(dst); c.C11.push_back(seq); c.C12.push_back(id);
        c.C13.push_back(levelIndex(level));
        return *this;
    }
};

} // namespace zk::test
