/*
 * Rebuilds, from the trace text alone, the expected points and node-pair cells of the event-count
 * graphs, so the program's files can be checked against them. Wired traces are read into Line
 * rows, where readWired overwrites c8 on drop rows and on one dequeue per drop. selects and series
 * then give 2-D points, and pairs gives node-pair cells. Wireless traces are read by parseNew or
 * parseOld into WRow rows, and readWireless writes marks into c7: -1 for a drop at the source and
 * its send, -2 for a drop elsewhere and its forward, -3 for router-level sends when MAC rows
 * exist, and -4 when there is no next hop. wirelessRows, wirelessSeries and wirelessPairs mirror
 * the wired functions on those marks. numbers, statBlocks and stats parse the program's output and
 * recompute its statistics.
 */
#pragma once
// A reference for the event-count end-to-end tests: reads a wired ns-2 trace line by line,
// marks its drops as the loader does (previous hop of a drop, -2 on the last dequeue of a
// dropped packet on its hop), and computes each event-count graph by plain loops over the
// lines. Also reads the program's graph data and statistics files.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace counts_ref {

// One wired trace line: event character, time, the link's from and to nodes, packet type, size,
// column 8, source and destination nodes, sequence number and packet id.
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

// Each line is read as twelve whitespace-separated columns, and any line that fails that read is
// skipped. The flags column is read and dropped. The source and destination columns are floored,
// so "3.0" gives node 3.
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
    // For each drop, c8 first becomes -1. It then takes the from node of the last 'r' row that
    // arrived at the drop's node with the same packet id, which is the previous hop. For example,
    // if id 7 was received at 2 from 1 and then dropped at 2, c8 becomes 1. The searches read the
    // unmarked rows in out while the marks go into marked.
    for (size_t d = 0; d < out.size(); ++d) {
        if (out[d].ev != 'd') continue;
        marked[d].c8 = -1;
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].ev == 'r' && out[k].to == out[d].from && out[k].id == out[d].id) marked[d].c8 = out[k].from;
        // Marks only the last dequeue of the dropped packet on the same link with -2. If there is
        // no such dequeue, last stays -1 and nothing is marked.
        long last = -1;
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].ev == '-' && out[k].from == out[d].from && out[k].to == out[d].to && out[k].id == out[d].id)
                last = static_cast<long>(k);
        if (last >= 0) marked[static_cast<size_t>(last)].c8 = -2;
    }
    return marked;
}

enum class Kind { Received, Sent, Forwarded, Generated, Dropped };

// Rows of an event kind at node n (n < 0: the whole network), no filter, direct
// connection off.
inline bool selects(const Line& l, Kind k, int n) {
    const bool net = n < 0;
    switch (k) {
    case Kind::Received: return l.ev == 'r' && (net ? l.to == l.dst : l.to == n);
    case Kind::Sent: return l.ev == '-' && l.from == l.src && l.c8 != -2 && (net || l.from == n);
    case Kind::Forwarded: return l.ev == '-' && l.c8 != -2 && (net || l.from == n);
    case Kind::Generated: return l.ev == '+' && l.from == l.src && (net || l.from == n);
    case Kind::Dropped: return l.ev == 'd' && (net || l.from == n);
    }
    return false;
}

struct Points {
    std::vector<double> x, y;
};

enum class Value { Count, Bytes, Seq, Id, Jitter };

// Seq and Jitter skip rows whose sequence is -1. Jitter pairs each kept row with the previous one:
// x is the current sequence number and y is the time gap divided by the sequence step, with a step
// of 0 counted as 1. For example, rows (t 1.0, seq 10) and (t 1.5, seq 12) give the point (12,
// 0.25). The first row gives no point. Count and Bytes are running totals over the selected rows.
inline Points series(const std::vector<Line>& lines, Kind k, int n, Value v) {
    std::vector<const Line*> rows;
    for (const Line& l : lines)
        if (selects(l, k, n) && !((v == Value::Seq || v == Value::Jitter) && l.seq == -1)) rows.push_back(&l);
    Points p;
    double sum = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Line& l = *rows[i];
        if (v == Value::Jitter) {
            if (i == 0) continue;
            const Line& a = *rows[i - 1];
            double step = l.seq - a.seq;
            if (step == 0) step = 1;
            p.x.push_back(l.seq);
            p.y.push_back((l.t - a.t) / step);
            continue;
        }
        p.x.push_back(l.t);
        if (v == Value::Count) p.y.push_back(++sum);
        if (v == Value::Bytes) p.y.push_back(sum += l.size);
        if (v == Value::Seq) p.y.push_back(l.seq);
        if (v == Value::Id) p.y.push_back(l.id);
    }
    return p;
}

using Cells = std::map<std::pair<int, int>, double>;

// Which node-pair matrix pairs() computes.
enum class Pair { Sent, Generated, Forwarded, Received, Dropped, Lost };

// Node-pair cells (row node, column node) of a wired trace; with direct connection the
// received, dropped and lost matrices count per hop.
inline Cells pairs(const std::vector<Line>& lines, Pair p, bool bytes, bool direct = false) {
    Cells sent, got, out;
    for (const Line& l : lines) {
        const double v = bytes ? l.size : 1;
        // Direct connection counts per hop. Received is keyed (receiving node, previous node).
        // Dropped is keyed (drop node, c8 previous hop), so drops with no recorded previous hop
        // (c8 -1) are skipped. Lost compares dequeues on each link with receptions on that link.
        if (direct && (p == Pair::Received || p == Pair::Dropped || p == Pair::Lost)) {
            const bool dequeue = l.ev == '-' && l.c8 != -2;
            if (p == Pair::Received && l.ev == 'r' && l.to != l.from) out[{l.to, l.from}] += v;
            if (p == Pair::Dropped && l.ev == 'd' && l.c8 >= 0) out[{l.from, static_cast<int>(l.c8)}] += v;
            if (p == Pair::Lost && dequeue && l.from != l.to) sent[{l.from, l.to}] += v;
            if (p == Pair::Lost && l.ev == 'r' && l.from != l.to) got[{l.from, l.to}] += v;
            continue;
        }
        // Without direct connection, rows are keyed by end points. Sent and Generated use (source,
        // destination), Received uses (destination, source), and Dropped uses (drop node, source).
        // Forwarded is the exception and stays per link (from, to).
        const bool send = l.ev == '-' && l.c8 != -2 && l.from == l.src;
        switch (p) {
        case Pair::Sent: if (send && l.from != l.dst) out[{l.from, l.dst}] += v; break;
        case Pair::Generated: if (l.ev == '+' && l.from == l.src && l.from != l.dst) out[{l.from, l.dst}] += v; break;
        case Pair::Forwarded: if (l.ev == '-' && l.c8 != -2 && l.from != l.to) out[{l.from, l.to}] += v; break;
        case Pair::Received: if (l.ev == 'r' && l.to == l.dst && l.to != l.src) out[{l.to, l.src}] += v; break;
        case Pair::Dropped: if (l.ev == 'd') out[{l.from, l.src}] += v; break;
        case Pair::Lost:
            if (send && l.from != l.dst) sent[{l.from, l.dst}] += v;
            if (l.ev == 'r' && l.to == l.dst && l.src != l.to) got[{l.src, l.to}] += v;
            break;
        }
    }
    // A Lost cell is sends minus receptions for the same (sender, receiver) pair, kept only when
    // positive. For example, 10 sent and 7 received gives 3, while a pair with every packet
    // received gets no cell.
    if (p == Pair::Lost)
        for (auto& [cell, s] : sent)
            if (s - got[cell] > 0) out[cell] = s - got[cell];
    return out;
}

// A graph data file: its lines split into numbers.
inline std::vector<std::vector<double>> numbers(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::vector<double> row;
        double v;
        while (w >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// The statistics block values "Minimum", "Average", "Maximum", "Standard deviation",
// "Median" of a statistics file, in file order per block.
inline std::vector<std::map<std::string, double>> statBlocks(const std::string& text) {
    std::vector<std::map<std::string, double>> blocks;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("AXIS VALUES STATISTICS:") != std::string::npos) {
            blocks.emplace_back();
            continue;
        }
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || blocks.empty()) continue;
        blocks.back()[line.substr(0, colon)] = std::stod(line.substr(colon + 2));
    }
    return blocks;
}

// Minimum, average, maximum, sample standard deviation, median.
inline std::map<std::string, double> stats(std::vector<double> v) {
    std::map<std::string, double> s;
    const double n = static_cast<double>(v.size());
    double sum = 0;
    for (double x : v) sum += x;
    const double mean = sum / n;
    double sq = 0;
    for (double x : v) sq += (x - mean) * (x - mean);
    std::sort(v.begin(), v.end());
    s["Minimum"] = v.front();
    s["Maximum"] = v.back();
    s["Average"] = mean;
    s["Standard deviation"] = v.size() > 1 ? std::sqrt(sq / (n - 1)) : 0;
    s["Median"] = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

} // namespace counts_ref

namespace counts_ref {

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

// Accepts text only if std::stod uses all of it. Text containing 'x' is also refused, because
// std::stod would otherwise accept hexadecimal input.
inline bool wholeNumber(const std::string& text, double& v) {
    if (text.empty()) return false;
    size_t used = 0;
    try { v = std::stod(text, &used); } catch (...) { return false; }
    return used == text.size() && text.find('x') == std::string::npos;
}

// New format: every s/r/f/d line with an IP part (-Is); receptions whose MAC header is all
// zeros are not events, as in the old format.
inline bool parseNew(const std::string& line, WRow& r) {
    // Only s, r, f and d lines that have an -Is field are events here.
    if (line.empty() || std::string("srfd").find(line[0]) == std::string::npos || line.find("-Is") == std::string::npos)
        return false;
    const auto tok = tokens(line);
    // Returns the token that follows a flag name such as "-t", or an empty string if the flag is
    // absent.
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
    // The MAC source field is parsed as hexadecimal.
    const int macSource = static_cast<int>(std::stol(tag("-Ms"), nullptr, 16));
    // Address fields look like node.port, and only the node part before '.' is kept.
    r.src = std::stoi(before(tag("-Is"), '.'));
    r.dst = std::stoi(before(tag("-Id"), '.'));
    int hop = std::stoi(tag("-Hd"));
    r.c7 = hop < 0 ? -4 : hop;   // none or broadcast: no node, and no mark
    // The sequence comes from -Pi, or from -Ps when -Pi is absent. If neither is present it is -1.
    std::string seq = tag("-Pi");
    if (seq.empty()) seq = tag("-Ps");
    r.seq = seq.empty() ? -1 : std::stod(seq);
    // c3 starts as the logging node and c4 as the MAC source. For receptions they are swapped, so
    // c3 becomes the transmitting neighbour and c4 the receiving node. For forwards, c4 becomes
    // the next hop.
    r.c3 = node;
    r.c4 = macSource;
    if (r.ev == 'r') std::swap(r.c3, r.c4);
    if (r.ev == 'f') r.c4 = r.c7;
    return true;
}

// Old format: s/r/f/D lines with an IP part; receptions whose MAC header is all zeros are
// not events.
inline bool parseOld(const std::string& line, WRow& r) {
    // Old-format lines use fixed columns. A line must have at least 18 tokens and contain no '/'
    // to count.
    if (line.empty() || std::string("srfD").find(line[0]) == std::string::npos) return false;
    const auto tok = tokens(line);
    if (tok.size() < 18 || line.find('/') != std::string::npos) return false;
    // Removes square brackets, which surround some old-format fields.
    auto strip = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), '['), s.end());
        s.erase(std::remove(s.begin(), s.end(), ']'), s.end());
        return s;
    };
    if (line[0] == 'r' && strip(tok[8])[0] == '0' && tok[9][0] == '0' && tok[10][0] == '0' && tok[11][0] == '0')
        return false;
    // The old format's 'D' drop lines are stored as 'd', so later code handles drops the same way
    // for both formats.
    r.ev = line[0] == 'D' ? 'd' : line[0];
    r.t = std::stod(tok[1]);
    // The node column is wrapped in one character on each side, and substr(1, size - 2) removes
    // them.
    const int node = std::stoi(tok[2].substr(1, tok[2].size() - 2));
    r.level = tok[3][0];
    r.id = std::stod(tok[5]);
    r.type = tok[6];
    r.size = std::stod(tok[7]);
    const int macSource = static_cast<int>(std::stol(tok[10], nullptr, 16));
    // The source and destination fields are node:port, and only the node part is kept.
    r.src = std::stoi(strip(tok[13]).substr(0, strip(tok[13]).find(':')));
    r.dst = std::stoi(tok[14].substr(0, tok[14].find(':')));
    r.c7 = std::stoi(strip(tok[16]));
    double seq;
    // A sequence field that is not fully numeric, or that contains 'x', is stored as -1.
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
    // mac is true when any row is logged at the MAC level. Only then are router-level sends marked
    // -3, which keeps them out of Sent counts.
    mac = std::any_of(rows.begin(), rows.end(), [](const WRow& r) { return r.level == 'M'; });
    if (mac)
        for (WRow& r : rows)
            if (r.ev == 's' && r.level == 'R') r.c7 = -3;
    std::vector<WRow> marked = rows;
    // For each drop, atSource is true when the dropping node is the packet's source. The drop row
    // itself, found by its matching index in the copy, gets -1 or -2. Other rows at the same node
    // with the same destination and id are marked as well: sends get -1 for a drop at the source,
    // and forwards get -2 for a drop elsewhere. A -1 here can replace an earlier -3 on a send.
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

// Rows of an event kind in a wireless trace at node n (n < 0: the network), no filter,
// direct connection off.
inline std::vector<size_t> wirelessRows(const std::vector<WRow>& rows, bool mac, Kind k, int n) {
    // allAgent stays true when no send row is above the agent level, including a trace with no
    // sends at all.
    const bool net = n < 0;
    bool allAgent = true;
    for (const WRow& r : rows)
        if (r.ev == 's' && r.level != 'A') allAgent = false;
    // With MAC rows, only MAC-level sends count. Otherwise every send counts when all sends are
    // agent-level, and only router-level sends count when some are not.
    auto send = [&](const WRow& r) {
        if (r.ev != 's') return false;
        if (mac) return r.level == 'M';
        return allAgent || r.level == 'R';
    };
    std::vector<size_t> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const WRow& r = rows[i];
        bool keep = false;
        switch (k) {
        case Kind::Received:
            // Network receptions must arrive at the packet's destination, at the MAC level when
            // mac is true and at the router level otherwise. Without MAC rows, an agent-level
            // reception also counts unless the row right before it is a router-level reception of
            // the same id at the same node, so each packet seen at both levels is counted once.
            if (net) {
                bool level = mac ? r.level == 'M' : r.level == 'R';
                if (!mac && r.level == 'A') {
                    const bool duplicate = i > 0 && rows[i - 1].ev == 'r' && rows[i - 1].level == 'R' &&
                                           rows[i - 1].c4 == r.c4 && rows[i - 1].id == r.id;
                    level = !duplicate;
                }
                keep = level && r.ev == 'r' && r.c4 == r.dst;
            } else {
                keep = r.ev == 'r' && r.c4 == n && (!mac || r.level == 'M');
            }
            break;
        // Sent leaves out sends of packets dropped at their source (-1) and router-level sends
        // when MAC rows exist (-3). Generated keeps both kinds.
        case Kind::Sent: keep = send(r) && r.c7 != -1 && r.c7 != -3 && (net || r.c3 == n); break;
        case Kind::Generated: keep = send(r) && (net || r.c3 == n); break;
        // Forwarded leaves out forwards of packets dropped at that node (-2), and with MAC rows it
        // keeps only router-level forwards.
        case Kind::Forwarded: keep = r.ev == 'f' && r.c7 != -2 && (!mac || r.level == 'R') && (net || r.c3 == n); break;
        case Kind::Dropped: keep = r.ev == 'd' && (net || r.c3 == n); break;
        }
        if (keep) out.push_back(i);
    }
    return out;
}

// Rows are selected as in wirelessRows. Rows without a sequence are skipped before the Jitter
// step, so they never become the previous row for the next gap.
inline Points wirelessSeries(const std::vector<WRow>& rows, bool mac, Kind k, int n, Value v) {
    Points p;
    double sum = 0;
    const WRow* last = nullptr;
    for (size_t i : wirelessRows(rows, mac, k, n)) {
        const WRow& r = rows[i];
        if ((v == Value::Seq || v == Value::Jitter) && r.seq == -1) continue;
        if (v == Value::Jitter) {
            if (last) {
                double step = r.seq - last->seq;
                if (step == 0) step = 1;
                p.x.push_back(r.seq);
                p.y.push_back((r.t - last->t) / step);
            }
            last = &r;
            continue;
        }
        p.x.push_back(r.t);
        if (v == Value::Count) p.y.push_back(++sum);
        if (v == Value::Bytes) p.y.push_back(sum += r.size);
        if (v == Value::Seq) p.y.push_back(r.seq);
        if (v == Value::Id) p.y.push_back(r.id);
    }
    return p;
}

// Node-pair cells of a wireless trace, direct connection off.
inline Cells wirelessPairs(const std::vector<WRow>& rows, bool mac, Pair p, bool bytes) {
    Cells out, sent, got;
    // Cells with a negative node are skipped, for example a -4 next hop. Diagonal cells are
    // skipped too, unless diagonal is true, which only the Dropped case passes.
    auto add = [&](Cells& c, int r, int col, const WRow& w, bool diagonal) {
        if (r < 0 || col < 0 || (!diagonal && r == col)) return;
        c[{r, col}] += bytes ? w.size : 1;
    };
    std::vector<size_t> received = wirelessRows(rows, mac, Kind::Received, -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const WRow& r = rows[i];
        switch (p) {
        case Pair::Sent:
            // A row is added only if it is in the network Sent or Generated list, keyed (sending
            // node, destination).
            for (size_t k : wirelessRows(rows, mac, Kind::Sent, -1)) if (k == i) add(out, r.c3, r.dst, r, false);
            break;
        case Pair::Generated:
            for (size_t k : wirelessRows(rows, mac, Kind::Generated, -1)) if (k == i) add(out, r.c3, r.dst, r, false);
            break;
        case Pair::Forwarded:
            if (r.ev == 'f' && (!mac || r.level == 'R')) add(out, r.c3, r.c7, r, false);
            break;
        case Pair::Received:
            // Network receptions are keyed (receiving node, source).
            if (std::find(received.begin(), received.end(), i) != received.end()) add(out, r.c4, r.src, r, false);
            break;
        case Pair::Dropped:
            if (r.ev == 'd') add(out, r.c3, r.src, r, true);
            break;
        case Pair::Lost: break;
        }
    }
    if (p == Pair::Lost) {
        // Lost sets sends keyed (sending node, destination) against receptions keyed (source,
        // receiving node). A cell is kept only when its difference is positive.
        for (size_t k : wirelessRows(rows, mac, Kind::Sent, -1)) add(sent, rows[k].c3, rows[k].dst, rows[k], false);
        // receptions at the destination, at router level with MAC-level rows
        for (size_t i = 0; i < rows.size(); ++i) {
            const WRow& r = rows[i];
            // An agent-level reception counts here only without MAC rows, and only when it does
            // not directly follow a router-level reception of the same packet at the same node.
            bool level = r.level == 'R';
            if (!mac && r.level == 'A')
                level = !(i > 0 && rows[i - 1].ev == 'r' && rows[i - 1].level == 'R' && rows[i - 1].c4 == r.c4 &&
                          rows[i - 1].id == r.id);
            if (level && r.ev == 'r' && r.c4 == r.dst) add(got, r.src, r.c4, r, false);
        }
        if (!sent.empty())
            for (auto& [cell, s] : sent)
                if (s - got[cell] > 0) out[cell] = s - got[cell];
    }
    return out;
}

} // namespace counts_ref
