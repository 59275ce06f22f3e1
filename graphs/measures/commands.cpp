#include "graphs/measures/commands.h"

#include "graph/marks.h"
#include "graphs/table.h"
#include "platform/parallel.h"
#include "state/state.h"

namespace zk {

namespace {

// The list of a measure call that a field names; nothing for a field of another measure.
std::vector<double>* field(MeasureResult& l, Measure m, Field f) {
    const bool delay = m == Measure::NetDelay || m == Measure::PairDelay;
    const bool rtt = m == Measure::NetRtt || m == Measure::PairRtt;
    switch (f) {
    case Field::Id: return &l.id;
    case Field::SendTime: return &l.sendTime;
    case Field::ReceiveTime: return &l.receiveTime;
    case Field::ForwardTime: return &l.forwardTime;
    case Field::Delay:
    case Field::Jitter: return delay ? &l.values : nullptr;
    case Field::HopsReceived: return &l.hopsReceived;
    case Field::HopsForwarded: return &l.hopsForwarded;
    case Field::ProcTime: return isProcessing(m) ? &l.values : nullptr;
    case Field::Rtt: return rtt ? &l.values : nullptr;
    }
    return nullptr;
}

// The histogram settings of the graph window and the options.
Binning binning(const SharedState& st, const CommandCall& call) {
    Binning b;
    b.userEdges = isChecked(call.handles, "usehistint");
    b.edges = st.HISTINTERVALS;
    b.bins = static_cast<int>(val(st.NUMDELINT, 10));
    return b;
}

// A histogram or a distribution of the measure's values (or of the jitter of its delays):
// the values alone are asked for.
Series spreadValues(SharedState& st, CoreOps& core, const MeasureCommand& row, const CommandCall& call) {
    MeasureResult none;
    if (field(none, row.measure, row.y) != &none.values) return {};
    std::vector<double> values;
    visitSamples(core, row.measure, row.mode, call.handles,
                 {.reserve = [&](size_t most) { reserveLarge(values, most); },
                  .sample = [&](double v, double, double) { values.push_back(v); }});
    if (row.y == Field::Jitter) values = jitterOf(values);
    if (values.empty()) return {};
    if (row.shape == Shape::Histogram) return histogram(values, binning(st, call));
    return distributionSeries(core.dystemp(values));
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
    if (!isSeries(row.shape)) return spreadValues(st, core, row, call);
    if (isProcessing(row.measure) && row.y == Field::ProcTime) {
        // processing times by the key of their result mode (the row's x): the two lists alone
        std::vector<double> keys, times;
        visitSamples(core, row.measure, row.mode, call.handles,
                     {.reserve =
                          [&](size_t most) {
                              reserveLarge(keys, most);
                              reserveLarge(times, most);
                          },
                      .sample =
                          [&](double v, double key, double) {
                              times.push_back(v);
                              keys.push_back(key);
                          }});
        if (times.empty()) return {};
        return shapeSeries(row.shape, std::move(keys), std::move(times));
    }
    MeasureResult l = measureLists(core, row.measure, row.mode, call.handles);
    std::vector<double>* ys = field(l, row.measure, row.y);
    if (!ys || ys->empty()) return {};
    // the lists become the points (a list that is both x and y is copied once)
    std::vector<double>* xs = field(l, row.measure, row.x);
    std::vector<double> x = !xs ? std::vector<double>{} : xs == ys ? *xs : std::move(*xs);
    Series s = shapeSeries(row.shape, std::move(x), std::move(*ys));
    s.noPoints = s.x.empty();   // a single delay: jitter without points, not the empty graph
    return s;
}

void runMeasureCommand(SharedState& st, GraphOps& g, CoreOps& core, const MeasureCommand& row, const CommandCall& call) {
    run2D(st, g, call, frameOf(st, row, call), [&] { return measureValues(st, core, row, call); });
}

void registerMeasuresCommands(Registry& r) { registerTable(r, measureCommands(), runMeasureCommand); }

} // namespace zk
