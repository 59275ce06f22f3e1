#pragma once
// The rows of a wired or wireless ns-2 trace as the end-to-end references read them: the
// lines of the event-count reference in one layout, with the loader's drop marks, for the
// per-packet references to select and pair by plain loops.
#include "counts_reference.h"

#include <string>
#include <vector>

namespace trace_rows {

// One trace event, in both layouts.
struct Row {
    char ev = 0;
    double t = 0;
    int c3 = 0, c4 = 0;   // from and to node (wireless receive rows: neighbour and receiver)
    double mark = 0;      // wired: flow id or the drop marks (-1 or previous hop on drops, -2);
                          // wireless: next hop or the marks (-1, -2, -3)
    double size = 0;
    int src = 0, dst = 0;
    double seq = -1, id = 0;
    char level = ' ';     // wireless: A, R or M
    std::string type;
};

struct Trace {
    std::vector<Row> rows;
    bool wired = true;
    bool mac = false;
};

inline Trace wiredTrace(const std::string& path) {
    Trace tr;
    for (const counts_ref::Line& l : counts_ref::readWired(path)) {
        tr.rows.push_back({.ev = l.ev, .t = l.t, .c3 = l.from, .c4 = l.to, .mark = l.c8, .size = l.size,
                           .src = l.src, .dst = l.dst, .seq = l.seq, .id = l.id, .type = l.type});
    }
    return tr;
}

inline Trace wirelessTrace(const std::string& path, bool newFormat) {
    Trace tr;
    tr.wired = false;
    for (const counts_ref::WRow& w : counts_ref::readWireless(path, newFormat, tr.mac)) {
        tr.rows.push_back({.ev = w.ev, .t = w.t, .c3 = w.c3, .c4 = w.c4, .mark = static_cast<double>(w.c7),
                           .size = w.size, .src = w.src, .dst = w.dst, .seq = w.seq, .id = w.id, .level = w.level,
                           .type = w.type});
    }
    return tr;
}

} // namespace trace_rows
