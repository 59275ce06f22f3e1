#include "graphs/measures/commands.h"

#include "graph/marks.h"
#include "graphs/table.h"
#include "state/state.h"

namespace zk {

namespace {

// The list of a measure call that a field names; a field of another measure is empty.
const std::vector<double>& field(const MeasureLists& l, Measure m, Field f) {
    static const std::vector<double> none;
    const bool delay = m == Measure::NetDelay || m == Measure::PairDelay;
    const bool rtt = m == Measure::NetRtt || m == Measure::PairRtt;
    switch (f) {
    case Field::Id: return l.id;
    case Field::SendTime: return l.sendTime;
    case Field::ReceiveTime: return l.receiveTime;
    case Field::Key: return l.key;
    case Field::Delay:
    case Field::Jitter: return delay ? l.values : none;
    case Field::HopsReceived: return l.hopsReceived;
    case Field::HopsForwarded: return l.hopsForwarded;
    case Field::ProcTime: return isProcessing(m) ? l.values : none;
    case Field::Rtt: return rtt ? l.values : none;
    }
    return none;
}

// The histogram settings of the graph window and the options.
Binning binning(const SharedState& st, const CommandCall& call) {
    Binning b;
    b.userEdges = isChecked(call.handles, "usehistint");
    b.edges = st.HISTINTERVALS;
    b.bins = static_cast<int>(val(st.NUMDELINT, 10));
    return b;
}

Frame2D frameOf(const SharedState& st, const MeasureCommand& row, const CommandCall& call) {
    const bool histogram = row.shape == Shape::Histogram;
    const bool pair = row.scope == MeasureScope::NodePair;
    Frame2D f;
    f.axis = Axis::named(row.input);
    f.flags = {.hist = histogram ? 1.0 : 0.0,
               .net = row.scope == MeasureScope::Network ? 1.0 : 0.0,
               .dc = row.flags.dc,
               .dconly = row.flags.dconly,
               .delay = row.flags.delay,
               .rtt = row.flags.rtt,
               .nodePair = pair,
               .noDc = row.flags.noDc};
    f.xlabel = row.xlabel;
    f.ylabel = row.ylabel;
    f.emptyWhenSameNode = pair;
    if (histogram) {
        // user edges switched on with none given: the command does nothing at all
        f.gate = [&st, &call] { return !isChecked(call.handles, "usehistint") || !st.HISTINTERVALS.empty(); };
        f.histWhenNoValues = 2;
        f.histWhenSameNode = 2;
    }
    return f;
}

} // namespace

Series measureValues(SharedState& st, CoreOps& core, const MeasureCommand& row, const CommandCall& call) {
    const MeasureLists l = measureLists(core, row.measure, row.mode, call.handles);
    const std::vector<double>& ys = field(l, row.measure, row.y);
    if (ys.empty()) return {};
    if (isSeries(row.shape)) {
        Series s = shapeSeries(row.shape, field(l, row.measure, row.x), ys);
        s.noPoints = s.x.empty();   // a single delay: jitter without points, not the empty graph
        return s;
    }
    const std::vector<double> values = row.y == Field::Jitter ? jitterOf(ys) : ys;
    if (values.empty()) return {};
    if (row.shape == Shape::Histogram) return histogram(values, binning(st, call));
    return distributionSeries(core.dystemp(values));
}

void runMeasureCommand(SharedState& st, GraphOps& g, CoreOps& core, const MeasureCommand& row, const CommandCall& call) {
    run2D(st, g, call, frameOf(st, row, call), [&] { return measureValues(st, core, row, call); });
}

void registerMeasuresCommands(Registry& r) { registerTable(r, measureCommands(), runMeasureCommand); }

} // namespace zk
