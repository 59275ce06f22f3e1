/*
 * Builds per-row masks over the trace columns that pick the rows one analysis mode works on.
 * modeOf maps popup numbers and text tags to modes, and selectOptions reads the option controls
 * into SelectOptions. earlyExit empties node-pair selections whose two nodes are the same.
 * typstart first derives the general filters once (packet type, size, MAC level, flow id, time
 * window and destination level), then writes each row's mask entry by a mode-specific rule, in
 * parts side by side. networkForwards and send_mac_0 derive further masks from the same columns.
 */
#include "core/typstart.h"

#include "core/rows.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/parallel.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace zk {

// Matching is by exact equality: 3.0 gives SourceSends, while 2 or 3.5 gives nullopt.
std::optional<Mode> modeOf(double number) {
    if (number == 0) return Mode::General;
    if (number == 1) return Mode::Matrix;
    if (number == 3) return Mode::SourceSends;
    if (number == 4) return Mode::PairSends;
    if (number == 5) return Mode::Forwards;
    if (number == 6) return Mode::Drops;
    if (number == 15) return Mode::MatrixForwards;
    return std::nullopt;
}

std::optional<Mode> modeOf(const std::string& text) {
    if (text == "paks") return Mode::NodeSends;
    if (text == "pakg") return Mode::NodeGenerated;
    if (text == "pakr") return Mode::NodeReceptions;
    if (text == "pakf") return Mode::NodeForwards;
    if (text == "pakd") return Mode::NodeDrops;
    if (text == "sent") return Mode::RttData;
    if (text == "ack") return Mode::RttAcks;
    return std::nullopt;
}

SelectOptions selectOptions(const Handles& h) {
    SelectOptions o;
    o.timeint = h["timeint"].checked();
    o.flowidoption = h["flowidoption"].checked();
    o.directcon = h["directcon"].checked();
    o.stracelevel = h["stracelevel"].value1();
    o.dtracelevel = h["dtracelevel"].value1();
    o.sentpkt = h["sentpkt"].value1();
    o.ackpkt = h["ackpkt"].value1();
    return o;
}

SelectOptions selectOptions(const SharedState& s) {
    // Callers that pass no options need the main window's controls, so the call throws here rather
    // than read missing handles.
    if (!s.fhandles) throw Error("The main window is not open.");
    return selectOptions(*s.fhandles);
}

bool earlyExit(SharedState& s, Mode mode, Scope scope) {
    // Unset CZY3D and NET are stored as 0 in the state, even for network scope, so the
    // dereferences in the return below are valid.
    if (!s.CZY3D) s.CZY3D = 0;
    if (!s.NET) s.NET = 0;
    if (scope == Scope::Network) return false;
    const bool samePair = s.AKTWEZ && s.STARTWEZ && *s.AKTWEZ == *s.STARTWEZ;
    // General, SourceSends and Drops never exit early. For example, with AKTWEZ and STARTWEZ both
    // 4, the start-node filter on, and CZY3D and NET at 0, PairSends gets an all-zero mask while
    // General does not.
    const bool modeCanExit = mode != Mode::General && mode != Mode::SourceSends && mode != Mode::Drops;
    return samePair && modeCanExit && s.CHECK.on(Switch::StartNodeFilter) && *s.CZY3D == 0 && *s.NET == 0;
}

namespace {

// A row's type matches a name of the list when the two are the same type: the same text,
// whatever blanks pad either to its 15 characters. A name that begins another (tcp and
// tcpFriend) takes only its own rows.
bool typeMatches(const std::string& rowType, const std::string& name) {
    return trimRight(rowType) == trimRight(name);
}

// Flags per packet-type index of the columns: 1 when the row type passes the type filter.
std::vector<uint8_t> typeTable(const SharedState& s, const SelectOptions& o, Mode mode, bool& on) {
    // Indexed by the type index a row holds in C5, so each row is tested with a single lookup.
    const auto& types = s.cols.types;
    std::vector<uint8_t> ok(types.size(), 0);
    const double rtt = val(s.RTT);
    const bool rttMode = mode == Mode::RttData || mode == Mode::RttAcks;
    on = false;
    // When RTT is 1 in a round-trip mode, only the one type chosen by the sentpkt or ackpkt popup
    // passes. That value is a 1-based index into PAKIETY. A fractional or out-of-range value
    // leaves every flag 0 while on is true, so no row passes.
    if (rtt == 1 && rttMode) {
        on = true;
        double v = mode == Mode::RttData ? o.sentpkt : o.ackpkt;
        if (v >= 1 && v <= static_cast<double>(s.PAKIETY.size()) && v == static_cast<size_t>(v)) {
            const std::string& name = s.PAKIETY[static_cast<size_t>(v) - 1];
            for (size_t t = 0; t < types.size(); ++t) ok[t] = typeMatches(types[t], name);
        }
        return ok;
    }
    // While RTT is 1 a mode other than "sent" or "ack" uses the list as while RTT is 0.
    if (!s.CHECK.on(Switch::PacketTypeFilter) || (rtt != 0 && rtt != 1)) return ok;
    on = true;
    for (const std::string& name : s.PAKIETY) {
        // A name found in pole with a leading minus is skipped, so its types keep flag 0.
        if (contains(s.pole, "-" + name)) continue;
        for (size_t t = 0; t < types.size(); ++t)
            if (!ok[t] && typeMatches(types[t], name)) ok[t] = 1;
    }
    return ok;
}

// The selected packet sizes: a dense table over their range, or a hash set for a wide one.
class SizeSet {
public:
    void add(double size) {
        // No row can equal a fractional size, so such a size adds nothing.
        if (size != static_cast<int64_t>(size)) return;   // no row size is fractional
        sizes_.push_back(static_cast<int64_t>(size));
    }
    void build() {
        if (sizes_.empty()) return;
        auto [mn, mx] = std::minmax_element(sizes_.begin(), sizes_.end());
        lo_ = *mn;
        hi_ = *mx;
        // A span under 2^22 gets a byte table indexed by v - lo_, and wider spans go into the hash
        // set. For example, sizes 40 and 1500 give a table of 1461 bytes.
        if (hi_ - lo_ < (int64_t{1} << 22)) {
            dense_.assign(static_cast<size_t>(hi_ - lo_ + 1), 0);
            for (int64_t v : sizes_) dense_[static_cast<size_t>(v - lo_)] = 1;
        } else {
            hash_.insert(sizes_.begin(), sizes_.end());
        }
    }
    bool has(int64_t v) const {
        // The defaults lo_ = 1 and hi_ = 0 make a set that was never built, or is empty, reject
        // every value before any indexing.
        if (v < lo_ || v > hi_) return false;
        return dense_.empty() ? hash_.count(v) > 0 : dense_[static_cast<size_t>(v - lo_)] != 0;
    }
private:
    std::vector<int64_t> sizes_;
    int64_t lo_ = 1, hi_ = 0;
    std::vector<uint8_t> dense_;
    std::unordered_set<int64_t> hash_;
};

SizeSet sizeSet(const SharedState& s) {
    SizeSet set;
    // Each item of rozpak is a sign character followed by a size text. The first item whose text
    // after the sign equals num2str(size) decides: '-' drops the size and any other sign keeps it.
    // A size with no matching item stays selected, so "+40|-1500" keeps 40 and drops 1500.
    const std::vector<std::string> items = split(s.rozpak, '|');
    for (double size : s.PAKROZ) {
        const std::string text = num2str(size);
        bool selected = true;
        for (const std::string& item : items)
            if (!item.empty() && item.compare(1, std::string::npos, text) == 0) {
                selected = item[0] != '-';
                break;
            }
        if (selected) set.add(size);
    }
    set.build();
    return set;
}

// A level letter that no row has: a level popup pointing at no level selects no row.
constexpr int NoLevel = -1;

// The first letter of the TRACELEVEL entry a popup value points at; NoLevel when it points
// at none (a wireless trace without levels selects no row by level).
int levelLetter(const SharedState& s, double popupValue) {
    // The negated test also rejects NaN popup values.
    if (!(popupValue >= 1 && popupValue <= static_cast<double>(s.TRACELEVEL.size()))) return NoLevel;
    if (popupValue != static_cast<size_t>(popupValue)) return NoLevel;
    const std::string& name = s.TRACELEVEL[static_cast<size_t>(popupValue) - 1];
    // The letter goes through unsigned char, so it is never negative and cannot collide with
    // NoLevel.
    return name.empty() ? NoLevel : static_cast<unsigned char>(name[0]);
}

} // namespace

Mask typstart(SharedState& s, const SelectOptions& o, Mode mode, Scope scope, SendRows sends) {
    const size_t n = s.cols.rows();
    // Exits before any filter table is built, so all rows stay 0.
    if (earlyExit(s, mode, scope)) return Mask(n, 0);
    Mask mask(n);   // every entry is written below
    if (n == 0) return mask;
    const TraceView view(s);
    const TraceColumns& c = s.cols;

    // general filters, computed once as tables and limits
    bool typeOn = false;
    const std::vector<uint8_t> typeOk = typeTable(s, o, mode, typeOn);
    const bool sizeOn = s.CHECK.on(Switch::PacketSizeFilter);
    const SizeSet sizes = sizeOn ? sizeSet(s) : SizeSet{};
    const double delay = val(s.DELAY), rtt = val(s.RTT);
    int macLevel = 0;
    // macLevel 0 means the MAC filter is off. With DELAY 0, a wireless trace and MAC 1, the
    // forward modes keep only level 'R' rows and the other modes level 'M' rows. Drop, send and
    // round-trip modes are left out.
    if (delay == 0 && view.wireless && val(s.MAC) == 1 && mode != Mode::NodeDrops && mode != Mode::Drops &&
        mode != Mode::SourceSends && mode != Mode::PairSends && mode != Mode::RttData && mode != Mode::RttAcks)
        macLevel = (mode == Mode::Forwards || mode == Mode::MatrixForwards || mode == Mode::NodeForwards) ? 'R' : 'M';
    const bool flowOn = view.wired && o.flowidoption;
    // A missing FLOWID, TSTART or TEND becomes NaN, and every comparison with NaN is false, so
    // with that filter on no row passes.
    const double flowid = s.FLOWID ? *s.FLOWID : std::numeric_limits<double>::quiet_NaN();
    const bool timeOn = o.timeint;
    const double t0 = s.TSTART ? *s.TSTART : std::numeric_limits<double>::quiet_NaN();
    const double t1 = s.TEND ? *s.TEND : std::numeric_limits<double>::quiet_NaN();
    // The destination level applies on wireless traces only: to General under DELAY 1, and to
    // acknowledgement rows under RTT 1.
    const bool destinationLevelOn = view.wireless && ((delay == 1 && mode == Mode::General) || (mode == Mode::RttAcks && rtt == 1));
    const int destinationLevel = destinationLevelOn ? levelLetter(s, o.dtracelevel) : NoLevel;
    const std::vector<double>& fid = s.FID;

    auto filters = [&](size_t k) -> bool {
        // Each test runs only when its filter is on: C5 indexes the type table and C6 is the row
        // size.
        if (typeOn && !typeOk[c.C5[k]]) return false;
        if (sizeOn && !sizes.has(c.C6[k])) return false;
        if (macLevel && view.level(k) != macLevel) return false;
        // Rows past the end of FID fail the flow filter.
        if (flowOn && !(k < fid.size() && fid[k] == flowid)) return false;
        if (timeOn && !(c.C2[k] >= t0 && c.C2[k] <= t1)) return false;
        if (destinationLevelOn && view.level(k) != destinationLevel) return false;
        return true;
    };
    // the rule over every row, in parts side by side (each part writes its own rows)
    auto run = [&](auto rule) { eachInParts(n, [&](size_t k) { mask[k] = rule(k) ? 1 : 0; }); };

    const double node = view.node, start = view.startNode;
    // Turbo applies only under DELAY 1, and its send rules skip the general filters and the C8/C7
    // exclusions.
    const bool turbo = delay == 1 && s.CHECK.on(Switch::Turbo);
    const int sourceLevel = levelLetter(s, o.stracelevel);
    // a send row at the chosen send level (of its packet, when the caller wants packets' sends)
    const bool ofPackets = sends == SendRows::OfPackets;
    // With OfPackets, the row must also pass sendsItsPacket at the same level.
    auto atSourceLevel = [&](size_t k) {
        return view.level(k) == sourceLevel && (!ofPackets || sendsItsPacket(c, k, sourceLevel));
    };
    const bool pairFilter = s.CHECK.on(Switch::StartNodeFilter);
    const auto& C1 = c.C1;
    const auto& C3 = c.C3;
    const auto& C4 = c.C4;
    const auto& C7 = c.C7;
    const auto& C8 = c.C8;
    const auto& C9 = c.C9;
    const auto& C10 = c.C10;

    switch (mode) {
    case Mode::SourceSends:   // source-send rule
        // A wired source send is a '-' row whose node C3 equals the packet's source C9. Rows with
        // C8 of -2 are excluded unless turbo is on.
        if (view.wired && turbo) run([&](size_t k) { return C1[k] == '-' && C3[k] == C9[k]; });
        else if (view.wired) run([&](size_t k) { return C1[k] == '-' && C3[k] == C9[k] && C8[k] != -2 && filters(k); });
        else if (view.wireless && turbo) run([&](size_t k) { return C1[k] == 's' && atSourceLevel(k); });
        else if (view.wireless) run([&](size_t k) { return C1[k] == 's' && atSourceLevel(k) && C7[k] != -1 && filters(k); });
        else run(filters);
        break;
    case Mode::PairSends:   // pair-send rule
        // directcon picks the direct link. On a wired trace that is C4 equal to start; on a
        // wireless trace it is an 'f' row with C7 equal to start.
        if (o.directcon) {
            if (view.wired && turbo) run([&](size_t k) { return C1[k] == '-' && C3[k] == node && C4[k] == start; });
            else if (view.wired)
                run([&](size_t k) { return C1[k] == '-' && C3[k] == node && C4[k] == start && C8[k] != -2 && filters(k); });
            else if (view.wireless && turbo) run([&](size_t k) { return C1[k] == 'f' && C3[k] == node && C7[k] == start; });
            else if (view.wireless) run([&](size_t k) { return C1[k] == 'f' && C3[k] == node && C7[k] == start && filters(k); });
            else run(filters);
        } else {
            // Otherwise the packet must leave node as both its current node C3 and its source C9,
            // with start as its destination C10.
            auto pair = [&](size_t k) { return C1[k] == '-' && C3[k] == node && C9[k] == node && C10[k] == start; };
            if (view.wired && turbo) run(pair);
            else if (view.wired) run([&](size_t k) { return pair(k) && filters(k); });
            else if (view.wireless && turbo)
                run([&](size_t k) { return C1[k] == 's' && C3[k] == node && C10[k] == start && atSourceLevel(k); });
            else if (view.wireless)
                run([&](size_t k) { return C1[k] == 's' && C3[k] == node && C7[k] != -1 && C10[k] == start && atSourceLevel(k) && filters(k); });
            else run(filters);
        }
        break;
    case Mode::RttData:
    case Mode::RttAcks: {  // round-trip rules
        const double net = val(s.NET);
        // Outside RTT 1, or with NET other than 0 or 1, the round-trip modes use only the general
        // filters.
        if (rtt != 1 || (net != 0 && net != 1)) { run(filters); break; }
        if (mode == Mode::RttAcks) {
            // Acknowledgements are 'r' rows. Network-wide, the receiving node C4 must be the
            // packet's destination C10. For a node pair, the row must arrive at node, coming from
            // start.
            if (net == 1) run([&](size_t k) { return C1[k] == 'r' && C4[k] == C10[k] && filters(k); });
            else run([&](size_t k) { return C1[k] == 'r' && C4[k] == node && C9[k] == start && C10[k] == node && filters(k); });
        } else if (net == 1) {
            if (view.wired) run([&](size_t k) { return C1[k] == '-' && C3[k] == C9[k] && C8[k] != -2 && filters(k); });
            else if (view.wireless) run([&](size_t k) { return C1[k] == 's' && atSourceLevel(k) && C7[k] != -1 && filters(k); });
            else run(filters);
        } else {
            if (view.wired)
                run([&](size_t k) { return C1[k] == '-' && C3[k] == node && C9[k] == node && C10[k] == start && filters(k); });
            else if (view.wireless)
                run([&](size_t k) { return C1[k] == 's' && C3[k] == node && C7[k] != -1 && C10[k] == start && atSourceLevel(k) && filters(k); });
            else run(filters);
        }
        break;
    }
    case Mode::NodeForwards: {  // forward-mark rule, then the start node as next hop
        // Wireless rows with C7 of -2 never count as forwards here.
        auto marked = [&](size_t k) { return view.wireless && C7[k] == -2; };
        if (pairFilter && view.wired) run([&](size_t k) { return C4[k] == start && filters(k); });
        else if (pairFilter && view.wireless) run([&](size_t k) { return C7[k] == start && !marked(k) && filters(k); });
        else run([&](size_t k) { return !marked(k) && filters(k); });
        break;
    }
    case Mode::NodeReceptions: {
        if (!pairFilter) { run(filters); break; }
        // On wireless traces with MAC 0, countedOnce decides per row, using the same level lookup,
        // so a router-level reception counts once.
        const bool dedup = view.wireless && val(s.MAC) == 0;
        // Either switch selects receptions whose node C3 is start, instead of packets from start
        // (C9) to node (C10).
        const bool direct = val(s.DCONLY) == 1 || o.directcon;
        auto once = [&](size_t k) {   // a router-level reception counts once
            return !dedup || countedOnce(c, k, [&view](size_t j) { return view.level(j); });
        };
        if (direct) run([&](size_t k) { return C3[k] == start && once(k) && filters(k); });
        else run([&](size_t k) { return C9[k] == start && C10[k] == node && once(k) && filters(k); });
        break;
    }
    case Mode::NodeSends:
    case Mode::NodeGenerated:
        // With the pair filter on, only rows whose destination C10 is start pass.
        if (pairFilter) run([&](size_t k) { return C10[k] == start && filters(k); });
        else run(filters);
        break;
    case Mode::NodeDrops:
        // With the pair filter on, wired drops need a 'd' row at node, with C8 (direct) or C9
        // equal to start. Wireless drops test C4 (direct) or C9, with no event check.
        if (pairFilter && view.wired && o.directcon)
            run([&](size_t k) { return C1[k] == 'd' && C3[k] == node && C8[k] == start && filters(k); });
        else if (pairFilter && view.wired)
            run([&](size_t k) { return C1[k] == 'd' && C3[k] == node && C9[k] == start && filters(k); });
        else if (pairFilter && view.wireless && o.directcon) run([&](size_t k) { return C4[k] == start && filters(k); });
        else if (pairFilter && view.wireless) run([&](size_t k) { return C9[k] == start && filters(k); });
        else run(filters);
        break;
    // These modes have no rule of their own beyond the general filters.
    case Mode::General:
    case Mode::Matrix:
    case Mode::Forwards:
    case Mode::Drops:
    case Mode::MatrixForwards:
        run(filters);
        break;
    }
    return mask;
}

Mask typstart(SharedState& s, Mode mode, Scope scope, SendRows sends) {
    // Checking before selectOptions means a same-pair exit returns without needing the main
    // window, so it never throws.
    if (earlyExit(s, mode, scope)) return Mask(s.cols.rows(), 0);
    return typstart(s, selectOptions(s), mode, scope, sends);
}

Mask networkForwards(SharedState& s, const SelectOptions& o, const Mask& general) {
    const TraceView view(s);
    const TraceColumns& c = s.cols;
    const size_t n = c.rows();
    // On wireless traces the Forwards mask keeps only 'f' rows whose C7 is not -2. This loop runs
    // sequentially.
    if (view.wireless) {
        Mask f = typstart(s, o, Mode::Forwards, Scope::Network);
        for (size_t k = 0; k < n; ++k) f[k] = f[k] && c.C1[k] == 'f' && c.C7[k] != -2;
        return f;
    }
    // A trace that is neither wired nor wireless has no forwards.
    if (!view.wired) return Mask(n, 0);
    Mask f(n);   // every entry is written below, in parts side by side
    // Wired forwards are '-' rows of the general mask at a node other than the source C9,
    // excluding C8 of -2.
    eachInParts(n, [&](size_t k) { f[k] = general[k] && c.C1[k] == '-' && c.C3[k] != c.C9[k] && c.C8[k] != -2; });
    return f;
}

Mask send_mac_0(const SharedState& s) {
    const TraceColumns& c = s.cols;
    const size_t n = c.rows();
    const TraceView view(s);
    Mask w(n);
    size_t sends = 0, agent = 0;
    for (size_t k = 0; k < n; ++k) {
        // First counts the 's' rows and how many of them are at level 'A'.
        w[k] = c.C1[k] == 's';
        sends += w[k];
        agent += w[k] && view.level(k) == 'A';
    }
    // When every send row is at level 'A', including when there are no send rows, all send rows
    // are kept. Otherwise only level 'R' send rows are kept: 10 sends with 6 at 'A' return the 'R'
    // sends alone.
    if (agent == sends) return w;
    for (size_t k = 0; k < n; ++k) w[k] = w[k] && view.level(k) == 'R';
    return w;
}

} // namespace zk
