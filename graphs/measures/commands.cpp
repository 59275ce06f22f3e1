#include "graphs/measures/commands.h"

#include "graph/marks.h"
#include "graphs/table.h"
#include "state/state.h"

namespace zk {

namespace {

// The result lists of one measure call, by field.
struct Lists {
    std::vector<double> id, sendTime, receiveTime, key, delay, hopsReceived, hopsForwarded, procTime, rtt;

    const std::vector<double>& operator[](Field f) const {
        switch (f) {
        case Field::Id: return id;
        case Field::SendTime: return sendTime;
        case Field::ReceiveTime: return receiveTime;
        case Field::Key: return key;
        case Field::Delay:
        case Field::Jitter: return delay;
        case Field::HopsReceived: return hopsReceived;
        case Field::HopsForwarded: return hopsForwarded;
        case Field::ProcTime: return procTime;
        case Field::Rtt: return rtt;
        }
        return id;
    }
};

Lists measure(CoreOps& core, const MeasureCommand& row, Handles* handles) {
    Lists l;
    switch (row.measure) {
    case Measure::NetDelay:
    case Measure::PairDelay: {
        const auto out = static_cast<DelayOut>(row.mode);
        DelayResult d = row.measure == Measure::NetDelay ? core.netdel(handles, out) : core.wezdel(handles, out);
        l.delay = std::move(d.opoz);
        l.id = std::move(d.id);
        l.sendTime = std::move(d.stime);
        l.receiveTime = std::move(d.rtime);
        break;
    }
    case Measure::NetHops:
    case Measure::PairHops: {
        const auto out = static_cast<HopOut>(row.mode);
        HopResult h = row.measure == Measure::NetHops ? core.nethop(handles, out) : core.wezhop(handles, out);
        l.hopsReceived = std::move(h.hopr);
        l.hopsForwarded = std::move(h.hopf);
        l.id = std::move(h.id);
        l.sendTime = std::move(h.stime);
        l.receiveTime = std::move(h.rtime);
        break;
    }
    case Measure::NodeProc: {
        ProcResult p = core.procwsp(handles, static_cast<ProcOut>(row.mode));
        l.procTime = std::move(p.pt);
        l.key = std::move(p.nid);
        break;
    }
    case Measure::NetProc: {
        NetProcResult p = core.procnetwsp(handles, static_cast<ProcOut>(row.mode));
        l.procTime = std::move(p.pt);
        l.key = std::move(p.nid);
        break;
    }
    case Measure::NetRtt:
    case Measure::PairRtt: {
        const auto out = static_cast<RttOut>(row.mode);
        RttResult r = row.measure == Measure::NetRtt ? core.netrtt(handles, out) : core.wezrtt(handles, out);
        l.rtt = std::move(r.rtt);
        l.id = std::move(r.ids);
        l.sendTime = std::move(r.stime);
        l.receiveTime = std::move(r.rtime);
        break;
    }
    }
    return l;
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
               .nodePair = pair};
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
    const Lists l = measure(core, row, call.handles);
    if (l[row.y].empty()) return {};
    if (isSeries(row.shape)) {
        Series s = shapeSeries(row.shape, l[row.x], l[row.y]);
        s.noPoints = s.x.empty();   // a single delay: jitter without points, not the empty graph
        return s;
    }
    const std::vector<double> values = row.y == Field::Jitter ? jitterOf(l[row.y]) : l[row.y];
    if (values.empty()) return {};
    if (row.shape == Shape::Histogram) return histogram(values, binning(st, call));
    return distributionSeries(core.dystemp(values));
}

void runMeasureCommand(SharedState& st, GraphOps& g, CoreOps& core, const MeasureCommand& row, const CommandCall& call) {
    run2D(st, g, call, frameOf(st, row, call), [&] { return measureValues(st, core, row, call); });
}

void registerMeasuresCommands(Registry& r) { registerTable(r, measureCommands(), runMeasureCommand); }

} // namespace zk
