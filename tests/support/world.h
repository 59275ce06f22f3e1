#pragma once
// The one builder of the unit tests' ground: a shared state of its own with the handle
// records of the program's three windows (no widgets unless a test adds them) and a trace
// built event by event as a load leaves it. Each subsystem's tests add the controls they
// read and the stand-ins of the commands they call (tests/support/stand_ins.h).
// Only platform and state are used here, so the tests of every subsystem can build on it.
#include "platform/controls.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace zk {
// How a test failure shows the option switches: their eight values, or "unset".
inline void PrintTo(const Switches& c, std::ostream* out) {
    if (!c.isSet()) {
        *out << "unset";
        return;
    }
    for (size_t k = 0; k < Switches::kCount; ++k) *out << (k ? " " : "") << c[static_cast<Switch>(k)];
}
} // namespace zk

namespace zktest {

// The option switches with the ones named on and every other off.
inline zk::Switches switchesOn(std::initializer_list<zk::Switch> on) {
    zk::Switches c;
    c.setAllOff();
    for (zk::Switch w : on) c.set(w, 1);
    return c;
}

// One trace event. Wired rows use c8 (flow id or mark) and no level; wireless rows use c7
// (next hop or mark) and a level.
struct Ev {
    char e = 'r';
    double t = 0;
    int from = 0, to = 0;
    std::string type = "cbr";
    int size = 100;
    int c7 = 0;
    int c8 = 0;
    double src = 0, dst = 0;
    int seq = -1;
    int id = 0;
    std::string level = "AGT";
};

// Appends one event to the columns in the wired (format 1) or wireless (format 2) layout;
// a type or level not seen before is added to the columns' lists.
inline void appendEvent(zk::TraceColumns& c, int format, const Ev& r) {
    auto indexOf = [](std::vector<std::string>& list, const std::string& name) {
        auto it = std::find(list.begin(), list.end(), name);
        if (it != list.end()) return static_cast<size_t>(it - list.begin());
        list.push_back(name);
        return list.size() - 1;
    };
    c.C1.push_back(r.e);
    c.C2.push_back(r.t);
    c.C3.push_back(r.from);
    c.C4.push_back(r.to);
    c.C5.push_back(static_cast<uint16_t>(indexOf(c.types, zk::padRight(r.type, 15))));
    c.C6.push_back(r.size);
    c.C9.push_back(r.src);
    c.C10.push_back(r.dst);
    c.C11.push_back(r.seq);
    c.C12.push_back(r.id);
    if (format == 1) {
        c.C7.push_back(0);
        c.C8.push_back(r.c8);
    } else {
        c.C7.push_back(r.c7);
        c.C13.push_back(static_cast<uint8_t>(indexOf(c.levels, zk::padRight(r.level, 3))));
    }
}

// A trace in wired (format 1) or wireless (format 2) layout, loaded into the start-up state
// with the lists and options a load leaves: every type and size selected, filters off,
// PODZIAL 2500.
inline zk::SharedState makeState(int format, const std::vector<Ev>& rows) {
    zk::SharedState s;
    zk::setInitialState(s);
    zk::TraceColumns& c = s.cols;
    for (const Ev& r : rows) appendEvent(c, format, r);
    s.PAKIETY = c.types;
    bool mac = false;
    for (const std::string& lv : c.levels) mac = mac || lv[0] == 'M';
    if (format == 1) c.flags = {"-------"};
    s.TRACEFORMAT = format;
    s.MAC = format == 2 && mac ? 1 : 0;
    if (format == 2) {
        for (const char* name : {"AGT", "RTR", "MAC"})
            if (std::find(c.levels.begin(), c.levels.end(), name) != c.levels.end()) s.TRACELEVEL.push_back(name);
    } else {
        s.TRACELEVEL = {""};
    }
    s.FID.clear();
    if (format == 1) s.FID.assign(c.C8.begin(), c.C8.end());
    else s.FID.assign(rows.size(), -1);
    std::vector<double> sizes(c.C6.begin(), c.C6.end());
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    s.PAKROZ = sizes;
    std::vector<std::string> items;
    for (const auto& t : s.PAKIETY) items.push_back("+" + t);
    s.pole = zk::join(items, "|");
    items.clear();
    for (double v : sizes) items.push_back("+" + zk::num2str(v));
    s.rozpak = zk::join(items, "|");
    s.FLOWID = 0;
    s.AKTWEZ = 0;
    s.STARTWEZ = 0;
    s.TSTART = -1;
    s.TEND = -1;
    s.NET = 0;
    s.PODZIAL = 2500;
    return s;
}

// Marks one item of a list text ("+name" / "-name") as not selected.
inline void deselect(std::string& list, const std::string& item) {
    std::vector<std::string> items = zk::split(list, '|');
    for (auto& it : items)
        if (it.substr(1) == item) it[0] = '-';
    list = zk::join(items, "|");
}

// Adds controls of one kind to a window's record.
inline void addControls(zk::Handles& h, zk::Kind kind, std::initializer_list<const char*> tags) {
    for (const char* t : tags) h.add(t, kind);
}

// The main window's options that the row selection reads: the menu items timeint,
// directcon, flowidoption and liczpakietraz (all off) and the pop-up menus of the trace
// levels and of the sent and acknowledgement packet types.
inline void addSelectionOptions(zk::Handles& main) {
    addControls(main, zk::Kind::Item, {"timeint", "directcon", "flowidoption", "liczpakietraz"});
    addControls(main, zk::Kind::Popup, {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"});
}

// Those pop-up menus on their first entry, as a load leaves them.
inline void selectFirstEntries(zk::Handles& main) {
    for (const char* t : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"}) main[t].setValue(1);
}

// The handle records of the three windows, without widgets; attach() makes them the
// state's windows. The records carry the window names given (the program's own are
// "zelkorn", "graphs" and "stats", the names of their window functions).
struct Windows {
    zk::Handles main, graph, stats;

    explicit Windows(const std::string& mainName = "main", const std::string& graphName = "graph",
                     const std::string& statsName = "stats")
        : main(mainName), graph(graphName), stats(statsName) {}
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    void attach(zk::SharedState& s) {
        s.fhandles = &main;
        s.ghandles = &graph;
        s.shandles = &stats;
    }
};

// A shared state of its own with the three windows attached: the start-up state without a
// trace, or holding a trace.
struct World : Windows {
    zk::SharedState s;

    World() {
        zk::setInitialState(s);
        attach(s);
    }
    World(int format, const std::vector<Ev>& rows) : s(makeState(format, rows)) { attach(s); }
};

} // namespace zktest
