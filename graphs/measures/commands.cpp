#include "graphs/measures/commands.h"

#include "core/delay.h"
#include "core/distinct.h"
#include "core/hops.h"
#include "core/proc.h"
#include "core/rtt.h"
#include "graph/marks.h"
#include "state/flags.h"
#include "state/registry.h"
#include "state/state.h"

#include <memory>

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

Lists measure(SharedState& st, const MeasureCommand& row) {
    Lists l;
    switch (row.measure) {
    case Measure::NetDelay:
    case Measure::PairDelay: {
        DelayResult d = row.measure == Measure::NetDelay ? netdel(st, row.mode) : wezdel(st, row.mode);
        l.delay = std::move(d.opoz);
        l.id = std::move(d.id);
        l.sendTime = std::move(d.stime);
        l.receiveTime = std::move(d.rtime);
        break;
    }
    case Measure::NetHops:
    case Measure::PairHops: {
        HopResult h = row.measure == Measure::NetHops ? nethop(st, row.mode) : wezhop(st, row.mode);
        l.hopsReceived = std::move(h.hopr);
        l.hopsForwarded = std::move(h.hopf);
        l.id = std::move(h.id);
        l.sendTime = std::move(h.stime);
        l.receiveTime = std::move(h.rtime);
        break;
    }
    case Measure::NodeProc: {
        ProcResult p = procwsp(st, row.mode);
        l.procTime = std::move(p.pt);
        l.key = std::move(p.nid);
        break;
    }
    case Measure::NetProc: {
        NetProcResult p = procnetwsp(st, row.mode);
        l.procTime = std::move(p.pt);
        l.key = std::move(p.nid);
        break;
    }
    case Measure::NetRtt:
    case Measure::PairRtt: {
        RttResult r = row.measure == Measure::NetRtt ? netrtt(st, row.mode) : wezrtt(st, row.mode);
        l.rtt = std::move(r.rtt);
        l.id = std::move(r.ids);
        l.sendTime = std::move(r.stime);
        l.receiveTime = std::move(r.rtime);
        break;
    }
    }
    return l;
}

Binning binning(const SharedState& st, const CommandCall& call) {
    Binning b;
    b.userEdges = isChecked(call.handles, "usehistint");
    b.edges = st.HISTINTERVALS;
    b.bins = static_cast<int>(val(st.NUMDELINT, 10));
    return b;
}

} // namespace

std::optional<Series> measureValues(SharedState& st, CoreOps&, const MeasureCommand& row, const CommandCall& call) {
    const Lists l = measure(st, row);
    if (l[row.y].empty()) return std::nullopt;
    if (isSeries(row.shape)) return shapeSeries(row.shape, l[row.x], l[row.y]);
    const std::vector<double> values = row.y == Field::Jitter ? jitterOf(l[row.y]) : l[row.y];
    if (values.empty()) return std::nullopt;
    if (row.shape == Shape::Histogram) return histogram(values, binning(st, call));
    return distributionSeries(dystemp(values));
}

void runMeasureCommand(SharedState& st, GraphOps& g, CoreOps& core, const MeasureCommand& row, const CommandCall& call) {
    const bool hist = row.shape == Shape::Histogram;
    if (hist && isChecked(call.handles, "usehistint") && st.HISTINTERVALS.empty()) return;
    const bool pair = row.scope == MeasureScope::NodePair;
    std::string opis;
    {
        const double histValue = hist ? 1 : 0;
        st.HIST = histValue;
        st.NET = row.scope == MeasureScope::Network ? 1 : 0;
        std::vector<std::unique_ptr<ScopedFlag>> flags;
        auto set = [&](Opt& f, bool on) {
            if (on) flags.push_back(std::make_unique<ScopedFlag>(f, 1, 0));
        };
        set(st.DC, row.flags.dc);
        set(st.DCONLY, row.flags.dconly);
        set(st.DELAY, row.flags.delay);
        set(st.RTT, row.flags.rtt);
        g.czyscosie();
        if (pair) st.HIST = 3;
        auto [czy, text] = g.czyopis(Axis::named(row.input), call);
        st.HIST = histValue;
        opis = text;
        if (!czy) {
            std::optional<Series> s;
            if (!pair || val(st.AKTWEZ) != val(st.STARTWEZ)) s = measureValues(st, core, row, call);
            PlotHandle h;
            GraphData data;
            if (!s) {
                h = g.wykrespusty(call.handles);
                if (hist) st.HIST = 2;
            } else {
                Drawn d = g.rysuj(s->x, s->y, call.handles);
                h = d.plot;
                data = GraphData::points(std::move(d.x), std::move(d.y));
            }
            g.zapiszWykres(data, opis, call.handles);
            g.plotInfo(opis, call.event, h, call.handles);
            g.xylabel(nodeLabel(row.xlabel, st), nodeLabel(row.ylabel, st), call.handles);
        }
    }
    g.zapiszWykresJpg(opis, call.handles);
}

void registerMeasuresCommands(Registry& r) {
    for (const MeasureCommand& row : measureCommands())
        r.addWindowCommand(row.tag, [&row](const CommandCall& call) {
            runMeasureCommand(shared(), graphOps(), coreOps(), row, call);
        }, 0);
}

} // namespace zk
