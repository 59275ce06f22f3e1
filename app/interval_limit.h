#pragma once
// The limit on the throughput interval that the main window's box and the script option
// share: an interval so short that the throughput grid of the coming graphs would exhaust
// memory is refused.
#include <string>

namespace zk {

struct SharedState;

// True when `length` cuts the trace's time span (from 0, or from the first event when that
// is earlier) into more intervals than an interval grid may have (IntervalGrid::kMaxIntervals).
bool tooManyIntervals(const SharedState& s, double length);

// "<text> gives more than 10000000 intervals over the trace."
std::string tooManyIntervalsText(const std::string& text);

} // namespace zk
