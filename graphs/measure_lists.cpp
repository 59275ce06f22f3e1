#include "graphs/measure_lists.h"

#include <utility>

namespace zk {

MeasureLists measureLists(CoreOps& core, Measure m, int mode, Handles* h) {
    MeasureLists l;
    switch (m) {
    case Measure::NetDelay:
    case Measure::PairDelay: {
        const auto out = static_cast<DelayOut>(mode);
        DelayResult d = m == Measure::NetDelay ? core.netdel(h, out) : core.wezdel(h, out);
        l.values = std::move(d.opoz);
        l.id = std::move(d.id);
        l.sendTime = std::move(d.stime);
        l.receiveTime = std::move(d.rtime);
        l.sizes = std::move(d.roz);
        break;
    }
    case Measure::NetHops:
    case Measure::PairHops: {
        const auto out = static_cast<HopOut>(mode);
        HopResult r = m == Measure::NetHops ? core.nethop(h, out) : core.wezhop(h, out);
        l.hopsReceived = std::move(r.hopr);
        l.hopsForwarded = std::move(r.hopf);
        l.id = std::move(r.id);
        l.sendTime = std::move(r.stime);
        l.receiveTime = std::move(r.rtime);
        break;
    }
    case Measure::NodeProc: {
        ProcResult p = core.procwsp(h, static_cast<ProcOut>(mode));
        l.values = std::move(p.pt);
        l.key = std::move(p.nid);
        l.sizes = std::move(p.rpak);
        break;
    }
    case Measure::NetProc: {
        NetProcResult p = core.procnetwsp(h, static_cast<ProcOut>(mode));
        l.values = std::move(p.pt);
        l.key = std::move(p.nid);
        l.sizes = std::move(p.rpak);
        break;
    }
    case Measure::NetRtt:
    case Measure::PairRtt: {
        const auto out = static_cast<RttOut>(mode);
        RttResult r = m == Measure::NetRtt ? core.netrtt(h, out) : core.wezrtt(h, out);
        l.values = std::move(r.rtt);
        l.id = std::move(r.ids);
        l.sendTime = std::move(r.stime);
        l.receiveTime = std::move(r.rtime);
        l.sizes = std::move(r.rozs);
        break;
    }
    }
    return l;
}

void visitSamples(CoreOps& core, Measure m, int mode, Handles* h, const SampleVisit& visit) {
    if (m == Measure::NetProc) {
        core.procnetVisit(h, static_cast<ProcOut>(mode), visit);
        return;
    }
    const MeasureLists l = measureLists(core, m, mode, h);
    // a list the measure or its mode does not fill gives 0
    auto at = [](const std::vector<double>& v, size_t k) { return k < v.size() ? v[k] : 0.0; };
    visit.reserve(l.values.size());
    for (size_t k = 0; k < l.values.size(); ++k) visit.sample(l.values[k], at(l.key, k), at(l.sizes, k));
}

} // namespace zk
