#pragma once
// The rows of a wired or wireless ns-2 trace read straight from its lines, for the reference
// model of the tests: the wired lines with the marks a load gives drops (previous hop of a
// drop, -2 on the last dequeue of a dropped packet on its hop), the wireless lines with the
// marks of dropped packets and router-level sends, and both in one row layout (Row) for the
// measures to select and pair by plain loops. Nothing here uses the program.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reference {

// Points of a 2-D graph, in drawing order.
struct Points {
    std::vector<double> x, y;
};

struct Line {
    char ev = 0;
    double t = 0;
    int from = 0, to = 0;
    std::string type;
    double size = 0;
    double c8 = 0;      // flow id, or the drop marks
    int src = 0, dst = 0;
    double seq = 0, id = 0;
};

inline std::vector<Line> readWired(const std::string& path) {
    std::vector<Line> out;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream w(text);
        Line l;
        std::string ev, flags, src, dst;
        if (!(w >> ev >> l.t >> l.from >> l.to >> l.type >> l.size >> flags >> l.c8 >> src >> dst >> l.seq >> l.id)) continue;
        l.ev = ev[0];
        l.src = static_cast<int>(std::floor(std::stod(src)));
        l.dst = static_cast<int>(std::floor(std::stod(dst)));
        out.push_back(l);
    }
    // drop marks
    std::vector<Line> marked = out;
    for (size_t d = 0; d < out.size(); ++d) {
        if (out[d].ev != 'd') continue;
        marked[d].c8 = -1;
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].ev == 'r' && out[k].to == out[d].from && out[k].id == out[d].id) marked[d].c8 = out[k].from;
        long last = -1;
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].ev == '-' && out[k].from == out[d].from && out[k].to == out[d].to && out[k].id == out[d].id)
                last = static_cast<long>(k);
        if (last >= 0) marked[static_cast<size_t>(last)].c8 = -2;
    }
    return marked;
}

// A wireless trace event as the columns hold it: c3/c4 the from and to node (receive rows:
// transmitting neighbour and receiving node), c7 the next hop or a mark.
struct WRow {
    char ev = 0;
    double t = 0;
    int c3 = 0, c4 = 0, c7 = 0;
    double size = 0;
    int src = 0, dst = 0;
    double seq = -1, id = 0;
    char level = ' ';
    std::string type;
};

inline std::vector<std::string> tokens(const std::string& line) {
    std::istringstream w(line);
    std::vector<std::string> out;
    std::string t;
    while (w >> t) out.push_back(t);
    return out;
}

inline bool wholeNumber(const std::string& text, double& v) {
    if (text.empty()) return false;
    size_t used = 0;
    try { v = std::stod(text, &used); } catch (...) { return false; }
    return used == text.size() && text.find('x') == std::string::npos;
}

// New format: every s/r/f/d line with an IP part (-Is); receptions whose MAC header is all
// zeros are not events, as in the old format.
inline bool parseNew(const std::string& line, WRow& r) {
    if (line.empty() || std::string("srfd").find(line[0]) == std::string::npos || line.find("-Is") == std::string::npos)
        return false;
    const auto tok = tokens(line);
    auto tag = [&](const std::string& name) -> std::string {
        for (size_t k = 0; k + 1 < tok.size(); ++k)
            if (tok[k] == name) return tok[k + 1];
        return {};
    };
    if (line[0] == 'r' && tag("-Ma")[0] == '0' && tag("-Md")[0] == '0' && tag("-Ms")[0] == '0' && tag("-Mt")[0] == '0')
        return false;
    auto before = [](const std::string& s, char c) { return s.substr(0, s.find(c)); };
    r.ev = line[0];
    r.t = std::stod(tag("-t"));
    const int node = std::stoi(tag("-Ni"));
    r.level = tag("-Nl")[0];
    r.id = std::stod(tag("-Ii"));
    r.size = std::stod(tag("-Il"));
    r.type = tag("-It");
    const int macSource = static_cast<int>(std::stol(tag("-Ms"), nullptr, 16));
    r.src = std::stoi(before(tag("-Is"), '.'));
    r.dst = std::stoi(before(tag("-Id"), '.'));
    int hop = std::stoi(tag("-Hd"));
    r.c7 = hop < 0 ? -4 : hop;   // none or broadcast: no node, and no mark
    std::string seq = tag("-Pi");
    if (seq.empty()) seq = tag("-Ps");
    r.seq = seq.empty() ? -1 : std::stod(seq);
    r.c3 = node;
    r.c4 = macSource;
    if (r.ev == 'r') std::swap(r.c3, r.c4);
    if (r.ev == 'f') r.c4 = r.c7;
    return true;
}

// Old format: s/r/f/D lines with an IP part; receptions whose MAC header is all zeros are
// not events.
inline bool parseOld(const std::string& line, WRow& r) {
    if (line.empty() || std::string("srfD").find(line[0]) == std::string::npos) return false;
    const auto tok = tokens(line);
    if (tok.size() < 18 || line.find('/') != std::string::npos) return false;
    auto strip = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), '['), s.end());
        s.erase(std::remove(s.begin(), s.end(), ']'), s.end());
        return s;
    };
    if (line[0] == 'r' && strip(tok[8])[0] == '0' && tok[9][0] == '0' && tok[10][0] == '0' && tok[11][0] == '0')
        return false;
    r.ev = line[0] == 'D' ? 'd' : line[0];
    r.t = std::stod(tok[1]);
    const int node = std::stoi(tok[2].substr(1, tok[2].size() - 2));
    r.level = tok[3][0];
    r.id = std::stod(tok[5]);
    r.type = tok[6];
    r.size = std::stod(tok[7]);
    const int macSource = static_cast<int>(std::stol(tok[10], nullptr, 16));
    r.src = std::stoi(strip(tok[13]).substr(0, strip(tok[13]).find(':')));
    r.dst = std::stoi(tok[14].substr(0, tok[14].find(':')));
    r.c7 = std::stoi(strip(tok[16]));
    double seq;
    r.seq = wholeNumber(strip(tok[17]), seq) ? seq : -1;
    r.c3 = node;
    r.c4 = macSource;
    if (r.ev == 'r') std::swap(r.c3, r.c4);
    if (r.ev == 'f') r.c4 = r.c7;
    return true;
}

// The rows of a wireless trace with the marks of dropped packets and router-level sends.
inline std::vector<WRow> readWireless(const std::string& path, bool newFormat, bool& mac) {
    std::vector<WRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        WRow r;
        if (newFormat ? parseNew(line, r) : parseOld(line, r)) rows.push_back(r);
    }
    mac = std::any_of(rows.begin(), rows.end(), [](const WRow& r) { return r.level == 'M'; });
    if (mac)
        for (WRow& r : rows)
            if (r.ev == 's' && r.level == 'R') r.c7 = -3;
    std::vector<WRow> marked = rows;
    for (const WRow& d : rows) {
        if (d.ev != 'd') continue;
        const bool atSource = d.c3 == d.src;
        for (WRow& r : marked) {
            const bool same = r.c3 == d.c3 && r.dst == d.dst && r.id == d.id;
            if (r.ev == 'd' && &r - marked.data() == &d - rows.data()) r.c7 = atSource ? -1 : -2;
            else if (same && atSource && r.ev == 's') r.c7 = -1;
            else if (same && !atSource && r.ev == 'f') r.c7 = -2;
        }
    }
    return marked;
}

// One trace event in either layout.
struct Row {
    char ev = 0;
    double t = 0;
    int from = 0, to = 0; // wireless receive rows: the transmitting neighbour and the receiver
    double mark = 0;      // wired: flow id or the drop marks (-1 or previous hop on drops, -2);
                          // wireless: next hop or the marks (-1, -2, -3)
    double size = 0;
    double src = 0, dst = 0;
    double seq = -1, id = 0;
    char level = ' ';     // wireless: A, R or M
    std::string type;
};

struct Trace {
    std::vector<Row> rows;
    bool wired = true;
    bool mac = false;   // wireless with MAC-level rows
};

inline Trace wiredTrace(const std::string& path) {
    Trace tr;
    for (const Line& l : readWired(path))
        tr.rows.push_back({.ev = l.ev, .t = l.t, .from = l.from, .to = l.to, .mark = l.c8, .size = l.size,
                           .src = static_cast<double>(l.src), .dst = static_cast<double>(l.dst), .seq = l.seq, .id = l.id, .type = l.type});
    return tr;
}

inline Trace wirelessTrace(const std::string& path, bool newFormat) {
    Trace tr;
    tr.wired = false;
    for (const WRow& w : readWireless(path, newFormat, tr.mac))
        tr.rows.push_back({.ev = w.ev, .t = w.t, .from = w.c3, .to = w.c4, .mark = static_cast<double>(w.c7),
                           .size = w.size, .src = static_cast<double>(w.src), .dst = static_cast<double>(w.dst), .seq = w.seq, .id = w.id, .level = w.level,
                           .type = w.type});
    return tr;
}

} // namespace reference
