#include "graphs/banded/values.h"

#include "core/rows.h"
#include "graphs/events.h"
#include "graphs/intervals.h"
#include "platform/numeric.h"
#include "state/state.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zk {

Placed jitterOf(const Placed& p) {
    Placed out;
    for (size_t k = 1; k < p.values.size(); ++k) {
        out.values.push_back(std::fabs(p.values[k] - p.values[k - 1]));
        out.times.push_back(p.times[k]);
    }
    return out;
}

namespace {

// The span of the throughput rows' times: the first smallest and the last largest time, as
// minmax_element finds them.
struct Span {
    size_t count = 0;
    double tmin = 0, tmax = 0;
    bool unordered = false;   // a time that is not a number (the parts cannot then be joined)
    void add(double t) {
        if (count++ == 0) tmin = tmax = t;
        if (t < tmin) tmin = t;
        if (!(t < tmax)) tmax = t;
        unordered = unordered || t != t;
    }
    // The span of this part's rows followed by the next part's.
    void join(const Span& next) {
        if (next.count == 0) return;
        if (count == 0) {
            *this = next;
            return;
        }
        if (next.tmin < tmin) tmin = next.tmin;
        if (!(next.tmax < tmax)) tmax = next.tmax;
        count += next.count;
        unordered = unordered || next.unordered;
    }
};

// The points from the bits of every interval of the grid and the measure.
Series pointsOf(const IntervalGrid& grid, const std::vector<double>& band,
                const std::function<void(const PlacedVisit&)>& measure, const BandedRule& rule) {
    // interval 1 takes the values after time 0 up to its end
    IntervalStat perInterval(grid.size(), rule.aggregate);
    measure([&](double value, double time) { perInterval.add(grid.at(time, 0.0), value); });
    const std::vector<double> op = std::move(perInterval).perInterval();

    // the empty graph when every interval statistic is 0 (a sum could cancel to 0 while
    // values of both signs exist)
    if (std::all_of(op.begin(), op.end(), [](double v) { return v == 0; })) return {};

    // intervals by ascending throughput, the statistics carried along; the zero policy
    std::vector<double> sortedBand, sortedOp;
    for (size_t i : stableOrder(band)) {
        if (rule.zeros == ZeroPolicy::Drop && !(op[i] > 0)) continue;
        sortedBand.push_back(band[i]);
        sortedOp.push_back(op[i]);
    }

    // one point per distinct throughput, in the order of the distinct values (descending,
    // since the throughputs are ascending here): the aggregate of its intervals' statistics
    Series s;
    s.x = rule.distinct(sortedBand);
    std::unordered_map<double, size_t> point;
    for (size_t k = 0; k < s.x.size(); ++k) point.emplace(s.x[k], k);
    std::vector<size_t> group(sortedBand.size());
    for (size_t k = 0; k < sortedBand.size(); ++k) group[k] = point.at(sortedBand[k]);
    s.y = statPerInterval(s.x.size(), group, sortedOp, rule.aggregate);
    return s;
}

} // namespace

Series bandedPoints(const RowsVisit& rows, double bandi, const std::function<void(const PlacedVisit&)>& measure,
                    const BandedRule& rule) {
    Span span;
    rows([&](double t, double) { span.add(t); });
    if (span.count == 0) return {};
    const IntervalGrid grid = IntervalGrid::over(span.tmin, span.tmax, bandi);
    IntervalBits bits(grid.size());
    rows([&](double t, double bytes) { bits.add(grid.at(t), bytes); });
    return pointsOf(grid, std::move(bits).perInterval(), measure, rule);
}

Series bandedPoints(const std::vector<double>& times, const std::vector<double>& bytes, double bandi,
                    const std::function<Placed()>& measure, const BandedRule& rule) {
    return bandedPoints(
        [&](const auto& row) {
            for (size_t k = 0; k < times.size(); ++k) row(times[k], bytes[k]);
        },
        bandi,
        [&](const PlacedVisit& visit) {
            const Placed p = measure();
            for (size_t k = 0; k < p.values.size(); ++k) visit(p.values[k], p.times[k]);
        },
        rule);
}

namespace {

// The rows whose bytes make the command's throughput.
Mask throughputRows(SharedState& st, CoreOps& core, Handles* h, ThroughputRows rows) {
    const TraceColumns& c = st.cols;
    const EventOptions o = EventOptions::from(st);
    const double node = o.node, start = o.start;
    auto receptions = [&](auto rule) {
        return narrow(core.typstart(h, Mode::General), [&](size_t k) { return c.C1[k] == 'r' && rule(k); });
    };
    auto withSeq = [&](Mask m) { return narrow(std::move(m), [&](size_t k) { return c.C11[k] >= 0; }); };
    switch (rows) {
    case ThroughputRows::PairSends: return core.typstart(h, Mode::PairSends);
    case ThroughputRows::SourceSends: return core.typstart(h, Mode::SourceSends);
    case ThroughputRows::PairReceptions:
        if (o.directcon) return receptions([&](size_t k) { return c.C4[k] == start && c.C3[k] == node; });
        return receptions([&](size_t k) { return c.C4[k] == start && c.C9[k] == node && c.C10[k] == start; });
    case ThroughputRows::DestinationReceptions: return receptions([&](size_t k) { return c.C4[k] == c.C10[k]; });
    case ThroughputRows::NodeForwards: return eventRows(c, o, core, h, Event::Forwarded, Scope::Node);
    case ThroughputRows::NetworkForwards: return eventRows(c, o, core, h, Event::Forwarded, Scope::Network);
    case ThroughputRows::NodeReceptions:
        return receptions([&](size_t k) { return c.C4[k] == node && (!o.startFilter || c.C3[k] == start); });
    case ThroughputRows::RelayReceptions: return receptions([&](size_t k) { return c.C4[k] != c.C10[k]; });
    case ThroughputRows::PairData:
    case ThroughputRows::SourceData: return withSeq(core.typstart(h, Mode::RttData));
    }
    return {};
}

// The command's measure values with their reference times, handed to visit in the measure's
// order. Processing times are placed by their key and come one by one.
void measured(CoreOps& core, Handles* h, const BandedCommand& row, const PlacedVisit& visit) {
    if (isProcessing(row.measure) && row.transform == Transform::None) {
        visitSamples(core, row.measure, row.resultMode, h, {.sample = [&](double v, double key, double) { visit(v, key); }});
        return;
    }
    Placed p;
    MeasureResult l = measureLists(core, row.measure, row.resultMode, h);
    p.values = std::move(l.values);
    switch (row.reference) {
    case ReferenceTime::Send: p.times = std::move(l.sendTime); break;
    case ReferenceTime::Receive: p.times = std::move(l.receiveTime); break;
    case ReferenceTime::Forward: p.times = std::move(l.forwardTime); break;
    }
    if (row.transform == Transform::Jitter) p = jitterOf(p);
    for (size_t k = 0; k < p.values.size(); ++k) visit(p.values[k], p.times[k]);
}

} // namespace

Series bandedValues(SharedState& st, CoreOps& core, const BandedCommand& row, Handles* handles) {
    const TraceColumns& c = st.cols;
    const Mask rows = throughputRows(st, core, handles, row.rows);
    BandedRule rule{row.aggregate, row.zeros, [&core](const std::vector<double>& x) { return core.usunpowt(x); }};
    auto measure = [&](const PlacedVisit& visit) { measured(core, handles, row, visit); };
    // the rows' span and bits in parts side by side
    Span span;
    for (const Span& part : perPart<Span>(rows.size(), [&](Span& r, size_t b, size_t e) {
             for (size_t k = b; k < e; ++k)
                 if (rows[k]) r.add(c.C2[k]);
         }))
        span.join(part);
    if (span.unordered) {
        return bandedPoints(
            [&](const auto& take) {
                for (size_t k = 0; k < rows.size(); ++k)
                    if (rows[k]) take(c.C2[k], c.C6[k]);
            },
            val(st.BANDI), measure, rule);
    }
    if (span.count == 0) return {};
    const IntervalGrid grid = IntervalGrid::over(span.tmin, span.tmax, val(st.BANDI));
    std::vector<double> band = sumPerInterval(
        grid.size(), rows.size(), [&](size_t k) { return rows[k] ? grid.at(c.C2[k]) : IntervalGrid::npos; },
        [&](size_t k) { return static_cast<double>(c.C6[k]); });
    for (double& x : band) x *= 8;
    return pointsOf(grid, band, measure, rule);
}

} // namespace zk
