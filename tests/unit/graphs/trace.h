#pragma once
// Small hand-made traces for the graph-command tests: a row per event, turned into trace
// columns and a shared state with a main window record, as a load leaves them.
#include "platform/controls.h"
#include "state/state.h"

#include <memory>
#include <string>
#include <vector>

namespace zktest {

struct Ev {
    char ev;
    double t;
    int c3, c4;
    std::string type;
    int size;
    int c7;        // wireless: next hop or mark; wired: unused
    int c8;        // wired: flow id or mark; wireless: unused
    double src, dst;
    int seq, id;
    std::string level;   // wireless only
};

// A loaded trace in a state of its own, options all off.
struct Trace {
    zk::SharedState st;
    zk::Handles main{"zelkorn"};

    Trace(const std::vector<Ev>& rows, int format, bool mac, int lnod) {
        using zk::Kind;
        for (const char* tag : {"timeint", "flowidoption", "directcon", "liczpakietraz"}) main.add(tag, Kind::Item);
        for (const char* tag : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"}) main.add(tag, Kind::Popup).setValue(1);
        st.fhandles = &main;
        st.TRACEFORMAT = format;
        st.MAC = mac ? 1 : 0;
        st.LNOD = lnod;
        st.CHECK.assign(8, 0);
        st.AKTWEZ = 0;
        st.STARTWEZ = 0;
        st.CZY3D = 0;
        zk::TraceColumns& c = st.cols;
        c.flags = {"-------"};
        c.levels = {"AGT", "RTR", "MAC"};
        for (const Ev& e : rows) {
            c.C1.push_back(e.ev);
            c.C2.push_back(e.t);
            c.C3.push_back(e.c3);
            c.C4.push_back(e.c4);
            c.C5.push_back(typeIndex(e.type));
            c.C6.push_back(e.size);
            c.C9.push_back(e.src);
            c.C10.push_back(e.dst);
            c.C11.push_back(e.seq);
            c.C12.push_back(e.id);
            if (format == 1) {
                c.C7.push_back(0);
                c.C8.push_back(e.c8);
            } else {
                c.C7.push_back(e.c7);
                c.C13.push_back(static_cast<uint8_t>(e.level == "AGT" ? 0 : e.level == "RTR" ? 1 : 2));
            }
        }
        st.FID.assign(rows.size(), -1);
        st.PAKIETY = c.types;
        st.TRACELEVEL = format == 2 ? std::vector<std::string>{"AGT", "RTR", "MAC"} : std::vector<std::string>{""};
    }
    Trace(const Trace&) = delete;

    void directcon(bool on) { main["directcon"].setChecked(on); }

private:
    uint16_t typeIndex(const std::string& name) {
        std::string padded = name;
        padded.resize(15, ' ');
        auto& t = st.cols.types;
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == padded) return static_cast<uint16_t>(i);
        t.push_back(padded);
        return static_cast<uint16_t>(t.size() - 1);
    }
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
