/*
 * Each CoreOnState method passes its call on to the zk free function of the same name on the one
 * shared state it holds, and never reads the handles argument. The AnalysisCore defaults for
 * procnetSummary and procnetVisit build on procnetwsp, so a core that overrides only procnetwsp
 * still answers both. analysisCore returns the core stored by bindAnalysisCore, or, while none is
 * stored, a CoreOnState built on shared().
 */
#include "core/services.h"

#include "state/state.h"

namespace zk {

Mask CoreOnState::typstart(Handles*, Mode mode) { return zk::typstart(st_, mode); }
Mask CoreOnState::typstartNet(Handles*, Mode mode) { return zk::typstart(st_, mode, Scope::Network); }
Mask CoreOnState::sendMac0() { return send_mac_0(st_); }

DelayResult CoreOnState::netdel(Handles*, DelayOut out) { return zk::netdel(st_, out); }
DelayResult CoreOnState::wezdel(Handles*, DelayOut out) { return zk::wezdel(st_, out); }
HopResult CoreOnState::nethop(Handles*, HopOut out) { return zk::nethop(st_, out); }
HopResult CoreOnState::wezhop(Handles*, HopOut out) { return zk::wezhop(st_, out); }

ProcResult CoreOnState::procnetwsp(Handles*, ProcOut out) { return zk::procnetwsp(st_, out); }
// Without a faster way of its own, a core reduces the samples of procnetwsp.
NetProcSummary AnalysisCore::procnetSummary(Handles* handles) {
    // The Ids mode fills values, node and id index by index, so k reads one sample from each list.
    // The whole sample lists exist at once before being reduced.
    const ProcResult r = procnetwsp(handles, ProcOut::Ids);
    NetProcSummary sum;
    for (size_t k = 0; k < r.values.size(); ++k) sum.add(r.values[k], r.node[k], r.id[k]);
    return sum;
}
NetProcSummary CoreOnState::procnetSummary(Handles*) { return zk::procnetSummary(st_); }
void AnalysisCore::procnetVisit(Handles* handles, ProcOut out, const SampleVisitor& visit) {
    const ProcResult r = procnetwsp(handles, out);
    visitResult(r, sampleKeys(r, out), visit);
}
void CoreOnState::procnetVisit(Handles*, ProcOut out, const SampleVisitor& visit) {
    zk::procnetVisit(st_, out, visit);
}
ProcResult CoreOnState::procwsp(Handles*, ProcOut out) { return zk::procwsp(st_, out); }

RttResult CoreOnState::netrtt(Handles*, RttOut out) { return zk::netrtt(st_, out); }
RttResult CoreOnState::wezrtt(Handles*, RttOut out) { return zk::wezrtt(st_, out); }

std::vector<double> CoreOnState::usunpowt(const std::vector<double>& x) { return zk::usunpowt(x); }
std::vector<std::array<double, 2>> CoreOnState::dystemp(const std::vector<double>& x) { return zk::dystemp(x); }

namespace {

// A function-local static starts as nullptr before any caller uses it, and the returned reference
// lets bindAnalysisCore overwrite it.
AnalysisCore*& bound() {
    static AnalysisCore* core = nullptr;
    return core;
}

} // namespace

AnalysisCore& analysisCore() {
    // Built on the first call and kept even while another core is bound, so binding nullptr falls
    // back to it.
    static CoreOnState own(shared());
    return bound() ? *bound() : own;
}

void bindAnalysisCore(AnalysisCore* core) { bound() = core; }

AnalysisCore* boundAnalysisCore() { return bound(); }

} // namespace zk
