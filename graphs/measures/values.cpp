#include "graphs/measures/values.h"

#include "plot/marks.h"
#include "platform/numeric.h"
#include "platform/parallel.h"
#include "state/state.h"

#include <algorithm>
#include <cmath>

namespace zk {


namespace {

// (x, y) ordered by x, ascending and stable; a series already in order is taken as it is.
Series sortedByX(std::vector<double> x, std::vector<double> y) {
    sortAlong(x, y);
    return Series{std::move(x), std::move(y)};
}

// The jitter of neighbours in the order given, drawn at the earlier one's x.
Series jitterSeries(std::vector<double> x, const std::vector<double>& d) {
    Series s;
    s.y = jitterOf(d);
    x.resize(s.y.size());
    s.x = std::move(x);
    return s;
}

} // namespace

bool isSeries(Shape s) { return s != Shape::Histogram && s != Shape::Distribution; }

std::vector<double> jitterOf(const std::vector<double>& d) {
    std::vector<double> j;
    if (d.size() < 2) return j;
    j.reserve(d.size() - 1);
    for (size_t k = 1; k < d.size(); ++k) j.push_back(std::fabs(d[k] - d[k - 1]));
    return j;
}

Series shapeSeries(Shape shape, std::vector<double> x, std::vector<double> y) {
    switch (shape) {
    case Shape::Sorted: return sortedByX(std::move(x), std::move(y));
    case Shape::AsReturned: return Series{std::move(x), std::move(y)};
    case Shape::JitterSorted: {
        Series sorted = sortedByX(std::move(x), std::move(y));
        return jitterSeries(std::move(sorted.x), sorted.y);
    }
    case Shape::JitterAsReturned: return jitterSeries(std::move(x), y);
    case Shape::JitterThenSorted: {
        Series j = jitterSeries(std::move(x), y);
        return sortedByX(std::move(j.x), std::move(j.y));
    }
    case Shape::Histogram:
    case Shape::Distribution: break;
    }
    return Series{std::move(x), std::move(y)};
}

Series histogram(const std::vector<double>& v, const Binning& b) {
    Series s;
    if (v.empty()) return s;
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    if (*lo == *hi) {
        s = Series{{*lo}, {static_cast<double>(v.size())}};
        s.meaning.bars = BarSpans{s.x};
        return s;
    }

    if (b.userEdges) {
        s.x = b.edges;
    } else {
        const int n = std::max(1, b.bins);
        const double step = (*hi - *lo) / n;
        reserveLarge(s.x, static_cast<size_t>(n));
        double edge = *lo;
        for (int k = 0; k < n; ++k, edge += step) s.x.push_back(edge);
    }
    s.y.assign(s.x.size(), 0);
    if (s.x.empty()) return s;
    // the bin of a value: the last edge at or below it (the running-sum edges make the upper
    // end of bin k the lower edge of bin k+1)
    const size_t last = s.x.size() - 1;
    for (double value : v) {
        const auto above = std::upper_bound(s.x.begin(), s.x.end(), value);
        if (above == s.x.begin()) continue;   // below the first edge
        const size_t k = static_cast<size_t>(above - s.x.begin()) - 1;
        if (k == last && b.userEdges && value != s.x[last]) continue;   // above the last edge
        s.y[k] += 1;
    }
    // each bar reaches the next edge; the last equal-width bin the largest value, the last
    // user edge only itself
    std::vector<double> right(s.x.begin() + 1, s.x.end());
    right.push_back(b.userEdges ? s.x[last] : *hi);
    s.meaning.bars = BarSpans{std::move(right)};
    return s;
}

Series distributionSeries(const std::vector<std::array<double, 2>>& table) {
    Series s;
    reserveLarge(s.x, table.size());
    reserveLarge(s.y, table.size());
    for (const auto& row : table) {
        s.x.push_back(row[0]);
        s.y.push_back(row[1]);
    }
    s.meaning.probabilities = true;
    return s;
}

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
                 {.resize = [&](size_t n) { resizeLarge(values, n); },
                  .place = [&](size_t k, double v, double, double) { values[k] = v; }});
    if (row.y == Field::Jitter) values = jitterOf(values);
    if (values.empty()) return {};
    if (row.shape == Shape::Histogram) return histogram(values, binning(st, call));
    return distributionSeries(core.dystemp(values));
}

} // namespace

Series measureValues(SharedState& st, CoreOps& core, const MeasureCommand& row, const CommandCall& call) {
    if (!isSeries(row.shape)) return spreadValues(st, core, row, call);
    if (isProcessing(row.measure) && row.y == Field::ProcTime) {
        // processing times by the key of their result mode (the row's x): the two lists alone
        std::vector<double> keys, times;
        visitSamples(core, row.measure, row.mode, call.handles,
                     {.byKey = row.shape == Shape::Sorted,
                      .resize =
                          [&](size_t n) {
                              resizeLarge(keys, n);
                              resizeLarge(times, n);
                          },
                      .place =
                          [&](size_t k, double v, double key, double) {
                              times[k] = v;
                              keys[k] = key;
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

} // namespace zk
