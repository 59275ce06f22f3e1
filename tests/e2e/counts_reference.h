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

enum class Pair { Sent, Generated, Forwarded, Received, Dropped, Lost };

// Node-pair cells (row node, column node) of a wired trace, direct connection off.
inline Cells pairs(const std::vector<Line>& lines, Pair p, bool bytes) {
    Cells sent, got, out;
    for (const Line& l : lines) {
        const double v = bytes ? l.size : 1;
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
