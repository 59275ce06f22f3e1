/*
 * Routes each Measure to its call on the analysis core, with the variant alternative that belongs
 * to it, and walks the resulting lists sample by sample. The network processing times are the one
 * case that skips the lists and is visited straight from the core.
 */
#include "graphs/measure_lists.h"

namespace zk {

MeasureResult measureLists(CoreOps& core, Measure m, ResultMode mode, Handles* h) {
    switch (m) {
    case Measure::NetDelay: return core.netdel(h, std::get<DelayOut>(mode));
    case Measure::PairDelay: return core.wezdel(h, std::get<DelayOut>(mode));
    case Measure::NetHops: return core.nethop(h, std::get<HopOut>(mode));
    case Measure::PairHops: return core.wezhop(h, std::get<HopOut>(mode));
    case Measure::NodeProc: return core.procwsp(h, std::get<ProcOut>(mode));
    case Measure::NetProc: return core.procnetwsp(h, std::get<ProcOut>(mode));
    case Measure::NetRtt: return core.netrtt(h, std::get<RttOut>(mode));
    case Measure::PairRtt: return core.wezrtt(h, std::get<RttOut>(mode));
    }
    // Reached only when m is none of the listed enumerators, such as a value cast from an
    // out-of-range integer.
    return {};
}

void visitSamples(CoreOps& core, Measure m, ResultMode mode, Handles* h, const SampleVisitor& visit) {
    if (m == Measure::NetProc) {
        core.procnetVisit(h, std::get<ProcOut>(mode), visit);
        return;
    }
    const MeasureResult r = measureLists(core, m, mode, h);
    static const std::vector<double> none;   // no key: 0
    // sampleKeys reads the ProcOut alternative, so it is called only for the processing times; for
    // any other measure std::get would throw std::bad_variant_access there.
    visitResult(r, isProcessing(m) ? sampleKeys(r, std::get<ProcOut>(mode)) : none, visit);
}

} // namespace zk
