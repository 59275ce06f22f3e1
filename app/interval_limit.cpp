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

Message tooManyIntervalsText(const std::string& text) {
    return message("{} gives more than {} intervals over the trace.", Quoted{text}, num2str(kMaxIntervals));
}

} // namespace zk
