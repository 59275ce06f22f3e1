/*
 * Computes the values of a by-size command, with PAKROZ always as the x values. A throughput
 * command selects event rows, takes their times, byte sizes and optionally packet ids, and bins
 * them with throughputBySize. A delay, processing or round-trip command collects each sample's
 * value and packet size through visitSamples and reduces them with sizeStatistic. An empty
 * selection gives an empty Series rather than a zero per size. This copy of sizeGroups splits its
 * lookups into parts.
 */
#include "graphs/bysize/values.h"

#include "graphs/measure_lists.h"
#include "platform/parallel.h"
#include "state/state.h"

#include <algorithm>

namespace zk {


std::vector<size_t> sizeGroups(const std::vector<double>& sizes, const std::vector<double>& of) {
    std::vector<size_t> group;
    // The vector is sized before the parts run because each k writes only group[k]; push_back
    // could not be shared among parts.
    resizeLarge(group, of.size());
    eachInParts(of.size(), [&](size_t k) {
        const auto it = std::lower_bound(sizes.begin(), sizes.end(), of[k]);
        group[k] = it != sizes.end() && *it == of[k] ? static_cast<size_t>(it - sizes.begin()) : IntervalGrid::npos;
    });
    return group;
}

std::vector<double> sizeStatistic(const std::vector<double>& sizes, const std::vector<double>& values,
                                  const std::vector<double>& valueSizes, SizeReduction r) {
    const Stat stat = r == SizeReduction::Mean ? Stat::Mean : r == SizeReduction::Min ? Stat::Min : Stat::Max;
    // the sizes are the groups: a statistic per group, 0 for a group without values
    return statPerInterval(sizes.size(), sizeGroups(sizes, valueSizes), values, stat);
}

std::vector<double> throughputBySize(const std::vector<double>& sizes, const SizedRows& rows, double bandi,
                                     Amount amount, SizeReduction r) {
    std::vector<double> out(sizes.size(), 0.0);
    if (rows.t.empty()) return out;
    const IntervalGrid grid = IntervalGrid::over(rows.t, bandi);
    const std::vector<OverIntervals> per =
        overIntervalsByGroup(grid.size(), sizes.size(), sizeGroups(sizes, rows.bytes), intervalsOf(grid, rows.t),
                             amount, rows.bytes, rows.ids);
    for (size_t i = 0; i < sizes.size(); ++i)
        out[i] = r == SizeReduction::Mean ? per[i].mean : r == SizeReduction::Min ? per[i].minNonZero : per[i].max;
    return out;
}

namespace {

// The event whose rows a throughput command bins. The generated packets of a wired network
// are those leaving their source: the dequeue rows at the source, as for sent packets.
Event rowsEvent(const SizeCommand& row, const EventOptions& o) {
    // Node scope, wireless traces and every other event keep the row's own event.
    if (row.event == Event::Generated && row.scope == Scope::Network && o.format == 1) return Event::Sent;
    return row.event;
}

// A measure's values with the packet size of each.
struct SizedValues {
    std::vector<double> values, sizes;
};

SizedValues measure(CoreOps& core, const SizeCommand& row, Handles* h) {
    const bool node = row.scope == Scope::Node;
    Measure m = Measure::NetDelay;
    // These defaults only stand for the Throughput case, which returns before they are read.
    ResultMode mode = DelayOut::Sizes;
    switch (row.source) {
    case SizeSource::Delay:
        m = node ? Measure::PairDelay : Measure::NetDelay;
        mode = DelayOut::Sizes;
        break;
    case SizeSource::Processing:
        m = node ? Measure::NodeProc : Measure::NetProc;
        mode = ProcOut::Sizes;
        break;
    case SizeSource::Rtt:
        m = node ? Measure::PairRtt : Measure::NetRtt;
        mode = RttOut::Sizes;
        break;
    // sizeValues sends throughput rows elsewhere before calling measure, so this case only keeps
    // the switch complete.
    case SizeSource::Throughput: return {};
    }
    SizedValues out;
    visitSamples(core, m, mode, h,
                 {.reserve = [&](size_t most) {
                      reserveLarge(out.values, most);
                      reserveLarge(out.sizes, most);
                  },
                  .sample = [&](double v, double, double size) {
                      out.values.push_back(v);
                      out.sizes.push_back(size);
                  }});
    return out;
}

Series throughputValues(SharedState& st, CoreOps& core, const SizeCommand& row, Handles* h) {
    const TraceColumns& c = st.cols;
    const EventOptions o = EventOptions::from(st);
    const Event e = rowsEvent(row, o);
    const Mask at = eventRows(c, o, core, h, e, row.scope);
    // Times come from C2 and byte sizes from C6, in trace order. Ids stay empty unless distinct-id
    // counting needs them.
    SizedRows rows{pickWhere(c.C2, at), pickWhere(c.C6, at), {}};
    // No selected rows means an empty graph, not a zero for each size.
    if (rows.t.empty()) return {};
    Amount amount = Amount::Bits;
    // Bits unless the row counts packets. Packets are counted as distinct ids only when the event
    // counts once and the CountOnce switch is on; otherwise each row counts one.
    if (row.packets) amount = countsOnce(row.event) && st.CHECK.on(Switch::CountOnce) ? Amount::DistinctIds : Amount::Rows;
    if (amount == Amount::DistinctIds) rows.ids = pickWhere<int32_t>(c.C12, at);
    return {st.PAKROZ, throughputBySize(st.PAKROZ, rows, val(st.BANDI), amount, row.reduction)};
}

} // namespace

Series sizeValues(SharedState& st, CoreOps& core, const SizeCommand& row, Handles* handles) {
    if (row.source == SizeSource::Throughput) return throughputValues(st, core, row, handles);
    const SizedValues measured = measure(core, row, handles);
    // A measure without samples also gives the empty graph.
    if (measured.values.empty()) return {};
    return {st.PAKROZ, sizeStatistic(st.PAKROZ, measured.values, measured.sizes, row.reduction)};
}

} // namespace zk
