#include "core/commands.h"

#include "core/delay.h"
#include "core/distinct.h"
#include "core/hops.h"
#include "core/proc.h"
#include "core/rtt.h"
#include "core/typstart.h"
#include "platform/error.h"
#include "state/registry.h"
#include "state/state.h"

namespace zk {

namespace {

Mode modeArg(const Args& a, size_t i) {
    std::optional<Mode> m;
    if (i < a.size()) {
        if (auto d = std::get_if<double>(&a[i])) m = modeOf(*d);
        else if (auto t = std::get_if<std::string>(&a[i])) m = modeOf(*t);
    }
    if (!m) throw Error("Unknown row-selection mode.");
    return *m;
}

// The result mode a script passes (0 when it passes none) as the measure's mode type; a
// number past the measure's last mode raises zk::Error with the message given.
template <class Out>
Out resultMode(const Args& a, size_t i, Out last, const char* bad) {
    double number = 0;
    if (i < a.size() && !std::holds_alternative<std::monostate>(a[i])) {
        const double* d = std::get_if<double>(&a[i]);
        if (!d) throw Error("The result mode must be a number.");
        number = *d;
    }
    // a fraction counts as its whole part
    if (!(number > -1 && number < static_cast<int>(last) + 1)) throw Error(message("{}", bad));
    return static_cast<Out>(static_cast<int>(number));
}

std::vector<double> column(const Mask& m) { return std::vector<double>(m.begin(), m.end()); }

// A measure's command: (handles, result mode) -> its results.
template <class Out, class Fn>
Command measure(const std::string& name, int outputs, Out last, const char* bad, Fn fn) {
    return Command{name, 2, outputs, [=](const Args& a, int) -> Results { return fn(resultMode(a, 1, last, bad)); }};
}

constexpr const char* kBadDelayMode = "Bad result mode of the delays.";
constexpr const char* kBadHopMode = "Bad result mode of the hop counts.";
constexpr const char* kBadRttMode = "Bad result mode of the round-trip times.";
constexpr const char* kBadProcMode = "Bad result mode of the processing times.";

// The columns a call by name returns, in the order the measure's callers read them.
Results delayColumns(const MeasureResult& d) { return {d.values, d.id, d.sendTime, d.receiveTime, d.sizes}; }
Results hopColumns(const MeasureResult& h) { return {h.hopsReceived, h.hopsForwarded, h.id, h.sendTime, h.receiveTime}; }
Results rttColumns(const MeasureResult& t) {
    return {t.values, t.id, t.ackId, t.seq, t.sendTime, t.receiveTime, t.sizes};
}

} // namespace

void registerCoreCommands(Registry& r) {
    // (handles, mode) -> w; the handles are not used: the options come from the main window.
    r.add({"typstart", 2, 1, [](const Args& a, int) -> Results {
               return {column(typstart(shared(), modeArg(a, 1)))};
           }});
    r.add({"send_mac_0", 0, 1, [](const Args&, int) -> Results { return {column(send_mac_0(shared()))}; }});
    r.add({"usunpowt", 1, 1, [](const Args& a, int) -> Results { return {usunpowt(argNumbers(a, 0))}; }});
    // dystemp(x) -> the distinct values and their cumulative relative frequencies, as two
    // columns
    r.add({"dystemp", 1, 1, [](const Args& a, int) -> Results {
               const std::vector<std::array<double, 2>> table = dystemp(argNumbers(a, 0));
               std::vector<double> columns(2 * table.size());
               for (size_t k = 0; k < table.size(); ++k) {
                   columns[k] = table[k][0];
                   columns[table.size() + k] = table[k][1];
               }
               return {columns};
           }});
    r.add(measure("netdel", 5, DelayOut::Sizes, kBadDelayMode, [](DelayOut out) -> Results {
        return delayColumns(netdel(shared(), out));
    }));
    r.add(measure("wezdel", 5, DelayOut::Sizes, kBadDelayMode, [](DelayOut out) -> Results {
        return delayColumns(wezdel(shared(), out));
    }));
    r.add(measure("nethop", 5, HopOut::Forwarded, kBadHopMode, [](HopOut out) -> Results {
        return hopColumns(nethop(shared(), out));
    }));
    r.add(measure("wezhop", 5, HopOut::Forwarded, kBadHopMode, [](HopOut out) -> Results {
        return hopColumns(wezhop(shared(), out));
    }));
    // the key list of the mode in the second place (procnetwsp: after the forwarding node)
    r.add(measure("procwsp", 3, ProcOut::Sizes, kBadProcMode, [](ProcOut out) -> Results {
        auto p = procwsp(shared(), out);
        return {p.values, sampleKeys(p, out), p.sizes};
    }));
    r.add(measure("procnetwsp", 4, ProcOut::Sizes, kBadProcMode, [](ProcOut out) -> Results {
        auto p = procnetwsp(shared(), out);
        return {p.values, p.node, sampleKeys(p, out), p.sizes};
    }));
    r.add(measure("netrtt", 7, RttOut::Sizes, kBadRttMode, [](RttOut out) -> Results {
        return rttColumns(netrtt(shared(), out));
    }));
    r.add(measure("wezrtt", 7, RttOut::Sizes, kBadRttMode, [](RttOut out) -> Results {
        return rttColumns(wezrtt(shared(), out));
    }));
}

} // namespace zk
