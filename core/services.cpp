#include "core/services.h"

#include "state/state.h"

namespace zk {

Mask CoreOnState::typstart(Handles*, Mode mode) { return zk::typstart(st_, mode); }
Mask CoreOnState::typstartNet(Handles*, Mode mode) { return zk::typstart(st_, mode, Scope::Network); }
Mask CoreOnState::sendMac0() { return send_mac_0(st_); }

DelayResult CoreOnState::netdel(Handles*, DelayOut out) { return zk::netdel(st_, static_cast<int>(out)); }
DelayResult CoreOnState::wezdel(Handles*, DelayOut out) { return zk::wezdel(st_, static_cast<int>(out)); }
HopResult CoreOnState::nethop(Handles*, HopOut out) { return zk::nethop(st_, static_cast<int>(out)); }
HopResult CoreOnState::wezhop(Handles*, HopOut out) { return zk::wezhop(st_, static_cast<int>(out)); }

NetProcResult CoreOnState::procnetwsp(Handles*, ProcOut out) {
    return zk::procnetwsp(st_, static_cast<int>(out));
}
// Without a faster way of its own, a core reduces the samples of procnetwsp.
NetProcSummary AnalysisCore::procnetSummary(Handles* handles) {
    const NetProcResult r = procnetwsp(handles, ProcOut::Ids);
    NetProcSummary sum;
    for (size_t k = 0; k < r.pt.size(); ++k) sum.add(r.pt[k], r.wnr[k], r.nid[k]);
    return sum;
}
NetProcSummary CoreOnState::procnetSummary(Handles*) { return zk::procnetSummary(st_); }
void AnalysisCore::procnetVisit(Handles* handles, ProcOut out, const NetProcVisitor& visit) {
    const NetProcResult r = procnetwsp(handles, out);
    // a list the mode does not fill gives 0
    auto at = [](const std::vector<double>& v, size_t k) { return k < v.size() ? v[k] : 0.0; };
    visit.reserve(r.pt.size());
    for (size_t k = 0; k < r.pt.size(); ++k) visit.sample(r.pt[k], at(r.nid, k), at(r.rpak, k));
}
void CoreOnState::procnetVisit(Handles*, ProcOut out, const NetProcVisitor& visit) {
    zk::procnetVisit(st_, static_cast<int>(out), visit);
}
ProcResult CoreOnState::procwsp(Handles*, ProcOut out) { return zk::procwsp(st_, static_cast<int>(out)); }

RttResult CoreOnState::netrtt(Handles*, RttOut out) { return zk::netrtt(st_, static_cast<int>(out)); }
RttResult CoreOnState::wezrtt(Handles*, RttOut out) { return zk::wezrtt(st_, static_cast<int>(out)); }

std::vector<double> CoreOnState::usunpowt(const std::vector<double>& x) { return zk::usunpowt(x); }
std::vector<std::array<double, 2>> CoreOnState::dystemp(const std::vector<double>& x) { return zk::dystemp(x); }

namespace {

AnalysisCore*& bound() {
    static AnalysisCore* core = nullptr;
    return core;
}

} // namespace

AnalysisCore& analysisCore() {
    static CoreOnState own(shared());
    return bound() ? *bound() : own;
}

void bindAnalysisCore(AnalysisCore* core) { bound() = core; }

AnalysisCore* boundAnalysisCore() { return bound(); }

} // namespace zk
