/*
 * Builds the reference row selection as whole-column masks: each rule yields a 0/1 column over
 * every row through `where`, and rules are joined row by row with & and |. typstart first writes 0
 * into the shared state's CZY3D and NET when they are unset, and may return an all-zero mask
 * early. Otherwise it narrows an all-ones column by packet type, size, trace level, flow id and
 * time, then applies the mode's own rules. The helpers read columns of s.cols by row index, with
 * C5 and C13 holding indices into the types and levels lists.
 */
#include "tests/support/oracle.h"

#include "core/typstart.h"
#include "platform/text.h"
#include "state/state.h"

#include <cmath>

using namespace zk;

namespace oracle {

namespace {

using Col = std::vector<uint8_t>;

// Calls f once for each row index in order; every mask joined later must be built with the same n,
// since the operators below loop over the left column's length.
template <class F>
Col where(size_t n, F f) {
    Col m(n);
    for (size_t k = 0; k < n; ++k) m[k] = f(k) ? 1 : 0;
    return m;
}
// Keeps a row only where both columns hold 1; b must be at least as long as a.
Col operator&(Col a, const Col& b) {
    for (size_t k = 0; k < a.size(); ++k) a[k] = a[k] && b[k];
    return a;
}
Col operator|(Col a, const Col& b) {
    for (size_t k = 0; k < a.size(); ++k) a[k] = a[k] || b[k];
    return a;
}
// An empty optional never matches, not even x = 0.
bool is(const Opt& v, double x) { return v && *v == x; }
// An empty value becomes NaN, so every comparison with it is false: an unset TSTART makes the time
// test in step 9 reject every row.
double num(const Opt& v) { return v ? *v : NAN; }

// Rows whose type is the name: the same characters before the blanks that pad each.
Col typeRows(const TraceColumns& c, const std::string& name) {
    // Drops trailing blanks, so "cbr   " and "cbr" match; an all-blank type gives "" because npos
    // + 1 wraps to 0.
    auto bare = [](const std::string& t) { return t.substr(0, t.find_last_not_of(' ') + 1); };
    return where(c.rows(), [&](size_t k) { return bare(c.types[c.C5[k]]) == bare(name); });
}
// A blank level gives ' ', which none of the letters the callers pass ('R', 'M', 'A') matches.
char levelOf(const TraceColumns& c, size_t k) {
    const std::string& l = c.levels[c.C13[k]];
    return l.empty() ? ' ' : l[0];
}
// First letter of the level a popup points at; 0 when it points at none.
char popupLevel(const SharedState& s, double v) {
    // Only whole numbers from 1 to the list size pass, and NaN fails every comparison: v = 2 picks
    // TRACELEVEL[1], while 0 or 2.5 gives 0.
    if (!(v >= 1 && v <= static_cast<double>(s.TRACELEVEL.size())) || v != std::floor(v)) return 0;
    const std::string& l = s.TRACELEVEL[static_cast<size_t>(v) - 1];
    return l.empty() ? 0 : l[0];
}
Col levelRows(const TraceColumns& c, char letter) {
    // Letter 0 selects no row, so a popup that points at no level empties the mask it is joined
    // with.
    return where(c.rows(), [&](size_t k) { return letter != 0 && levelOf(c, k) == letter; });
}

} // namespace

// Writes into s (CZY3D and NET) as well as reading it.
Mask typstart(SharedState& s, const SelectOptions& o, Mode mode, Scope scope, SendRows sends) {
    const TraceColumns& c = s.cols;
    const size_t l = c.rows();
    auto result = [](const Col& w) { return Mask(w.begin(), w.end()); };
    const bool text = mode == Mode::NodeSends || mode == Mode::NodeGenerated || mode == Mode::NodeReceptions || mode == Mode::NodeForwards ||
                      mode == Mode::NodeDrops || mode == Mode::RttData || mode == Mode::RttAcks;
    // 1
    if (!s.CZY3D) s.CZY3D = 0;
    // Setting both to 0 here lets step 2 and the RTT rules dereference CZY3D and NET without a
    // check.
    if (!s.NET) s.NET = 0;
    // 2
    if (scope == Scope::Node && s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ == *s.STARTWEZ &&
        (text || (mode != Mode::General && mode != Mode::SourceSends && mode != Mode::Drops)) && s.CHECK.on(Switch::StartNodeFilter) &&
        *s.CZY3D == 0 && *s.NET == 0)
        return result(Col(l, 0));
    // 3
    Col w(l, 1);
    // An unset RTT counts as 0, so step 4's type filter still applies.
    const bool rtt0 = is(s.RTT, 0) || !s.RTT, rtt1 = is(s.RTT, 1);
    const bool sentAck = mode == Mode::RttData || mode == Mode::RttAcks;
    // 4 (and, while RTT is 1, the modes other than "sent" and "ack")
    if (s.CHECK.on(Switch::PacketTypeFilter) && (rtt0 || (rtt1 && !sentAck))) {
        // T starts empty and gains each listed type for which contains finds no "-" plus the name
        // in pole.
        Col T(l, 0);
        for (const std::string& name : s.PAKIETY)
            if (!contains(s.pole, "-" + name)) T = T | typeRows(c, name);
        w = w & T;
    }
    // 5
    if (rtt1 && sentAck) {
        // The sent or ack popup is a 1-based index into PAKIETY: 2 keeps rows of the second type,
        // and a value out of range or not whole empties the mask.
        const double v = mode == Mode::RttData ? o.sentpkt : o.ackpkt;
        if (v >= 1 && v <= static_cast<double>(s.PAKIETY.size()) && v == std::floor(v))
            w = w & typeRows(c, s.PAKIETY[static_cast<size_t>(v) - 1]);
        else
            w = Col(l, 0);
    }
    // 6
    if (s.CHECK.on(Switch::PacketSizeFilter)) {
        Col S(l, 0);
        // Each item is a sign character followed by a size's text; the first item matching
        // num2str(size) decides, a leading '-' drops that size, and a size with no item stays
        // selected.
        const auto items = split(s.rozpak, '|');
        for (double size : s.PAKROZ) {
            bool selected = true;
            for (const auto& it : items)
                if (!it.empty() && it.substr(1) == num2str(size)) { selected = it[0] != '-'; break; }
            if (selected) S = S | where(l, [&](size_t k) { return c.C6[k] == size; });
        }
        w = w & S;
    }
    const bool wired = is(s.TRACEFORMAT, 1), wireless = is(s.TRACEFORMAT, 2);
    // An unset DELAY counts as 0.
    const double delay = s.DELAY ? *s.DELAY : 0;
    // 7
    if (delay == 0 && wireless && is(s.MAC, 1) && mode != Mode::NodeDrops && mode != Mode::Drops && mode != Mode::SourceSends &&
        mode != Mode::PairSends && !sentAck)
        w = w & levelRows(c, mode == Mode::Forwards || mode == Mode::MatrixForwards || mode == Mode::NodeForwards ? 'R' : 'M');
    // 8
    if (wired && o.flowidoption)
        w = w & where(l, [&](size_t k) { return k < s.FID.size() && s.FID[k] == num(s.FLOWID); });
    // 9
    if (o.timeint)
        w = w & where(l, [&](size_t k) { return c.C2[k] >= num(s.TSTART) && c.C2[k] <= num(s.TEND); });
    // 10
    if (wireless && ((delay == 1 && mode == Mode::General) || (mode == Mode::RttAcks && rtt1)))
        w = w & levelRows(c, popupLevel(s, o.dtracelevel));
    // 11: the mode's rules
    const Col F = w;
    // An unset node becomes NaN, so every equality test against it fails and the pair rules below
    // select nothing.
    const double akt = num(s.AKTWEZ), st = num(s.STARTWEZ);
    // With turbo on, the send rules take their base rows alone, without the filters gathered in F.
    const bool turbo = delay == 1 && s.CHECK.on(Switch::Turbo);
    // the sends at the chosen level; of packets: a MAC-level send only at the packet's source
    Col Ls = levelRows(c, popupLevel(s, o.stracelevel));
    if (sends == SendRows::OfPackets && wireless)
        Ls = Ls & where(l, [&](size_t k) { return levelOf(c, k) != 'M' || c.C3[k] == c.C9[k]; });
    // Rows whose event character is e.
    auto ev = [&](char e) { return where(l, [&](size_t k) { return c.C1[k] == e; }); };
    auto col = [&](auto f) { return where(l, f); };
    // A trace format that is neither 1 nor 2 leaves w as F.
    if (mode == Mode::SourceSends) {
        if (wired) {
            const Col base = ev('-') & col([&](size_t k) { return c.C3[k] == c.C9[k]; });
            w = turbo ? base : base & F & col([&](size_t k) { return c.C8[k] != -2; });
        } else if (wireless) {
            const Col base = ev('s') & Ls;
            w = turbo ? base : base & F & col([&](size_t k) { return c.C7[k] != -1; });
        }
    }
    if (mode == Mode::PairSends) {
        if (o.directcon && wired) {
            const Col base = ev('-') & col([&](size_t k) { return c.C3[k] == akt && c.C4[k] == st; });
            w = turbo ? base : base & F & col([&](size_t k) { return c.C8[k] != -2; });
        } else if (o.directcon && wireless) {
            const Col base = ev('f') & col([&](size_t k) { return c.C3[k] == akt && c.C7[k] == st; });
            w = turbo ? base : base & F;
        } else if (wired) {
            const Col base = ev('-') & col([&](size_t k) { return c.C3[k] == akt && c.C9[k] == akt && c.C10[k] == st; });
            w = turbo ? base : base & F;
        } else if (wireless) {
            const Col base = ev('s') & col([&](size_t k) { return c.C3[k] == akt && c.C10[k] == st; }) & Ls;
            w = turbo ? base : base & F & col([&](size_t k) { return c.C7[k] != -1; });
        }
    }
    // These rules rebuild w from F instead of narrowing it; a NET other than 0 or 1 leaves w as it
    // stands.
    if (sentAck && rtt1) {
        const double net = num(s.NET);
        if (net == 1 && mode == Mode::RttData && wired)
            w = ev('-') & col([&](size_t k) { return c.C3[k] == c.C9[k] && c.C8[k] != -2; }) & F;
        else if (net == 1 && mode == Mode::RttData && wireless)
            w = ev('s') & Ls & F & col([&](size_t k) { return c.C7[k] != -1; });
        else if (net == 1 && mode == Mode::RttAcks)
            w = ev('r') & col([&](size_t k) { return c.C4[k] == c.C10[k]; }) & F;
        else if (net == 0 && mode == Mode::RttData && wired)
            w = ev('-') & col([&](size_t k) { return c.C3[k] == akt && c.C9[k] == akt && c.C10[k] == st; }) & F;
        else if (net == 0 && mode == Mode::RttData && wireless)
            w = ev('s') & col([&](size_t k) { return c.C3[k] == akt && c.C7[k] != -1 && c.C10[k] == st; }) & F & Ls;
        else if (net == 0 && mode == Mode::RttAcks)
            w = ev('r') & col([&](size_t k) { return c.C4[k] == akt && c.C9[k] == st && c.C10[k] == akt; }) & F;
    }
    // The matrix modes take the filtered rows with no per-node rule.
    if (mode != Mode::Matrix && mode != Mode::MatrixForwards) {
        if (wireless && mode == Mode::NodeForwards) w = w & col([&](size_t k) { return c.C7[k] != -2; });
        if (s.CHECK.on(Switch::StartNodeFilter)) {
            if (mode == Mode::NodeReceptions) {
                if (wireless && is(s.MAC, 0)) {
                    // A row counts as a duplicate when the row just before it is an R-level
                    // reception with equal C4 and C12; row 0 never is, which also keeps k - 1 in
                    // range.
                    const Col dup = col([&](size_t k) {
                        return k > 0 && c.C1[k - 1] == 'r' && c.C4[k - 1] == c.C4[k] && c.C12[k - 1] == c.C12[k] &&
                               levelOf(c, k - 1) == 'R';
                    });
                    // Keeps R-level rows, and A-level rows that do not repeat the reception just
                    // before them.
                    w = w & col([&](size_t k) {
                            return levelOf(c, k) == 'R' || (levelOf(c, k) == 'A' && !dup[k]);
                        });
                }
                if (is(s.DCONLY, 1) || o.directcon) w = w & col([&](size_t k) { return c.C3[k] == st; });
                else w = w & col([&](size_t k) { return c.C9[k] == st && c.C10[k] == akt; });
            }
            if (mode == Mode::NodeSends || mode == Mode::NodeGenerated) w = w & col([&](size_t k) { return c.C10[k] == st; });
            if (mode == Mode::NodeForwards && wired) w = w & col([&](size_t k) { return c.C4[k] == st; });
            if (mode == Mode::NodeForwards && wireless) w = w & col([&](size_t k) { return c.C7[k] == st; });
            // Only the wired branch adds the drop event 'd'; the wireless one keeps any event.
            if (mode == Mode::NodeDrops && wired)
                w = w & ev('d') & col([&](size_t k) { return c.C3[k] == akt && (o.directcon ? c.C8[k] == st : c.C9[k] == st); });
            if (mode == Mode::NodeDrops && wireless)
                w = w & col([&](size_t k) { return o.directcon ? c.C4[k] == st : c.C9[k] == st; });
        }
    }
    // Converts the 0/1 column into a Mask through its iterator range.
    return result(w);
}

} // namespace oracle
