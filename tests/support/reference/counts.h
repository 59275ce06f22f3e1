/*
 * Counts trace events per node or for the whole network and turns them into graph series and
 * node-pair matrices. The selection functions decide which lines or rows an event kind covers. The
 * series functions walk the selected rows in trace order and build running totals, per-row values
 * or jitter points. The pair functions add values into (row node, column node) cells. For the lost
 * matrix they subtract receptions from sends afterwards, so a cell exists only where the
 * difference is above 0.
 */
#pragma once
// The event-count graphs of the reference model: the rows of each event kind at a node or in
// the network, their series (count, bytes, sequence numbers, ids, jitter) and the node-pair
// matrices, by plain loops over the lines of a wired or wireless trace.
#include "tests/support/reference/trace.h"

#include <map>

namespace reference {

enum class Kind { Received, Sent, Forwarded, Generated, Dropped };

// Rows of an event kind at node n (n < 0: the whole network), no filter, direct
// connection off.
inline bool selects(const Line& l, Kind k, int n) {
    // A negative n selects the whole network. Network receptions then count only at the packet's
    // destination, and the per-node clauses fall away.
    const bool net = n < 0;
    switch (k) {
    case Kind::Received: return l.ev == 'r' && (net ? l.to == l.dst : l.to == n);
    // Sent differs from Forwarded only in needing the sending node to be the source. Both leave
    // out lines whose c8 is -2.
    case Kind::Sent: return l.ev == '-' && l.from == l.src && l.c8 != -2 && (net || l.from == n);
    case Kind::Forwarded: return l.ev == '-' && l.c8 != -2 && (net || l.from == n);
    case Kind::Generated: return l.ev == '+' && l.from == l.src && (net || l.from == n);
    case Kind::Dropped: return l.ev == 'd' && (net || l.from == n);
    }
    return false;
}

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
            // Jitter pairs each row with the one before it, so n selected rows give n-1 points.
            if (i == 0) continue;
            const Line& a = *rows[i - 1];
            double step = l.seq - a.seq;
            // Equal sequence numbers divide by 1 instead of 0. For example, seqs 4 then 6 at t 1.0
            // then 1.5 give (0.5)/2 = 0.25, drawn at x = 6.
            if (step == 0) step = 1;
            p.x.push_back(l.seq);
            p.y.push_back((l.t - a.t) / step);
            continue;
        }
        p.x.push_back(l.t);
        // Count draws 1, 2, 3, ... and Bytes draws the running byte total, both at each row's
        // time.
        if (v == Value::Count) p.y.push_back(++sum);
        if (v == Value::Bytes) p.y.push_back(sum += l.size);
        if (v == Value::Seq) p.y.push_back(l.seq);
        if (v == Value::Id) p.y.push_back(l.id);
    }
    return p;
}

using Cells = std::map<std::pair<int, int>, double>;

enum class Pair { Sent, Generated, Forwarded, Received, Dropped, Lost };

// Node-pair cells (row node, column node) of a wired trace; with direct connection the
// received, dropped and lost matrices count per hop.
inline Cells pairs(const std::vector<Line>& lines, Pair p, bool bytes, bool direct = false) {
    Cells sent, got, out;
    for (const Line& l : lines) {
        const double v = bytes ? l.size : 1;
        // With direct connection, received, dropped and lost go by hop (from/to) rather than by
        // the source/destination of the packet.
        if (direct && (p == Pair::Received || p == Pair::Dropped || p == Pair::Lost)) {
            const bool dequeue = l.ev == '-' && l.c8 != -2;
            if (p == Pair::Received && l.ev == 'r' && l.to != l.from) out[{l.to, l.from}] += v;
            // Only drops with a c8 of 0 or more are counted, and c8 is used as the column node.
            if (p == Pair::Dropped && l.ev == 'd' && l.c8 >= 0) out[{l.from, static_cast<int>(l.c8)}] += v;
            if (p == Pair::Lost && dequeue && l.from != l.to) sent[{l.from, l.to}] += v;
            if (p == Pair::Lost && l.ev == 'r' && l.from != l.to) got[{l.from, l.to}] += v;
            continue;
        }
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
    // Lost keeps sent minus received per cell, and only when positive. Cells are keyed the same
    // way on both sides, (sender, destination) in the end-to-end case. For example, sent 5 and got
    // 3 gives 2; sent 3 and got 3 leaves the cell out.
    if (p == Pair::Lost)
        for (auto& [cell, s] : sent)
            if (s - got[cell] > 0) out[cell] = s - got[cell];
    return out;
}


// Rows of an event kind in a wireless trace at node n (n < 0: the network), no filter,
// direct connection off.
inline std::vector<size_t> wirelessRows(const std::vector<WRow>& rows, bool mac, Kind k, int n) {
    const bool net = n < 0;
    bool allAgent = true;
    for (const WRow& r : rows)
        if (r.ev == 's' && r.level != 'A') allAgent = false;
    auto send = [&](const WRow& r) {
        if (r.ev != 's') return false;
        if (mac) return r.level == 'M' && r.c3 == r.src;   // elsewhere the MAC passes a forward on
        return allAgent || r.level == 'R';
    };
    std::vector<size_t> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const WRow& r = rows[i];
        bool keep = false;
        switch (k) {
        case Kind::Received:
            if (net) {
                bool level = mac ? r.level == 'M' : r.level == 'R';
                // An agent-level reception that directly follows a routing-level reception with
                // the same c4 and id is treated as a duplicate and skipped. Other agent-level
                // receptions count alongside routing-level ones.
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
        // Sent leaves out rows whose c7 is -1 or -3, while Generated keeps them.
        case Kind::Sent: keep = send(r) && r.c7 != -1 && r.c7 != -3 && (net || r.c3 == n); break;
        case Kind::Generated: keep = send(r) && (net || r.c3 == n); break;
        case Kind::Forwarded: keep = r.ev == 'f' && r.c7 != -2 && (!mac || r.level == 'R') && (net || r.c3 == n); break;
        case Kind::Dropped: keep = r.ev == 'd' && (net || r.c3 == n); break;
        }
        if (keep) out.push_back(i);
    }
    return out;
}

inline Points wirelessSeries(const std::vector<WRow>& rows, bool mac, Kind k, int n, Value v) {
    Points p;
    double sum = 0;
    const WRow* last = nullptr;
    for (size_t i : wirelessRows(rows, mac, k, n)) {
        const WRow& r = rows[i];
        // Rows with seq -1 are skipped before last is set, so jitter always pairs two rows that
        // both have a sequence number.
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
    // add ignores negative node numbers and, unless diagonal is set, a node paired with itself.
    // Only the dropped matrix passes diagonal.
    auto add = [&](Cells& c, int r, int col, const WRow& w, bool diagonal) {
        if (r < 0 || col < 0 || (!diagonal && r == col)) return;
        c[{r, col}] += bytes ? w.size : 1;
    };
    std::vector<size_t> received = wirelessRows(rows, mac, Kind::Received, -1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const WRow& r = rows[i];
        switch (p) {
        case Pair::Sent:
            // Membership in the network-wide selection decides each cell, so this matrix covers
            // the same rows as wirelessSeries for Sent.
            for (size_t k : wirelessRows(rows, mac, Kind::Sent, -1)) if (k == i) add(out, r.c3, r.dst, r, false);
            break;
        case Pair::Generated:
            for (size_t k : wirelessRows(rows, mac, Kind::Generated, -1)) if (k == i) add(out, r.c3, r.dst, r, false);
            break;
        case Pair::Forwarded:
            if (r.ev == 'f' && (!mac || r.level == 'R')) add(out, r.c3, r.c7, r, false);
            break;
        case Pair::Received:
            // The reception list is computed once up front, and it is also reused below for the
            // lost matrix.
            if (std::find(received.begin(), received.end(), i) != received.end()) add(out, r.c4, r.src, r, false);
            break;
        case Pair::Dropped:
            if (r.ev == 'd') add(out, r.c3, r.src, r, true);
            break;
        case Pair::Lost: break;
        }
    }
    if (p == Pair::Lost) {
        for (size_t k : wirelessRows(rows, mac, Kind::Sent, -1)) add(sent, rows[k].c3, rows[k].dst, rows[k], false);
        // receptions at the destination, as the received matrix takes them
        for (size_t k : received) add(got, rows[k].src, rows[k].c4, rows[k], false);
        if (!sent.empty())
            for (auto& [cell, s] : sent)
                if (s - got[cell] > 0) out[cell] = s - got[cell];
    }
    return out;
}

} // namespace reference
