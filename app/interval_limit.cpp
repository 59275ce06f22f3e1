#include "app/interval_limit.h"

#include "graphs/intervals.h"
#include "platform/text.h"
#include "state/state.h"

#include <algorithm>

namespace zk {

namespace {

// The largest time an interval count runs over: throughput intervals start at 0 or at the
// first event, whichever is earlier.
double timeSpan(const SharedState& s) {
    const auto& t = s.cols.C2;
    if (t.empty()) return 0;
    auto [lo, hi] = std::minmax_element(t.begin(), t.end());
    return *hi - std::min(0.0, *lo);
}

constexpr double kMaxIntervals = static_cast<double>(IntervalGrid::kMaxIntervals);

} // namespace

bool tooManyIntervals(const SharedState& s, double length) { return timeSpan(s) / length > kMaxIntervals; }

std::string tooManyIntervalsText(const std::string& text) {
    return quoteText(text) + " gives more than " + num2str(kMaxIntervals) + " intervals over the trace.";
}

} // namespace zk
