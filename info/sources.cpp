#include "info/sources.h"

#include "core/delay.h"
#include "core/hops.h"
#include "core/proc.h"
#include "core/rtt.h"
#include "core/typstart.h"
#include "platform/error.h"

#include <cctype>

namespace zk {

namespace {

Mode modeNamed(const std::string& name) {
    std::optional<Mode> m = name.empty() || std::isalpha(static_cast<unsigned char>(name[0]))
                                ? modeOf(name)
                                : modeOf(std::stod(name));
    if (!m) throw Error("Unknown row-selection mode " + name + ".");
    return *m;
}

PanelSources coreSources() {
    PanelSources p;
    p.typstart = [](SharedState& s, const std::string& mode) { return typstart(s, modeNamed(mode)); };
    p.sendMac0 = [](SharedState& s) { return send_mac_0(s); };
    p.netdel = [](SharedState& s) {
        DelayResult d = netdel(s, 0);
        return IdSamples{std::move(d.opoz), std::move(d.id)};
    };
    p.wezdel = [](SharedState& s) {
        DelayResult d = wezdel(s, 0);
        return IdSamples{std::move(d.opoz), std::move(d.id)};
    };
    p.nethop = [](SharedState& s) {
        HopResult h = nethop(s, 0);
        return HopCounts{std::move(h.hopr), std::move(h.hopf)};
    };
    p.wezhop = [](SharedState& s) {
        HopResult h = wezhop(s, 0);
        return HopCounts{std::move(h.hopr), std::move(h.hopf)};
    };
    p.procnetwsp = [](SharedState& s) { return procnetSummary(s); };
    p.procwsp = [](SharedState& s) {
        ProcResult r = procwsp(s);
        return ProcSamples{std::move(r.pt), {}, std::move(r.nid)};
    };
    p.netrtt = [](SharedState& s) {
        RttResult r = netrtt(s, 0);
        return IdSamples{std::move(r.rtt), std::move(r.ids)};
    };
    p.wezrtt = [](SharedState& s) {
        RttResult r = wezrtt(s, 0);
        return IdSamples{std::move(r.rtt), std::move(r.ids)};
    };
    return p;
}

} // namespace

PanelSources& panelSources() {
    static PanelSources p = coreSources();
    return p;
}

} // namespace zk
