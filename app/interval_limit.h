#pragma once
// The limits that the main window's boxes and the script options share: a throughput
// interval so short, or a histogram bin count so large, that the coming graphs would exhaust
// memory is refused.
#include "platform/message.h"

#include <string>

namespace zk {

struct SharedState;

// The largest number of equal histogram bins.
constexpr double kMaxHistogramBins = 1'000'000;

// True when `length` cuts the trace's time span (from 0, or from the first event when that
// is earlier) into more intervals than an interval grid may have (IntervalGrid::kMaxIntervals).
bool tooManyIntervals(const SharedState& s, double length);

// "\"TEXT\" gives more than 10000000 intervals over the trace.": the text quoted as every
// message quotes a value of outside input.
Message tooManyIntervalsText(const std::string& text);

} // namespace zk
