#pragma once
// Small hand-made traces for the graph-command tests: a row per event in a state of its own
// (the shared test world), as a load leaves them.
#include "tests/support/world.h"

#include <vector>

namespace zktest {

// A loaded trace, options all off, with the main window's selection options (the pop-up
// menus on their first entry).
struct Trace : World {
    zk::SharedState& st = s;   // the graph tests' name for the state

    Trace(const std::vector<Ev>& rows, int format, int lnod) : World(format, rows) {
        addSelectionOptions(main);
        selectFirstEntries(main);
        st.LNOD = lnod;
        // unset, so that a fake shows "-" for a flag no command has touched
        for (zk::Opt* flag : {&st.NET, &st.DC, &st.IDCOUNT}) flag->reset();
    }

    void directcon(bool on) { main["directcon"].setChecked(on); }
};

// Wired: tcp 0 -> 2 over 1 with acks back; a packet dequeued and then dropped at node 1
// (C8 -2 on its dequeue, its previous hop 0 on the drop), a drop at node 0; acks carry no
// sequence number.
inline std::vector<Ev> wiredRows() {
    return {
        {'+', 1.0, 0, 1, "tcp", 1000, 0, 1, 0, 2, 0, 0, ""},
        {'-', 1.0, 0, 1, "tcp", 1000, 0, 1, 0, 2, 0, 0, ""},
        {'r', 1.1, 0, 1, "tcp", 1000, 0, 1, 0, 2, 0, 0, ""},
        {'+', 1.1, 1, 2, "tcp", 1000, 0, 1, 0, 2, 0, 0, ""},
        {'-', 1.1, 1, 2, "tcp", 1000, 0, 1, 0, 2, 0, 0, ""},
        {'r', 1.2, 1, 2, "tcp", 1000, 0, 1, 0, 2, 0, 0, ""},
        {'+', 1.2, 2, 1, "ack", 40, 0, 1, 2, 0, -1, 1, ""},
        {'-', 1.2, 2, 1, "ack", 40, 0, 1, 2, 0, -1, 1, ""},
        {'+', 1.3, 0, 1, "tcp", 1000, 0, 1, 0, 2, 1, 2, ""},
        {'-', 1.3, 0, 1, "tcp", 1000, 0, 1, 0, 2, 1, 2, ""},
        {'r', 1.3, 2, 1, "ack", 40, 0, 1, 2, 0, -1, 1, ""},
        {'+', 1.3, 1, 0, "ack", 40, 0, 1, 2, 0, -1, 1, ""},
        {'r', 1.4, 0, 1, "tcp", 1000, 0, 1, 0, 2, 1, 2, ""},
        {'+', 1.4, 1, 2, "tcp", 1000, 0, 1, 0, 2, 1, 2, ""},
        {'-', 1.4, 1, 2, "tcp", 1000, 0, -2, 0, 2, 1, 2, ""},
        {'d', 1.45, 1, 2, "tcp", 1000, 0, 0, 0, 2, 1, 2, ""},
        {'-', 1.5, 1, 0, "ack", 40, 0, 1, 2, 0, -1, 1, ""},
        {'r', 1.6, 1, 0, "ack", 40, 0, 1, 2, 0, -1, 1, ""},
        {'+', 1.7, 0, 1, "tcp", 1000, 0, 1, 0, 2, 2, 3, ""},
        {'d', 1.7, 0, 1, "tcp", 1000, 0, -1, 0, 2, 2, 3, ""},
    };
}

// Wireless without MAC-level rows: cbr 0 -> 2 over 1. Packet 5 delivered (its agent
// reception directly after the router one); packet 6 dropped at forwarder 1 (marks -2);
// packet 7 dropped at its source (marks -1); packet 8 delivered with another row between
// its router and agent receptions; packet 9 an agent send at node 2.
inline std::vector<Ev> wirelessRows() {
    return {
        {'s', 1.0, 0, 0, "cbr", 512, 0, 0, 0, 2, 0, 5, "AGT"},
        {'s', 1.0, 0, 0, "cbr", 532, 1, 0, 0, 2, 0, 5, "RTR"},
        {'r', 1.1, 0, 1, "cbr", 532, 1, 0, 0, 2, 0, 5, "RTR"},
        {'f', 1.1, 1, 1, "cbr", 532, 2, 0, 0, 2, 0, 5, "RTR"},
        {'r', 1.2, 1, 2, "cbr", 532, 2, 0, 0, 2, 0, 5, "RTR"},
        {'r', 1.2, 1, 2, "cbr", 512, 2, 0, 0, 2, 0, 5, "AGT"},
        {'s', 2.0, 0, 0, "cbr", 512, 0, 0, 0, 2, 1, 6, "AGT"},
        {'s', 2.0, 0, 0, "cbr", 532, 1, 0, 0, 2, 1, 6, "RTR"},
        {'r', 2.1, 0, 1, "cbr", 532, 1, 0, 0, 2, 1, 6, "RTR"},
        {'f', 2.1, 1, 1, "cbr", 532, -2, 0, 0, 2, 1, 6, "RTR"},
        {'d', 2.2, 1, 1, "cbr", 532, -2, 0, 0, 2, 1, 6, "RTR"},
        {'s', 3.0, 0, 0, "cbr", 512, -1, 0, 0, 2, 2, 7, "AGT"},
        {'s', 3.0, 0, 0, "cbr", 532, -1, 0, 0, 2, 2, 7, "RTR"},
        {'d', 3.0, 0, 0, "cbr", 532, -1, 0, 0, 2, 2, 7, "RTR"},
        {'s', 4.0, 0, 0, "cbr", 512, 0, 0, 0, 2, 3, 8, "AGT"},
        {'s', 4.0, 0, 0, "cbr", 532, 1, 0, 0, 2, 3, 8, "RTR"},
        {'r', 4.1, 0, 1, "cbr", 532, 1, 0, 0, 2, 3, 8, "RTR"},
        {'f', 4.1, 1, 1, "cbr", 532, 2, 0, 0, 2, 3, 8, "RTR"},
        {'r', 4.2, 1, 2, "cbr", 532, 2, 0, 0, 2, 3, 8, "RTR"},
        {'s', 4.2, 2, 2, "cbr", 512, 0, 0, 2, 0, 0, 9, "AGT"},
        {'r', 4.2, 1, 2, "cbr", 512, 2, 0, 0, 2, 3, 8, "AGT"},
    };
}

} // namespace zktest
