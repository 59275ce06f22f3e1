#include "info/sources.h"

#include "core/services.h"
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

// Runs f on the analysis core: the one a test has bound, else the core on the panel's state.
template <class F>
auto onCore(SharedState& s, F f) {
    if (AnalysisCore* bound = boundAnalysisCore()) return f(*bound);
    CoreOnState core(s);
    return f(core);
}

PanelSources coreSources() {
    PanelSources p;
    p.typstart = [](SharedState& s, const std::string& mode) {
        return onCore(s, [&](AnalysisCore& c) { return c.typstart(nullptr, modeNamed(mode)); });
    };
    p.sendMac0 = [](SharedState& s) { return onCore(s, [](AnalysisCore& c) { return c.sendMac0(); }); };
    p.netdel = [](SharedState& s) {
        DelayResult d = onCore(s, [](AnalysisCore& c) { return c.netdel(nullptr, DelayOut::Delays); });
        return IdSamples{std::move(d.opoz), std::move(d.id)};
    };
    p.wezdel = [](SharedState& s) {
        DelayResult d = onCore(s, [](AnalysisCore& c) { return c.wezdel(nullptr, DelayOut::Delays); });
        return IdSamples{std::move(d.opoz), std::move(d.id)};
    };
    p.nethop = [](SharedState& s) {
        HopResult h = onCore(s, [](AnalysisCore& c) { return c.nethop(nullptr, HopOut::Both); });
        return HopCounts{std::move(h.hopr), std::move(h.hopf)};
    };
    p.wezhop = [](SharedState& s) {
        HopResult h = onCore(s, [](AnalysisCore& c) { return c.wezhop(nullptr, HopOut::Both); });
        return HopCounts{std::move(h.hopr), std::move(h.hopf)};
    };
    p.procnetwsp = [](SharedState& s) { return onCore(s, [](AnalysisCore& c) { return c.procnetSummary(nullptr); }); };
    p.procwsp = [](SharedState& s) {
        ProcResult r = onCore(s, [](AnalysisCore& c) { return c.procwsp(nullptr, ProcOut::Ids); });
        return ProcSamples{std::move(r.pt), {}, std::move(r.nid)};
    };
    p.netrtt = [](SharedState& s) {
        RttResult r = onCore(s, [](AnalysisCore& c) { return c.netrtt(nullptr, RttOut::Ids); });
        return IdSamples{std::move(r.rtt), std::move(r.ids)};
    };
    p.wezrtt = [](SharedState& s) {
        RttResult r = onCore(s, [](AnalysisCore& c) { return c.wezrtt(nullptr, RttOut::Ids); });
        return IdSamples{std::move(r.rtt), std::move(r.ids)};
    };
    p.typstartNet = [](SharedState& s, const std::string& mode) {
        return onCore(s, [&](AnalysisCore& c) { return c.typstartNet(nullptr, modeNamed(mode)); });
    };
    return p;
}

} // namespace

PanelSources& panelSources() {
    static PanelSources p = coreSources();
    return p;
}

} // namespace zk
