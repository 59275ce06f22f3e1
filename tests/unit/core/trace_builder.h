#pragma once
// Builds trace columns and a shared state for the core tests, without a loader or windows.
#include "core/typstart.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zktest {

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

// A trace in wired (format 1) or wireless (format 2) layout, with the lists and options a
// load leaves: every type and size selected, filters off, PODZIAL 2500.
inline zk::SharedState makeState(int format, const std::vector<Ev>& rows) {
    zk::SharedState s;
    zk::TraceColumns& c = s.cols;
    std::map<std::string, uint16_t> types;
    std::map<std::string, uint8_t> levels;
    bool mac = false;
    for (const Ev& r : rows) {
        c.C1.push_back(r.e);
        c.C2.push_back(r.t);
        c.C3.push_back(r.from);
        c.C4.push_back(r.to);
        const std::string ty = zk::padRight(r.type, 15);
        auto [it, added] = types.try_emplace(ty, static_cast<uint16_t>(c.types.size()));
        if (added) {
            c.types.push_back(ty);
            s.PAKIETY.push_back(ty);
        }
        c.C5.push_back(it->second);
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
            const std::string lv = zk::padRight(r.level, 3);
            auto [lt, ladded] = levels.try_emplace(lv, static_cast<uint8_t>(c.levels.size()));
            if (ladded) c.levels.push_back(lv);
            c.C13.push_back(lt->second);
            mac = mac || lv[0] == 'M';
        }
    }
    if (format == 1) c.flags = {"-------"};
    s.TRACEFORMAT = format;
    s.MAC = format == 2 && mac ? 1 : 0;
    if (format == 2) {
        for (const char* name : {"AGT", "RTR", "MAC"})
            if (levels.count(name)) s.TRACELEVEL.push_back(name);
    } else {
        s.TRACELEVEL = {""};
    }
    s.FID.clear();
    if (format == 1) s.FID.assign(c.C8.begin(), c.C8.end());
    else s.FID.assign(rows.size(), -1);
    std::vector<double> sizes;
    for (int v : c.C6) sizes.push_back(v);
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
    s.CHECK.assign(8, 0);
    s.DELAY = 0;
    s.RTT = 0;
    s.DCONLY = 0;
    s.CZY3D = 0;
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

// The positions (0-based) of the flagged rows.
inline std::vector<size_t> ones(const zk::Mask& m) {
    std::vector<size_t> out;
    for (size_t k = 0; k < m.size(); ++k)
        if (m[k]) out.push_back(k);
    return out;
}

} // namespace zktest
