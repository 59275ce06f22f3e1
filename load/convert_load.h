#pragma once
// The conversion step of a load: a wireless or mixed trace is converted into own-format
// records in memory and read with the own-format reader, so that what is loaded is exactly
// what the converted file holds; that file is written only when the configuration keeps it.
#include "load/open.h"

namespace zk {

// Converts the trace of the job and reads the records (columns before the derivation).
// A mixed trace, and a trace marked "hex" loaded with detection off, set USUNPLIK to 0 (the
// kept file begins with the format marker line); a mixed trace marked "hex" sets HEX to 1.
// With DELTEMP 0 the records are kept in "temp" next to the trace (never over the trace).
TraceColumns convertForLoad(SharedState& s, const ConvertJob& job);

} // namespace zk
