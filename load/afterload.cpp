#include "load/afterload.h"

#include "load/reader.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/text.h"
#include "state/registry.h"

#include <algorithm>

namespace zk {

namespace {

Handles& window(Handles* h, const char* what) {
    if (!h) throw Error(message("The {} window is not open", what));
    return *h;
}

// The levels present in C13, in the order AGT, RTR, MAC (by their first character).
std::vector<std::string> levelsPresent(const TraceColumns& c) {
    std::vector<bool> used(c.levels.size());
    for (uint8_t k : c.C13) used[k] = true;
    bool a = false, r = false, m = false;
    for (size_t i = 0; i < c.levels.size(); ++i) {
        if (!used[i] || c.levels[i].empty()) continue;
        a |= c.levels[i][0] == 'A';
        r |= c.levels[i][0] == 'R';
        m |= c.levels[i][0] == 'M';
    }
    std::vector<std::string> out;
    if (a) out.push_back("AGT");
    if (r) out.push_back("RTR");
    if (m) out.push_back("MAC");
    return out;
}

} // namespace

void afterload(SharedState& s, Handles& main, const std::string& path) {
    Handles& graph = window(s.ghandles, "graph");
    Handles& stats = window(s.shandles, "statistics");
    const TraceColumns& c = s.cols;
    if (c.C2.empty()) throw Error("The trace holds no events");
    const auto [first, last] = minMaxOf(c.C2);

    // the interval
    if (val(s.TSTART, -1) == -1 && val(s.TEND, -1) == -1) {
        s.TSTART = first;
        s.TEND = last;
    }
    if (val(s.PLIKINT) == 1 || main["timeint"].checked()) {
        if (val(s.TSTART) < first) s.TSTART = first;
        if (val(s.TEND) > last) s.TEND = last;
    }

    // the resets
    std::string pktlist;
    for (char ch : s.pole)
        if (ch != '-' && ch != '+') pktlist += ch;
    s.PKTLIST = split(pktlist, '|');
    s.SELSIZE = 0;
    s.AKTWEZ = 0;
    s.STARTWEZ = s.AKTWEZ;
    resetGraphList(s);
    s.COL = 1;
    s.LICZBAWYK = 0;
    s.CZY3D = 0;

    // the graph window's drawing area is cleared and reset by the graph framework's `cla`
    // (given the graph window's record; it keeps the content for the next graph when
    // several-graphs mode, Switch::SeveralGraphs, is on)
    registry().call("cla", Args{&graph}, 0);
    // no panel on show keeps a value of the trace loaded before (check_info below computes
    // again those it refreshes)
    registry().call("empty_info", Args{&stats}, 0);
    s.BANDI = 1;

    const int prec = static_cast<int>(s.PREC);
    main["listapak"].setValue(1);
    main["listapak"].setString(s.pole);
    main["sentpkt"].setValue(1);
    main["sentpkt"].setString(pktlist);
    main["ackpkt"].setValue(1);
    main["ackpkt"].setString(pktlist);
    main["psize"].setValue(1);
    main["psize"].setString(s.rozpak);
    stats["lnod"].setString(num2str(val(s.LNOD)));
    // the path shows as in a message: a control in its name neither breaks nor turns the line
    main["nazwa_pliku"].setString(message("{}", path).text());
    main["nazwa_pliku"].setVisible(true);
    graph["figure1"].setString(message("Graphs  {}", path).text());
    stats["figure1"].setString(message("Network information  {}", path).text());
    main["zamien"].setEnabled(true);
    main["aktwez"].setEnabled(true);
    main["aktwez"].setString(num2str(val(s.AKTWEZ)));
    for (const char* tag : {"wykresy2d", "wykresy3d", "histograms"}) graph[tag].setEnabled(true);
    stats["info"].setEnabled(true);
    main["startwez"].setEnabled(true);
    main["startwez"].setString(num2str(val(s.STARTWEZ)));
    for (const char* tag : {"listapak", "sentpkt", "ackpkt", "psize", "selsizebut"}) main[tag].setEnabled(true);
    main["nodran"].setString("0-" + num2str(val(s.LNOD) - 1));
    main["nodran"].setVisible(true);
    main["bandinterval"].setEnabled(true);
    main["bandinterval"].setString(num2str(val(s.BANDI), static_cast<int>(val(s.TILNUM, 6))));
    main["zapisz"].setEnabled(true);
    main["czasmin"].setString(">=" + num2str(first, prec));
    main["czasmax"].setString("<=" + num2str(last, prec));
    main["starttime"].setString(num2str(val(s.TSTART), prec));
    main["endtime"].setString(num2str(val(s.TEND), prec));
    main["stracelevel"].setValue(1);
    main["dtracelevel"].setValue(1);

    // flow ids (wired) or trace levels (wireless)
    s.TRACELEVEL = {""};
    if (val(s.TRACEFORMAT) == 1) {
        const auto [lo, hi] = s.FID.empty() ? std::pair{-1.0, -1.0} : minMaxOf(s.FID);
        s.FLOWID = lo;
        main["fidtxt"].setString(num2str(lo) + "-" + num2str(hi));
        main["flowid"].setEnabled(true);
        main["flowid"].setString(num2str(lo));
        for (const char* tag : {"stracelevel", "dtracelevel"}) {
            main[tag].setString(" ");
            main[tag].setEnabled(false);
        }
    } else {
        main["flowid"].setEnabled(false);
        main["flowid"].setString("");
        main["fidtxt"].setString("N/A");
        std::vector<std::string> levels = levelsPresent(c);
        for (const char* tag : {"stracelevel", "dtracelevel"}) {
            main[tag].setEnabled(true);
            main[tag].setString(join(levels, "|"));
        }
        if (!levels.empty()) s.TRACELEVEL = levels;
        s.FID = {-1};
        s.FLOWID = -1;
    }
    main["fidtxt"].setVisible(true);

    registry().call("check_info", Args{&main, 2.0}, 0);
    if (!s.PLIKSKRYPT.empty()) registry().call("skrypt", Args{&main}, 0);
}

} // namespace zk
