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

int parArg(const Args& a, size_t i) {
    if (i >= a.size() || std::holds_alternative<std::monostate>(a[i])) return 0;
    if (auto d = std::get_if<double>(&a[i])) return static_cast<int>(*d);
    throw Error("The result mode must be a number.");
}

std::vector<double> column(const Mask& m) { return std::vector<double>(m.begin(), m.end()); }

template <class Fn>
Command measure(const std::string& name, int inputs, int outputs, Fn fn) {
    return Command{name, inputs, outputs, [fn](const Args& a, int) -> Results { return fn(parArg(a, 1)); }};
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
               const std::vector<std::array<double, 2>> fe = dystemp(argNumbers(a, 0));
               std::vector<double> columns(2 * fe.size());
               for (size_t k = 0; k < fe.size(); ++k) {
                   columns[k] = fe[k][0];
                   columns[fe.size() + k] = fe[k][1];
               }
               return {columns};
           }});
    r.add(measure("netdel", 2, 5, [](int par) -> Results {
        auto d = netdel(shared(), par);
        return {d.opoz, d.id, d.stime, d.rtime, d.roz};
    }));
    r.add(measure("wezdel", 2, 5, [](int par) -> Results {
        auto d = wezdel(shared(), par);
        return {d.opoz, d.id, d.stime, d.rtime, d.roz};
    }));
    r.add(measure("nethop", 2, 5, [](int par) -> Results {
        auto h = nethop(shared(), par);
        return {h.hopr, h.hopf, h.id, h.stime, h.rtime};
    }));
    r.add(measure("wezhop", 2, 5, [](int par) -> Results {
        auto h = wezhop(shared(), par);
        return {h.hopr, h.hopf, h.id, h.stime, h.rtime};
    }));
    r.add(measure("procwsp", 2, 3, [](int par) -> Results {
        auto p = procwsp(shared(), par);
        return {p.pt, p.nid, p.rpak};
    }));
    r.add(measure("procnetwsp", 2, 4, [](int par) -> Results {
        auto p = procnetwsp(shared(), par);
        return {p.pt, p.wnr, p.nid, p.rpak};
    }));
    r.add(measure("netrtt", 2, 7, [](int par) -> Results {
        auto t = netrtt(shared(), par);
        return {t.rtt, t.ids, t.idr, t.seqs, t.stime, t.rtime, t.rozs};
    }));
    r.add(measure("wezrtt", 2, 7, [](int par) -> Results {
        auto t = wezrtt(shared(), par);
        return {t.rtt, t.ids, t.idr, t.seqs, t.stime, t.rtime, t.rozs};
    }));
}

} // namespace zk
